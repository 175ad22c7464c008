/*
 * Feeds raw server lines to an IRC connection over a fake socket and checks what follows for
 * pings, errors, channel talk, arrivals, names lists and lines cut across reads. Tests bring a
 * fresh ConnectionRig to the wanted stage, feed bytes, then compare what was sent, the journal of
 * side effects and what the main window received. The _data slots hold the rows for the slot of
 * the same name. The last tests use pump callbacks to slip in data while an earlier line is still
 * being handled.
 */
#include "connection_rig.h"
#include "cp932.h"

#include <QTest>

namespace {

using Received = QList<std::pair<QString, QString>>;

const QString NAMES = QStringLiteral("NAMES #tekuri_free\r\n");

} // namespace

class TestLineHandler : public QObject
{
    Q_OBJECT

private slots:
    void ping_answered_data();
    void ping_answered();
    void server_error_data();
    void server_error();
    void handling_goes_on_after_server_error();
    void privmsg_data();
    void privmsg();
    void privmsg_dropped_before_main_window();
    void arrival_and_departure_data();
    void arrival_and_departure();
    void names_lines_rebuild_roster_at_their_end();
    void names_request_starts_a_new_list_data();
    void names_request_starts_a_new_list();
    void one_names_request_waits_at_a_time_data();
    void one_names_request_waits_at_a_time();
    void line_split_between_reads_data();
    void line_split_between_reads();
    void data_during_handling_waits_its_turn();
    void data_without_a_second_event_is_read();
};

void TestLineHandler::ping_answered_data()
{
    QTest::addColumn<bool>("main_window_open");
    QTest::addColumn<QByteArray>("ping");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("token as trailing, in the channel")
        << true << QByteArray("PING :irc.test\r\n") << QStringList{"PONG irc.test\r\n", NAMES};
    // Only the trailing part is echoed. Here the token sits in the middle part, so the trailing is
    // empty and the answer is PONG, a blank and the line end.
    QTest::newRow("token in the middle")
        << true << QByteArray("PING irc.test\r\n") << QStringList{"PONG \r\n", NAMES};
    QTest::newRow("after JOIN, before the main window")
        << false << QByteArray("PING :42\r\n") << QStringList{"PONG 42\r\n", NAMES};
}

void TestLineHandler::ping_answered()
{
    QFETCH(bool, main_window_open);
    QFETCH(QByteArray, ping);
    QFETCH(QStringList, sent);
    ConnectionRig rig;
    rig.register_up_to_motd();
    rig.feed(":srv 376 me :End\r\n");
    // Ticks drive the stages: the first after 376 sends JOIN, the second opens the main window.
    // The rows differ in whether that second tick happens, and the ping has to be answered either
    // way.
    rig.connection.Timer1_Timer();
    if (main_window_open)
        rig.connection.Timer1_Timer();
    rig.socket.clear_sent();

    rig.socket.feed(ping);
    QCOMPARE(rig.socket.sent(), sent);
    QVERIFY(!rig.pump.stalled());
}

void TestLineHandler::server_error_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");

    // The exact text "Excess Flood" is swapped for a Japanese message saying that too much data
    // was sent; the next row shows that the match minds letter case.
    QTest::newRow("excess flood") << QByteArray(
                                         "ERROR :Closing Link: me[127.0.0.1] (Excess Flood)\r\n")
                                  << "データを大量に送りすぎたので切断されました。";
    QTest::newRow("flood in other letter case")
        << QByteArray("ERROR :Closing Link: me (excess flood)\r\n")
        << " Closing Link: me (excess flood)";
    // A message is built as middle, blank, trailing. The middle keeps its own closing blank, so
    // "me " + " " + "Server going down" has two blanks, and a line with no middle starts with one.
    QTest::newRow("other text with a middle")
        << QByteArray(":srv ERROR me :Server going down\r\n") << "me  Server going down";
    QTest::newRow("tags stay text")
        << QByteArray("ERROR :<b>bye</b> &amp;\r\n") << " <b>bye</b> &amp;";
}

