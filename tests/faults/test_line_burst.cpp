// Many lines in one arrival, as a fast server sends them while the client is busy: the lines
// that wait their turn take no more memory than the bytes they came in, and that memory is
// returned once they are handled.

#include "connection_rig.h"
#include "memory_in_use.h"

#include <QTest>

namespace {

using Received = QList<std::pair<QString, QString>>;

constexpr int LINES = 20000;
// Lines for another channel: handled and forgotten, so only the backlog holds memory.
const QByteArray OTHER_CHANNEL_LINE =
    ":a!u@h PRIVMSG #tekuri_other :" + QByteArray(400, '1') + "\r\n";
const QByteArray LAST_LINE = ":b!u@h PRIVMSG #tekuri_free :_131020\r\n";

QByteArray burst()
{
    return OTHER_CHANNEL_LINE.repeated(LINES) + LAST_LINE;
}

} // namespace

class TestLineBurst : public QObject
{
    Q_OBJECT

private slots:
    void waiting_lines_stay_bytes();
    void memory_is_returned_once_handled();
};

void TestLineBurst::waiting_lines_stay_bytes()
{
    ConnectionRig rig;
    rig.join();
    const QByteArray bytes = burst();
    // Each line takes the time events wait at most.
    rig.clock.advance_at_each_reading(Connection::EVENTS_EVERY_MS);
    const qint64 before = heap_in_use();
    qint64 growth = -1;
    // Runs once the first line is handled, while all the others wait.
    rig.pump.on_pending([&] { growth = heap_in_use() - before; });

    rig.socket.feed(bytes);

    // Decoded to text, the waiting lines would take twice their bytes.
    QVERIFY2(
        growth >= 0 && growth < bytes.size(),
        qPrintable(
            QStringLiteral("heap grew by %1 for %2 bytes of lines").arg(growth).arg(bytes.size())));
    QCOMPARE(rig.main.received, (Received{{"b", "_131020"}}));
}

void TestLineBurst::memory_is_returned_once_handled()
{
    ConnectionRig rig;
    rig.join();
    const qint64 before = heap_in_use();

    rig.socket.feed(burst());

    const qint64 growth = heap_in_use() - before;
    QVERIFY2(growth < 1024 * 1024, qPrintable(QStringLiteral("heap grew by %1").arg(growth)));
    QCOMPARE(rig.main.received, (Received{{"b", "_131020"}}));
}

QTEST_GUILESS_MAIN(TestLineBurst)
#include "test_line_burst.moc"
