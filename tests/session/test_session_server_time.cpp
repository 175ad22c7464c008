#include "entries_below.h"
#include "history_store.h"
#include "session_rig.h"
#include "store_probe.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <ctime>

namespace {

// A picture of two pieces from sender, its end marker sent with tags (empty: none).
QString picture_lines(const QString& tags, const QString& sender = QStringLiteral("bob"),
                      const QString& second_piece = QStringLiteral("_131428"))
{
    const QString head = ':' + sender + QStringLiteral("!b@h PRIVMSG #tekuri_free :");
    return head + "_121020\r\n" + head + second_piece + "\r\n" +
           (tags.isEmpty() ? "" : "@" + tags + " ") + head + "!DRAW\r\n";
}

} // namespace

// The server's time tag on a picture's end dates it: caption, file name and the store.
class TestSessionServerTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void a_picture_is_filed_under_its_time_data();
    void a_picture_is_filed_under_its_time();
    void the_history_keeps_arrival_order();
    void a_replayed_picture_is_filed_once();
    void a_replay_before_the_join_waits_for_it();
};

// The captions and names are in the local zone: one fixed for the test, nine hours east.
void TestSessionServerTime::initTestCase()
{
    qputenv("TZ", "JST-9");
    tzset();
}

void TestSessionServerTime::a_picture_is_filed_under_its_time_data()
{
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("filed_at");
    // The rig's clock reads 2024-05-01 09:30 local time.
    const qint64 arrival = QDateTime(QDate(2024, 5, 1), QTime(9, 30)).toMSecsSinceEpoch();
    const qint64 noon = QDateTime(QDate(2027, 1, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    QTest::newRow("no tags") << ""
                             << "09:30"
                             << "20240501/20240501_093000_bob.bmp" << arrival;
    QTest::newRow("server time") << "time=2027-01-01T12:00:00.250Z"
                                 << "21:00"
                                 << "20270101/20270101_210000_bob.bmp" << noon + 250;
    QTest::newRow("server time past local midnight")
        << "msgid=7;time=2026-12-31T15:59:59.000Z"
        << "00:59"
        << "20270101/20270101_005959_bob.bmp" << noon - 72'001'000;
    QTest::newRow("a bad time is ignored") << "time=2027-02-30T12:00:00.000Z"
                                           << "09:30"
                                           << "20240501/20240501_093000_bob.bmp" << arrival;
    QTest::newRow("a time without its zone is ignored")
        << "time=2027-01-01T12:00:00.000"
        << "09:30"
        << "20240501/20240501_093000_bob.bmp" << arrival;
}

void TestSessionServerTime::a_picture_is_filed_under_its_time()
{
    QFETCH(QString, tags);
    QFETCH(QString, caption);
    QFETCH(QString, file);
    QFETCH(qint64, filed_at);
    QTemporaryDir pictures;
    QTemporaryDir settings;
    {
        FakeSessionRig rig(pictures.path(), 3, settings.path());
        QVERIFY(rig.join());
        rig.session.set_save(true);
        rig.socket.feed(picture_lines(tags).toUtf8());
        QCOMPARE(rig.session.views().newest(), 1);
        QCOMPARE(rig.state.pic_time.value(1), caption);
        QCOMPARE(entries_below(pictures.path()), (QStringList{file.section(u'/', 0, 0), file}));
    }
    const StoreProbe store(QDir(settings.path()).filePath(history::HistoryStore::FILE_NAME));
    QCOMPARE(store.answer("SELECT filed_at FROM pictures").toLongLong(), filed_at);
    QCOMPARE(store.answer("SELECT caption_time FROM pictures"), caption);
}

// A replayed picture of the morning after one of the evening is the newer entry all the same.
void TestSessionServerTime::the_history_keeps_arrival_order()
{
    QTemporaryDir pictures;
    FakeSessionRig rig(pictures.path());
    QVERIFY(rig.join());
    rig.socket.feed(picture_lines("time=2027-01-01T12:00:00.000Z").toUtf8());
    rig.socket.feed(picture_lines("time=2027-01-01T01:00:00.000Z").toUtf8());
    rig.socket.feed(picture_lines("").toUtf8());
    QCOMPARE(rig.session.views().newest(), 3);
    const QStringList captions = {rig.state.pic_time.value(1), rig.state.pic_time.value(2),
                                  rig.state.pic_time.value(3)};
    QCOMPARE(captions, (QStringList{"21:00", "10:00", "09:30"}));
}

// A bouncer replays what it holds at every connection: a picture of the same sender, time and
// text is in the history already, in this run or the last one; anything else is another one.
void TestSessionServerTime::a_replayed_picture_is_filed_once()
{
    const QString noon = QStringLiteral("time=2027-01-01T12:00:00.000Z");
    QTemporaryDir pictures;
    QTemporaryDir settings;
    {
        FakeSessionRig rig(pictures.path(), 3, settings.path());
        QVERIFY(rig.join());
        rig.socket.feed(picture_lines(noon).toUtf8());
        rig.socket.feed(picture_lines(noon).toUtf8());
        QCOMPARE(rig.session.views().newest(), 1);
        rig.session.flush_history();
        rig.socket.feed(picture_lines(noon).toUtf8());
        QCOMPARE(rig.session.views().newest(), 1);
        rig.socket.feed(picture_lines("time=2027-01-01T12:00:00.001Z").toUtf8());
        rig.socket.feed(picture_lines(noon, QStringLiteral("ann")).toUtf8());
        rig.socket.feed(
            picture_lines(noon, QStringLiteral("bob"), QStringLiteral("_131429")).toUtf8());
        QCOMPARE(rig.session.views().newest(), 4);
        // Without a server's time nothing tells a replay from the same picture sent again.
        rig.socket.feed(picture_lines("").toUtf8());
        rig.socket.feed(picture_lines("").toUtf8());
        QCOMPARE(rig.session.views().newest(), 6);
    }
    FakeSessionRig rig(pictures.path(), 3, settings.path());
    QVERIFY(rig.join());
    rig.socket.feed(picture_lines(noon).toUtf8());
    rig.socket.feed(picture_lines(noon, QStringLiteral("ann")).toUtf8());
    QCOMPARE(rig.session.views().newest(), 6);
    rig.socket.feed(picture_lines("time=2027-01-01T12:05:00.000Z").toUtf8());
    QCOMPARE(rig.session.views().newest(), 7);
}

// A bouncer sends the channel's JOIN and its replay right after the welcome, before the client
// asks to join: the pictures are filed once the client is in, in order, with their times.
void TestSessionServerTime::a_replay_before_the_join_waits_for_it()
{
    QTemporaryDir pictures;
    FakeSessionRig rig(pictures.path());
    rig.session.connect({"irc.test", "6667", false, "me", "free"});
    rig.socket.accept();
    rig.session.tick();
    rig.session.tick();
    // The bouncer tags every line it sends with its time.
    const auto tagged = [](const QString& time, const QString& lines) {
        return QString(lines).replace(
            QRegularExpression("^(@[^ ]+ )?", QRegularExpression::MultilineOption),
            "@time=" + time + ' ');
    };
    rig.socket.feed((":srv 376 me :End of MOTD command\r\n" +
                     tagged("2027-01-01T12:02:00.000Z", ":me!m@h JOIN :#tekuri_free\r\n") +
                     tagged("2027-01-01T12:00:00.000Z", picture_lines("")) +
                     tagged("2027-01-01T12:01:00.000Z", picture_lines("", QStringLiteral("ann"))))
                        .toUtf8());
    QCOMPARE(rig.session.views().newest(), 0);
    rig.session.tick();
    rig.session.tick();
    QVERIFY(rig.channel.shown);
    QCOMPARE(rig.session.views().newest(), 2);
    QCOMPARE(rig.state.pic_sender.value(1), QStringLiteral("bob"));
    QCOMPARE(rig.state.pic_time.value(1), QStringLiteral("21:00"));
    QCOMPARE(rig.state.pic_sender.value(2), QStringLiteral("ann"));
    QCOMPARE(rig.state.pic_time.value(2), QStringLiteral("21:01"));
    QCOMPARE(rig.socket.sent().filter(QStringLiteral("JOIN")),
             QStringList{"JOIN #tekuri_free\r\n"});
}

QTEST_MAIN(TestSessionServerTime)
#include "test_session_server_time.moc"
