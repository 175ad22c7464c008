/*
 * Drives a connection through IRC registration by hand: the rig's socket accepts, feeds replies or
 * fails on request, and the tests call tick() themselves. Ticks send NICK, USER and JOIN and then
 * switch windows, while replies such as the end of the MOTD move the stage between ticks. When
 * registration fails, the connection window has to come back and queued lines have to stay. The
 * journal records side effects in order, so tests clear it before the part they compare.
 */
#include "connection_rig.h"

#include <QTest>

namespace {

// Shown alone when host or port is unusable, and followed by a blank line and the socket's own
// text when connecting fails.
const QString CANNOT_CONNECT =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");
// What returning to the connection window does, in its order.
const QStringList BACK_TO_WINDOW{"timer stopped", "socket close", "enable_change true",
                                 "window shown", "main hidden"};

// Adds the CR LF that ends each sent line, so expectations can be written without it.
QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromUtf8(text) + "\r\n");
    return result;
}

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT

private slots:
    void registers_one_step_per_tick();
    void logs_lines_while_registering();
    void registration_failure_data();
    void registration_failure();
    void end_of_motd_data();
    void end_of_motd();
    void ping_answered_before_welcome();
    void early_answer_keeps_its_stage();
    void tick_during_registration_send_does_nothing();
    void socket_error_data();
    void socket_error();
    void unusable_host_or_port_data();
    void unusable_host_or_port();
    void disconnect_command_returns_to_window();
};

void TestRegistration::registers_one_step_per_tick()
{
    ConnectionRig rig;
    rig.window.save = true;
    rig.window.interval = 3;
    rig.connection.start_connect("irc.test", "6667");
    QCOMPARE(rig.journal, QStringList{"socket connect irc.test:6667"});
    QCOMPARE(rig.connection.stat(), Stage::Connecting);

    rig.connection.tick();
    QVERIFY2(rig.socket.sent().isEmpty(), "ticks before the Connect event do nothing");

    rig.socket.accept();
    rig.connection.tick();
    QCOMPARE(rig.socket.sent(), lines({"CAP LS 302", "NICK me"}));
    rig.connection.tick();
    QCOMPARE(rig.socket.sent(), lines({"CAP LS 302", "NICK me", "USER me 0 * :tekuri"}));
    // With USER out, only the server can move things on: further ticks must neither send anything
    // again nor join early.
    for (int i = 0; i < 4; ++i)
        rig.connection.tick();
    QCOMPARE(rig.socket.sent().size(), 3);
    QCOMPARE(rig.connection.stat(), Stage::WaitingForMotdEnd);

    // The replies change the stage but send nothing. JOIN waits for the next tick, and the switch
    // of windows for the one after.
    rig.feed(":srv 001 me :Welcome\r\n:srv 376 me :End of MOTD command\r\n");
    QCOMPARE(rig.connection.stat(), Stage::Registered);
    QCOMPARE(rig.socket.sent().size(), 3);
    rig.connection.tick();
    QCOMPARE(rig.socket.sent().last(), "JOIN #tekuri_free\r\n");
    QCOMPARE(rig.connection.stat(), Stage::JoinSent);
    QVERIFY(!rig.main.visible);

    rig.journal.clear();
    rig.connection.tick();
    QCOMPARE(rig.journal, (QStringList{"window hidden", "main shown"}));
    QCOMPARE(rig.connection.stat(), Stage::InChannel);
    QCOMPARE(rig.connection.wait_time(), 3);
    QCOMPARE(rig.settings.ini_read("SAVE", "?"), "1");
    QVERIFY(!rig.pump.stalled());
}

void TestRegistration::logs_lines_while_registering()
{
    ConnectionRig rig;
    rig.register_up_to_motd();
    rig.feed(":srv.test NOTICE * :*** Looking up\r\nPING :tok\r\nNOPREFIXNOBLANK\r\n"
             ":srv 376 me :End\r\n");
    // The parts of a line are joined by blanks even where one is missing, so "PING :tok", which
    // has no prefix, is logged with a blank in front.
    QCOMPARE(rig.window.log,
             (QStringList{"接続中: irc.test:6667", "srv.test NOTICE *  *** Looking up",
                          " PING  tok", "  NOPREFIXNOBLANK ", "srv 376 me  End"}));
    // The first tick sends JOIN and the second enters the channel. After that the connection
    // window logs no more lines, so the 353 leaves the five entries as they are.
    rig.connection.tick();
    rig.connection.tick();
    rig.feed(":srv 353 me = #tekuri_free :me\r\n");
    QCOMPARE(rig.window.log.size(), 5);
}

