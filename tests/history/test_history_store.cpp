/*
 * Exercises the picture store through its own calls: pictures are added, flushed or closed, and
 * read back by channel and number, often through another store opened on the same folder
 * afterwards. init() gives a test its own temporary folder, opened() puts a store on it, and
 * fill() adds a run of numbered samples and flushes them. Samples are made from their number
 * alone, so a row read back is checked against a freshly made one. Where a test must know what has
 * reached the SQLite file itself, a StoreProbe looks at it over a separate connection.
 */
#include "history_store.h"
#include "manual_clock.h"
#include "store_probe.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using history::HistoryStore;
using history::StoredPicture;
using history::StoreOutcome;

namespace {

// Two channels share one file, so that a query that mixes them up returns rows the test does not
// expect.
const QString CHANNEL = QStringLiteral("#tekuri_test");
const QString OTHER = QStringLiteral("#tekuri_other");
// The 250 ms are there so that a time cut to whole seconds would not pass the round trip.
const QDateTime FILED(QDate(2024, 5, 1), QTime(9, 30, 15, 250));

// The filing time moves on with the number, so neighbours differ in more than their number:
// sample(3) is filed at 09:30:18.250.
StoredPicture sample(int number, const QString& picture = QStringLiteral("_19100A|_19200B|"))
{
    return {number, QStringLiteral("09:30"), FILED.addSecs(number), QStringLiteral("alice"),
            picture};
}

QList<int> numbers_of(const QList<StoredPicture>& rows)
{
    QList<int> numbers;
    for (const StoredPicture& row : rows)
        numbers.append(row.number);
    return numbers;
}

QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

// Whole characters as the filed texts hold them: ASCII, the separator, controls, kana and
// kanji, half-width kana and characters beyond the basic plane.
QString random_text(QRandomGenerator& random)
{
    // Both ends of a pair belong to the block. The separator is a block of its own, which makes it
    // about one character in seven, and the controls include NUL, so a text that ended at the
    // first NUL would be noticed.
    static const QList<std::pair<char32_t, char32_t>> blocks = {
        {0x20, 0x7e},     {u'|', u'|'},     {0x00, 0x1f},      {0x3041, 0x30ff},
        {0x4e00, 0x9fff}, {0xff61, 0xff9f}, {0x1f300, 0x1faff}};
    QString text;
    // 0 to 299 characters, so empty texts occur too.
    const int length = random.bounded(300);
    for (int i = 0; i < length; ++i) {
        const auto [low, high] = blocks[random.bounded(int(blocks.size()))];
        // The + 1 makes high reachable; for the separator it leaves bounded(1), which is 0.
        const char32_t c = low + random.bounded(high - low + 1);
        // A character beyond the basic plane becomes two QChars here, so the text's size() can
        // exceed length.
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

} // namespace

class TestHistoryStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void round_trip_across_reopen_data();
    void round_trip_across_reopen();
    void every_text_comes_back();
    void window_by_number_data();
    void window_by_number();
    void newest_for_start_up_data();
    void newest_for_start_up();
    void nothing_visible_before_flush();
    void reader_mid_read_does_not_hold_up_a_flush();
    void numbering_per_channel_and_clear();
    void same_number_replaces();
    void second_instance_leaves_the_first_alone();
    void the_log_reaches_the_file_while_open();

private:
    QString file() const { return m_dir->filePath(HistoryStore::FILE_NAME); }
    // A store opened on the folder, as the test expects it to open.
    std::unique_ptr<HistoryStore> opened();
    void fill(HistoryStore& store, const QString& channel, int first, int last);

    std::unique_ptr<QTemporaryDir> m_dir;
    ManualClock m_clock;
};

// Qt Test calls this before each test and each data row. Replacing the pointer deletes the former
// folder with its files, so no row finds the history of another.
void TestHistoryStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

std::unique_ptr<HistoryStore> TestHistoryStore::opened()
{
    auto store = std::make_unique<HistoryStore>(m_clock);
    // A bad outcome is just a warning here: QVERIFY returns without a value, which does not
    // compile in a function that returns a store. The caller gets the store in either case.
    const StoreOutcome outcome = store->open(m_dir->path());
    if (outcome.kind != StoreOutcome::Opened)
        qWarning("open: %s", qPrintable(outcome.text()));
    return store;
}

// A failed check leaves fill() but not the test that called it.
void TestHistoryStore::fill(HistoryStore& store, const QString& channel, int first, int last)
{
    for (int n = first; n <= last; ++n)
        store.add(channel, sample(n));
    QVERIFY(store.flush());
}

void TestHistoryStore::round_trip_across_reopen_data()
{
    QTest::addColumn<QString>("caption_time");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("picture");

    QTest::newRow("strokes with separators") << QStringLiteral("23:59") << QStringLiteral("bob")
                                             << QStringLiteral("_19100A|_1A2030|_0340508A82A0|");
    QTest::newRow("Japanese sender")
        << QStringLiteral("00:00") << QStringLiteral("たろう") << QStringLiteral("_19100A|");
    // 8 characters repeated 12,800 times make 102,400 bytes.
    QTest::newRow("100 KB picture") << QStringLiteral("12:00") << QStringLiteral("alice")
                                    << QStringLiteral("_1C2D3E|").repeated(12800);
    // QString holds null and empty to be equal, so the comparison accepts an empty text for a null
    // one.
    QTest::newRow("null texts come back empty") << QString() << QString() << QString();
    QTest::newRow("quotes and SQL")
        << QStringLiteral("'") << QStringLiteral("a'; DROP--") << QStringLiteral("\"|'|\\|%|_");
}

void TestHistoryStore::round_trip_across_reopen()
{
    QFETCH(QString, caption_time);
    QFETCH(QString, sender);
    QFETCH(QString, picture);
    // Number 7 goes in with no pictures before it: the store keeps the number it is given and does
    // not count for itself.
    const StoredPicture filed{7, caption_time, FILED, sender, picture};

    auto store = opened();
    store->add(CHANNEL, filed);
    // No flush() comes before this, so close() has to write what is pending. It must also let go
    // of the folder, because opened() on the next line runs before the old store is destroyed and
    // would otherwise find the folder in use.
    store->close();
    store = opened();

    QCOMPARE(store->pictures(CHANNEL, 7, 7), QList<StoredPicture>{filed});
    QCOMPARE(store->pictures(CHANNEL, 7, 7).first().filed_at.toMSecsSinceEpoch(),
             FILED.toMSecsSinceEpoch());
}

// Whatever the texts hold, they come back as filed.
void TestHistoryStore::every_text_comes_back()
{
    // The fixed seed gives the same texts on each run, so a failing picture can be reproduced by
    // its number.
    QRandomGenerator random(20240501);
    QList<StoredPicture> filed;
    auto store = opened();
    for (int n = 1; n <= 300; ++n) {
        filed.append({n, random_text(random), FILED.addMSecs(random.bounded(1 << 30)),
                      random_text(random), random_text(random).repeated(random.bounded(1, 20))});
        store->add(CHANNEL, filed.last());
    }
    store->close();
    store = opened();

    // Rows come in order of number, so read[i] and filed[i] are both picture i + 1. The sizes are
    // compared first because the loop indexes both lists.
    const QList<StoredPicture> read = store->pictures(CHANNEL, 1, 300);
    QCOMPARE(read.size(), filed.size());
    for (int i = 0; i < filed.size(); ++i)
        QVERIFY2(read[i] == filed[i], qPrintable(QStringLiteral("picture %1").arg(i + 1)));
}

void TestHistoryStore::window_by_number_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("one") << 4 << 4 << QList<int>{4};
    QTest::newRow("five around a scroll position") << 8 << 12 << range(8, 12);
    // Both ends of the window count, and an end outside the stored numbers is no error: 0 to 3
    // gives 1, 2, 3.
    QTest::newRow("the oldest") << 0 << 3 << range(1, 3);
    QTest::newRow("past the newest") << 18 << 25 << range(18, 20);
    QTest::newRow("beyond every picture") << 21 << 30 << QList<int>{};
    QTest::newRow("backwards range") << 12 << 8 << QList<int>{};
}

