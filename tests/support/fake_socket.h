#pragma once

#include "line_socket.h"

#include <QStringList>

// A scripted LineSocket: records what the client does and raises the events a test asks for.
class FakeSocket : public LineSocket
{
public:
    // Every call of the client is also noted in journal ("socket close", ...).
    explicit FakeSocket(QStringList& journal) : m_journal(journal) {}

    void Connect(const QString& remote_host, int remote_port) override
    {
        m_journal.append(QStringLiteral("socket connect %1:%2").arg(remote_host).arg(remote_port));
        ++m_connects;
        m_open = false;
        m_dropped = false;
        m_unread.clear();
    }
    void ConnectEncrypted(const QString& remote_host, int remote_port) override
    {
        m_journal.append(
            QStringLiteral("socket connect tls %1:%2").arg(remote_host).arg(remote_port));
        ++m_connects;
        m_open = false;
        m_dropped = false;
        m_unread.clear();
    }
    void TrustCertificate() override
    {
        m_journal.append(QStringLiteral("socket trust"));
        accept();
    }
    std::optional<QString> SendData(const QString& text) override
    {
        if (m_next_failure) {
            const QString failure = *m_next_failure;
            m_next_failure.reset();
            return failure;
        }
        if (!m_open)
            return QStringLiteral("not connected");
        m_sent.append(text);
        return std::nullopt;
    }
    QByteArray GetData() override { return std::exchange(m_unread, QByteArray()); }
    void Close() override
    {
        m_journal.append(QStringLiteral("socket close"));
        m_open = false;
        m_dropped = true;
    }

    // The lines handed to SendData, CR LF included.
    const QStringList& sent() const { return m_sent; }
    // Forgets the lines sent so far.
    void clear_sent() { m_sent.clear(); }
    // How often Connect was called.
    int connects() const { return m_connects; }
    bool is_open() const { return m_open; }

    // The connection attempt succeeds.
    void accept()
    {
        m_open = true;
        emit connected();
    }
    // Bytes from the server. Like a real socket's, a connection dropped here raises no events:
    // what the server does after the client's Close goes nowhere.
    void feed(const QByteArray& bytes)
    {
        if (m_dropped)
            return;
        m_unread.append(bytes);
        emit dataArrival();
    }
    // Bytes that come in while a DataArrival handler runs: a real socket raises no second
    // event for them.
    void arrive_quietly(const QByteArray& bytes) { m_unread.append(bytes); }
    // The TLS handshake is done: the server showed this certificate.
    void show_certificate(const QStringList& problems, const QString& fingerprint)
    {
        emit certificateReceived(problems, fingerprint);
    }
    // The last send has been written.
    void complete_send() { emit sendComplete(); }
    // The next SendData is refused with description.
    void fail_next_send(const QString& description) { m_next_failure = description; }
    // The server closes the connection.
    void server_close()
    {
        m_open = false;
        if (!m_dropped)
            emit closed();
    }
    // The connection attempt or the open connection fails.
    void raise_error(int number, const QString& text)
    {
        m_open = false;
        if (!m_dropped)
            emit error(number, text);
    }

private:
    QStringList& m_journal;
    QStringList m_sent;
    QByteArray m_unread;
    std::optional<QString> m_next_failure;
    int m_connects = 0;
    bool m_open = false;
    bool m_dropped = false;
};