void TestLineHandler::server_error()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    ConnectionRig rig;
    rig.join();
    // With false the line stays in the queue, and an error in the channel must not throw it away.
    rig.connection.DataSend("PRIVMSG #tekuri_free :waiting\r\n", false);

    rig.socket.feed(line);

    // The whole journal is compared, so the order counts too: message first, then the socket, the
    // windows and last the timer. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    QCOMPARE(rig.journal, (QStringList{"message " + message, "socket close", "enable_change true",
                                       "window shown", "main hidden", "timer stopped"}));
    QCOMPARE(rig.connection.lstQueue().size(), 1);
}

void TestLineHandler::handling_goes_on_after_server_error()
{
    ConnectionRig rig;
    rig.join();
    rig.feed("ERROR :Closing Link\r\n:bob!b@h PRIVMSG #tekuri_free :after\r\n");
    QCOMPARE(rig.main.received, (Received{{"bob", "after"}}));
}

void TestLineHandler::privmsg_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Received>("received");

    QTest::newRow("channel message, whole trailing")
        << QByteArray(":bob!~bob@10.0.0.1 PRIVMSG #tekuri_free :0a1b:2c|x y\r\n")
        << Received{{"bob", "0a1b:2c|x y"}};
    QTest::newRow("channel name in other letter case")
        << QByteArray(":bob!b@h PRIVMSG #TEKURI_Free :!DRAW\r\n") << Received{{"bob", "!DRAW"}};
    QTest::newRow("prefix without bang gives empty nick")
        << QByteArray(":irc.test PRIVMSG #tekuri_free :hi\r\n") << Received{{"", "hi"}};
    // The three rows with an empty list must deliver nothing. The last one, #tekuri_freex, begins
    // with our channel name, so comparing beginnings would let it through.
    QTest::newRow("private message to the own nickname")
        << QByteArray(":eve!e@h PRIVMSG me :0a1b\r\n") << Received{};
    QTest::newRow("message to another channel")
        << QByteArray(":eve!e@h PRIVMSG #tekuri_other :0a1b\r\n") << Received{};
    QTest::newRow("channel name with a longer tail")
        << QByteArray(":eve!e@h PRIVMSG #tekuri_freex :0a1b\r\n") << Received{};
}

void TestLineHandler::privmsg()
{
    QFETCH(QByteArray, line);
    QFETCH(Received, received);
    ConnectionRig rig;
    rig.join();
    rig.socket.feed(line);
    QCOMPARE(rig.main.received, received);
}

void TestLineHandler::privmsg_dropped_before_main_window()
{
    ConnectionRig rig;
    rig.register_up_to_motd();
    rig.feed(":srv 376 me :End\r\n");
    rig.connection.Timer1_Timer();
    QCOMPARE(rig.connection.stat(), Stage::JoinSent);
    // JOIN is sent but the main window is not open, so this text is dropped and not kept for
    // later: after the next tick only "late" arrives.
    rig.feed(":bob!b@h PRIVMSG #tekuri_free :early\r\n");
    rig.connection.Timer1_Timer();
    rig.feed(":bob!b@h PRIVMSG #tekuri_free :late\r\n");
    QCOMPARE(rig.main.received, (Received{{"bob", "late"}}));
}

void TestLineHandler::arrival_and_departure_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("status");
    QTest::newRow("JOIN") << QByteArray(":bob!b@h JOIN :#tekuri_free\r\n")
                          << "09:30 bob が入室しました";
    QTest::newRow("PART") << QByteArray(":bob!b@h PART #tekuri_free :bye\r\n")
                          << "09:30 bob が退室しました";
    // QUIT carries no channel, so it cannot be filtered by channel name; the status text is the
    // same as for PART.
    QTest::newRow("QUIT names no channel")
        << QByteArray(":bob!b@h QUIT :Quit: bye\r\n") << "09:30 bob が退室しました";
}