void TestHistoryStore::window_by_number()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, expected);

    auto store = opened();
    fill(*store, CHANNEL, 1, 20);
    // OTHER also holds 21 to 30, so the windows that reach past 20 would pick up rows if the
    // channel were ignored.
    fill(*store, OTHER, 1, 30);

    const QList<StoredPicture> rows = store->pictures(CHANNEL, first, last);
    QCOMPARE(numbers_of(rows), expected);
    for (const StoredPicture& row : rows)
        QCOMPARE(row, sample(row.number));
}

void TestHistoryStore::newest_for_start_up_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("none") << 0 << QList<int>{};
    QTest::newRow("the newest") << 1 << QList<int>{20};
    QTest::newRow("some, oldest first") << 5 << range(16, 20);
    QTest::newRow("more than there are") << 50 << range(1, 20);
}

void TestHistoryStore::newest_for_start_up()
{
    QFETCH(int, n);
    QFETCH(QList<int>, expected);

    auto store = opened();
    fill(*store, CHANNEL, 1, 20);
    // These are filed later and numbered higher, so asking CHANNEL for one picture must give 20
    // and not 30.
    fill(*store, OTHER, 21, 30);

    QCOMPARE(numbers_of(store->newest(CHANNEL, n)), expected);
}

void TestHistoryStore::nothing_visible_before_flush()
{
    auto store = opened();
    const StoreProbe probe(file());
    for (int n = 1; n <= 3; ++n)
        store->add(CHANNEL, sample(n));
    // rows() turns a failed query into 0 as well; the 3 after the flush is what proves that the
    // probe can read the table.
    QCOMPARE(probe.rows(), 0);
    QCOMPARE(store->count(CHANNEL), 0);

    QVERIFY(store->flush());
    QCOMPARE(probe.rows(), 3);
    store->add(CHANNEL, sample(4));
    store->add(CHANNEL, sample(5));
    QCOMPARE(probe.rows(), 3);

    QVERIFY(store->flush());
    QCOMPARE(probe.rows(), 5);
    QCOMPARE(store->count(CHANNEL), 5);
}

