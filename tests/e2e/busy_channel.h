#pragma once

#include "ngircd_server.h"
#include "tekuri_client.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// Three ngircd linked in a line, server 0 - server 1 - server 2, and six clients, two on
// each server, joining one channel one after the other. Each join must change the
// participant count of everybody in the channel to one same new label, so six different
// labels are seen in turn, the last one everybody's count of six.
class BusyChannel
{
public:
    static constexpr int SERVERS = 3;
    static constexpr int PER_SERVER = 2;
    static constexpr int CLIENTS = SERVERS * PER_SERVER;

    explicit BusyChannel(const QString& word);

    // Starts the servers and joins the clients; false with failure() set.
    bool start();
    NgircdNetwork& network() { return m_network; }
    TekuriClient& client(int i) { return *m_clients.at(i); }
    QList<TekuriClient*> clients() const;
    static QList<int> everybody();
    // The clients connected to server s.
    static QList<int> on_server(int s);
    // Client i's participant count label, photographed now.
    QImage count_label(int i);
    // Waits until the count labels of the clients agree on one unlike every label in
    // `unlike`; that label, or a null image on time-out.
    QImage wait_counts_agree(const QList<int>& clients, const QList<QImage>& unlike);
    // The count label once all six are in the channel.
    const QImage& everybody_count() const { return m_counts.constLast(); }
    // The main window shows, and neither the connection window nor a message box does.
    bool still_joined(int i);
    QList<QImage> screens();
    const QString& failure() const { return m_failure; }

private:
    bool join(int i);

    QString m_word;
    NgircdNetwork m_network;
    std::vector<std::unique_ptr<TekuriClient>> m_clients;
    QList<QImage> m_counts;
    QString m_failure;
};
