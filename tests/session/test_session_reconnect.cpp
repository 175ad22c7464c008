/*
 * Drives a session over a fake socket and a hand-moved clock to check what follows a lost
 * connection: which losses lead to a reconnect, how the waits grow, what becomes of queued and
 * half received pictures, and how a nickname the server still holds is replaced and won back. A
 * test feeds server lines or socket events, moves the clock and ticks, then reads the statuses,
 * warnings and sent lines that the fakes recorded. A typical case starts from join(), breaks the
 * connection and steps through the reconnect in a fixed order: wait, accept, ticks, end of MOTD,
 * ticks.
 */
#include "session_rig.h"

#include <QTest>

namespace {

// Only the heading of the warning; the server's own answer follows after the line break.
const QString REFUSED = QStringLiteral("IRC接続エラーです。\n");
const QString RECONNECT_IN_5 = QStringLiteral("再接続します (5 秒後)");
const QString DISCARDED = QStringLiteral("受信途中の絵は破棄しました。");
const QString PING = QStringLiteral("PING :irc.test\r\n");

// A base class and not a member of Rig: bases are built in the order listed, before any member, so
// the folder exists when FakeSessionRig is given its path, and it is removed after the session is
// gone.
struct PicturesFolder
{
    QTemporaryDir pictures;
};

// A session on the fake wire with waits of exactly 5, 10, 20 ... seconds.
struct Rig : PicturesFolder, FakeSessionRig
{
    Rig() : FakeSessionRig(pictures.path())
    {
        session.reconnect_policy().set_jitter([] { return 0.0; });
    }
    void feed(const char* bytes) { socket.feed(QByteArray(bytes)); }
    // The session sees the new time only in the tick, so a wait split in two, such as 4999 and 1,
    // checks both sides of a limit.
    void wait_and_tick(qint64 ms)
    {
        clock.advance(ms);
        session.tick();
    }
    // The attempt after a drop, through registration back into the channel.
    void rejoin()
    {
        // 5000 ms is the wait after a first drop; after failed attempts the wait is longer and
        // this helper would come too early.
        wait_and_tick(5000);
        socket.accept();
        session.tick();
        session.tick();
        feed(":srv 376 me :End of MOTD command\r\n");
        session.tick();
        session.tick();
    }
    // Searches all statuses so far, not just the last: a text told once stays told for the rest of
    // the test.
    bool told(const QString& text) const { return !channel.statuses.filter(text).isEmpty(); }
};

// What lets the session down: a server line, its close, a socket error, or time passing.
void lose(Rig& rig, const QString& how)
{
    if (how == u"close") {
        rig.socket.server_close();
    } else if (how == u"error") {
        rig.socket.raise_error(10054, QStringLiteral("reset"));
    } else if (how == u"silence") {
        // Two steps, because the first tick sends the PING after 120 s of silence and the second
        // finds it unanswered 60 s later.
        rig.wait_and_tick(120000);
        rig.wait_and_tick(60000);
    } else if (how == u"disconnect") {
        rig.session.disconnect();
    } else {
        // Whatever is not one of the words above goes to the session as a server line, so a
        // misspelt word in a data row would not fail here but be fed.
        rig.feed(how.toUtf8() + "\r\n");
        rig.session.tick();
    }
}

} // namespace

// After a drop in the channel the drawing window stays open and the session connects again
// by itself; refusals and the user's own disconnect end it as before.
class TestSessionReconnect : public QObject
{
    Q_OBJECT

private slots:
    void which_losses_reconnect_data();
    void which_losses_reconnect();
    void failed_attempts_wait_longer();
    void queued_picture_goes_out_once_after_the_rejoin_data();
    void queued_picture_goes_out_once_after_the_rejoin();
    void half_received_picture_is_discarded();
    void held_nickname_is_stood_in_for_and_taken_back();
    void held_nickname_thrice_gives_up();
    void silent_server_is_pinged_then_given_up_data();
    void silent_server_is_pinged_then_given_up();
    void refusal_while_reconnecting_ends_it();
};