// Another program reading the file sees the pictures as they were when its read began.
void TestHistoryStore::reader_mid_read_does_not_hold_up_a_flush()
{
    auto store = opened();
    fill(*store, CHANNEL, 1, 2);
    const StoreProbe reader(file());
    // SQLite's plain BEGIN takes no snapshot yet; the first read does, so the rows() call that
    // follows is needed to fix the reader's view at two pictures.
    reader.answer(QStringLiteral("BEGIN"));
    QCOMPARE(reader.rows(), 2);

    // fill() checks that its flush succeeded, so a writer blocked by the open read would fail
    // here.
    fill(*store, CHANNEL, 3, 4);
    QCOMPARE(store->count(CHANNEL), 4);
    QCOMPARE(reader.rows(), 2);
    reader.answer(QStringLiteral("COMMIT"));
    QCOMPARE(reader.rows(), 4);
}

void TestHistoryStore::numbering_per_channel_and_clear()
{
    auto store = opened();
    fill(*store, CHANNEL, 1, 3);
    fill(*store, OTHER, 1, 5);
    QCOMPARE(store->count(CHANNEL), 3);
    QCOMPARE(store->newest_number(CHANNEL), 3);
    QCOMPARE(store->count(OTHER), 5);
    QCOMPARE(store->newest_number(OTHER), 5);
    QCOMPARE(store->newest_number(QStringLiteral("#tekuri_none")), 0);

    // Both channels have an unflushed picture when one is cleared: 4 must vanish with its channel,
    // while 6 must still be written, as the last check shows.
    store->add(CHANNEL, sample(4));
    store->add(OTHER, sample(6));
    QVERIFY(store->clear(CHANNEL));
    QVERIFY(store->flush());
    QCOMPARE(store->count(CHANNEL), 0);
    QCOMPARE(store->newest_number(CHANNEL), 0);

    // Numbering starts again at 1, with a picture unlike the old number 1, so a surviving old row
    // would be told apart.
    store->add(CHANNEL, sample(1, QStringLiteral("_1A0101|")));
    store->close();
    store = opened();
    QCOMPARE(store->pictures(CHANNEL, 1, 10), QList{sample(1, QStringLiteral("_1A0101|"))});
    QCOMPARE(numbers_of(store->pictures(OTHER, 1, 10)), range(1, 6));
}

