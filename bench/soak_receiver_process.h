#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <vector>

// The soak's receiving client (soak_receiver), run as a process of its own; its lines are
// read as they come while events run.
class SoakReceiverProcess
{
public:
    struct Filing
    {
        QString nick;
        QByteArray digest;
        int pictures;
        qint64 characters; // of every picture stored so far
        qint64 resident;   // VmRSS after this filing, in bytes
    };

    SoakReceiverProcess();
    // Terminates the process.
    ~SoakReceiverProcess();
    SoakReceiverProcess(const SoakReceiverProcess&) = delete;
    SoakReceiverProcess& operator=(const SoakReceiverProcess&) = delete;

    // Starts it on the server's port and waits until it has joined.
    bool start(quint16 port);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    const std::vector<Filing>& filings() const { return m_filings; }

private:
    void read();
    void take(const QByteArray& line);

    QProcess m_process;
    QByteArray m_partial;
    bool m_joined = false;
    std::vector<Filing> m_filings;
};