void TestSessionReconnect::which_losses_reconnect_data()
{
    QTest::addColumn<bool>("in_channel");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("the server closed") << true << "close" << true;
    QTest::newRow("a socket error") << true << "error" << true;
    QTest::newRow("the server went silent") << true << "silence" << true;
    QTest::newRow("ERROR, then the close")
        << true << "ERROR :Closing Link: me (Server shutting down)" << true;
    QTest::newRow("the disconnect command") << true << "disconnect" << false;
    // The own JOIN has not been echoed yet, so the 474 is taken as the answer to it and ends the
    // session, although the row starts in the channel.
    QTest::newRow("a JOIN refused before its echo")
        << true << ":srv 474 me #tekuri_free :Cannot join channel (+b)" << false;
    QTest::newRow("the first connection closed") << false << "close" << false;
    QTest::newRow("the first connection refused") << false << "error" << false;
    QTest::newRow("banned at the first registration")
        << false << ":srv 465 me :You are banned" << false;
    QTest::newRow("nickname in use at the first registration")
        << false << ":srv 433 * me :Nickname is already in use" << false;
}

void TestSessionReconnect::which_losses_reconnect()
{
    QFETCH(bool, in_channel);
    QFETCH(QString, how);
    QFETCH(bool, reconnects);
    Rig rig;
    if (in_channel) {
        QVERIFY(rig.join());
    } else {
        rig.session.connect({QStringLiteral("irc.test"), QStringLiteral("6667"), false,
                             QStringLiteral("me"), QStringLiteral("free")});
        // Without the accept the error hits the connection attempt itself, which is the refused
        // case; the other rows get as far as registering.
        if (how != u"error")
            rig.socket.accept();
        rig.session.tick();
    }
    lose(rig, how);
    // The ERROR row needs this close to lose the connection; in the other rows it comes on top of
    // the loss, and the checks below must hold all the same.
    rig.socket.server_close();

    QCOMPARE(rig.channel.shown, reconnects);
    QCOMPARE(rig.told(RECONNECT_IN_5), reconnects);
    // A loss that is not retried has to warn the user, except the disconnect they asked for
    // themselves: that row neither reconnects nor warns.
    QCOMPARE(rig.window.warnings.isEmpty(), reconnects || how == u"disconnect");
    rig.wait_and_tick(4999);
    // The first connection counts as 1, so a reconnect shows as 2, and it may not start before the
    // full 5000 ms.
    QCOMPARE(rig.socket.connects(), 1);
    rig.wait_and_tick(1);
    QCOMPARE(rig.socket.connects(), reconnects ? 2 : 1);
    QCOMPARE(rig.told(QStringLiteral("再接続中…")), reconnects);
}

void TestSessionReconnect::failed_attempts_wait_longer()
{
    Rig rig;
    QVERIFY(rig.join());
    rig.socket.server_close();
    QStringList waits;
    for (const qint64 wait : {5000, 10000, 20000, 40000}) {
        // Read before the wait, as the attempt below adds statuses of its own; mid(6) drops the
        // six characters ahead of the message.
        waits.append(rig.channel.statuses.last().mid(6));
        rig.wait_and_tick(wait - 1);
        rig.wait_and_tick(1);
        rig.socket.raise_error(10061, QStringLiteral("Connection refused"));
    }
    QCOMPARE(waits, (QStringList{"接続が切れました。再接続します (5 秒後)",
                                 "再接続できませんでした。再接続します (10 秒後)",
                                 "再接続できませんでした。再接続します (20 秒後)",
                                 "再接続できませんでした。再接続します (40 秒後)"}));
    // The join and one attempt for each of the four waits; a refused attempt doubles the next
    // wait.
    QCOMPARE(rig.socket.connects(), 5);
    QVERIFY(rig.window.warnings.isEmpty());
    QVERIFY(rig.channel.shown);
}

void TestSessionReconnect::queued_picture_goes_out_once_after_the_rejoin_data()
{
    QTest::addColumn<int>("sent_before");
    QTest::addColumn<QString>("how");
    QTest::newRow("nothing sent yet, closed") << 0 << "close";
    QTest::newRow("one line sent, then a socket error") << 1 << "error";
    QTest::newRow("two lines sent, then silence") << 2 << "silence";
}

