/*
 * Runs a TcpLineSocket against a QTcpServer on loopback and checks what its user sees: bytes
 * delivered, signals raised and sends refused. Tests that need a live connection get it from
 * connect_pair, which hands back the server's end. They write or hang up there, then read the
 * outcome through the client and the signal counts in Events. The server's end lives in the test's
 * own thread, so a wait that runs the event loop has to stand between a write and the check of its
 * effect.
 */
#include "line_socket_checks.h"
#include "memory_budget.h"
#include "tcp_line_socket.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

namespace {

using line_socket_checks::Events;
using line_socket_checks::numbered_lines;
using line_socket_checks::take_parts;
using line_socket_checks::TIMEOUT_MS;
// Long enough for bytes the server wrote to reach the client over loopback.
constexpr int SETTLE_MS = 200;

// Connects the client to a loopback server and hands back the server's end.
QTcpSocket* connect_pair(QTcpServer& server, TcpLineSocket& client, Events& events)
{
    // A server that already listens is reused, so a test can connect to it a second time. The port
    // is known only after listen().
    if (!server.isListening() && !server.listen(QHostAddress::LocalHost))
        return nullptr;
    client.Connect(QStringLiteral("127.0.0.1"), server.serverPort());
    // The accept needs the event loop, which qWaitFor runs. On a timeout the caller gets null, so
    // each one checks the result.
    if (!QTest::qWaitFor([&] { return server.hasPendingConnections(); }, TIMEOUT_MS))
        return nullptr;
    // The server owns this socket and deletes it with itself; callers must not delete it or use it
    // after the server.
    QTcpSocket* peer = server.nextPendingConnection();
    // Exactly one: a test that connects again with the same Events has to clear connected first,
    // or the old signal is counted too.
    if (!QTest::qWaitFor([&] { return events.connected.count() == 1; }, TIMEOUT_MS))
        return nullptr;
    return peer;
}

// A port nothing listens on: taken from a server that is closed again.
quint16 refused_port()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // Read before close(), because a server that no longer listens reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

class TestTcpLineSocket : public QObject
{
    Q_OBJECT

private slots:
    void delivers_received_bytes_unchanged_data();
    void delivers_received_bytes_unchanged();
    void holds_no_more_than_its_read_buffer_untaken();
    void bytes_left_at_close_come_after_closed();
    void sends_code_page_932();
    void signals_send_complete_once_all_is_written();
    void server_close_is_closed_not_error();
    void connect_drops_the_previous_connection();
    void refused_port_is_error();
    void invalid_target_is_queued_error_data();
    void invalid_target_is_queued_error();
    void close_silences_the_connection_data();
    void close_silences_the_connection();
    void send_without_connection_fails_at_once_data();
    void send_without_connection_fails_at_once();
};

void TestTcpLineSocket::delivers_received_bytes_unchanged_data()
{
    line_socket_checks::add_received_bytes_rows();
}

void TestTcpLineSocket::delivers_received_bytes_unchanged()
{
    QFETCH(QByteArrayList, writes);

    QTcpServer server;
    TcpLineSocket client;
    Events events(client);
    QTcpSocket* peer = connect_pair(server, client, events);
    QVERIFY(peer);

    line_socket_checks::delivers_each_write_whole(client, events, *peer, writes);
    // A failed check inside the helper returns only from the helper, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    // The helper has taken all it expected, so a byte still there would be a surplus or a repeat.
    QCOMPARE(client.GetData(), QByteArray());
}

// A client busy elsewhere holds no more of a burst than its read buffer: the rest waits in
// TCP. Taking what is there on each dataArrival then brings all of it.
void TestTcpLineSocket::holds_no_more_than_its_read_buffer_untaken()
{
    QTcpServer server;
    TcpLineSocket client;
    Events events(client);
    QTcpSocket* peer = connect_pair(server, client, events);
    QVERIFY(peer);
    // Far larger than the buffer, so a client that read on without limit would stand out clearly
    // in the size check below.
    const QByteArray burst = numbered_lines(32 * memory_budget::SOCKET_READ_BUFFER);

    // write() only queues; the bytes leave while qWait runs the event loop. No handler takes data
    // yet, so the client's buffer can fill.
    peer->write(burst);
    QTest::qWait(SETTLE_MS);
    QByteArray received;
    // Taking this first part also makes room, so that the socket can go on reading. The bytes stay
    // in received and count towards the whole burst.
    QVERIFY(take_parts(client, received));
    QVERIFY(!received.isEmpty());
    QVERIFY2(received.size() <= memory_budget::SOCKET_READ_BUFFER,
             qPrintable(QStringLiteral("%1 bytes held").arg(received.size())));

    bool parts_fit = true;
    // take_parts stands before the && so that it still runs after one part has failed; the other
    // way round the reading would stop and the test would end in a timeout instead.
    connect(&client, &LineSocket::dataArrival, this,
            [&] { parts_fit = take_parts(client, received) && parts_fit; });
    // With >= a surplus byte also ends the wait, and the comparison with the burst then shows it.
    QVERIFY(QTest::qWaitFor([&] { return received.size() >= burst.size(); }, TIMEOUT_MS));
    QVERIFY(parts_fit);
    QCOMPARE(received, burst);
}

// What the client has not taken when the server hangs up is still there once closed() has
// been handled, for a client still busy with earlier lines.
void TestTcpLineSocket::bytes_left_at_close_come_after_closed()
{
    QTcpServer server;
    TcpLineSocket client;
    Events events(client);
    QTcpSocket* peer = connect_pair(server, client, events);
    QVERIFY(peer);
    // Less than the read buffer, so that the socket sees the close behind it.
    const QByteArray burst = numbered_lines(memory_budget::SOCKET_READ_BUFFER / 2);

    peer->write(burst);
    // disconnectFromHost() lets the queued bytes go out before it closes, so the burst arrives
    // ahead of the close.
    peer->disconnectFromHost();

    QTRY_COMPARE_WITH_TIMEOUT(events.closed.count(), 1, TIMEOUT_MS);
    // One more round of events, so that whatever the close left queued has run before the bytes
    // are taken.
    QCoreApplication::processEvents();
    QByteArray received;
    QVERIFY(take_parts(client, received));
    QCOMPARE(received, burst);
}

void TestTcpLineSocket::sends_code_page_932()
{
    QTcpServer server;
    TcpLineSocket client;
    Events events(client);
    QTcpSocket* peer = connect_pair(server, client, events);
    QVERIFY(peer);

    // SendData returns nullopt when it accepts the text and a message when it does not.
    QCOMPARE(client.SendData(QString::fromUtf8("PRIVMSG #tekuri_あ :テク\r\n")), std::nullopt);
    // The kana take two bytes each here: あ is 82 A0, テ is 83 65 and ク is 83 4E. The line is 26
    // bytes long, against 29 in UTF-8, where each kana takes three.
    const QByteArray expected = "PRIVMSG #tekuri_\x82\xa0 :\x83\x65\x83\x4e\r\n";
    QByteArray received;
    // TCP may hand over the line in pieces, so they are gathered until the expected length is
    // reached.
    QVERIFY(QTest::qWaitFor(
        [&] {
            received += peer->readAll();
            return received.size() >= expected.size();
        },
        TIMEOUT_MS));
    QCOMPARE(received, expected);
}

void TestTcpLineSocket::signals_send_complete_once_all_is_written()
{
    QTcpServer server;
    TcpLineSocket client;
    Events events(client);
    QTcpSocket* peer = connect_pair(server, client, events);
    QVERIFY(peer);

    line_socket_checks::send_complete_once_all_is_sent(client, events, *peer);
}

void TestTcpLineSocket::server_close_is_closed_not_error()
{
    QTcpServer server;
    TcpLineSocket client;
    Events events(client);
    QTcpSocket* peer = connect_pair(server, client, events);
    QVERIFY(peer);

    // A handler of the close may still try to send; that must fail, not queue. It can still read
    // what the server sent last (its ERROR says why); afterwards reading gives nothing,
    // without Qt's complaint about a device that is not open.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("device not open")));
    // Stays empty if the handler does not run, and also if the send is accepted, so the one
    // has_value() check below rules out both.
    std::optional<QString> send_in_handler;
    QByteArray read_in_handler;
    // Sends before it reads, so the refusal of the send must not cost the bytes still waiting to
    // be read.
    const auto handler = connect(&client, &LineSocket::closed, this, [&] {
        send_in_handler = client.SendData(QStringLiteral("PONG :x\r\n"));
        read_in_handler = client.GetData();
    });
    peer->write("ERROR :Closing link\r\n");
    peer->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(events.closed.count(), 1, TIMEOUT_MS);
    QCOMPARE(events.error.count(), 0);
    QVERIFY(send_in_handler.has_value());
    QCOMPARE(read_in_handler, QByteArray("ERROR :Closing link\r\n"));
    // Outside the handler the same holds: sending still fails, and the line taken in the handler
    // does not come a second time.
    QVERIFY(client.SendData(QStringLiteral("PONG :x\r\n")).has_value());
    QVERIFY(client.GetData().isEmpty());
    // The handler's variables end before the socket, whose end may report a close again.
    disconnect(handler);

    // The same socket connects again, as on the next press of the connect button.
    events.connected.clear();
    // The server still listens, so connect_pair goes straight to connecting. The clear above keeps
    // its wait from being met by the first connection's signal.
    QVERIFY(connect_pair(server, client, events));
    // Still the one close from before: connecting again reports no further close.
    QCOMPARE(events.closed.count(), 1);
    QCOMPARE(events.error.count(), 0);
}

void TestTcpLineSocket::connect_drops_the_previous_connection()
{
    QTcpServer first_server;
    QTcpServer second_server;
    TcpLineSocket client;
    Events events(client);
    // Two servers, so that each peer clearly belongs to one connection and the end of the first
    // can be watched from its own side.
    QTcpSocket* first_peer = connect_pair(first_server, client, events);
    QVERIFY(first_peer);

    events.connected.clear();
    QTcpSocket* second_peer = connect_pair(second_server, client, events);
    QVERIFY(second_peer);
    // The old server sees its connection end although the test did not call Close(): the second
    // Connect did that.
    QTRY_COMPARE_WITH_TIMEOUT(first_peer->state(), QAbstractSocket::UnconnectedState, TIMEOUT_MS);
    // The replaced connection ends without a signal. A closed() here could be taken for the end of
    // the new connection.
    QCOMPARE(events.closed.count(), 0);
    QCOMPARE(events.error.count(), 0);

    QCOMPARE(client.SendData(QStringLiteral("NICK a\r\n")), std::nullopt);
    // "NICK a\r\n" is 8 bytes. They have to reach the second server, which shows that sending
    // moved to the new connection.
    QTRY_COMPARE_WITH_TIMEOUT(second_peer->bytesAvailable(), qint64(8), TIMEOUT_MS);
}

void TestTcpLineSocket::refused_port_is_error()
{
    TcpLineSocket client;
    Events events(client);

    client.Connect(QStringLiteral("127.0.0.1"), refused_port());
    // The failure must not be signalled from inside Connect, so nothing has been counted before
    // the event loop runs.
    QCOMPARE(events.total(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(events.error.count(), 1, TIMEOUT_MS);
    // The signal carries the error code first and the text for the user second.
    QCOMPARE(events.error.at(0).at(0).toInt(), int(QAbstractSocket::ConnectionRefusedError));
    QCOMPARE(events.error.at(0).at(1).toString(),
             QStringLiteral("接続を断られました。そのポートで待っているサーバがありません。"));
    // The error stands alone: no closed() or other signal comes with it.
    QCOMPARE(events.total(), 1);
}

void TestTcpLineSocket::invalid_target_is_queued_error_data()
{
    QTest::addColumn<QString>("host");
    // The column is an int so that it can hold ports outside 16 bits. Cut to 16 bits, 65536 would
    // become 0 and -6667 would become 58869, which looks like a usable port.
    QTest::addColumn<int>("port");

    QTest::newRow("port 0") << "127.0.0.1" << 0;
    QTest::newRow("negative port") << "127.0.0.1" << -6667;
    QTest::newRow("port above 65535, 0 when cut to 16 bits") << "127.0.0.1" << 65536;
    QTest::newRow("empty host") << "" << 6667;
}

void TestTcpLineSocket::invalid_target_is_queued_error()
{
    QFETCH(QString, host);
    QFETCH(int, port);

    TcpLineSocket client;
    Events events(client);
    client.Connect(host, port);
    // Even a target that can be refused on sight is reported later from the event loop, as a
    // refused port is. A caller can therefore finish its own work after Connect before the error
    // reaches it.
    QCOMPARE(events.total(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(events.error.count(), 1, TIMEOUT_MS);
    // Only the presence of a text is checked, since the rows fail for different reasons.
    QVERIFY(!events.error.at(0).at(1).toString().isEmpty());
    QVERIFY(client.SendData(QStringLiteral("NICK a\r\n")).has_value());

    // A Close() before the queued error is delivered withdraws it.
    client.Connect(host, port);
    client.Close();
    QCoreApplication::processEvents();
    // The count is still the one error of the first attempt; the second attempt's error would have
    // made it two.
    QCOMPARE(events.total(), 1);
}

void TestTcpLineSocket::close_silences_the_connection_data()
{
    QTest::addColumn<bool>("connect_first");

    QTest::newRow("open connection") << true;
    QTest::newRow("never connected") << false;
}

void TestTcpLineSocket::close_silences_the_connection()
{
    QFETCH(bool, connect_first);

    QTcpServer server;
    TcpLineSocket client;
    Events events(client);
    QTcpSocket* peer = connect_first ? connect_pair(server, client, events) : nullptr;
    // A null peer is expected only in the row that does not connect; in the other row it means the
    // setup failed.
    QVERIFY(peer || !connect_first);
    // Taken after connecting, so the signals of the setup are in the baseline and only later ones
    // would change it.
    const qsizetype before = events.total();

    client.Close();
    // A second Close() has nothing left to end and must be as silent as the first.
    client.Close();
    QCOMPARE(events.total(), before);
    if (peer) {
        // The server may not have seen the close yet, so this line can still be sent. It must
        // reach the client neither as a signal nor through GetData.
        peer->write("PRIVMSG #tekuri_x :late\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, TIMEOUT_MS);
    }
    QCoreApplication::processEvents();
    QCOMPARE(events.total(), before);
    QCOMPARE(client.GetData(), QByteArray());
}

void TestTcpLineSocket::send_without_connection_fails_at_once_data()
{
    QTest::addColumn<bool>("connect_first");

    // Two ways to have no connection: one that was ended and a socket still as it was created.
    QTest::newRow("after Close") << true;
    QTest::newRow("never connected") << false;
}

void TestTcpLineSocket::send_without_connection_fails_at_once()
{
    QFETCH(bool, connect_first);

    QTcpServer server;
    TcpLineSocket client;
    Events events(client);
    if (connect_first) {
        QVERIFY(connect_pair(server, client, events));
        client.Close();
    }
    // The refusal comes back as the return value, so the caller knows without waiting for a
    // signal.
    const std::optional<QString> failure = client.SendData(QStringLiteral("NICK a\r\n"));
    QVERIFY(failure.has_value());
    QVERIFY(!failure->isEmpty());
    QCoreApplication::processEvents();
    // A refused send must not be reported as complete later, when the event loop runs.
    QCOMPARE(events.send_complete.count(), 0);
}

// Starts the tests with a QCoreApplication, whose event loop the sockets need, and without a GUI.
// The moc file is included below because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestTcpLineSocket)
#include "test_tcp_line_socket.moc"
