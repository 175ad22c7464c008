#include "tcp_line_socket.h"

#include "certificate_report.h"
#include "cp932.h"
#include "memory_budget.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSslConfiguration>

#include <algorithm>

namespace {

constexpr int MIN_PORT = 1;
constexpr int MAX_PORT = 65535;
const char* const HANDSHAKE_CLOSED = QT_TRANSLATE_NOOP(
    "TcpLineSocket", "暗号化の途中でサーバが接続を閉じました。暗号化しないサーバかもしれません。"
                     "「SSL/TLS」の印とポート番号を確かめてください。");

QString shown(const char* text)
{
    return QCoreApplication::translate("TcpLineSocket", text);
}

// The usual causes in the program's words; the others as the system puts them.
QString cause(QAbstractSocket::SocketError socket_error, const QString& system_text)
{
    switch (socket_error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QCoreApplication::translate(
            "TcpLineSocket", "接続を断られました。そのポートで待っているサーバがありません。");
    case QAbstractSocket::HostNotFoundError:
        return QCoreApplication::translate("TcpLineSocket", "そのサーバ名は見つかりません。");
    case QAbstractSocket::SocketTimeoutError:
        return QCoreApplication::translate("TcpLineSocket", "サーバが応答しません。");
    default:
        return system_text;
    }
}

} // namespace

TcpLineSocket::TcpLineSocket(QObject* parent) : LineSocket(parent)
{
    m_plain.setReadBufferSize(memory_budget::SOCKET_READ_BUFFER);
    watch(m_plain);
    connect(&m_plain, &QTcpSocket::connected, this, &LineSocket::connected);
    connect(&m_plain, &QTcpSocket::bytesWritten, this, &TcpLineSocket::on_bytes_written);
}

void TcpLineSocket::trust_authorities(const QList<QSslCertificate>& authorities)
{
    m_authorities = authorities;
    if (!m_tls)
        return;
    QSslConfiguration configuration = m_tls->sslConfiguration();
    // A list of its own ends the loading of the system's certificates on demand.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + authorities);
    m_tls->setSslConfiguration(configuration);
}

QSslSocket& TcpLineSocket::tls()
{
    if (m_tls)
        return *m_tls;
    m_tls = std::make_unique<QSslSocket>();
    // Bounds the encrypted bytes and the decrypted ones alike, the certificate trusted or not:
    // once they are full the socket reads no more.
    m_tls->setReadBufferSize(memory_budget::SOCKET_READ_BUFFER);
    watch(*m_tls);
    // An encrypted connection is the client's only once its certificate is trusted.
    connect(m_tls.get(), &QSslSocket::encrypted, this, &TcpLineSocket::on_encrypted);
    // The TLS socket reports plain bytes written once they are encrypted, before they are sent.
    connect(m_tls.get(), &QSslSocket::encryptedBytesWritten, this,
            &TcpLineSocket::on_bytes_written);
    m_tls->setProtocol(QSsl::TlsV1_2OrLater);
    // The handshake ends whatever the check finds, so that the client decides on the findings
    // and the fingerprint before anything is sent or handed over.
    m_tls->setPeerVerifyMode(QSslSocket::QueryPeer);
    if (!m_authorities.isEmpty())
        trust_authorities(m_authorities);
    return *m_tls;
}

// After abort() a socket reports nothing but its disconnected() and errors.
void TcpLineSocket::watch(QTcpSocket& socket)
{
    const auto current = [this, &socket] { return &socket == m_socket; };
    connect(&socket, &QTcpSocket::disconnected, this, [this, current] {
        if (current())
            on_disconnected();
    });
    connect(&socket, &QTcpSocket::readyRead, this, [this, current] {
        if (current())
            on_ready_read();
    });
    connect(&socket, &QTcpSocket::errorOccurred, this,
            [this, current](QAbstractSocket::SocketError socket_error) {
                if (current())
                    on_error(socket_error);
            });
}

void TcpLineSocket::Connect(const QString& remote_host, int remote_port)
{
    if (start(remote_host, remote_port, m_plain))
        m_plain.connectToHost(remote_host, quint16(remote_port));
}

void TcpLineSocket::ConnectEncrypted(const QString& remote_host, int remote_port)
{
    QSslSocket& socket = tls();
    if (!start(remote_host, remote_port, socket))
        return;
    m_awaiting_trust = true;
    socket.connectToHostEncrypted(remote_host, quint16(remote_port));
}

