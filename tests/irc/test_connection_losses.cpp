#include "connection_rig.h"

#include <QTest>

namespace {

const QString CLOSED = QStringLiteral("サーバが接続を閉じました。");
const QString CANNOT_CONNECT =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");
const QString REFUSED = QStringLiteral("IRC接続エラーです。\n");

// Where a script leaves the connection before the server lets it down.
enum class Until
{
    Nothing,
    Connected,
    NickSent,
    Registered,
    JoinSent,
    InChannel,
};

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
    void queue_survives_an_idle_close();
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
    QTest::newRow("ERROR after the end of MOTD, then closed")
        << Until::Registered
        << QStringList{"ERROR :Closing Link: me[127.0.0.1] (Banned)", "close", "tick"}
        << QStringList{REFUSED + " Closing Link: me[127.0.0.1] (Banned)"};
    QTest::newRow("socket error after the end of MOTD, then ticks")
        << Until::Registered << QStringList{"error", "tick", "tick", "tick"}
        << QStringList{"reset"};
    QTest::newRow("JOIN refused: banned")
        << Until::JoinSent
        << QStringList{":srv 474 me #tekuri_free :Cannot join channel (+b)", "tick"}
        << QStringList{REFUSED + "me #tekuri_free  Cannot join channel (+b)"};
    QTest::newRow("JOIN refused with another error")
        << Until::JoinSent << QStringList{":srv 477 me #tekuri_free :You need a registered nick"}
        << QStringList{REFUSED + "me #tekuri_free  You need a registered nick"};
    QTest::newRow("JOIN refused just after the main window opened")
        << Until::InChannel
        << QStringList{"wait 3000", ":srv 471 me #TEKURI_free :Cannot join channel (+l)"}
        << QStringList{REFUSED + "me #TEKURI_free  Cannot join channel (+l)"};
    QTest::newRow("closed in the channel while idle")
        << Until::InChannel << QStringList{"close", "tick"} << QStringList{CLOSED};
    QTest::newRow("error in the channel while idle")
        << Until::InChannel << QStringList{"error", "tick"} << QStringList{"reset"};
    QTest::newRow("no answer to the connection for 30 s")
        << Until::Nothing << QStringList{"wait 29500", "tick", "wait 500", "tick", "tick"}
        << QStringList{CANNOT_CONNECT};
    QTest::newRow("connected, but registration never ends")
        << Until::NickSent << QStringList{"wait 30000", "tick", "tick"}
        << QStringList{CANNOT_CONNECT};
}

void TestConnectionLosses::told_and_back_to_the_window()
{
    QFETCH(Until, until);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, messages);
    ConnectionRig rig;
    bring(rig, until);
    const qsizetype sent_before = rig.socket.sent().size();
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
    const auto shut_down = [&rig] {
        rig.socket.arrive_quietly("ERROR :Closing link: (me@127.0.0.1) [Server shutting down]\r\n");
        rig.socket.server_close();
    };
    if (sending) {
        rig.connection.DataSend("PRIVMSG #tekuri_free :_121020\r\n", false);
        rig.pump.on_wait(shut_down);
        rig.connection.tick();
    } else {
        shut_down();
    }
    QCOMPARE(rig.window.messages,
             QStringList{" Closing link: (me@127.0.0.1) [Server shutting down]"});
    QVERIFY(rig.window.visible && rig.window.enabled);
}

// The lines of a picture left in the queue go out whole after the next join.
void TestConnectionLosses::queue_survives_an_idle_close()
{
    ConnectionRig rig;
    rig.join();
    const QStringList picture{"PRIVMSG #tekuri_free :_121020\r\n",
                              "PRIVMSG #tekuri_free :!DRAW\r\n"};
    for (const QString& line : picture)
        rig.connection.DataSend(line, false);
    rig.socket.server_close();
    QCOMPARE(rig.window.messages, QStringList{CLOSED});
    QCOMPARE(rig.connection.lstQueue(), picture);

    rig.join();
    for (int i = 0; i < 4; ++i) {
        rig.clock.advance(6000);
        rig.connection.tick();
    }
    QCOMPARE(rig.socket.sent(), picture);
    QCOMPARE(rig.window.messages, QStringList{CLOSED});
}

void TestConnectionLosses::pacing_ignores_the_clock_being_set_back()
{
    ConnectionRig rig;
    rig.join();
    rig.connection.DataSend("PRIVMSG #tekuri_free :_121020\r\n", false);
    rig.connection.DataSend("PRIVMSG #tekuri_free :!DRAW\r\n", false);
    rig.connection.tick();
    rig.clock.set(rig.clock.now().addSecs(-3600));
    rig.clock.advance(6000);
    rig.connection.tick();
    QCOMPARE(rig.socket.sent().size(), 2);
}

QTEST_GUILESS_MAIN(TestConnectionLosses)
#include "test_connection_losses.moc"
