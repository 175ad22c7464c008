#include "tcp_relay.h"

#include <QHostAddress>

TcpRelay::TcpRelay(quint16 server_port) : m_server_port(server_port)
{
    QObject::connect(&m_listener, &QTcpServer::newConnection, &m_listener, [this] { accept(); });
}

TcpRelay::~TcpRelay()
{
    // The sockets' signals must not reach a relay half gone.
    for (Carried& carried : m_carried) {
        QObject::disconnect(carried.client.get(), nullptr, nullptr, nullptr);
        QObject::disconnect(carried.server.get(), nullptr, nullptr, nullptr);
    }
}

bool TcpRelay::listen()
{
    return m_listener.listen(QHostAddress::LocalHost, 0);
}

// The client's bytes wait in its socket until the server side is connected.
void TcpRelay::accept()
{
    while (QTcpSocket* accepted = m_listener.nextPendingConnection()) {
        accepted->setParent(nullptr);
        Carried carried{std::unique_ptr<QTcpSocket>(accepted), std::make_unique<QTcpSocket>()};
        QTcpSocket* client = carried.client.get();
        QTcpSocket* server = carried.server.get();
        QObject::connect(server, &QTcpSocket::connected, server, [client, server] {
            QObject::connect(client, &QTcpSocket::readyRead, client,
                             [client, server] { forward(*client, *server); });
            forward(*client, *server);
        });
        QObject::connect(server, &QTcpSocket::readyRead, server,
                         [client, server] { forward(*server, *client); });
        // Each side's end is passed on, once all it sent was.
        QObject::connect(server, &QTcpSocket::disconnected, client,
                         [client] { client->disconnectFromHost(); });
        QObject::connect(client, &QTcpSocket::disconnected, server,
                         [server] { server->disconnectFromHost(); });
        server->connectToHost(QHostAddress::LocalHost, m_server_port);
        m_carried.push_back(std::move(carried));
    }
}

void TcpRelay::forward(QTcpSocket& from, QTcpSocket& to)
{
    const QByteArray bytes = from.readAll();
    if (to.state() == QAbstractSocket::ConnectedState)
        to.write(bytes);
}

// The other side is told nothing: the server goes on holding the client.
void TcpRelay::cut_client_side(int i)
{
    Carried& carried = m_carried.at(i);
    QObject::disconnect(carried.client.get(), nullptr, nullptr, nullptr);
    carried.client->abort();
}

void TcpRelay::cut_server_side(int i)
{
    Carried& carried = m_carried.at(i);
    QObject::disconnect(carried.server.get(), nullptr, nullptr, nullptr);
    carried.server->abort();
}
