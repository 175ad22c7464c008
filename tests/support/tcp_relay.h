#pragma once

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

// A TCP relay on 127.0.0.1 and a free port in front of a server: each connection it accepts
// is carried on a connection of its own to the server. Either side of a carried connection
// can be cut alone, as a network that fails between the two does: cut on the client's side,
// the server still holds the client. Runs in the application's event loop.
class TcpRelay
{
public:
    explicit TcpRelay(quint16 server_port);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    // Starts listening; false when no port could be had.
    bool listen();
    quint16 port() const { return m_listener.serverPort(); }
    // Connections accepted so far, the first numbered 0.
    int connections() const { return int(m_carried.size()); }
    // Closes connection i towards its client; what the server sends on it is dropped.
    void cut_client_side(int i);
    // Closes connection i towards the server.
    void cut_server_side(int i);

private:
    struct Carried
    {
        std::unique_ptr<QTcpSocket> client;
        std::unique_ptr<QTcpSocket> server;
    };

    void accept();
    static void forward(QTcpSocket& from, QTcpSocket& to);

    quint16 m_server_port;
    QTcpServer m_listener;
    std::vector<Carried> m_carried;
};
