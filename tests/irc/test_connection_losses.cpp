/*
 * Brings a connection to a chosen stage, lets the server or the network fail it there, and checks
 * what the user is told and what is left behind. The tables pair a stage with the losing steps and
 * the expected text; bring plays the way to the stage and lose plays a step. Lines given to
 * DataSend wait in a queue that ticks send from, and that queue has to outlive the loss. Time
 * comes from the rig's clock, so the limits are reached without real waiting.
 */
#include "connection_rig.h"

#include <QTest>

namespace {

const QString CLOSED = QStringLiteral("サーバが接続を閉じました。");
const QString CANNOT_CONNECT =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");
const QString REFUSED = QStringLiteral("IRC接続エラーです。\n");
const QString DISCONNECTED = QStringLiteral("サーバから切断されました: ");
// Built from CANNOT_CONNECT and so has to stay below it: the constants of one file are set up from
// top to bottom.
const QString NO_ANSWER =
    CANNOT_CONNECT + QStringLiteral("\n\n30秒待ってもサーバから応答がありません。");

// Where a script leaves the connection before the server lets it down.
enum class Until
{
    // bring compares these values with >=, so they must stay in the order the connection passes
    // through them.
    Nothing,
    Connected,
    NickSent,
    Registered,
    JoinSent,
    InChannel,
};

// Plays the stages one after another up to the one asked for. JoinSent, for example, runs the
// accept, a tick, a second tick with the 376 fed after it, and a third tick that sends JOIN.
void bring(ConnectionRig& rig, Until until)
{
    rig.connection.start_connect(QStringLiteral("irc.test"), QStringLiteral("6667"));
    if (until >= Until::Connected)
        rig.socket.accept();
    if (until >= Until::NickSent)
        rig.connection.tick();
    if (until >= Until::Registered) {
        rig.connection.tick();
        rig.feed(":srv 376 me :End of MOTD command\r\n");
    }
    if (until >= Until::JoinSent)
        rig.connection.tick();
    if (until >= Until::InChannel)
        rig.connection.tick();
}

// What a losing step does: a server line, its close, a socket error, or time passing.
void lose(ConnectionRig& rig, const QString& how)
{
    // "wait 29500" moves the clock by 29500 ms, but the connection notices only at a later tick. A
    // step that matches no keyword is fed as a server line with CRLF added, so a misspelt keyword
    // is not caught here.
    if (how == u"close")
        rig.socket.server_close();
    else if (how == u"error")
        rig.socket.raise_error(10054, QStringLiteral("reset"));
    else if (how.startsWith(u"wait "))
        rig.clock.advance(how.mid(5).toLongLong());
    else if (how == u"tick")
        rig.connection.tick();
    else
        rig.socket.feed(how.toUtf8() + "\r\n");
}

} // namespace

// Lets a test table hold Until in a column. It has to stand outside the namespace, after the enum.
Q_DECLARE_METATYPE(Until)

// However the server lets us down before or after joining, the user is told once, the inputs
// come back, the timer stops and nothing goes on over the dead connection.
class TestConnectionLosses : public QObject
{
    Q_OBJECT

private slots:
    void told_and_back_to_the_window_data();
    void told_and_back_to_the_window();
    void server_error_read_before_the_close_is_told_data();
    void server_error_read_before_the_close_is_told();
    void nothing_goes_on_behind_the_box_data();
    void nothing_goes_on_behind_the_box();
    void queue_survives_every_loss_data();
    void queue_survives_every_loss();
    void pacing_ignores_the_clock_being_set_back();
};

