#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The TCP connection to the IRC server as the client uses it (Winsock1).
class LineSocket : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts connecting; the outcome arrives as connected() or error().
    virtual void Connect(const QString& remote_host, int remote_port) = 0;
    // Starts connecting over TLS. After the handshake certificateReceived() shows the server's
    // certificate; connected() follows only once it is trusted, and nothing is sent or handed
    // over before.
    virtual void ConnectEncrypted(const QString& remote_host, int remote_port) = 0;
    // Goes on with the connection whose certificate certificateReceived() showed.
    virtual void TrustCertificate() = 0;
    // Converts text to code page 932 and queues it; sendComplete() follows once it is
    // written. On a closed or failed connection returns the failure's description.
    virtual std::optional<QString> SendData(const QString& text) = 0;
    // Bytes received and not yet taken, as many as one read of the socket holds: a caller
    // takes more only when it has room, and TCP holds the server back meanwhile.
    virtual QByteArray GetData() = 0;
    // Drops the connection; harmless when closed; no events follow.
    virtual void Close() = 0;

signals:
    void connected();
    void closed();
    void dataArrival();
    void error(int number, const QString& description);
    void sendComplete();
    // The TLS server's certificate: what the system's check found wrong with it, in Japanese
    // (nothing when the system vouches for it), and its SHA-256 fingerprint.
    void certificateReceived(const QStringList& problems, const QString& fingerprint);
};
