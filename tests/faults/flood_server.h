#pragma once

#include "test_certificates.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <functional>
#include <memory>

// As many copies of line as fit into bytes.
inline QByteArray repeated_lines(const QByteArray& line, qsizetype bytes)
{
    return line.repeated(bytes / line.size());
}

// What a flood writes: a piece of whole lines, again and again, with a PING after every
// pieces_per_ping of them. With await_pong the next piece waits for the PONG to the last PING,
// so a client that stopped answering stops the flood.
struct Flood
{
    QByteArray piece;
    qsizetype pieces = 0;
    qsizetype pieces_per_ping = 0;
    bool await_pong = false;
    // Makes each PING, and so its PONG, longer.
    QByteArray ping_padding{};
};

// A scripted IRC server on 127.0.0.1, plain or over TLS, for one client: it ends the
// registration at the client's USER line and floods the client as its own socket drains, so
// that all the server cannot send waits in TCP or in the client, not in the server.
class FloodServer : public QObject
{
public:
    // Bytes the server lets wait in its own socket.
    static constexpr qint64 SERVER_BUFFER = 256 * 1024;
    // What the server's socket reads ahead, and while the server does not read.
    static constexpr qint64 READ_BUFFER = 64 * 1024;
    static constexpr qint64 UNREAD_BUFFER = 4096;

    bool listen() { return start(std::make_unique<QTcpServer>()); }
    // Speaks TLS with the certificate and key of files.
    bool listen(const CertificateFiles& files)
    {
        QFile key_file(files.key);
        const QList<QSslCertificate> chain = QSslCertificate::fromPath(files.certificate);
        if (!key_file.open(QIODevice::ReadOnly) || chain.isEmpty())
            return false;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(chain);
        configuration.setPrivateKey(QSslKey(&key_file, QSsl::Ec));
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(configuration);
        return start(std::move(server));
    }
    quint16 port() const { return m_server->serverPort(); }
    bool has_client() const { return m_client != nullptr; }

    // Starts writing flood.
    void flood(const Flood& flood)
    {
        m_flood = flood;
        m_written = 0;
        m_quiet.start();
        write_more();
    }
    // Writes no more of the flood.
    void stop() { m_flood.pieces = m_written; }
    // Lets what the client sends wait in TCP, or reads it again.
    void set_reading(bool reading)
    {
        m_reading = reading;
        m_client->setReadBufferSize(reading ? READ_BUFFER : UNREAD_BUFFER);
        if (reading)
            read();
    }
    // Whether the flood is all written and every PING is answered.
    bool finished() const { return m_written == m_flood.pieces && m_answered == m_pings; }
    qsizetype pieces_written() const { return m_written; }
    qsizetype pings() const { return m_pings; }
    // The PINGs answered so far, each by a PONG of its own token, in order.
    qsizetype answered() const { return m_answered; }
    // PONGs that came out of turn or with a token never sent.
    qsizetype wrong_pongs() const { return m_wrong_pongs; }
    // Milliseconds since the last piece went into the server's socket.
    qint64 quiet_ms() const { return m_quiet.elapsed(); }

    // Runs after each piece written.
    std::function<void()> on_piece;

private:
    bool start(std::unique_ptr<QTcpServer> server)
    {
        m_server = std::move(server);
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
                &FloodServer::accept);
        return m_server->listen(QHostAddress::LocalHost);
    }
    // A TLS client comes once its handshake is done.
    void accept()
    {
        m_client = m_server->nextPendingConnection();
        m_client->setReadBufferSize(READ_BUFFER);
        connect(m_client, &QTcpSocket::readyRead, this, &FloodServer::read);
        connect(m_client, &QTcpSocket::bytesWritten, this, &FloodServer::write_more);
        if (auto* tls = qobject_cast<QSslSocket*>(m_client))
            connect(tls, &QSslSocket::encryptedBytesWritten, this, &FloodServer::write_more);
    }
    void read()
    {
        if (!m_reading)
            return;
        m_received += m_client->readAll();
        qsizetype start = 0;
        for (qsizetype end = 0; (end = m_received.indexOf("\r\n", start)) >= 0; start = end + 2)
            take(QByteArrayView(m_received).sliced(start, end - start));
        m_received.remove(0, start);
        write_more();
    }
    void take(QByteArrayView line)
    {
        if (line.startsWith("USER "))
            m_client->write(":srv 376 painter :End of MOTD command\r\n");
        else if (line.startsWith("PONG ") && line.sliced(5) == ping_token(m_answered))
            ++m_answered;
        else if (line.startsWith("PONG "))
            ++m_wrong_pongs;
    }
    QByteArray ping_token(qsizetype n) const
    {
        return QByteArray::number(n) + m_flood.ping_padding;
    }
    void write_more()
    {
        if (!m_client)
            return;
        while (m_written < m_flood.pieces && unsent() < SERVER_BUFFER && !awaiting_pong()) {
            m_client->write(m_flood.piece);
            ++m_written;
            m_quiet.start();
            if (m_flood.pieces_per_ping > 0 && m_written % m_flood.pieces_per_ping == 0)
                m_client->write("PING :" + ping_token(m_pings++) + "\r\n");
            if (on_piece)
                on_piece();
        }
    }
    bool awaiting_pong() const { return m_flood.await_pong && m_answered < m_pings; }
    // A TLS socket keeps the bytes it has encrypted apart.
    qint64 unsent() const
    {
        const auto* tls = qobject_cast<const QSslSocket*>(m_client);
        return m_client->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
    }

    std::unique_ptr<QTcpServer> m_server;
    QTcpSocket* m_client = nullptr;
    Flood m_flood;
    qsizetype m_written = 0;
    qsizetype m_pings = 0;
    bool m_reading = true;
    QByteArray m_received;
    qsizetype m_answered = 0;
    qsizetype m_wrong_pongs = 0;
    QElapsedTimer m_quiet;
};