void TestConnectionLosses::told_and_back_to_the_window_data()
{
    QTest::addColumn<Until>("until");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("closed after NICK")
        << Until::NickSent << QStringList{"close", "tick"} << QStringList{CLOSED};
    QTest::newRow("web server port: closed before any line")
        << Until::Connected << QStringList{"close"} << QStringList{CLOSED};
    // One message for three steps: the reason in ERROR is told, and neither the close nor the tick
    // after it adds CLOSED.
    QTest::newRow("ERROR after the end of MOTD, then closed")
        << Until::Registered
        << QStringList{"ERROR :Closing Link: me[127.0.0.1] (Banned)", "close", "tick"}
        << QStringList{DISCONNECTED + "Closing Link: me[127.0.0.1] (Banned)"};
    QTest::newRow("socket error after the end of MOTD, then ticks")
        << Until::Registered << QStringList{"error", "tick", "tick", "tick"}
        << QStringList{"reset"};
    QTest::newRow("JOIN refused: banned")
        << Until::JoinSent
        << QStringList{":srv 474 me #tekuri_free :Cannot join channel (+b)", "tick"}
        << QStringList{REFUSED + "me #tekuri_free Cannot join channel (+b)"};
    QTest::newRow("JOIN refused with another error")
        << Until::JoinSent << QStringList{":srv 477 me #tekuri_free :You need a registered nick"}
        << QStringList{REFUSED + "me #tekuri_free You need a registered nick"};
    // The main window is open, but the JOIN has not been echoed, so a refusal still ends the
    // connection even 30 s later. The channel comes back in other letter case, which IRC treats as
    // the same name.
    QTest::newRow("JOIN refused after the main window opened, before its echo")
        << Until::InChannel
        << QStringList{"wait 30000", ":srv 471 me #TEKURI_free :Cannot join channel (+l)"}
        << QStringList{REFUSED + "me #TEKURI_free Cannot join channel (+l)"};
    QTest::newRow("closed in the channel while idle")
        << Until::InChannel << QStringList{"close", "tick"} << QStringList{CLOSED};
    QTest::newRow("error in the channel while idle")
        << Until::InChannel << QStringList{"error", "tick"} << QStringList{"reset"};
    // The tick at 29500 ms must say nothing, the one at 29500 + 500 = 30000 ms tells the user, and
    // the last must not tell again.
    QTest::newRow("no answer to the connection for 30 s")
        << Until::Nothing << QStringList{"wait 29500", "tick", "wait 500", "tick", "tick"}
        << QStringList{NO_ANSWER};
    QTest::newRow("connected, but registration never ends")
        << Until::NickSent << QStringList{"wait 30000", "tick", "tick"} << QStringList{NO_ANSWER};
}

void TestConnectionLosses::told_and_back_to_the_window()
{
    QFETCH(Until, until);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, messages);
    ConnectionRig rig;
    bring(rig, until);
    const qsizetype sent_before = rig.socket.sent().size();
    // Emptied so that "timer stopped" can only come from the losing steps.
    rig.journal.clear();
    for (const QString& step : steps)
        lose(rig, step);

    QCOMPARE(rig.window.messages, messages);
    QVERIFY(rig.window.enabled);
    QVERIFY(rig.window.visible);
    QVERIFY(!rig.main.visible);
    QVERIFY(rig.journal.contains("timer stopped"));
    QVERIFY(!rig.connection.flagconnect() || !rig.socket.is_open());
    QCOMPARE(rig.socket.sent().size(), sent_before);
}

// A server shutting down sends ERROR and closes at once: its reason is what the user reads,
// even when the close is seen before the line is handled.
void TestConnectionLosses::server_error_read_before_the_close_is_told_data()
{
    QTest::addColumn<bool>("sending");
    QTest::newRow("idle in the channel") << false;
    QTest::newRow("while a queued line is sent") << true;
}

void TestConnectionLosses::server_error_read_before_the_close_is_told()
{
    QFETCH(bool, sending);
    ConnectionRig rig;
    rig.join();
    // The ERROR line is already in the socket when the close is reported, so the connection has to
    // read what is left before it names the reason.
    const auto shut_down = [&rig] {
        rig.socket.arrive_quietly("ERROR :Closing link: (me@127.0.0.1) [Server shutting down]\r\n");
        rig.socket.server_close();
    };
    if (sending) {
        rig.connection.DataSend("PRIVMSG #tekuri_free :_121020\r\n", false);
        // The shutdown then strikes inside the tick below, while it waits for the queued line to
        // go out.
        rig.pump.on_wait(shut_down);
        rig.connection.tick();
    } else {
        shut_down();
    }
    QCOMPARE(rig.window.messages,
             QStringList{DISCONNECTED + "Closing link: (me@127.0.0.1) [Server shutting down]"});
    QVERIFY(rig.window.visible && rig.window.enabled);
}

void TestConnectionLosses::nothing_goes_on_behind_the_box_data()
{
    QTest::addColumn<Until>("until");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");

    QTest::newRow("433 during registration")
        << Until::NickSent << ":srv 433 * me :Nickname already in use"
        << "そのニックネームはいま使われています。\n別のニックネームを入力してください。\n\n"
           "* me Nickname already in use";
    QTest::newRow("465, then the server closes")
        << Until::NickSent << ":srv 465 me :You are banned" << REFUSED + "me You are banned";
    QTest::newRow("ERROR during registration, then the close")
        << Until::NickSent << "ERROR :Closing Link: me (K-lined)"
        << DISCONNECTED + "Closing Link: me (K-lined)";
    QTest::newRow("JOIN refused with lines queued")
        << Until::JoinSent << ":srv 474 me #tekuri_free :Cannot join channel (+b)"
        << REFUSED + "me #tekuri_free Cannot join channel (+b)";
    QTest::newRow("closed in the channel") << Until::InChannel << "close" << CLOSED;
    QTest::newRow("socket error in the channel") << Until::InChannel << "error"
                                                 << "reset";
    QTest::newRow("no answer for 30 s") << Until::Connected << "wait 30000" << NO_ANSWER;
}

