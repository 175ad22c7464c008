// A server line of many megabytes without CR LF: the reader keeps its memory bounded, drops
// that line alone and goes on with the lines after it.

#include "connection_rig.h"
#include "live_client.h"
#include "memory_in_use.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

using Received = QList<std::pair<QString, QString>>;

constexpr qsizetype MEGABYTE = 1024 * 1024;
const QByteArray BEFORE = ":a!u@h PRIVMSG #tekuri_free :_121020\r\n";
const QByteArray LONG_LINE_START = ":b!u@h PRIVMSG #tekuri_free :_12";
// The leading CR LF ends the long line; the picture piece and the PING after it show that reading
// has resumed at the right place.
const QByteArray AFTER = "\r\n:c!u@h PRIVMSG #tekuri_free :_131020\r\nPING :still\r\n";

// Feeds megabytes of picture digits in arrivals of the given size, without a line break.
void feed_long_line(FakeSocket& socket, qsizetype total, qsizetype arrival)
{
    const QByteArray digits(arrival, '1');
    // The last arrival is cut to what remains: 4 MB in arrivals of 4093 bytes makes 1024 full ones
    // and a last one of 3072.
    for (qsizetype sent = 0; sent < total; sent += arrival)
        socket.feed(digits.left(std::min(arrival, total - sent)));
}

// A server that registers one client and then sends it the given bytes.
class LongLineServer : public QObject
{
public:
    // Takes the bytes to send once the client has asked to join; nothing is sent before the client
    // connects and the event loop runs.
    explicit LongLineServer(QByteArray after_join) : m_after_join(std::move(after_join))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_client = m_server.nextPendingConnection();
            connect(m_client, &QTcpSocket::readyRead, this, &LongLineServer::read);
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }

private:
    void read()
    {
        // Gathered over all reads, because TCP may split a command between two of them. As the
        // text is never removed, the two flags keep each reply from being sent again.
        m_received += m_client->readAll();
        if (!m_registered && m_received.contains("USER ")) {
            m_registered = true;
            m_client->write(":srv 376 painter :End of MOTD command\r\n");
        }
        if (!m_sent && m_received.contains("JOIN ")) {
            m_sent = true;
            m_client->write(m_after_join);
        }
    }

    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_after_join;
    QByteArray m_received;
    bool m_registered = false;
    bool m_sent = false;
};

} // namespace

class TestLongServerLine : public QObject
{
    Q_OBJECT

private slots:
    void line_is_dropped_and_reading_goes_on_data();
    void line_is_dropped_and_reading_goes_on();
    void memory_stays_bounded();
    void over_a_real_socket();
};

void TestLongServerLine::line_is_dropped_and_reading_goes_on_data()
{
    QTest::addColumn<qsizetype>("megabytes");
    QTest::addColumn<qsizetype>("arrival");
    QTest::newRow("8 MB in one arrival") << qsizetype(8) << 8 * MEGABYTE;
    QTest::newRow("8 MB in 64 KB arrivals") << qsizetype(8) << qsizetype(64 * 1024);
    // Unlike 64 KB, 4093 does not divide the total, so the feed ends with a shorter arrival.
    QTest::newRow("4 MB in arrivals of odd size") << qsizetype(4) << qsizetype(4093);
}

void TestLongServerLine::line_is_dropped_and_reading_goes_on()
{
    QFETCH(qsizetype, megabytes);
    QFETCH(qsizetype, arrival);
    ConnectionRig rig;
    rig.join();

    rig.socket.feed(BEFORE + LONG_LINE_START);
    feed_long_line(rig.socket, megabytes * MEGABYTE, arrival);
    rig.socket.feed(AFTER);

    QCOMPARE(rig.main.received, (Received{{"a", "_121020"}, {"c", "_131020"}}));
    // The PONG shows that a command after the dropped line is still answered, not only that
    // pictures are still received.
    QCOMPARE(rig.socket.sent(), (QStringList{"PONG still\r\n", "NAMES #tekuri_free\r\n"}));
    // The line is dropped silently: the user sees no message about it.
    QVERIFY(rig.window.messages.isEmpty());
}

void TestLongServerLine::memory_stays_bounded()
{
    ConnectionRig rig;
    rig.join();
    rig.socket.feed(LONG_LINE_START);
    // Taken after joining and after the line has begun, so that only the growth caused by the
    // digits is counted.
    const qint64 before = heap_in_use();

    feed_long_line(rig.socket, 64 * MEGABYTE, 64 * 1024);

    // Measured before the line ends, while an unbounded reader would still hold all of it.
    const qint64 growth = heap_in_use() - before;
    // The limit is a sixteenth of the 64 MB fed, so keeping even a small part of the line beyond
    // that fails the test.
    QVERIFY2(growth < 4 * MEGABYTE, qPrintable(QStringLiteral("heap grew by %1").arg(growth)));
    rig.socket.feed(AFTER);
    QCOMPARE(rig.main.received, (Received{{"c", "_131020"}}));
}

void TestLongServerLine::over_a_real_socket()
{
    // The whole stream is handed over in one write, so here the real socket decides where the
    // arrivals are cut.
    LongLineServer server(LONG_LINE_START + QByteArray(8 * MEGABYTE, '1') + AFTER);
    QVERIFY(server.listen());
    LiveClient client;
    client.window.word = QStringLiteral("free");
    QVERIFY2(client.join(server.port()), qPrintable(client.window.messages.join('\n')));

    // Retries while the event loop runs, which the server in this thread needs to go on sending;
    // the piece from "c" can arrive only after the 8 MB before it.
    QTRY_COMPARE_WITH_TIMEOUT(client.main.received, (Received{{"c", "_131020"}}), 10'000);
    QVERIFY(client.window.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestLongServerLine)
#include "test_long_server_line.moc"
