#pragma once

#include "line_socket.h"

#include <QList>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTcpSocket>

#include <functional>
#include <memory>

// The client's one connection, plain over a QTcpSocket or encrypted over a QSslSocket, both
// kept for the whole run once made. Each socket reads ahead at most
// memory_budget::SOCKET_READ_BUFFER bytes (the TLS one as much again, decrypted): beyond that
// TCP holds the server back until the client takes them.
class TcpLineSocket : public LineSocket
{
    Q_OBJECT

public:
    explicit TcpLineSocket(QObject* parent = nullptr);

    // Encrypted connections trust these authorities besides the system's, from now on.
    void trust_authorities(const QList<QSslCertificate>& authorities);

    // Drops any earlier connection and starts connecting; a port outside 1..65535 or an
    // empty host gives a queued error() instead.
    void Connect(const QString& remote_host, int remote_port) override;
    // Like Connect(), over TLS 1.2 or later; once the handshake is done, the certificate
    // and its check's findings wait for TrustCertificate().
    void ConnectEncrypted(const QString& remote_host, int remote_port) override;
    // Hands the encrypted connection over: connected(), then what has already arrived.
    void TrustCertificate() override;
    // Writes the text in code page 932; sendComplete() follows once all of it is written.
    std::optional<QString> SendData(const QString& text) override;
    // Takes the bytes received so far, at most memory_budget::SOCKET_READ_BUFFER of them: the
    // taker decides how much it holds, and the rest waits in the socket.
    QByteArray GetData() override;
    // Aborts the connection; silent until the next Connect().
    void Close() override;

private:
    void watch(QTcpSocket& socket);
    QSslSocket& tls();
    bool start(const QString& remote_host, int remote_port, QTcpSocket& socket);
    void on_encrypted();
    void show_certificate();
    void on_ready_read();
    void on_disconnected();
    void on_bytes_written();
    void on_error(QAbstractSocket::SocketError socket_error);
    void fail_later(QAbstractSocket::SocketError socket_error, const QString& description);
    // Runs action once the event being handled is done, unless Connect() or Close() came first.
    void later(const std::function<void()>& action);
    qint64 bytes_unsent() const;
    void stop();

    QTcpSocket m_plain;
    // Made at the first encrypted connection: loading the TLS library would hold up the start
    // of the program, and most servers are plain.
    std::unique_ptr<QSslSocket> m_tls;
    QList<QSslCertificate> m_authorities;
    // The socket of the current connection; only its events count.
    QTcpSocket* m_socket = &m_plain;
    // Whether events of the current connection still reach the client.
    bool m_active = false;
    bool m_sending = false;
    // An encrypted connection whose certificate is not trusted yet: nothing goes either way.
    bool m_awaiting_trust = false;
    // Counts Connect() and Close() calls, so a queued error of an older attempt stays silent.
    quint64 m_generation = 0;
};