// Drops any earlier connection and makes socket the current one; false, with an error
// queued, when the target cannot be used.
bool TcpLineSocket::start(const QString& remote_host, int remote_port, QTcpSocket& socket)
{
    Close();
    if (remote_host.isEmpty()) {
        fail_later(QAbstractSocket::HostNotFoundError, QStringLiteral("No host name given"));
        return false;
    }
    if (remote_port < MIN_PORT || remote_port > MAX_PORT) {
        fail_later(QAbstractSocket::SocketAddressNotAvailableError,
                   QStringLiteral("Port %1 is outside %2 to %3")
                       .arg(remote_port)
                       .arg(MIN_PORT)
                       .arg(MAX_PORT));
        return false;
    }
    m_socket = &socket;
    m_active = true;
    return true;
}

void TcpLineSocket::TrustCertificate()
{
    if (!m_active || !m_awaiting_trust || !m_tls->isEncrypted())
        return;
    m_awaiting_trust = false;
    emit connected();
    // Bytes that came while the certificate waited raised no event the client saw.
    if (m_active && m_tls->bytesAvailable() > 0)
        emit dataArrival();
}

std::optional<QString> TcpLineSocket::SendData(const QString& text)
{
    if (!m_active || m_awaiting_trust || m_socket->state() != QAbstractSocket::ConnectedState)
        return QStringLiteral("The connection is not open");
    const QByteArray bytes = cp932::encode(text);
    if (m_socket->write(bytes) != bytes.size())
        return m_socket->errorString();
    m_sending = true;
    return std::nullopt;
}

QByteArray TcpLineSocket::GetData()
{
    // A socket the server closed has nothing left to read.
    if (m_awaiting_trust || !m_socket->isReadable())
        return {};
    return m_socket->read(
        std::min(m_socket->bytesAvailable(), qint64(memory_budget::SOCKET_READ_BUFFER)));
}

void TcpLineSocket::Close()
{
    ++m_generation;
    stop();
    m_socket->abort();
}

// Told once the TLS socket is through with the handshake and has sent its last message: the
// user may take long to answer, and meanwhile the server waits for that message.
void TcpLineSocket::on_encrypted()
{
    if (m_active)
        later([this] { show_certificate(); });
}

void TcpLineSocket::show_certificate()
{
    if (m_active && m_awaiting_trust)
        emit certificateReceived(certificate_report::problems(m_tls->sslHandshakeErrors()),
                                 certificate_report::fingerprint(m_tls->peerCertificate()));
}

void TcpLineSocket::on_ready_read()
{
    if (!m_awaiting_trust)
        emit dataArrival();
}

void TcpLineSocket::on_disconnected()
{
    if (!m_active)
        return;
    // A server that will not speak TLS often just hangs up: the attempt failed.
    if (m_awaiting_trust) {
        stop();
        emit error(int(QAbstractSocket::SslHandshakeFailedError), shown(HANDSHAKE_CLOSED));
        return;
    }
    stop();
    emit closed();
}

void TcpLineSocket::on_bytes_written()
{
    if (!m_active || !m_sending || bytes_unsent() > 0)
        return;
    m_sending = false;
    emit sendComplete();
}

void TcpLineSocket::on_error(QAbstractSocket::SocketError socket_error)
{
    // Qt reports the server's close as an error too; the client tells the two apart.
    if (socket_error == QAbstractSocket::RemoteHostClosedError) {
        on_disconnected();
        return;
    }
    if (!m_active)
        return;
    stop();
    emit error(int(socket_error), cause(socket_error, m_socket->errorString()));
}

void TcpLineSocket::fail_later(QAbstractSocket::SocketError socket_error,
                               const QString& description)
{
    later([this, socket_error, description] { emit error(int(socket_error), description); });
}

// An action of an older attempt stays undone.
void TcpLineSocket::later(const std::function<void()>& action)
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, action] {
            if (generation == m_generation)
                action();
        },
        Qt::QueuedConnection);
}

// Encrypted bytes wait in the TLS socket's own buffer once it has taken the plain ones.
qint64 TcpLineSocket::bytes_unsent() const
{
    const qint64 encrypted = m_socket == m_tls.get() ? m_tls->encryptedBytesToWrite() : 0;
    return m_socket->bytesToWrite() + encrypted;
}

void TcpLineSocket::stop()
{
    m_active = false;
    m_sending = false;
    m_awaiting_trust = false;
}
