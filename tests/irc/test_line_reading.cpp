/*
 * Runs server lines through a connection whose socket, windows, clock and event pump belong to a
 * ConnectionRig, then compares what came out: lines sent, messages received, journal entries and
 * event runs. Each test builds its own rig, so no state carries over to the next, and calls
 * rig.join() first unless it tests the stages before that. The pump's callbacks let a test bring
 * in more data while earlier lines are still being handled, and tests of timing advance the rig's
 * clock instead of sleeping.
 */
#include "connection_rig.h"
#include "cp932.h"

#include <QTest>

namespace {

using Received = QList<std::pair<QString, QString>>;

// Sent items are compared whole, so the line break is part of the constant; without it
// count(NAMES) would find nothing.
const QString NAMES = QStringLiteral("NAMES #tekuri_free\r\n");

} // namespace

// The connection reads server lines as they arrive and does what their handling asks for.
class TestLineReading : public QObject
{
    Q_OBJECT

private slots:
    void an_arrival_reaches_the_main_window_and_the_wire();
    void server_error_is_told_and_the_queue_kept();
    void handling_goes_on_after_server_error();
    void privmsg_dropped_before_main_window();
    // Qt Test calls the slot ending in _data before its namesake and runs that once per row, so
    // column names and types must match the QFETCH calls.
    void one_names_request_waits_at_a_time_data();
    void one_names_request_waits_at_a_time();
    void line_split_between_reads_data();
    void line_split_between_reads();
    void data_during_handling_waits_its_turn();
    void data_without_a_second_event_is_read();
    void events_run_by_handling_time_data();
    void events_run_by_handling_time();
};

void TestLineReading::an_arrival_reaches_the_main_window_and_the_wire()
{
    ConnectionRig rig;
    rig.join();
    const qsizetype logged = rig.window.log.size();
    rig.feed("PING :irc.test\r\n:bob!b@h JOIN :#tekuri_free\r\n"
             ":bob!b@h PRIVMSG #tekuri_free :0a1b\r\n:srv 353 me = #tekuri_free :@bob\r\n"
             ":srv 353 me = #tekuri_free :me\r\n:srv 366 me #tekuri_free :End\r\n");

    // PING and JOIN both ask for NAMES, but the second request is held until the 366 that ends the
    // first answer.
    QCOMPARE(rig.socket.sent(), (QStringList{"PONG irc.test\r\n", NAMES, NAMES}));
    QCOMPARE(rig.main.statuses, QStringList{"09:30 bob が入室しました"});
    QCOMPARE(rig.main.received, (Received{{"bob", "0a1b"}}));
    QCOMPARE(rig.main.count_updates, 2);
    QCOMPARE(rig.main.roster_rebuilds, 1);
    QCOMPARE(rig.member_list.count(), 2);
    QCOMPARE(rig.window.log.size(), logged);
    QVERIFY(rig.journal.isEmpty());
    QVERIFY(!rig.pump.stalled());
}

void TestLineReading::server_error_is_told_and_the_queue_kept()
{
    ConnectionRig rig;
    rig.join();
    // Queued before the error so that closing the connection has something it could wrongly throw
    // away.
    rig.connection.DataSend("PRIVMSG #tekuri_free :waiting\r\n", false);

    rig.feed("ERROR :Closing Link: me[127.0.0.1] (Excess Flood)\r\n");

    // The list fixes the order too: the timer stops before the socket closes, and the message
    // comes last, after the windows have been switched.
    QCOMPARE(rig.journal,
             (QStringList{"timer stopped", "socket close", "enable_change true", "window shown",
                          "main hidden", "message データを大量に送りすぎたので切断されました。"}));
    QCOMPARE(rig.connection.lstQueue().size(), 1);
}

void TestLineReading::handling_goes_on_after_server_error()
{
    ConnectionRig rig;
    rig.join();
    // Both lines are in one arrival, so closing on ERROR must not discard what was already read
    // behind it.
    rig.feed("ERROR :Closing Link\r\n:bob!b@h PRIVMSG #tekuri_free :after\r\n");
    QCOMPARE(rig.main.received, (Received{{"bob", "after"}}));
}

