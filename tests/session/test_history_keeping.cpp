/*
 * Checks that the picture history outlives a session: it comes back after a restart, is numbered
 * on, is kept apart by channel, can be cleared, and reports once when its store could not simply
 * be opened. Restarts runs whole sessions one after the other on the same folders. SmallMemory
 * puts the views over a store with room for few pictures and is compared with AllInMemory, which
 * has no store behind it. One holder at a time can have the store of a folder, so the order in
 * which sessions are closed and opened matters.
 */
#include "entries_below.h"
#include "history_store.h"
#include "read_only_folder.h"
#include "session_rig.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What the history shows: every view's pixels at the newest and at the oldest position, and
// the range.
struct Shown
{
    // Restarts::shown() fills these fields by position, so a field added or moved here has to be
    // changed there too. Two swapped ints would still compile.
    QList<QImage> newest_views;
    QList<QImage> oldest_views;
    int oldest = 0;
    int newest = 0;
    int min = 0;
    int max = 0;

    // Compares field by field, and QImage compares by content, so two sessions are equal only when
    // each view looks the same.
    friend bool operator==(const Shown&, const Shown&) = default;
};

// One filed picture as the history keeps it.
struct Filed
{
    QString picture;
    QString sender;
    QString time;

    friend bool operator==(const Filed&, const Filed&) = default;
};

// Picked by the picture's number modulo 3. As 3 does not divide 256, pictures whose data repeats
// after 256 still differ in their sender.
const QStringList SENDERS = {QStringLiteral("bob"), QStringLiteral("ann"), QStringLiteral("me")};

// Sessions one after the other on the same settings folder, as the program started again.
class Restarts
{
public:
    // Starts a new session on the same two folders. With join false it stays unconnected, so a
    // test can look at it before the join. The returned reference is valid until the next start().
    FakeSessionRig& start(const QString& word = QStringLiteral("free"), bool join = true)
    {
        // The old session must be gone before the new one is built. With the assignment alone both
        // would exist for a moment, and the new one would find the store in use.
        m_rig.reset();
        m_rig = std::make_unique<FakeSessionRig>(pictures.path(), 3, settings.path());
        if (join)
            m_rig->join(word);
        return *m_rig;
    }
    FakeSessionRig& rig() { return *m_rig; }

    // count pictures, each from its own minute and one of three senders.
    void file(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The count goes on across restarts, so pictures filed after a restart differ from
            // those before it.
            const int n = m_filed++;
            // 61 seconds always lead into another minute, even from its first second.
            m_rig->clock.advance(61'000);
            // For n = 10 the two pieces are _19000a and _30046, since 70 is 46 in hex, and the
            // sender is ann.
            m_rig->file(SENDERS.at(n % SENDERS.size()),
                        {QStringLiteral("_19%1").arg(n % 256, 4, 16, QChar(u'0')),
                         QStringLiteral("_3%1").arg(n * 7 % 256, 4, 16, QChar(u'0'))});
        }
    }

    // Takes the current position as the newest one, so the caller has to be there already. The
    // position is moved to the minimum for the second set of images and then put back, which
    // leaves the session where it was.
    Shown shown()
    {
        history::HistoryViews& views = m_rig->session.views();
        Shown shown{{}, {}, views.oldest(), views.newest(), views.min(), views.max()};
        const int value = views.value();
        shown.newest_views = images();
        views.set_value(views.min());
        shown.oldest_views = images();
        views.set_value(value);
        return shown;
    }

    // Walks the numbers held in memory from oldest to newest, and gives an empty list when nothing
    // is filed.
    QList<Filed> filed()
    {
        ModMain& state = m_rig->state;
        QList<Filed> filed;
        for (int k = m_rig->session.views().oldest(); k <= m_rig->session.views().newest(); ++k)
            filed.append(
                {state.pic_store.value(k), state.pic_sender.value(k), state.pic_time.value(k)});
        return filed;
    }

