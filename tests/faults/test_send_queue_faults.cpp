// The connection fails while a queued line is being sent: the line stays first in the queue,
// the user is told once, and the next connection sends it again and the rest in order. What
// each connection handed to its socket is checked whole, so a line sent twice would show.

#include "connection_rig.h"

#include <QTest>

namespace {

constexpr qint64 TICK_MS = 500;

QString line(int n)
{
    return QStringLiteral("PRIVMSG #tekuri_free :_12%1%1\r\n").arg(n, 2, 10, QChar(u'0'));
}

// Ticks every 500 ms until the queue is empty or a minute has passed.
void tick_until_sent(ConnectionRig& rig)
{
    for (qint64 elapsed = 0; !rig.connection.lstQueue().isEmpty() && elapsed < 60'000;
         elapsed += TICK_MS) {
        rig.connection.tick();
        rig.clock.advance(TICK_MS);
    }
}

} // namespace

class TestSendQueueFaults : public QObject
{
    Q_OBJECT

private slots:
    void line_survives_until_the_next_connection_data();
    void line_survives_until_the_next_connection();
};

void TestSendQueueFaults::line_survives_until_the_next_connection_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");
    QTest::newRow("server closes during the send") << "close"
                                                   << "サーバが接続を閉じました。";
    QTest::newRow("socket error during the send") << "error"
                                                  << "Connection reset by peer";
    QTest::newRow("send refused at once") << "refuse"
                                          << "Socket is not connected";
}

void TestSendQueueFaults::line_survives_until_the_next_connection()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);
    ConnectionRig rig;
    rig.join();
    for (int n = 1; n <= 3; ++n)
        rig.connection.DataSend(line(n), false);
    rig.connection.tick();
    QCOMPARE(rig.socket.sent(), QStringList{line(1)});
    rig.clock.advance(6000);
    if (fault == u"refuse") {
        rig.socket.fail_next_send(told);
    } else {
        rig.pump.on_wait([&] {
            if (fault == u"close")
                rig.socket.server_close();
            else
                rig.socket.raise_error(10054, told);
        });
    }

    rig.connection.tick();

    QVERIFY(!rig.pump.stalled());
    QCOMPARE(rig.connection.lstQueue(), (QStringList{line(2), line(3)}));
    QCOMPARE(rig.window.messages, QStringList{told});
    QVERIFY(rig.window.visible && rig.window.enabled);
    // The failed attempt reached the socket unless the socket refused it outright.
    const QStringList attempted =
        fault == u"refuse" ? QStringList{line(1)} : QStringList{line(1), line(2)};
    QCOMPARE(rig.socket.sent(), attempted);

    rig.join();
    tick_until_sent(rig);

    QCOMPARE(rig.socket.sent(), (QStringList{line(2), line(3)}));
    QCOMPARE(rig.main.statuses.last(), QStringLiteral("データ送信完了"));
}

QTEST_GUILESS_MAIN(TestSendQueueFaults)
#include "test_send_queue_faults.moc"