void TestRegistration::registration_failure_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("nick_asked_for");

    QTest::newRow("433 nickname in use")
        << QByteArray(":srv 433 * me :Nickname already in use\r\n")
        << "そのニックネームはいま使われています。\n別のニックネームを入力してください。\n\n"
           "* me Nickname already in use"
        << true;
    QTest::newRow("432 erroneous nickname")
        << QByteArray(":srv 432 * 9me :Erroneous nickname\r\n")
        << "そのニックネームはこのサーバでは使えません。\n別のニックネームを入力してください。\n\n"
           "* 9me Erroneous nickname"
        << true;
    QTest::newRow("465 banned") << QByteArray(":srv 465 me :You are banned\r\n")
                                << "IRC接続エラーです。\nme You are banned" << false;
    QTest::newRow("ERROR from the server")
        << QByteArray("ERROR :Closing connection\r\n")
        << "サーバから切断されました: Closing connection" << false;
}

void TestRegistration::registration_failure()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(bool, nick_asked_for);
    ConnectionRig rig;
    // Queued before registration starts, so that the failure has a line it could lose.
    rig.connection.DataSend("PRIVMSG #tekuri_free :left over\r\n", false);
    rig.register_up_to_motd();
    rig.journal.clear();

    // The end of the MOTD arrives in the same read, right behind the refusal. It must be ignored
    // because the attempt is already over: the stage stays where it was and the 376 is not logged.
    rig.socket.feed(reply + ":srv 376 me :End of MOTD command\r\n");

    QStringList told = BACK_TO_WINDOW + QStringList{"message " + message};
    if (nick_asked_for)
        told.append("nick asked for");
    QCOMPARE(rig.journal, told);
    // A reconnect after a drop is when servers refuse most: the picture must survive it.
    QCOMPARE(rig.connection.lstQueue(), QStringList{"PRIVMSG #tekuri_free :left over\r\n"});
    QCOMPARE(rig.connection.stat(), Stage::WaitingForMotdEnd);
    // The entries are the connect line, the server's reply and the message. The message is
    // flattened to one line, so "です。\nme You" is logged as "です。 me You".
    QCOMPARE(rig.window.log.size(), 3);
    QCOMPARE(rig.window.log.last(),
             "09:30:00 " + QString(message).replace(u'\n', u' ').simplified());
}

void TestRegistration::end_of_motd_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("376 end of MOTD") << QByteArray(":srv 376 me :End of MOTD command\r\n");
    QTest::newRow("422 no MOTD") << QByteArray(":srv 422 me :MOTD file is missing\r\n");
}

void TestRegistration::end_of_motd()
{
    QFETCH(QByteArray, reply);
    ConnectionRig rig;
    rig.register_up_to_motd();
    rig.socket.feed(reply);
    QCOMPARE(rig.connection.stat(), Stage::Registered);
    // Registration is finished here, so a 433 must not bring up the message it causes earlier.
    rig.feed(":srv 433 * me :no longer about our registration\r\n");
    QVERIFY(rig.window.messages.isEmpty());
    rig.connection.tick();
    QCOMPARE(rig.socket.sent().last(), "JOIN #tekuri_free\r\n");
}

void TestRegistration::ping_answered_before_welcome()
{
    ConnectionRig rig;
    rig.connection.start_connect("irc.test", "6667");
    rig.socket.accept();
    rig.connection.tick();
    // The PONG goes out at once, without a tick, and lands between NICK and USER. It must not use
    // up a registration step: the next tick still sends USER.
    rig.feed("PING :4711\r\n");
    QCOMPARE(rig.socket.sent(), lines({"CAP LS 302", "NICK me", "PONG 4711"}));
    QCOMPARE(rig.window.log.last(), " PING  4711");

    rig.connection.tick();
    rig.feed(":srv 001 me :Welcome\r\n:srv 422 me :MOTD file is missing\r\n");
    rig.connection.tick();
    QCOMPARE(rig.socket.sent(), lines({"CAP LS 302", "NICK me", "PONG 4711", "USER me 0 * :tekuri",
                                       "JOIN #tekuri_free"}));
}