    // Both folders are declared before m_rig and so destroyed after it: the session ends before
    // its folders are removed.
    QTemporaryDir settings;
    QTemporaryDir pictures;

private:
    QList<QImage> images() const
    {
        QList<QImage> images;
        for (int view = 0; view < m_rig->state.view_count; ++view)
            images.append(m_rig->session.views().image(view));
        return images;
    }

    std::unique_ptr<FakeSessionRig> m_rig;
    int m_filed = 0;
};

// The test picture numbered k, as a store holds it: a dot placed by k, its own minute and one
// of three senders.
history::StoredPicture test_picture(int k)
{
    // The high byte is k modulo 256, the low one 7k modulo 128. For k = 300 these are 44 and 52,
    // so the picture is _192c34|, with the caption time 05:00 and the sender bob. Pictures 1 and
    // 257 share a dot but not a sender.
    const int place = (k % 256) << 8 | (k * 7 % 128);
    return {k, QString::asprintf("%02d:%02d", k / 60 % 24, k % 60),
            QDateTime(QDate(2024, 5, 1), QTime(9, 30)).addSecs(60 * k),
            SENDERS.at(k % SENDERS.size()),
            QStringLiteral("_19%1|").arg(place, 4, 16, QChar(u'0'))};
}

// Views keeping little in memory over the history kept in a folder, without a connection.
struct SmallMemory
{
    // About twenty test pictures in memory and four read back.
    static constexpr qsizetype HISTORY_BYTES = 20 * 300;
    // Room for one picture more than the three views show at once.
    static constexpr qsizetype READ_BACK_BYTES = 4 * (history::READ_BACK_OVERHEAD + 30);

    explicit SmallMemory(const QString& folder)
        : keeping(state, views, clock, folder, [](const QString&) {})
    {
        // view_count is set after startup(), and view_change() follows so that the views are
        // arranged for three.
        startup(state, [] {});
        state.view_count = 3;
        views.view_change();
    }

    // Files test pictures first to last as received in this run.
    void file(int first, int last)
    {
        // The numbers must follow on from those the views already have, because views.file() gives
        // out the next one and k is checked against it. A failed QCOMPARE leaves only this
        // function: the test is marked as failed, but its caller runs on.
        for (int k = first; k <= last; ++k) {
            const history::StoredPicture picture = test_picture(k);
            QCOMPARE(views.file(picture.picture, picture.sender, picture.caption_time), k);
            // The keeping is given the number and the time but not the picture, so the views must
            // have filed it first.
            keeping.filed(k, clock.epoch_ms());
            views.jump_to_newest();
        }
    }

    // The order of these members matters: keeping is built on the three others, so it comes last
    // and is destroyed first.
    ModMain state;
    ManualClock clock;
    history::HistoryViews views{state, HISTORY_BYTES, READ_BACK_BYTES};
    HistoryKeeping keeping;
};

// Views with every test picture from 1 to last in memory, filed afresh.
struct AllInMemory
{
    // The yardstick for SmallMemory: the same pictures under the default memory limits. It serves
    // only while those limits can hold all of them.
    explicit AllInMemory(int last)
    {
        startup(state, [] {});
        state.view_count = 3;
        views.view_change();
        for (int k = 1; k <= last; ++k) {
            const history::StoredPicture picture = test_picture(k);
            views.file(picture.picture, picture.sender, picture.caption_time);
        }
        views.jump_to_newest();
    }

    ModMain state;
    history::HistoryViews views{state};
};

QList<QImage> images(const history::HistoryViews& views, int view_count)
{
    QList<QImage> images;
    for (int view = 0; view < view_count; ++view)
        images.append(views.image(view));
    return images;
}

// The lines the session told about the store.
QStringList store_news(const QStringList& statuses)
{
    // Picks the messages by words they have in common. One worded without them would go unnoticed
    // where no message is expected.
    return statuses.filter(QStringLiteral("履歴ファイル"));
}

} // namespace