void TestSessionReconnect::queued_picture_goes_out_once_after_the_rejoin()
{
    QFETCH(int, sent_before);
    QFETCH(QString, how);
    Rig rig;
    QVERIFY(rig.join());
    rig.state.draw_data = QStringLiteral("_121020_131428");
    rig.session.capture().send();
    // Taken before any tick, so it holds the whole picture, including the lines that go out before
    // the drop.
    const QStringList picture = rig.session.connection().lstQueue();
    QVERIFY(picture.size() >= 2);
    for (int i = 0; i < sent_before; ++i)
        rig.wait_and_tick(6000);
    lose(rig, how);
    // Drawing goes on meanwhile: the next picture waits behind the first.
    rig.state.draw_data = QStringLiteral("_141020");
    rig.session.capture().send();
    // The unsent rest of the first picture still leads the queue and is skipped, leaving the
    // second one: for a picture of two lines with one sent, mid(2 - 1) starts right behind the
    // remaining line.
    const QStringList both =
        picture + rig.session.connection().lstQueue().mid(picture.size() - sent_before);
    rig.rejoin();
    for (int i = 0; i < 20; ++i)
        rig.wait_and_tick(6000);

    QStringList privmsgs = rig.socket.sent().filter(QStringLiteral("PRIVMSG"));
    // The sent lines span both connections, so a line lost in the drop, sent again after the
    // rejoin or out of order would break the comparison.
    QCOMPARE(privmsgs, both);
    QVERIFY(rig.told(QStringLiteral("再接続しました")));
    QVERIFY(rig.window.warnings.isEmpty());
}

void TestSessionReconnect::half_received_picture_is_discarded()
{
    Rig rig;
    QVERIFY(rig.join());
    // Data without its !DRAW: the picture is still being received when the connection drops.
    rig.feed(":bob!b@h PRIVMSG #tekuri_free :_121020\r\n");
    rig.socket.server_close();
    QCOMPARE(rig.channel.statuses.filter(DISCARDED).size(), 1);
    rig.rejoin();
    // Its end after the rejoin files nothing; a whole picture is filed as ever.
    rig.feed(":bob!b@h PRIVMSG #tekuri_free :!DRAW\r\n");
    QCOMPARE(rig.session.views().newest(), 0);
    rig.feed(":bob!b@h PRIVMSG #tekuri_free :_131428\r\n:bob!b@h PRIVMSG #tekuri_free :!DRAW\r\n");
    QCOMPARE(rig.session.views().newest(), 1);
    // Nothing is half received at this second drop, so the count of discarded pictures stays at 1.
    rig.socket.server_close();
    QCOMPARE(rig.channel.statuses.filter(DISCARDED).size(), 1);
}

// The server still holds our old connection when we come back.
void TestSessionReconnect::held_nickname_is_stood_in_for_and_taken_back()
{
    Rig rig;
    QVERIFY(rig.join());
    rig.socket.server_close();
    rig.wait_and_tick(5000);
    rig.socket.accept();
    rig.session.tick();
    rig.session.tick();
    rig.feed(":srv 433 * me :Nickname is already in use\r\n");
    // Each refusal during registration adds one more underscore to the name just refused: me, me_,
    // me__.
    QCOMPARE(rig.socket.sent().last(), "NICK me_\r\n");
    rig.feed(":srv 433 * me_ :Nickname is already in use\r\n");
    QCOMPARE(rig.socket.sent().last(), "NICK me__\r\n");
    QVERIFY(
        rig.told(QStringLiteral("ニックネーム me がまだサーバに残っているので、me__ で入ります")));
    rig.feed(":srv 001 me__ :Welcome\r\n:srv 376 me__ :End of MOTD command\r\n");
    rig.session.tick();
    rig.session.tick();
    QCOMPARE(rig.session.connection().stat(), Stage::InChannel);
    QCOMPARE(rig.session.own_nick(), "me__");
    QVERIFY(rig.channel.identity_changes > 0);
    // Registration may have sent the same NICK line, so the record is emptied for the checks below
    // to see only new requests.
    rig.socket.clear_sent();

    rig.feed("PING :srv\r\n");
    QVERIFY(rig.socket.sent().contains("NICK me\r\n"));
    rig.feed(":srv 433 me__ me :Nickname is already in use\r\n");
    QCOMPARE(rig.session.own_nick(), "me__");
    rig.socket.clear_sent();
    rig.feed("PING :srv\r\n");
    QVERIFY(rig.socket.sent().contains("NICK me\r\n"));
    const int shown_before = rig.channel.identity_changes;
    // The name changes when the server confirms it with this NICK line, not when it is asked for.
    rig.feed(":me__!~me@h NICK :me\r\n");
    QCOMPARE(rig.session.own_nick(), "me");
    QCOMPARE(rig.channel.identity_changes, shown_before + 1);
    QVERIFY(rig.told(QStringLiteral("ニックネームが me になりました")));
    rig.socket.clear_sent();
    rig.feed("PING :srv\r\n");
    // With the old name back, a PING no longer brings a request for it.
    QVERIFY(!rig.socket.sent().contains("NICK me\r\n"));
    QVERIFY(rig.window.warnings.isEmpty());
}

