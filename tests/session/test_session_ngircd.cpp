#include "live_session_rig.h"
#include "ngircd_server.h"
#include "raw_irc_client.h"
#include "tcp_relay.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString CHANNEL = QStringLiteral("#tekuri_live");
const QString NOT_SENT = QStringLiteral(" 送信できませんでした: ");

bool is_painters_privmsg(const IrcLine& line)
{
    return line.command == u"PRIVMSG" && line.nick == u"painter";
}

// Sends the picture of draw_data as the send button does, and lets the queue empty.
bool send_picture(LiveSessionRig& rig, const QString& data)
{
    rig.state.draw_data = data;
    rig.session.capture().send();
    return rig.tick_until([&rig] { return rig.session.connection().lstQueue().isEmpty(); });
}

} // namespace

// The session on a real ngircd, where the server's own answers decide.
class TestSessionNgircd : public QObject
{
    Q_OBJECT

private slots:
    void moderated_channel_refuses_lines_not_the_user();
    void rejoins_by_itself_after_the_server_restarts();
    void a_nickname_the_server_still_holds_is_stood_in_for_and_taken_back();
};

// A moderated channel takes our JOIN, then answers each line to it with 404: the user stays
// in, the status says the picture did not get there, and once the channel is open again the
// next picture arrives whole.
void TestSessionNgircd::moderated_channel_refuses_lines_not_the_user()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient op;
    QVERIFY(op.connect(server.port()) && op.register_nick(QStringLiteral("op")));
    // The first to join holds the channel.
    QVERIFY(op.join(CHANNEL));
    op.send_line("MODE " + CHANNEL + " +m");
    RawIrcClient watcher;
    QVERIFY(watcher.connect(server.port()) && watcher.register_nick(QStringLiteral("watcher")));
    QVERIFY(watcher.join(CHANNEL));
    QTemporaryDir folder;
    LiveSessionRig rig(folder.path());
    QVERIFY2(rig.join(server.port()), qPrintable(rig.window.warnings.join(u'\n')));

    QVERIFY(send_picture(rig, QStringLiteral("_121020")));
    QVERIFY2(rig.tick_until([&rig] { return rig.channel.statuses.filter(NOT_SENT).size() == 2; }),
             qPrintable(rig.channel.statuses.join(u'\n')));
    QVERIFY2(rig.channel.statuses.last().endsWith(NOT_SENT + "Cannot send to channel"),
             qPrintable(rig.channel.statuses.join(u'\n')));
    QCOMPARE(rig.session.connection().stat(), Stage::InChannel);
    QVERIFY(rig.channel.shown);
    QVERIFY(rig.window.warnings.isEmpty());

    op.send_line("MODE " + CHANNEL + " -m");
    QVERIFY(
        !watcher.wait_for([](const IrcLine& line) { return line.command == u"MODE"; }).isEmpty());
    QVERIFY(send_picture(rig, QStringLiteral("_131428")));
    QCOMPARE(cut_line(watcher.wait_for(is_painters_privmsg)).trailing, QStringLiteral("_131428"));
    QCOMPARE(cut_line(watcher.wait_for(is_painters_privmsg)).trailing, QStringLiteral("!DRAW"));
    QCOMPARE(rig.channel.statuses.last(), QStringLiteral("データ送信完了"));
}

// The server dies (SIGKILL) with a picture queued and comes back on the same port: the
// session rejoins by itself and the peer gets the picture whole, each line once.
void TestSessionNgircd::rejoins_by_itself_after_the_server_restarts()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    QTemporaryDir folder;
    LiveSessionRig rig(folder.path());
    QVERIFY2(rig.join(server.port()), qPrintable(rig.window.warnings.join(u'\n')));
    rig.state.draw_data = QStringLiteral("_121020_131428_141836");
    rig.session.capture().send();
    const QStringList queued = rig.session.connection().lstQueue();

    server.kill();
    QVERIFY(
        rig.tick_until([&rig] { return !rig.channel.statuses.filter("再接続します").isEmpty(); }));
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient peer;
    QVERIFY(peer.connect(server.port()) && peer.register_nick(QStringLiteral("peer")));
    QVERIFY(peer.join(CHANNEL));
    QVERIFY2(rig.tick_until([&rig] { return rig.session.queued_lines() == 0; }),
             qPrintable(rig.channel.statuses.join(u'\n')));

    QStringList arrived;
    for (QString line; !(line = peer.wait_for(is_painters_privmsg, 1000)).isEmpty();)
        arrived.append("PRIVMSG " + CHANNEL + " :" + cut_line(line).trailing + "\r\n");
    QCOMPARE(arrived, queued);
    QVERIFY(rig.channel.shown);
    QVERIFY(rig.window.warnings.isEmpty());
    QCOMPARE(rig.session.connection().stat(), Stage::InChannel);
}

// The connection fails on our side only, behind a relay: ngircd still holds the old one and
// its nickname when the session comes back. It joins as "painter_", says so, and once the old
// connection is gone takes "painter" back at the server's next PING (ngircd pings after 5 s
// of silence here).
void TestSessionNgircd::a_nickname_the_server_still_holds_is_stood_in_for_and_taken_back()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    TcpRelay relay(server.port());
    QVERIFY(relay.listen());
    QTemporaryDir folder;
    LiveSessionRig rig(folder.path());
    rig.session.reconnect_policy().set_jitter([] { return 0.0; });
    QVERIFY2(rig.join(relay.port()), qPrintable(rig.window.warnings.join(u'\n')));
    RawIrcClient peer;
    QVERIFY(peer.connect(server.port()) && peer.register_nick(QStringLiteral("peer")));
    QVERIFY(peer.join(CHANNEL));
    const auto told = [&rig](const QString& text) {
        return !rig.channel.statuses.filter(text).isEmpty();
    };

    relay.cut_client_side(0);
    QVERIFY(rig.tick_until([&] { return told(QStringLiteral("再接続します (5 秒後)")); }));
    rig.clock.advance(5000);
    QVERIFY2(rig.tick_until([&rig] {
        return rig.session.connection().stat() == Stage::InChannel &&
               rig.session.own_nick() == u"painter_";
    }),
             qPrintable(rig.channel.statuses.join(u'\n')));
    QCOMPARE(relay.connections(), 2);
    QVERIFY(told(
        QStringLiteral("ニックネーム painter がまだサーバに残っているので、painter_ で入ります")));
    QVERIFY(rig.channel.shown);

    relay.cut_server_side(0);
    QVERIFY2(rig.tick_until([&rig] { return rig.session.own_nick() == u"painter"; }),
             qPrintable(rig.channel.statuses.join(u'\n')));
    QVERIFY(told(QStringLiteral("ニックネームが painter になりました")));
    const QString renamed = peer.wait_for(
        [](const IrcLine& line) { return line.command == u"NICK" && line.nick == u"painter_"; });
    QVERIFY2(renamed.endsWith(u"painter"), qPrintable(peer.lines().join(u'\n')));
    QCOMPARE(rig.session.connection().stat(), Stage::InChannel);
    QVERIFY(rig.window.warnings.isEmpty());
}

QTEST_MAIN(TestSessionNgircd)
#include "test_session_ngircd.moc"