class TestHistoryKeeping : public QObject
{
    Q_OBJECT

private slots:
    void a_restart_shows_the_same_history_data();
    void a_restart_shows_the_same_history();
    void numbering_goes_on_after_a_restart_data();
    void numbering_goes_on_after_a_restart();
    void channels_are_kept_apart();
    void clearing_forgets_the_channel_and_keeps_the_saved_files();
    void the_store_outcome_is_told_once_data();
    void the_store_outcome_is_told_once();
    void scrolling_back_reads_what_memory_let_go_data();
    void scrolling_back_reads_what_memory_let_go();
    void without_a_store_the_range_is_what_memory_holds();
};

void TestHistoryKeeping::a_restart_shows_the_same_history_data()
{
    QTest::addColumn<int>("pictures");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("as many as the views") << 3;
    QTest::newRow("more than the views") << 7;
    QTest::newRow("many pages") << 600;
}

void TestHistoryKeeping::a_restart_shows_the_same_history()
{
    QFETCH(int, pictures);
    Restarts restarts;
    restarts.start();
    restarts.file(pictures);
    const Shown before = restarts.shown();
    const QList<Filed> filed = restarts.filed();
    // Without this check a history that kept nothing would pass the comparison below with two
    // empty lists.
    QCOMPARE(filed.size(), pictures);
    restarts.start();
    QCOMPARE(restarts.filed(), filed);
    QVERIFY(restarts.shown() == before);
}

void TestHistoryKeeping::numbering_goes_on_after_a_restart_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("none, then one") << 0 << 1;
    QTest::newRow("one, then one") << 1 << 1;
    QTest::newRow("five, then three") << 5 << 3;
}

void TestHistoryKeeping::numbering_goes_on_after_a_restart()
{
    QFETCH(int, before);
    QFETCH(int, after);
    Restarts restarts;
    restarts.start();
    restarts.file(before);
    restarts.start();
    restarts.file(after);
    // Five before and three after must end at 8: the second session goes on from the stored number
    // instead of starting at 1.
    QCOMPARE(restarts.rig().session.views().newest(), before + after);
    const QList<Filed> filed = restarts.filed();
    // A third start shows that the pictures of both runs reached the store, not just the memory of
    // the second session.
    restarts.start();
    QCOMPARE(restarts.rig().session.views().oldest(), 1);
    QCOMPARE(restarts.filed(), filed);
}

void TestHistoryKeeping::channels_are_kept_apart()
{
    Restarts restarts;
    restarts.start(QStringLiteral("free"));
    restarts.file(3);
    const QList<Filed> free = restarts.filed();
    // The second channel begins empty and counts from 1, though three pictures are stored for the
    // first: two filed here make newest() 2.
    restarts.start(QStringLiteral("other"));
    QVERIFY(restarts.filed().isEmpty());
    restarts.file(2);
    QCOMPARE(restarts.rig().session.views().newest(), 2);
    const QList<Filed> other = restarts.filed();
    restarts.start(QStringLiteral("free"));
    QCOMPARE(restarts.filed(), free);
    restarts.start(QStringLiteral("other"));
    QCOMPARE(restarts.filed(), other);
}

void TestHistoryKeeping::clearing_forgets_the_channel_and_keeps_the_saved_files()
{
    Restarts restarts;
    restarts.start(QStringLiteral("other"));
    restarts.file(2);
    const QList<Filed> other = restarts.filed();
    // Saving is switched on so that the four pictures also leave files in the pictures folder,
    // which the clearing must not touch.
    restarts.start(QStringLiteral("free")).session.set_save(true);
    restarts.file(4);
    const QStringList saved = entries_below(restarts.pictures.path());
    QVERIFY(!saved.isEmpty());
    restarts.rig().session.clear_history();
    QVERIFY(restarts.filed().isEmpty());
    // Only a restart shows that the clearing reached the store and not just the running session.
    // Numbering then begins at 1 again.
    restarts.start(QStringLiteral("free"));
    QVERIFY(restarts.filed().isEmpty());
    restarts.file(1);
    QCOMPARE(restarts.rig().session.views().newest(), 1);
    restarts.start(QStringLiteral("other"));
    QCOMPARE(restarts.filed(), other);
    QCOMPARE(entries_below(restarts.pictures.path()), saved);
}

