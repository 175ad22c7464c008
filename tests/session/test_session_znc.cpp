#include "history_store.h"
#include "live_session_rig.h"
#include "ngircd_server.h"
#include "raw_irc_client.h"
#include "store_probe.h"
#include "znc_bouncer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString CHANNEL = QStringLiteral("#tekuri_live");

bool is_join_of(const IrcLine& line, const QString& nick)
{
    return line.command == u"JOIN" && line.nick == nick;
}

// The time picture number was stored under, in milliseconds since the epoch.
qint64 stored_at(LiveSessionRig& rig, const QString& settings, int number)
{
    rig.session.flush_history();
    const StoreProbe store(QDir(settings).filePath(history::HistoryStore::FILE_NAME));
    return store
        .answer(QStringLiteral("SELECT filed_at FROM pictures WHERE number = %1").arg(number))
        .toLongLong();
}

} // namespace

// The client behind a real ZNC in front of a real ngircd, with a peer on ngircd.
class TestSessionZnc : public QObject
{
    Q_OBJECT

private slots:
    void the_missed_picture_comes_once_with_its_time();
};

// ZNC keeps the channel's lines and replays them all at every connection: the client files
// the one it missed, under the time the peer drew it, and none it holds again.
void TestSessionZnc::the_missed_picture_comes_once_with_its_time()
{
    if (!NgircdServer::available() || !ZncBouncer::available())
        QSKIP("ngircd or znc is not installed (./dev test installs them)");
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient peer;
    QVERIFY(peer.connect(server.port()) && peer.register_nick(QStringLiteral("peer")));
    QVERIFY(peer.join(CHANNEL));
    ZncBouncer bouncer(server.port(), QStringLiteral("painter"), CHANNEL);
    QVERIFY2(bouncer.start(), qPrintable(bouncer.failure()));
    QVERIFY(
        !peer.wait_for([](const IrcLine& l) { return is_join_of(l, "painter"); }, 15000).isEmpty());
    const Login login{ZncBouncer::server_password()};
    QTemporaryDir pictures;
    QTemporaryDir settings;
    {
        LiveSessionRig rig(pictures.path(), "painter", "live", settings.path());
        QVERIFY2(rig.join(bouncer.port(), login), qPrintable(rig.window.warnings.join(u'\n')));
        QVERIFY(rig.session.connection().caps().contains(QStringLiteral("server-time")));
        rig.state.draw_data = QStringLiteral("_121020");
        rig.session.capture().send();
        QVERIFY(rig.tick_until([&rig] { return rig.session.views().newest() == 1; }));
        QVERIFY(!peer.wait_for([](const IrcLine& l) { return l.trailing == u"!DRAW"; }).isEmpty());
        peer.send_line("PRIVMSG " + CHANNEL + " :_131428");
        peer.send_line("PRIVMSG " + CHANNEL + " :!DRAW");
        QVERIFY(rig.tick_until([&rig] { return rig.session.views().newest() == 2; }));
        QCOMPARE(rig.state.pic_sender.value(2), QStringLiteral("peer"));
        rig.session.disconnect();
        rig.session.end();
    }

    const qint64 drawn_from = QDateTime::currentMSecsSinceEpoch();
    peer.send_line("PRIVMSG " + CHANNEL + " :_141020");
    peer.send_line("PRIVMSG " + CHANNEL + " :!DRAW");
    // ZNC dates the lines as they reach it; the client comes back well after.
    QTest::qWait(1000);
    const qint64 drawn_by = QDateTime::currentMSecsSinceEpoch();
    QTest::qWait(1500);

    LiveSessionRig rig(pictures.path(), "painter", "live", settings.path());
    QVERIFY2(rig.join(bouncer.port(), login), qPrintable(rig.window.warnings.join(u'\n')));
    QVERIFY(rig.tick_until([&rig] { return rig.session.views().newest() == 3; }));
    // The replay of the pictures it holds would have come with the missed one.
    QTest::qWait(500);
    rig.session.tick();
    QCOMPARE(rig.session.views().newest(), 3);
    QCOMPARE(rig.state.pic_sender.value(3), QStringLiteral("peer"));
    QCOMPARE(rig.state.pic_store.value(3), QStringLiteral("_141020|"));
    const qint64 filed_at = stored_at(rig, settings.path(), 3);
    QVERIFY2(filed_at >= drawn_from - 1000 && filed_at <= drawn_by,
             qPrintable(QStringLiteral("filed %1 ms after the drawing began, which lasted %2 ms")
                            .arg(filed_at - drawn_from)
                            .arg(drawn_by - drawn_from)));
}

QTEST_MAIN(TestSessionZnc)
#include "test_session_znc.moc"
