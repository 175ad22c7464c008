/*
 * Checks when queued lines leave, in which order, and what happens to them when a send fails or
 * the connection goes away. DataSend() puts lines in the queue, and tick() sends the next one once
 * the channel is joined and the interval since the last queued line has passed. A line stays in
 * the queue until its send has completed, so a lost connection does not lose it. Time moves only
 * when a test advances the rig's clock.
 */
#include "connection_rig.h"

#include <QTest>

namespace {

constexpr qint64 TICK_MS = 500;

QString privmsg(int n)
{
    return QStringLiteral("PRIVMSG #tekuri_free :line %1\r\n").arg(n);
}

// Ticks every 500 ms until the socket has sent `count` lines; returns the clock readings
// (ms since the start) at which each line went out.
QList<qint64> tick_until_sent(ConnectionRig& rig, int count, qint64 limit_ms = 120'000)
{
    const QDateTime start = rig.clock.now();
    QList<qint64> sent_at;
    // Ticks first and advances afterwards, so a line that is due at once is recorded at 0. Each
    // tick that sent something adds one entry, and the list stays shorter than count when limit_ms
    // runs out.
    for (qint64 elapsed = 0; sent_at.size() < count && elapsed <= limit_ms; elapsed += TICK_MS) {
        const qsizetype before = rig.socket.sent().size();
        rig.connection.tick();
        if (rig.socket.sent().size() > before)
            sent_at.append(start.msecsTo(rig.clock.now()));
        rig.clock.advance(TICK_MS);
    }
    return sent_at;
}

const QString SENT_ALL = QStringLiteral("データ送信完了");

QString remaining(int n)
{
    return QStringLiteral("データ送信中...　(残り %1)").arg(n);
}

} // namespace

class TestSendQueue : public QObject
{
    Q_OBJECT

private slots:
    void five_lines_at_interval_six();
    void queue_waits_for_the_channel();
    void early_line_overtakes_and_keeps_pace();
    void reconnection_waits_for_last_send();
    void failed_send_keeps_line();
    void connection_lost_during_send_data();
    void connection_lost_during_send();
    void tick_during_awaited_send_does_nothing();
};

void TestSendQueue::five_lines_at_interval_six()
{
    ConnectionRig rig;
    rig.clock.advance(700);
    rig.join();
    for (int n = 1; n <= 5; ++n)
        rig.connection.DataSend(privmsg(n), false);

    const QList<qint64> sent_at = tick_until_sent(rig, 5);

    QCOMPARE(rig.socket.sent(),
             (QStringList{privmsg(1), privmsg(2), privmsg(3), privmsg(4), privmsg(5)}));
    QCOMPARE(sent_at.first(), 0);
    for (qsizetype i = 1; i < sent_at.size(); ++i) {
        const qint64 gap = sent_at[i] - sent_at[i - 1];
        // With ticks every 500 ms, the gaps this allows are 5500, 6000 and 6500.
        QVERIFY2(gap > 5000 && gap <= 6500, qPrintable(QString::number(gap)));
    }
    // Sending from the moment the lines are queued; done only once the last has gone.
    QCOMPARE(rig.main.statuses,
             (QStringList{remaining(1), remaining(2), remaining(3), remaining(4), remaining(5),
                          remaining(4), remaining(3), remaining(2), remaining(1), SENT_ALL}));
    QVERIFY(rig.connection.lstQueue().isEmpty());
}

void TestSendQueue::queue_waits_for_the_channel()
{
    ConnectionRig rig;
    rig.connection.DataSend(privmsg(1), false);
    rig.register_up_to_motd();
    rig.feed(":srv 376 me :End\r\n");
    // The first tick joins and the second enters the channel. The four lines sent by then are CAP,
    // NICK, USER and JOIN; the queued line has to wait for the tick after them.
    rig.connection.tick();
    rig.connection.tick();
    QCOMPARE(rig.socket.sent().size(), 4);
    rig.connection.tick();
    QCOMPARE(rig.socket.sent().last(), privmsg(1));
}

void TestSendQueue::early_line_overtakes_and_keeps_pace()
{
    ConnectionRig rig;
    rig.join();
    rig.connection.DataSend(privmsg(1), false);
    rig.connection.DataSend(privmsg(2), false);
    rig.connection.tick();
    rig.clock.advance(3000);
    rig.feed("PING :tok\r\n");
    QCOMPARE(rig.socket.sent(),
             (QStringList{privmsg(1), "PONG tok\r\n", "NAMES #tekuri_free\r\n"}));

    rig.clock.advance(2500);
    rig.connection.tick();
    QCOMPARE(rig.socket.sent().size(), 3);
    rig.clock.advance(TICK_MS);
    rig.connection.tick();
    QCOMPARE(rig.socket.sent().last(), privmsg(2));
}

void TestSendQueue::reconnection_waits_for_last_send()
{
    ConnectionRig rig;
    rig.join();
    rig.connection.DataSend(privmsg(1), false);
    rig.connection.tick();
    rig.connection.disconnect_server();
    rig.connection.DataSend(privmsg(2), false);
    rig.clock.advance(2000);

    rig.join();
    const QList<qint64> sent_at = tick_until_sent(rig, 1);
    QCOMPARE(rig.socket.sent(), QStringList{privmsg(2)});
    QCOMPARE(sent_at, QList<qint64>{4000});
}

void TestSendQueue::failed_send_keeps_line()
{
    ConnectionRig rig;
    rig.join();
    rig.main.visible = true;
    rig.connection.DataSend(privmsg(1), false);
    rig.connection.DataSend(privmsg(2), false);
    rig.socket.fail_next_send("Socket is not connected");

    rig.connection.tick();

    QCOMPARE(rig.journal,
             (QStringList{"timer stopped", "socket close", "enable_change true", "window shown",
                          "main hidden", "message Socket is not connected"}));
    QCOMPARE(rig.connection.lstQueue(), (QStringList{privmsg(1), privmsg(2)}));
    QCOMPARE(rig.main.statuses, (QStringList{remaining(1), remaining(2)}));
    QCOMPARE(rig.connection.stat(), Stage::InChannel);
}

void TestSendQueue::connection_lost_during_send_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("server closes") << "close" << QStringList{"サーバが接続を閉じました。"};
    QTest::newRow("socket error, told once") << "error" << QStringList{"reset"};
    QTest::newRow("disconnect command") << "disconnect" << QStringList{};
}