void TestSessionReconnect::held_nickname_thrice_gives_up()
{
    Rig rig;
    QVERIFY(rig.join());
    rig.socket.server_close();
    rig.wait_and_tick(5000);
    rig.socket.accept();
    rig.session.tick();
    // The first two refusals are met with me_ and me__; the third ends the reconnect with a
    // warning and a closed window.
    for (const char* held : {"me", "me_", "me__"})
        rig.feed(QByteArray(":srv 433 * ") + held + " :Nickname is already in use\r\n");
    QCOMPARE(rig.window.warnings.size(), 1);
    QVERIFY(!rig.channel.shown);
    rig.wait_and_tick(600000);
    // The join and the one reconnect: ten minutes, far beyond the waits tested above, bring no
    // further attempt.
    QCOMPARE(rig.socket.connects(), 2);
}

void TestSessionReconnect::silent_server_is_pinged_then_given_up_data()
{
    QTest::addColumn<QString>("heard");
    QTest::addColumn<bool>("lost");
    QTest::newRow("no answer to the PING") << QString() << true;
    QTest::newRow("the PONG") << ":srv PONG srv :irc.test" << false;
    // Any line from the server proves it alive, not only the answer to the PING.
    QTest::newRow("any line") << ":bob!b@h PRIVMSG #tekuri_free :hi" << false;
}

void TestSessionReconnect::silent_server_is_pinged_then_given_up()
{
    QFETCH(QString, heard);
    QFETCH(bool, lost);
    Rig rig;
    QVERIFY(rig.join());
    rig.wait_and_tick(119999);
    QVERIFY(!rig.socket.sent().contains(PING));
    rig.wait_and_tick(1);
    QCOMPARE(rig.socket.sent(), QStringList{PING});
    // The answer, if the row has one, comes 179999 ms after the join, one millisecond before the
    // connection would be given up.
    rig.wait_and_tick(59999);
    if (!heard.isEmpty())
        rig.feed(heard.toUtf8() + "\r\n");
    QVERIFY(!rig.told(RECONNECT_IN_5));
    rig.wait_and_tick(1);
    QCOMPARE(rig.told(RECONNECT_IN_5), lost);
    QCOMPARE(rig.socket.is_open(), !lost);
    // Still the one PING in either case: a line heard starts the silence anew, so no second one is
    // due yet.
    QCOMPARE(rig.socket.sent(), QStringList{PING});
    QVERIFY(rig.window.warnings.isEmpty());
}

void TestSessionReconnect::refusal_while_reconnecting_ends_it()
{
    Rig rig;
    QVERIFY(rig.join());
    rig.socket.server_close();
    rig.wait_and_tick(5000);
    rig.socket.accept();
    rig.session.tick();
    // A ban is an answer and not a lost connection, so it ends the retries as it would at a first
    // registration.
    rig.feed(":srv 465 me :You are banned\r\n");
    QCOMPARE(rig.window.warnings, QStringList{REFUSED + "me You are banned"});
    QVERIFY(!rig.channel.shown);
    rig.wait_and_tick(600000);
    QCOMPARE(rig.socket.connects(), 2);
}

QTEST_MAIN(TestSessionReconnect)
#include "test_session_reconnect.moc"