void TestHistoryStore::same_number_replaces()
{
    auto store = opened();
    store->add(CHANNEL, sample(2, QStringLiteral("_19000A|")));
    QVERIFY(store->flush());
    // Number 2 is replaced across two flushes and number 3 within one batch; in both cases the
    // picture added last stays.
    store->add(CHANNEL, sample(2, QStringLiteral("_19000B|")));
    store->add(CHANNEL, sample(3, QStringLiteral("_19000C|")));
    store->add(CHANNEL, sample(3, QStringLiteral("_19000D|")));
    QVERIFY(store->flush());

    QCOMPARE(store->pictures(CHANNEL, 1, 3),
             (QList{sample(2, QStringLiteral("_19000B|")), sample(3, QStringLiteral("_19000D|"))}));
}

void TestHistoryStore::second_instance_leaves_the_first_alone()
{
    auto first = opened();
    fill(*first, CHANNEL, 1, 2);
    HistoryStore second(m_clock);
    const StoreOutcome outcome = second.open(m_dir->path());
    QCOMPARE(outcome.kind, StoreOutcome::InUse);
    QVERIFY(!outcome.stored());
    QVERIFY(outcome.text().contains(QStringLiteral("ほかのテクリチャット")));
    QVERIFY(!second.is_open());
    QCOMPARE(second.count(CHANNEL), 0);

    // A store that did not open accepts pictures and reports a good flush, but writes nothing:
    // number 9 is absent from the final range.
    second.add(CHANNEL, sample(9));
    QVERIFY(second.flush());
    fill(*first, CHANNEL, 3, 4);
    // Closing the refused store must not release the first one's hold on the folder, which the
    // next attempt to open it confirms.
    second.close();
    fill(*first, CHANNEL, 5, 5);
    QCOMPARE(HistoryStore(m_clock).open(m_dir->path()).kind, StoreOutcome::InUse);

    first->close();
    const auto third = opened();
    QCOMPARE(third->outcome().kind, StoreOutcome::Opened);
    QCOMPARE(numbers_of(third->pictures(CHANNEL, 1, 10)), range(1, 5));
}

// Flushes only append to the write-ahead log; the pictures are copied into the database file
// itself beside them while the store stays open, not only when it closes.
void TestHistoryStore::the_log_reaches_the_file_while_open()
{
    // 60 pictures of 102,400 bytes are 6,144,000 bytes, well over the 4 MiB growth awaited below,
    // which leaves room for some to be still in the log. Flushing after each sixth leaves none
    // pending at the end.
    constexpr int PICTURES = 60;
    const QString picture = QStringLiteral("_1C2D3E|").repeated(12800);
    std::unique_ptr<HistoryStore> store = opened();
    const qint64 empty = QFileInfo(file()).size();
    for (int n = 1; n <= PICTURES; ++n) {
        store->add(CHANNEL, sample(n, picture));
        if (n % 6 == 0)
            QVERIFY(store->flush());
    }
    // Waits up to 20 seconds while events are processed, since the copying need not be finished
    // when flush() returns.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file()).size() > empty + 4 * 1024 * 1024, 20000);
    QCOMPARE(store->count(CHANNEL), PICTURES);
    // The store must be gone before the folder is opened again, or the outcome would be InUse.
    store.reset();
    QCOMPARE(HistoryStore(m_clock).open(m_dir->path()).kind, StoreOutcome::Opened);
}

QTEST_MAIN(TestHistoryStore)
#include "test_history_store.moc"