void TestLineHandler::arrival_and_departure()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, status);
    ConnectionRig rig;
    rig.join();
    // An arrival or departure writes a status and asks for names. The roster is left alone here,
    // since it is rebuilt when the answer ends.
    rig.socket.feed(line);
    QCOMPARE(rig.main.statuses, QStringList{status});
    QCOMPARE(rig.socket.sent(), QStringList{NAMES});
    QCOMPARE(rig.main.roster_rebuilds, 0);
}

void TestLineHandler::names_lines_rebuild_roster_at_their_end()
{
    ConnectionRig rig;
    rig.join();
    // Each 353 line adds its names and updates the count, here 2 and then 3, while the roster
    // waits for the 366 that ends the answer.
    rig.feed(":srv 353 me = #tekuri_free :@alice bob\r\n");
    QCOMPARE(rig.member_list.count(), 2);
    QCOMPARE(rig.main.count_updates, 1);
    rig.feed(":srv 353 me = #tekuri_free :+carol\r\n");
    QCOMPARE(rig.member_list.count(), 3);
    QCOMPARE(rig.main.count_updates, 2);
    QCOMPARE(rig.main.roster_rebuilds, 0);

    rig.feed(":srv 366 me #tekuri_free :End\r\n");
    QCOMPARE(rig.main.roster_rebuilds, 1);
    QCOMPARE(rig.member_list.value(2), "+carol");

    // The 366 closed the list, so this 353 starts afresh: one name, not four.
    rig.feed(":srv 353 me = #tekuri_free :me\r\n");
    QCOMPARE(rig.member_list.count(), 1);
    QCOMPARE(rig.main.roster_rebuilds, 1);
}

void TestLineHandler::names_request_starts_a_new_list_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("someone joins") << QByteArray(":bob!b@h JOIN :#tekuri_free\r\n");
    QTest::newRow("someone leaves") << QByteArray(":bob!b@h PART #tekuri_free :bye\r\n");
    QTest::newRow("someone quits") << QByteArray(":bob!b@h QUIT :Quit: bye\r\n");
    QTest::newRow("server ping") << QByteArray("PING :irc.test\r\n");
}

// A names answer that never ended must not take in the answer to our next request.
void TestLineHandler::names_request_starts_a_new_list()
{
    QFETCH(QByteArray, line);
    ConnectionRig rig;
    rig.join();
    rig.feed(":srv 353 me = #tekuri_free :alice bob\r\n:srv 353 me = #tekuri_free :carol\r\n");

    rig.socket.feed(line);
    QVERIFY(rig.socket.sent().contains(NAMES));
    // The request must empty the list once: without that there would be five names, and emptying
    // at each 353 would leave only dave.
    rig.feed(":srv 353 me = #tekuri_free :me\r\n:srv 353 me = #tekuri_free :dave\r\n");
    rig.feed(":srv 366 me #tekuri_free :End\r\n");

    QCOMPARE(rig.member_list.count(), 2);
    QCOMPARE(rig.member_list.value(0), "me");
    QCOMPARE(rig.member_list.value(1), "dave");
    QCOMPARE(rig.main.roster_rebuilds, 1);
}