// A box's event loop runs the timer and the socket for as long as the user leaves it open:
// what it tells must already have stopped, and be told once.
void TestConnectionLosses::nothing_goes_on_behind_the_box()
{
    QFETCH(Until, until);
    QFETCH(QString, step);
    QFETCH(QString, message);
    ConnectionRig rig;
    bring(rig, until);
    const QStringList picture{"PRIVMSG #tekuri_free :_121020\r\n",
                              "PRIVMSG #tekuri_free :_131428\r\n",
                              "PRIVMSG #tekuri_free :!DRAW\r\n"};
    for (const QString& line : picture)
        rig.connection.DataSend(line, false);
    const qsizetype sent_before = rig.socket.sent().size();
    // Stands in for the box's event loop. Twelve rounds of 3000 ms make 36 s, past the 30 s limit,
    // so a connection still alive behind the box would time out and tell a second time. The tick
    // runs only while the window's timer does, as it would in the program.
    rig.window.while_shown = [&rig] {
        for (int i = 0; i < 12; ++i) {
            rig.clock.advance(3000);
            if (rig.window.timer_running)
                rig.connection.tick();
            // Each of these lines would move a live connection on: to the JOIN, into the channel,
            // or to a PONG.
            rig.feed(":srv 376 me :End of MOTD command\r\n:me!~me@h JOIN :#tekuri_free\r\n"
                     "PING :srv\r\n");
        }
        rig.socket.server_close();
        rig.socket.raise_error(10054, QStringLiteral("reset"));
    };
    rig.journal.clear();

    lose(rig, step);
    // Passing time is noticed only by a tick; the other steps are told as they happen.
    if (step.startsWith(u"wait "))
        rig.connection.tick();

    QCOMPARE(rig.window.messages, QStringList{message});
    QCOMPARE(rig.socket.sent().size(), sent_before);
    QVERIFY(!rig.journal.contains("main shown"));
    QVERIFY(!rig.main.visible);
    QCOMPARE(rig.connection.lstQueue(), picture);
    QVERIFY(rig.window.enabled && rig.window.visible);
}

void TestConnectionLosses::queue_survives_every_loss_data()
{
    QTest::addColumn<Until>("until");
    QTest::addColumn<QString>("step");
    QTest::newRow("an idle close in the channel") << Until::InChannel << "close";
    QTest::newRow("the nickname still held after a drop")
        << Until::NickSent << ":srv 433 * me :Nickname in use";
    QTest::newRow("the server throttling the reconnect")
        << Until::NickSent << "ERROR :Trying to reconnect too fast";
    QTest::newRow("the JOIN refused")
        << Until::JoinSent << ":srv 471 me #tekuri_free :Cannot join channel (+l)";
}

// The lines of a picture left in the queue go out whole after the next join.
void TestConnectionLosses::queue_survives_every_loss()
{
    QFETCH(Until, until);
    QFETCH(QString, step);
    ConnectionRig rig;
    bring(rig, until);
    const QStringList picture{"PRIVMSG #tekuri_free :_121020\r\n",
                              "PRIVMSG #tekuri_free :!DRAW\r\n"};
    for (const QString& line : picture)
        rig.connection.DataSend(line, false);
    lose(rig, step);
    QCOMPARE(rig.window.messages.size(), 1);
    QCOMPARE(rig.connection.lstQueue(), picture);

    // Connects again on the same rig. The comparison below counts on join leaving none of its own
    // lines in the record of sent lines.
    rig.join();
    // Four ticks for two lines, each 6 s apart and so past the pacing: the spare ones show that no
    // line goes out twice.
    for (int i = 0; i < 4; ++i) {
        rig.clock.advance(6000);
        rig.connection.tick();
    }
    QCOMPARE(rig.socket.sent(), picture);
    QCOMPARE(rig.window.messages.size(), 1);
}

void TestConnectionLosses::pacing_ignores_the_clock_being_set_back()
{
    ConnectionRig rig;
    rig.join();
    rig.connection.DataSend("PRIVMSG #tekuri_free :_121020\r\n", false);
    rig.connection.DataSend("PRIVMSG #tekuri_free :!DRAW\r\n", false);
    rig.connection.tick();
    // The clock now reads an hour earlier, and after the advance still 3594 s before the first
    // line went out. The second line must go all the same, so pacing has to count elapsed time; by
    // the time of day it would wait about an hour.
    rig.clock.set(rig.clock.now().addSecs(-3600));
    rig.clock.advance(6000);
    rig.connection.tick();
    QCOMPARE(rig.socket.sent().size(), 2);
}

QTEST_GUILESS_MAIN(TestConnectionLosses)
#include "test_connection_losses.moc"
