/*
 * Runs a live session against a real InspIRCd and checks that the own picture is filed at the
 * server's echo, and that it and a peer's picture are stored under a time close to now. The
 * session and a raw client share one channel. Pictures are awaited by ticking the session until
 * the newest number rises, then their stored time is read back from the history database.
 */
#include "history_store.h"
#include "inspircd_server.h"
#include "live_session_rig.h"
#include "raw_irc_client.h"
#include "store_probe.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString CHANNEL = QStringLiteral("#tekuri_live");
const QString DELIVERED = QStringLiteral("絵がチャンネルに届きました");

// How far the time a picture was stored under lies from now, in seconds: the rig's clock
// stands in 2024, so only the server's time tag comes near.
qint64 seconds_off(LiveSessionRig& rig, int number)
{
    // The flush comes first because the probe reads the database file: a picture not yet written
    // would give no number, read as 0, and land decades off.
    rig.session.flush_history();
    const StoreProbe store(
        QDir(rig.settings_folder.path()).filePath(history::HistoryStore::FILE_NAME));
    const qint64 filed_at =
        store.answer(QStringLiteral("SELECT filed_at FROM pictures WHERE number = %1").arg(number))
            .toLongLong();
    return qAbs(QDateTime::currentMSecsSinceEpoch() - filed_at) / 1000;
}

} // namespace

// InspIRCd with its IRCv3 modules echoes our lines and tags every line with its time.
class TestSessionInspircdEcho : public QObject
{
    Q_OBJECT

private slots:
    void pictures_are_filed_at_the_echo_with_the_servers_time();
};

void TestSessionInspircdEcho::pictures_are_filed_at_the_echo_with_the_servers_time()
{
    if (!InspircdServer::available())
        QSKIP("inspircd is not installed");
    InspircdServer server(InspircdOptions{.ircv3 = true});
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient peer;
    QVERIFY(peer.connect(server.port()) && peer.register_nick(QStringLiteral("peer")));
    QVERIFY(peer.join(CHANNEL));
    QTemporaryDir pictures;
    LiveSessionRig rig(pictures.path());
    QVERIFY2(rig.join(server.port()), qPrintable(rig.window.warnings.join(u'\n')));
    QVERIFY(rig.session.connection().caps().contains(QStringLiteral("echo-message")));

    rig.state.draw_data = QStringLiteral("_121020");
    rig.session.capture().send();
    // Still 0 straight after the send: with echo-message agreed, filing waits for the echo that
    // arrives during the ticks below.
    QCOMPARE(rig.session.views().newest(), 0);
    QVERIFY(rig.tick_until([&rig] { return rig.session.views().newest() == 1; }));
    QCOMPARE(rig.state.pic_sender.value(1), QStringLiteral("painter"));
    QCOMPARE(rig.state.pic_store.value(1), QStringLiteral("_121020|"));
    QVERIFY(rig.channel.statuses.last().endsWith(DELIVERED));
    QVERIFY(seconds_off(rig, 1) < 120);
    QVERIFY(!peer.wait_for([](const IrcLine& l) { return l.trailing == u"!DRAW"; }).isEmpty());

    // A data line and then !DRAW make a whole picture; it becomes number 2 because the own one
    // took 1.
    peer.send_line("PRIVMSG " + CHANNEL + " :_131428");
    peer.send_line("PRIVMSG " + CHANNEL + " :!DRAW");
    QVERIFY(rig.tick_until([&rig] { return rig.session.views().newest() == 2; }));
    QCOMPARE(rig.state.pic_sender.value(2), QStringLiteral("peer"));
    QVERIFY(seconds_off(rig, 2) < 120);
}

QTEST_MAIN(TestSessionInspircdEcho)
#include "test_session_inspircd_echo.moc"