void TestLineHandler::one_names_request_waits_at_a_time_data()
{
    // Each step is a server line ("JOIN" of someone, "PING", "366" ending a names answer), a
    // wait in milliseconds ("wait 1000") or "reconnect"; after each, the NAMES sent so far.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("names_sent");

    // The first JOIN asks at once, the next three only note that another request is due. The first
    // 366 sends that one, making 2; the second finds nothing due.
    QTest::newRow("a crowd joins: one request, then one more for all who came meanwhile")
        << QStringList{"JOIN", "JOIN", "JOIN", "JOIN", "366", "366"}
        << QList<int>{1, 1, 1, 1, 2, 2};
    QTest::newRow("a ping while one waits is answered, its request comes after")
        << QStringList{"JOIN", "PING", "366", "366"} << QList<int>{1, 1, 2, 2};
    QTest::newRow("nothing asked meanwhile: the next arrival asks at once")
        << QStringList{"JOIN", "366", "JOIN", "366", "PING"} << QList<int>{1, 1, 2, 2, 3};
    // The limit is 30000 ms. At 29999 a JOIN still holds back, and the passing of the last
    // millisecond sends nothing by itself; the next JOIN does.
    QTest::newRow("an answer that never ends is given up after half a minute")
        << QStringList{"JOIN", "wait 29999", "JOIN", "wait 1", "JOIN"} << QList<int>{1, 1, 1, 1, 2};
    // The second JOIN leaves a request due. Reconnecting forgets both it and the answer still
    // awaited, so the total stays 1 until the next JOIN asks at once.
    QTest::newRow("a new connection awaits nothing")
        << QStringList{"JOIN", "JOIN", "reconnect", "JOIN"} << QList<int>{1, 1, 1, 2};
}

// Servers hold a client's commands for about a second per NAMES, and the picture lines
// queued behind them with them.
void TestLineHandler::one_names_request_waits_at_a_time()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, names_sent);
    ConnectionRig rig;
    rig.join();
    int sent = 0;
    QList<int> counts;
    for (const QString& step : steps) {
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
        sent += int(rig.socket.sent().count(NAMES));
        rig.socket.clear_sent();
        counts << sent;
    }
    QCOMPARE(counts, names_sent);
}

void TestLineHandler::line_split_between_reads_data()
{
    const QByteArray line = cp932::encode(":bob!b@h PRIVMSG #tekuri_free :0a1b2c3d4e|あい\r\n");
    const qsizetype inside_piece = line.indexOf("3d");
    // あ takes the two bytes 82 A0 in this encoding, so one past its start falls between them.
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

void TestLineHandler::line_split_between_reads()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    ConnectionRig rig;
    rig.join();
    rig.socket.feed(first);
    QVERIFY(rig.main.received.isEmpty());
    rig.socket.feed(second);
    QCOMPARE(rig.main.received, (Received{{"bob", "0a1b2c3d4e|あい"}}));
}

void TestLineHandler::data_during_handling_waits_its_turn()
{
    ConnectionRig rig;
    rig.join();
    bool handled_during_wait = false;
    // Runs while the answer to the ping is waiting for its send to complete. Data that arrives
    // then must not be handled inside the wait, or "3" would overtake the "1" already read with
    // the ping.
    rig.pump.on_wait([&] {
        rig.feed(":c!c@h PRIVMSG #tekuri_free :3\r\n");
        handled_during_wait = !rig.main.received.isEmpty();
        rig.socket.complete_send();
    });
    rig.pump.on_pending([&] { rig.feed(":b!b@h PRIVMSG #tekuri_free :2\r\n"); });
    rig.feed("PING :x\r\n:a!a@h PRIVMSG #tekuri_free :1\r\n");
    QVERIFY(!handled_during_wait);
    // Lines come out in order: the rest of the first read, then what came during the send, then
    // what came through on_pending.
    QCOMPARE(rig.main.received, (Received{{"a", "1"}, {"c", "3"}, {"b", "2"}}));
}

void TestLineHandler::data_without_a_second_event_is_read()
{
    ConnectionRig rig;
    rig.join();
    // No feed follows this arrival, so the handling begun by the first line has to pick up "2"
    // before it finishes.
    rig.pump.on_pending([&] { rig.socket.arrive_quietly(":b!b@h PRIVMSG #tekuri_free :2\r\n"); });
    rig.feed(":a!a@h PRIVMSG #tekuri_free :1\r\n");
    QCOMPARE(rig.main.received, (Received{{"a", "1"}, {"b", "2"}}));
}

QTEST_GUILESS_MAIN(TestLineHandler)
#include "test_line_handler.moc"