void TestLineReading::privmsg_dropped_before_main_window()
{
    ConnectionRig rig;
    rig.register_up_to_motd();
    rig.feed(":srv 376 me :End\r\n");
    // The first tick after 376 only leads to JoinSent, where a PRIVMSG is dropped for good; after
    // the second tick messages get through, and "early" is not delivered late.
    rig.connection.tick();
    QCOMPARE(rig.connection.stat(), Stage::JoinSent);
    rig.feed(":bob!b@h PRIVMSG #tekuri_free :early\r\n");
    rig.connection.tick();
    rig.feed(":bob!b@h PRIVMSG #tekuri_free :late\r\n");
    QCOMPARE(rig.main.received, (Received{{"bob", "late"}}));
}

void TestLineReading::one_names_request_waits_at_a_time_data()
{
    // Each step is a server line ("JOIN" of someone, "PING", "366" ending a names answer), a
    // wait in milliseconds ("wait 1000") or "reconnect"; after each, the NAMES sent so far.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("names_sent");

    QTest::newRow("a crowd joins: one request, then one more for all who came meanwhile")
        << QStringList{"JOIN", "JOIN", "JOIN", "JOIN", "366", "366"}
        << QList<int>{1, 1, 1, 1, 2, 2};
    QTest::newRow("a ping while one waits is answered, its request comes after")
        << QStringList{"JOIN", "PING", "366", "366"} << QList<int>{1, 1, 2, 2};
    QTest::newRow("nothing asked meanwhile: the next arrival asks at once")
        << QStringList{"JOIN", "366", "JOIN", "366", "PING"} << QList<int>{1, 1, 2, 2, 3};
    // The second JOIN comes at 29999 ms and still waits. Reaching 30000 ms sends nothing by
    // itself; the next JOIN finds the old request expired and sends the second NAMES.
    QTest::newRow("an answer that never ends is given up after half a minute")
        << QStringList{"JOIN", "wait 29999", "JOIN", "wait 1", "JOIN"} << QList<int>{1, 1, 1, 1, 2};
    // The request owed to the second JOIN goes with the old connection, so the total stays at 1 on
    // reconnecting, and the next JOIN asks at once although no 366 came.
    QTest::newRow("a new connection awaits nothing")
        << QStringList{"JOIN", "JOIN", "reconnect", "JOIN"} << QList<int>{1, 1, 1, 2};
}

// Servers hold a client's commands for about a second per NAMES, and the picture lines
// queued behind them with them.
void TestLineReading::one_names_request_waits_at_a_time()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, names_sent);
    ConnectionRig rig;
    rig.join();
    int sent = 0;
    QList<int> counts;
    for (const QString& step : steps) {
        // Any step not named here is taken as a wait, its second word being the milliseconds:
        // "wait 29999" advances the clock by 29999.
        if (step == u"JOIN")
            rig.feed(":bob!b@h JOIN :#tekuri_free\r\n");
        else if (step == u"PING")
            rig.feed("PING :irc.test\r\n");
        else if (step == u"366")
            rig.feed(":srv 366 me #tekuri_free :End\r\n");
        else if (step == u"reconnect")
            rig.join();
        else
            rig.clock.advance(step.section(u' ', 1).toLongLong());
        // The sent list is emptied after each step, so the running total is kept here.
        sent += int(rig.socket.sent().count(NAMES));
        rig.socket.clear_sent();
        counts << sent;
    }
    QCOMPARE(counts, names_sent);
}

void TestLineReading::line_split_between_reads_data()
{
    const QByteArray line = cp932::encode(":bob!b@h PRIVMSG #tekuri_free :0a1b2c3d4e|あい\r\n");
    const qsizetype inside_piece = line.indexOf("3d");
    // Offsets are taken in the encoded bytes, not in QString characters: あ is two bytes in CP932,
    // so one past its start falls between them.
    const qsizetype inside_character = line.indexOf(cp932::encode("あ")) + 1;
    const qsizetype inside_line_break = line.size() - 1;

    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("inside a picture piece") << line.left(inside_piece) << line.mid(inside_piece);
    QTest::newRow("inside a double-byte character")
        << line.left(inside_character) << line.mid(inside_character);
    QTest::newRow("between CR and LF")
        << line.left(inside_line_break) << line.mid(inside_line_break);
}