void TestHistoryKeeping::the_store_outcome_is_told_once_data()
{
    QTest::addColumn<QString>("folder"); // "", "read-only", "in use" or "damaged"
    QTest::addColumn<int>("kind");
    QTest::newRow("opened") << "" << int(history::StoreOutcome::Opened);
    QTest::newRow("read-only folder") << "read-only" << int(history::StoreOutcome::NotWritable);
    QTest::newRow("a second session") << "in use" << int(history::StoreOutcome::InUse);
    QTest::newRow("a damaged file") << "damaged" << int(history::StoreOutcome::Recreated);
}

void TestHistoryKeeping::the_store_outcome_is_told_once()
{
    QFETCH(QString, folder);
    QFETCH(int, kind);
    Restarts restarts;
    // Both are declared after restarts and so destroyed before it, while the settings folder still
    // exists.
    std::unique_ptr<ReadOnlyFolder> read_only;
    std::unique_ptr<FakeSessionRig> first;
    if (folder == "read-only") {
        read_only = std::make_unique<ReadOnlyFolder>(restarts.settings.path());
        if (!read_only->held())
            QSKIP("the folder cannot be made read-only here");
    } else if (folder == "in use") {
        // This session takes the store first and keeps it to the end of the test, so the next one
        // on the same folder finds it in use.
        first =
            std::make_unique<FakeSessionRig>(restarts.pictures.path(), 3, restarts.settings.path());
    } else if (folder == "damaged") {
        // A run of 8,192 equal letters is no valid store file. The QFile closes at the end of this
        // block, before the session under test opens the folder.
        QFile file(QDir(restarts.settings.path()).filePath(history::HistoryStore::FILE_NAME));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    // Started without joining, because the outcome is known at once but told only after a join: no
    // message may be there yet.
    FakeSessionRig& rig = restarts.start(QStringLiteral("free"), false);
    QCOMPARE(int(rig.session.history_outcome().kind), kind);
    QVERIFY(store_news(rig.channel.statuses).isEmpty());
    QVERIFY(rig.join());
    restarts.file(2);
    rig.session.flush_history();
    // Leaving and joining again would bring a second message if the outcome were told at each
    // join.
    rig.session.disconnect();
    QVERIFY(rig.join());
    rig.session.flush_history();
    // Opened is the normal case and is not told at all; the other outcomes give one line with
    // their text.
    const QStringList told = kind == history::StoreOutcome::Opened
                                 ? QStringList()
                                 : QStringList{rig.session.history_outcome().text()};
    QCOMPARE(store_news(rig.channel.statuses), told);
    // Holds for each row, so pictures are filed and numbered even where the folder is read-only or
    // the store in use.
    QCOMPARE(rig.session.views().newest(), 2);
    if (first)
        QVERIFY(store_news(first->channel.statuses).isEmpty());
}

void TestHistoryKeeping::scrolling_back_reads_what_memory_let_go_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("all filed in this run") << 0 << false;
    QTest::newRow("200 from an earlier run") << 200 << false;
    QTest::newRow("all filed after clearing 200") << 200 << true;
}