void TestSendQueue::connection_lost_during_send()
{
    QFETCH(QString, how);
    QFETCH(QStringList, messages);
    ConnectionRig rig;
    rig.join();
    rig.connection.DataSend(privmsg(1), false);
    rig.pump.on_wait([&] {
        if (how == "close")
            rig.socket.server_close();
        else if (how == "error")
            rig.socket.raise_error(10054, "reset");
        else
            rig.connection.disconnect_server();
    });

    rig.connection.tick();

    QVERIFY(!rig.pump.stalled());
    QCOMPARE(rig.window.messages, messages);
    QCOMPARE(rig.connection.lstQueue(), QStringList{privmsg(1)});
    QVERIFY(rig.window.visible);
    QVERIFY(rig.window.enabled);
}

void TestSendQueue::tick_during_awaited_send_does_nothing()
{
    ConnectionRig rig;
    rig.join();
    rig.connection.DataSend(privmsg(1), false);
    rig.connection.DataSend(privmsg(2), false);
    rig.pump.on_wait([&] {
        rig.clock.advance(10'000);
        rig.connection.tick();
        QCOMPARE(rig.socket.sent().size(), 1);
        QCOMPARE(rig.connection.lstQueue().size(), 2);
    });
    rig.connection.tick();
    QCOMPARE(rig.connection.lstQueue(), QStringList{privmsg(2)});
}

QTEST_GUILESS_MAIN(TestSendQueue)
#include "test_send_queue.moc"