void TestRegistration::early_answer_keeps_its_stage()
{
    ConnectionRig rig;
    rig.connection.start_connect("irc.test", "6667");
    rig.socket.accept();
    rig.connection.tick();
    // The server's welcome is read before the USER send is reported complete.
    rig.pump.on_wait([&] { rig.feed(":srv 376 me :End of MOTD command\r\n"); });
    // This tick sends USER, and the callback feeds the 376 while that send is awaited. A stage
    // written after the wait would overwrite Registered, and the connection would then wait for an
    // end of MOTD that has already come.
    rig.connection.tick();
    QCOMPARE(rig.connection.stat(), Stage::Registered);
}

void TestRegistration::tick_during_registration_send_does_nothing()
{
    ConnectionRig rig;
    rig.connection.start_connect("irc.test", "6667");
    rig.socket.accept();
    rig.pump.on_wait([&] { rig.connection.tick(); });
    // The inner tick runs while the outer one awaits its send. If it took a step, NICK could go
    // out twice or USER too soon.
    rig.connection.tick();
    QCOMPARE(rig.socket.sent(), lines({"CAP LS 302", "NICK me"}));
    QCOMPARE(rig.connection.stat(), Stage::NickSent);
}

void TestRegistration::socket_error_data()
{
    QTest::addColumn<bool>("connected_first");
    QTest::addColumn<QString>("message");
    // Until the connection is open, the hint about server and port precedes the socket's text;
    // afterwards the text stands alone. Markup in it is passed on unchanged.
    QTest::newRow("refused before connecting")
        << false << CANNOT_CONNECT + "\n\nNetwork <b>unreachable</b>";
    QTest::newRow("failed on the open connection") << true << "Network <b>unreachable</b>";
}

void TestRegistration::socket_error()
{
    QFETCH(bool, connected_first);
    QFETCH(QString, message);
    ConnectionRig rig;
    rig.main.visible = true;
    rig.connection.start_connect("irc.test", "6667");
    if (connected_first)
        rig.socket.accept();
    rig.journal.clear();

    rig.socket.raise_error(10065, "Network <b>unreachable</b>");

    QCOMPARE(rig.journal, BACK_TO_WINDOW + QStringList{"message " + message});
    QVERIFY(!rig.connection.flagconnect());
    QCOMPARE(rig.connection.stat(), Stage::Connecting);
}

void TestRegistration::unusable_host_or_port_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::newRow("port of letters") << "irc.test"
                                     << "irc";
    QTest::newRow("port 0") << "irc.test"
                            << "0";
    // One past the largest 16-bit port; cut to 16 bits it would become 0.
    QTest::newRow("port above 65535") << "irc.test"
                                      << "65536";
    QTest::newRow("empty port") << "irc.test"
                                << "";
    QTest::newRow("empty server") << ""
                                  << "6667";
    QTest::newRow("server of blanks") << "   "
                                      << "6667";
}

void TestRegistration::unusable_host_or_port()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    ConnectionRig rig;
    rig.connection.start_connect(host, port);
    // Disables the window after start_connect() has returned. A failure reported inside that call
    // would enable the window first, and this line would then leave it disabled. The report
    // therefore has to come later, from the event loop that the QTRY macro runs.
    rig.window.enable_change(false);
    QVERIFY2(rig.window.messages.isEmpty(), "the failure comes after the click");

    QTRY_COMPARE_WITH_TIMEOUT(rig.window.messages, QStringList{CANNOT_CONNECT}, 1000);
    QCOMPARE(rig.socket.connects(), 0);
    QVERIFY(rig.window.enabled);
}

void TestRegistration::disconnect_command_returns_to_window()
{
    ConnectionRig rig;
    rig.join();
    rig.connection.DataSend("PRIVMSG #tekuri_free :kept\r\n", false);
    // A disconnect the user asked for shows no message. The queued line stays for the next
    // connection, the stage is not reset, and nothing is sent, not even a QUIT.
    rig.connection.disconnect_server();
    QCOMPARE(rig.journal, BACK_TO_WINDOW);
    QCOMPARE(rig.window.log.last(), "09:30:00 切断しました。");
    QCOMPARE(rig.connection.lstQueue().size(), 1);
    QCOMPARE(rig.connection.stat(), Stage::InChannel);
    QVERIFY(rig.socket.sent().isEmpty());
}

QTEST_GUILESS_MAIN(TestRegistration)
#include "test_registration.moc"