// 300 pictures and memory for about twenty: the range covers them all, and every position
// shows what views holding everything in memory show, the pictures read back within their cap.
void TestHistoryKeeping::scrolling_back_reads_what_memory_let_go()
{
    QFETCH(int, earlier);
    QFETCH(bool, cleared);
    constexpr int PICTURES = 300;
    const QString channel = QStringLiteral("#tekuri_free");
    QTemporaryDir folder;
    {
        // The block closes this store before SmallMemory opens the same folder; still open, it
        // would be found in use.
        ManualClock clock;
        history::HistoryStore store(clock);
        QCOMPARE(int(store.open(folder.path()).kind), int(history::StoreOutcome::Opened));
        for (int k = 1; k <= earlier; ++k)
            store.add(channel, test_picture(k));
        QVERIFY(store.flush());
    }
    SmallMemory small(folder.path());
    small.keeping.join(channel);
    if (cleared)
        small.keeping.clear();
    // Clearing starts the numbers over, so all 300 are filed from 1. Otherwise filing goes on
    // behind the stored pictures, from 201 when 200 came earlier.
    small.file(cleared ? 1 : earlier + 1, PICTURES);
    history::HistoryViews& views = small.views;
    // Above 270 means that memory holds at most 30 pictures, while first() reaches back to 1
    // through the store. The lowest position is 3, where the three views show pictures 1, 2 and 3.
    QVERIFY(views.oldest() > PICTURES - 30);
    QCOMPARE(views.first(), 1);
    QCOMPARE(QList<int>({views.min(), views.max(), views.value()}), QList<int>({3, 300, 300}));

    AllInMemory all(PICTURES);
    views.set_value(views.min());
    all.views.set_value(all.views.min());
    QCOMPARE(QList<int>({views.picture_at(0), views.picture_at(2)}), QList<int>({1, 3}));
    QCOMPARE(views.picture(1), test_picture(1).picture);
    QVERIFY(images(views, 3) == images(all.views, 3));
    // First upwards from 3 to 300, then back down, as the second round starts at the position
    // where the first one ended. Both sets of views move together, so they are compared at the
    // same 298 positions each way.
    for (int step : {1, -1}) {
        for (int value = views.value(); value >= views.min() && value <= views.max();
             value += step) {
            views.set_value(value);
            all.views.set_value(value);
            QVERIFY2(images(views, 3) == images(all.views, 3), qPrintable(QString::number(value)));
            for (int view = 0; view < 3; ++view)
                QVERIFY(views.has_picture(view));
            // Checked at each position and not just at the end, so that a cap passed halfway is
            // noticed.
            QVERIFY(views.read_back_bytes() <= SmallMemory::READ_BACK_BYTES);
            QVERIFY(views.held_bytes() <= SmallMemory::HISTORY_BYTES);
        }
    }
}

// A second client on the folder goes on without the store: the range is what its memory holds.
void TestHistoryKeeping::without_a_store_the_range_is_what_memory_holds()
{
    QTemporaryDir folder;
    SmallMemory first(folder.path());
    first.keeping.join(QStringLiteral("#tekuri_free"));
    first.file(1, 10);
    first.keeping.flush();
    // The first client is still alive and holds the store, so this one is refused it.
    SmallMemory second(folder.path());
    QCOMPARE(int(second.keeping.outcome().kind), int(history::StoreOutcome::InUse));
    second.keeping.join(QStringLiteral("#tekuri_free"));
    // The numbers start at 1 in spite of the ten pictures the first client stored, because this
    // one has no access to them.
    second.file(1, 100);
    history::HistoryViews& views = second.views;
    QVERIFY(views.oldest() > 70);
    // With no store behind it the range begins at the oldest picture in memory. Three views put
    // min() two above that: an oldest() of 81 would give 83.
    QCOMPARE(views.first(), views.oldest());
    QCOMPARE(views.min(), views.oldest() + 2);
    // Position 1 lies below min(), so the views stop at their lowest position and the first one
    // shows the oldest picture.
    views.set_value(1);
    QCOMPARE(views.picture_at(0), views.oldest());
    // What memory let go is lost here: the picture reads as empty, and no bytes are counted as
    // read back.
    QVERIFY(views.picture(views.oldest() - 1).isEmpty());
    QCOMPARE(views.read_back_bytes(), 0);
}

QTEST_MAIN(TestHistoryKeeping)
#include "test_history_keeping.moc"