void TestLineReading::line_split_between_reads()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    ConnectionRig rig;
    rig.join();
    rig.socket.feed(first);
    // The first part has no complete line break in any row, so nothing may be delivered yet.
    QVERIFY(rig.main.received.isEmpty());
    rig.socket.feed(second);
    QCOMPARE(rig.main.received, (Received{{"bob", "0a1b2c3d4e|あい"}}));
}

void TestLineReading::data_during_handling_waits_its_turn()
{
    ConnectionRig rig;
    rig.join();
    bool handled_during_wait = false;
    // Data arriving while a send is being waited for must only be buffered. Handled on the spot,
    // message 3 would overtake message 1, which is still unhandled behind the PING.
    rig.pump.on_wait([&] {
        rig.feed(":c!c@h PRIVMSG #tekuri_free :3\r\n");
        handled_during_wait = !rig.main.received.isEmpty();
        rig.socket.complete_send();
    });
    rig.pump.on_pending([&] { rig.feed(":b!b@h PRIVMSG #tekuri_free :2\r\n"); });
    rig.feed("PING :x\r\n:a!a@h PRIVMSG #tekuri_free :1\r\n");
    QVERIFY(!handled_during_wait);
    // Order follows arrival: 1 came with the PING, 3 during the wait for its answer, and 2 only
    // when pending events ran after the lines had run out.
    QCOMPARE(rig.main.received, (Received{{"a", "1"}, {"c", "3"}, {"b", "2"}}));
}

void TestLineReading::data_without_a_second_event_is_read()
{
    ConnectionRig rig;
    rig.join();
    // No read event announces these bytes, so the connection has to look for data again after
    // running events, or they would lie unread.
    rig.pump.on_pending([&] { rig.socket.arrive_quietly(":b!b@h PRIVMSG #tekuri_free :2\r\n"); });
    rig.feed(":a!a@h PRIVMSG #tekuri_free :1\r\n");
    QCOMPARE(rig.main.received, (Received{{"a", "1"}, {"b", "2"}}));
}

void TestLineReading::events_run_by_handling_time_data()
{
    // Each line of one arrival takes ms_per_line to handle; runs_seen holds, for each line,
    // how often events had run when it was handled.
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("ms_per_line");
    QTest::addColumn<QList<int>>("runs_seen");
    QTest::addColumn<int>("runs");

    QTest::newRow("no time passes: once, when the lines run out")
        << 5 << 0 << QList<int>{0, 0, 0, 0, 0} << 1;
    QTest::newRow("1 ms a line: after every eighth, and at the end")
        << 18 << 1 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2} << 3;
    QTest::newRow("4 ms a line: after every second, and at the end")
        << 5 << 4 << QList<int>{0, 0, 1, 1, 2} << 3;
    // The run after the third line already leaves nothing outstanding, so no closing run is added.
    QTest::newRow("lines longer than the wait: after each, none more at the end")
        << 3 << 10 << QList<int>{0, 1, 2} << 3;
}

// A burst of lines lets input and paints in every few milliseconds, not after every line.
void TestLineReading::events_run_by_handling_time()
{
    QFETCH(int, lines);
    QFETCH(int, ms_per_line);
    QFETCH(QList<int>, runs_seen);
    QFETCH(int, runs);
    ConnectionRig rig;
    rig.join();
    QByteArray arrival;
    for (int n = 0; n < lines; ++n)
        arrival += ":a!a@h PRIVMSG #tekuri_free :" + QByteArray::number(n) + "\r\n";
    QList<int> seen;
    // The count is noted before the clock moves, so each entry shows the runs that preceded its
    // line, not one its own handling time brings about.
    rig.main.after_recv = [&] {
        seen << rig.pump.pending_runs();
        rig.clock.advance(ms_per_line);
    };
    const int runs_before = rig.pump.pending_runs();

    rig.socket.feed(arrival);

    QCOMPARE(rig.main.received.size(), lines);
    // Joining may have run events as well; subtracting them leaves the runs caused by this
    // arrival.
    for (int& count : seen)
        count -= runs_before;
    QCOMPARE(seen, runs_seen);
    QCOMPARE(rig.pump.pending_runs() - runs_before, runs);
}

QTEST_GUILESS_MAIN(TestLineReading)
#include "test_line_reading.moc"
