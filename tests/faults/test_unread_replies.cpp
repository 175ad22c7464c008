// A server that floods the client with PINGs and stops reading what the client sends: the
// PONGs fill TCP, the client waits for each to go out before it handles the next line, so its
// own side holds one line while the server's flood waits in TCP; once the server reads again,
// every PING has its PONG, in order.

#include "flood_client.h"
#include "flood_server.h"
#include "peak_growth.h"

#include <QTest>
#include <QTimer>

namespace {

constexpr qsizetype MIB = 1024 * 1024;
constexpr qint64 MAX_GROWTH = 16 * MIB;
// Each PING follows a NOTICE and is long, so that its PONGs soon fill TCP.
const QByteArray NOTICE = ":srv NOTICE painter :" + QByteArray(400, 'n') + "\r\n";
const QByteArray PADDING = '-' + QByteArray(400, 'p');
// The server tries 256 MiB.
const qsizetype PIECES = 256 * MIB / (NOTICE.size() + PADDING.size());
// Once the server could write nothing for this long, TCP's buffers are full both ways.
constexpr int QUIET_MS = 500;
constexpr int WATCH_MS = 50;
constexpr int JOIN_TIMEOUT_MS = 5000;
constexpr int FLOOD_TIMEOUT_MS = 30000;

} // namespace

class TestUnreadReplies : public QObject
{
    Q_OBJECT

private slots:
    void flood_waits_until_the_server_reads();
};

void TestUnreadReplies::flood_waits_until_the_server_reads()
{
    FloodServer server;
    QVERIFY(server.listen());
    FloodClient client;
    QVERIFY2(client.join(server.port(), false, JOIN_TIMEOUT_MS),
             qPrintable(client.window.warnings.join('\n')));

    server.set_reading(false);
    PeakGrowth growth;
    server.on_piece = [&] { growth.sample(); };
    qsizetype written_unread = -1;
    // The client is stuck in its handling then, so the test goes on from the event loop.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (server.quiet_ms() < QUIET_MS && server.pieces_written() < PIECES)
            return;
        watch.stop();
        written_unread = server.pieces_written();
        server.stop();
        server.set_reading(true);
    });
    watch.start(WATCH_MS);
    server.flood(
        {.piece = NOTICE, .pieces = PIECES, .pieces_per_ping = 1, .ping_padding = PADDING});

    QVERIFY2(
        client.wait_for([&] { return written_unread >= 0 && server.finished(); }, FLOOD_TIMEOUT_MS),
        qPrintable(
            QStringLiteral("%1 of %2 PINGs answered").arg(server.answered()).arg(server.pings())));
    QVERIFY2(written_unread < PIECES,
             "the client took the whole flood while the server did not read");
    QVERIFY2(growth.peak() < MAX_GROWTH,
             qPrintable(QStringLiteral("memory grew by %1 KiB").arg(growth.peak() / 1024)));
    qInfo("the server got %lld MiB out unread, memory grew by %lld KiB",
          written_unread * (NOTICE.size() + PADDING.size()) / MIB, growth.peak() / 1024);
    QCOMPARE(server.answered(), written_unread);
    QCOMPARE(server.wrong_pongs(), 0);
}

QTEST_GUILESS_MAIN(TestUnreadReplies)
#include "test_unread_replies.moc"
