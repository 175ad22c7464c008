/*
 * Connects a client to a local QTcpServer that answers in HTTP or stays silent, and checks how the
 * attempt ends. Network events arrive through Qt's event loop, while the tests call tick()
 * themselves and move time on the client's own clock, so the 30 second limit takes no real
 * waiting.
 */
#include "live_client.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

const QString CLOSED = QStringLiteral("サーバが接続を閉じました。");
const QString CANNOT_CONNECT =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");

} // namespace

// Servers that are not what the user hoped for, over a real loopback socket: the connection
// window comes back enabled with a message instead of leaving the user stuck.
class TestScriptedServerLosses : public QObject
{
    Q_OBJECT

private slots:
    void web_server_answers_and_closes();
    void server_that_never_answers_is_given_up();
};

void TestScriptedServerLosses::web_server_answers_and_closes()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket* peer = server.nextPendingConnection();
        // Answers only once the client has sent something. disconnectFromHost() still delivers the
        // pending answer before it closes.
        connect(peer, &QTcpSocket::readyRead, peer, [peer] {
            peer->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
            peer->disconnectFromHost();
        });
    });
    LiveClient client;
    client.window.enable_change(false);
    client.connection.start_connect(QStringLiteral("127.0.0.1"),
                                    QString::number(server.serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Ticking on every poll makes the client send its registration lines, which in turn
            // trigger the server's answer.
            client.connection.tick();
            return !client.window.messages.isEmpty();
        }(),
        LiveClient::TIMEOUT_MS);
    QCOMPARE(client.window.messages, QStringList{CLOSED});
    QVERIFY(client.window.enabled);
    QVERIFY(client.journal.contains("timer stopped"));
}

void TestScriptedServerLosses::server_that_never_answers_is_given_up()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    LiveClient client;
    client.window.enable_change(false);
    client.connection.start_connect(QStringLiteral("127.0.0.1"),
                                    QString::number(server.serverPort()));
    // Listening is enough for the connection to be established, although nothing here handles
    // newConnection.
    QTRY_VERIFY_WITH_TIMEOUT(client.connection.flagconnect(), LiveClient::TIMEOUT_MS);
    client.connection.tick();
    client.connection.tick();
    // 29000 ms are within the limit, and 1000 more make exactly 30000, which already ends the
    // attempt. The tick after each advance is what notices the time.
    client.clock.advance(29000);
    client.connection.tick();
    QVERIFY(client.window.messages.isEmpty());
    client.clock.advance(1000);
    client.connection.tick();
    QCOMPARE(client.window.messages,
             QStringList{CANNOT_CONNECT + "\n\n30秒待ってもサーバから応答がありません。"});
    QVERIFY(client.window.enabled);
    QVERIFY(!client.connection.flagconnect());
}

QTEST_GUILESS_MAIN(TestScriptedServerLosses)
#include "test_scripted_server_losses.moc"
