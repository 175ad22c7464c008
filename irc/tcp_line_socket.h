#pragma once

#include "line_socket.h"

#include <QTcpSocket>

// The client's one TCP connection, over a QTcpSocket kept for the whole run.
class TcpLineSocket : public LineSocket
{
    Q_OBJECT

public:
    explicit TcpLineSocket(QObject* parent = nullptr);

    // Drops any earlier connection and starts connecting; a port outside 1..65535 or an
    // empty host gives a queued error() instead.
    void Connect(const QString& remote_host, int remote_port) override;
    // Writes the text in code page 932; sendComplete() follows once all of it is written.
    std::optional<QString> SendData(const QString& text) override;
    // Takes all bytes received so far.
    QByteArray GetData() override;
    // Aborts the connection; silent until the next Connect().
    void Close() override;

private:
    void on_disconnected();
    void on_bytes_written();
    void on_error(QAbstractSocket::SocketError socket_error);
    void fail_later(QAbstractSocket::SocketError socket_error, const QString& description);
    void stop();

    QTcpSocket m_socket;
    // Whether events of the current connection still reach the client.
    bool m_active = false;
    bool m_sending = false;
    // Counts Connect() and Close() calls, so a queued error of an older attempt stays silent.
    quint64 m_generation = 0;
};
