#include "tcp_line_socket.h"

#include "cp932.h"

#include <QMetaObject>

namespace {
constexpr int MIN_PORT = 1;
constexpr int MAX_PORT = 65535;
} // namespace

TcpLineSocket::TcpLineSocket(QObject* parent) : LineSocket(parent)
{
    // After abort() the socket reports nothing more but its disconnected() and errors.
    connect(&m_socket, &QTcpSocket::connected, this, &LineSocket::connected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &TcpLineSocket::on_disconnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &LineSocket::dataArrival);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &TcpLineSocket::on_bytes_written);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &TcpLineSocket::on_error);
}

void TcpLineSocket::Connect(const QString& remote_host, int remote_port)
{
    Close();
    if (remote_host.isEmpty()) {
        fail_later(QAbstractSocket::HostNotFoundError, QStringLiteral("No host name given"));
        return;
    }
    if (remote_port < MIN_PORT || remote_port > MAX_PORT) {
        fail_later(QAbstractSocket::SocketAddressNotAvailableError,
                   QStringLiteral("Port %1 is outside %2 to %3")
                       .arg(remote_port)
                       .arg(MIN_PORT)
                       .arg(MAX_PORT));
        return;
    }
    m_active = true;
    m_socket.connectToHost(remote_host, quint16(remote_port));
}

std::optional<QString> TcpLineSocket::SendData(const QString& text)
{
    if (!m_active || m_socket.state() != QAbstractSocket::ConnectedState)
        return QStringLiteral("The connection is not open");
    const QByteArray bytes = cp932::encode(text);
    if (m_socket.write(bytes) != bytes.size())
        return m_socket.errorString();
    m_sending = true;
    return std::nullopt;
}

QByteArray TcpLineSocket::GetData()
{
    // A socket the server closed has nothing left to read.
    if (!m_socket.isReadable())
        return {};
    return m_socket.readAll();
}

void TcpLineSocket::Close()
{
    ++m_generation;
    stop();
    m_socket.abort();
}

void TcpLineSocket::on_disconnected()
{
    if (!m_active)
        return;
    stop();
    emit closed();
}

void TcpLineSocket::on_bytes_written()
{
    if (!m_active || !m_sending || m_socket.bytesToWrite() > 0)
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
    emit error(int(socket_error), m_socket.errorString());
}

void TcpLineSocket::fail_later(QAbstractSocket::SocketError socket_error,
                               const QString& description)
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, socket_error, description] {
            if (generation == m_generation)
                emit error(int(socket_error), description);
        },
        Qt::QueuedConnection);
}

void TcpLineSocket::stop()
{
    m_active = false;
    m_sending = false;
}
