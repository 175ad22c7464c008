/*
 * Puts the picture store before damaged files, places it cannot write to, a full disk and a writer
 * killed in mid-work, and checks what it reports, what it leaves on disk and what can still be
 * read. The damage tests spoil a history file first, then open a store on it and compare the
 * outcome and the folder's entries. The killed writer is a separate process that prints the number
 * of its newest flushed picture; the test carries that number from round to round. The tests that
 * need a read-only folder or a small file system skip themselves where they cannot get one.
 */
#include "entries_below.h"
#include "history_store.h"
#include "manual_clock.h"
#include "read_only_folder.h"
#include "store_probe.h"
#include "writer_pictures.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

using history::HistoryStore;
using history::StoredPicture;
using history::StoreOutcome;

namespace {

const QString CHANNEL = QStringLiteral("#tekuri_test");
// The manual clock's start, as a damaged file's new name carries it.
const QString BROKEN = QStringLiteral("history.sqlite3.broken-20240501-093000");

// length is rounded down to whole strokes of 8 bytes: 100 gives 12 strokes or 96 bytes, 2000 gives
// 250 strokes and exactly 2000 bytes.
StoredPicture sample(int number, int length = 100)
{
    return {number, QStringLiteral("09:30"), QDateTime(QDate(2024, 5, 1), QTime(9, 30)),
            QStringLiteral("alice"), QStringLiteral("_19100A|").repeated(length / 8)};
}

// The two garbage kinds were never a database; the other two start from a sound history that
// damage() makes and then spoils.
enum class Damage
{
    Garbage,
    CutShort,
    PagesOverwritten,
    GarbageWithLog
};

// WriteOnly empties an existing file first, so a shorter text leaves no old tail behind; cutting a
// database short depends on that.
void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits for the writer's next lines; the newest number it told as flushed, or last.
int read_flushed(QProcess& writer, int last)
{
    if (!writer.canReadLine())
        writer.waitForReadyRead(5000);
    // canReadLine() waits for the line's end, so a number cut off by the kill is not taken: of
    // "12\n1" it reads 12 and leaves the 1.
    while (writer.canReadLine())
        last = writer.readLine().trimmed().toInt();
    return last;
}

} // namespace

class TestHistoryStoreFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void damaged_file_is_moved_aside_data();
    void damaged_file_is_moved_aside();
    void unwritable_place_goes_on_in_memory_data();
    void unwritable_place_goes_on_in_memory();
    void read_only_folder_goes_on_in_memory();
    void full_disk_keeps_what_was_flushed();
    void killed_writer_loses_only_unflushed();

private:
    QString file() const { return m_dir->filePath(HistoryStore::FILE_NAME); }
    void make_history(int pictures, int length);
    void damage(Damage how);

    std::unique_ptr<QTemporaryDir> m_dir;
    ManualClock m_clock;
};

void TestHistoryStoreFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The store is destroyed on return, so it no longer holds the file when damage() reads and
// rewrites it.
void TestHistoryStoreFaults::make_history(int pictures, int length)
{
    HistoryStore store(m_clock);
    QCOMPARE(store.open(m_dir->path()).kind, StoreOutcome::Opened);
    for (int n = 1; n <= pictures; ++n)
        store.add(CHANNEL, sample(n, length));
    QVERIFY(store.flush());
}

void TestHistoryStoreFaults::damage(Damage how)
{
    QByteArray garbage(20000, '\0');
    // A fixed pattern of values from 0 to 250. It starts with a zero byte, while an SQLite file
    // starts with a readable signature, so it cannot pass for a database.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char(i * 7919 % 251);
    switch (how) {
    case Damage::GarbageWithLog:
        // SQLite looks for a database's log under the same name with "-wal" added; the fall
        // through then writes the database file itself.
        write_file(file() + QStringLiteral("-wal"), garbage.left(5000));
        [[fallthrough]];
    case Damage::Garbage:
        write_file(file(), garbage);
        return;
    case Damage::CutShort:
    case Damage::PagesOverwritten:
        break;
    }
    make_history(200, 2000);
    QByteArray bytes = read_file(file());
    // 200 pictures of 2000 bytes are 400,000 bytes; a larger file shows that they are in the
    // database itself and not still in its log.
    QVERIFY(bytes.size() > 200 * 2000);
    // Both kinds keep the first 4096 bytes, so the file still begins like a database. Cutting
    // removes the second half; overwriting puts 20,000 bytes over as many, from 4096 to 24,095,
    // and keeps the size.
    if (how == Damage::CutShort)
        bytes.truncate(bytes.size() / 2);
    else
        bytes.replace(4096, garbage.size(), garbage);
    write_file(file(), bytes);
}

void TestHistoryStoreFaults::damaged_file_is_moved_aside_data()
{
    QTest::addColumn<Damage>("how");
    // Whether another program has the file open: SQLite then leaves its log for the mover.
    QTest::addColumn<bool>("looked_into");
    QTest::addColumn<QStringList>("moved");

    // The log's suffix follows the whole new name, so SQLite would still match the moved log to
    // the moved database.
    const QStringList with_log{BROKEN, BROKEN + QStringLiteral("-wal")};
    QTest::newRow("garbage bytes") << Damage::Garbage << false << QStringList{BROKEN};
    QTest::newRow("a database cut short") << Damage::CutShort << false << QStringList{BROKEN};
    QTest::newRow("pages overwritten") << Damage::PagesOverwritten << false << QStringList{BROKEN};
    QTest::newRow("garbage and its log, looked into") << Damage::GarbageWithLog << true << with_log;
    QTest::newRow("pages overwritten, looked into") << Damage::PagesOverwritten << true << with_log;
}

void TestHistoryStoreFaults::damaged_file_is_moved_aside()
{
    QFETCH(Damage, how);
    QFETCH(bool, looked_into);
    QFETCH(QStringList, moved);
    damage(how);
    const QByteArray damaged = read_file(file());
    // Stays open until the test ends. The answer of integrity() is not used: the query is there to
    // make SQLite really open and read the file, which it puts off until the first statement.
    std::optional<StoreProbe> looker;
    if (looked_into)
        looker.emplace(file()).integrity();

    HistoryStore store(m_clock);
    const StoreOutcome outcome = store.open(m_dir->path());
    QCOMPARE(outcome.kind, StoreOutcome::Recreated);
    QCOMPARE(outcome.broken_name, BROKEN);
    QVERIFY(outcome.text().contains(BROKEN));
    // The damaged file must be moved byte for byte, neither repaired nor emptied.
    QCOMPARE(read_file(m_dir->filePath(BROKEN)), damaged);
    QCOMPARE(store.count(CHANNEL), 0);

    store.add(CHANNEL, sample(1));
    // Closing writes the pending picture and comes before the listing, which allows no working
    // files of the store beside the new history and what was moved.
    store.close();
    QCOMPARE(entries_below(m_dir->path()), QStringList{HistoryStore::FILE_NAME} + moved);
    // The same object can be opened again after close(), and this time it must accept the file it
    // made instead of moving it aside.
    QCOMPARE(store.open(m_dir->path()).kind, StoreOutcome::Opened);
    QCOMPARE(store.pictures(CHANNEL, 1, 1), QList{sample(1)});
    QCOMPARE(StoreProbe(file()).integrity(), QStringLiteral("ok"));
}

void TestHistoryStoreFaults::unwritable_place_goes_on_in_memory_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("plain_file");
    QTest::addColumn<QString>("sub_folder");

    QTest::newRow("folder is a plain file") << "settings"
                                            << "settings"
                                            << "";
    // Nothing is created for this row, and the store must not make the missing folder itself: the
    // entries are compared before and after.
    QTest::newRow("folder missing") << "gone/settings"
                                    << ""
                                    << "";
    QTest::newRow("history file is a folder") << "settings"
                                              << ""
                                              << "settings/history.sqlite3";
}

void TestHistoryStoreFaults::unwritable_place_goes_on_in_memory()
{
    QFETCH(QString, folder);
    QFETCH(QString, plain_file);
    QFETCH(QString, sub_folder);
    if (!plain_file.isEmpty())
        write_file(m_dir->filePath(plain_file), "keep");
    if (!sub_folder.isEmpty())
        QVERIFY(QDir().mkpath(m_dir->filePath(sub_folder)));
    const QStringList before = entries_below(m_dir->path());

    HistoryStore store(m_clock);
    const StoreOutcome outcome = store.open(m_dir->filePath(folder));
    QCOMPARE(outcome.kind, StoreOutcome::NotWritable);
    QVERIFY(outcome.text().contains(QStringLiteral("メモリーにだけ")));
    QVERIFY(!store.is_open());
    store.add(CHANNEL, sample(1));
    // Without a file a flush has nothing to write and still counts as good, so callers can carry
    // on as usual; count() stays 0 because it tells of stored pictures.
    QVERIFY(store.flush());
    QCOMPARE(store.count(CHANNEL), 0);
    QCOMPARE(entries_below(m_dir->path()), before);
}

void TestHistoryStoreFaults::read_only_folder_goes_on_in_memory()
{
    make_history(3, 100);
    const QByteArray kept = read_file(file());
    {
        // Declared before the store, so the store is destroyed first, while the folder is still
        // read-only. The file is compared after the block has ended both.
        const ReadOnlyFolder read_only(m_dir->path());
        if (!read_only.held())
            QSKIP("root makes a folder read-only only by mounting it");
        HistoryStore store(m_clock);
        QCOMPARE(store.open(m_dir->path()).kind, StoreOutcome::NotWritable);
        store.add(CHANNEL, sample(4));
        QVERIFY(store.flush());
    }
    QCOMPARE(read_file(file()), kept);
    QCOMPARE(entries_below(m_dir->path()), QStringList{HistoryStore::FILE_NAME});
}

// A flush that does not fit is dropped whole; what was flushed before stays sound.
void TestHistoryStoreFaults::full_disk_keeps_what_was_flushed()
{
    const QByteArray folder = QFile::encodeName(m_dir->path());
    if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("a small file system needs the right to mount");
    // Declared before the store, so it runs after the store is gone. Detaching works even if a
    // file is still open, and the temporary folder could not be removed while mounted over.
    const auto unmount = qScopeGuard([&] { ::umount2(folder.constData(), MNT_DETACH); });
    const QString filler = m_dir->filePath(QStringLiteral("filler"));
    // 600 KiB of the 1 MiB are taken, leaving at most 424 KiB. A batch is 3 pictures of 50 KiB, so
    // no more than two batches of picture text can fit.
    write_file(filler, QByteArray(600 * 1024, 'x'));
    constexpr int BATCH = 3;
    constexpr int LENGTH = 50 * 1024;

    HistoryStore store(m_clock);
    QCOMPARE(store.open(m_dir->path()).kind, StoreOutcome::Opened);
    int stored = 0;
    // A failed flush adds nothing to stored and ends the loop: if 1 to 3 are written and 4 to 6
    // fail, stored stays 3. The limit of 60 pictures ends it on a disk that does not fill, and the
    // check after the loop then fails.
    for (bool written = true; written && stored < 20 * BATCH; stored += written ? BATCH : 0) {
        for (int n = stored + 1; n <= stored + BATCH; ++n)
            store.add(CHANNEL, sample(n, LENGTH));
        written = store.flush();
    }
    QVERIFY(stored < 20 * BATCH);
    QCOMPARE(store.outcome().kind, StoreOutcome::WriteFailed);
    QVERIFY(store.outcome().text().contains(QStringLiteral("書き込めなくなった")));
    // After a failed write the store closes itself, so it has to be opened again once there is
    // room.
    QVERIFY(!store.is_open());

    QVERIFY(QFile::remove(filler));
    QCOMPARE(store.open(m_dir->path()).kind, StoreOutcome::Opened);
    // An exact count: one picture more would mean that part of the failed batch was kept.
    QCOMPARE(store.count(CHANNEL), stored);
    for (int n = 1; n <= stored; ++n)
        QCOMPARE(store.pictures(CHANNEL, n, n), QList{sample(n, LENGTH)});
    QCOMPARE(StoreProbe(file()).integrity(), QStringLiteral("ok"));
}

// Rounds of a writer killed amid its flushes: every flush it told of is there, whole, and a
// flush is there in full or not at all. The first round also sees that the running writer
// keeps the folder and goes on writing while another store tries it.
void TestHistoryStoreFaults::killed_writer_loses_only_unflushed()
{
    int told = 0;
    for (int round = 0; round < 3; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(HISTORY_STORE_WRITER),
                     {m_dir->path(), QString::number(told + 1)});
        QVERIFY(writer.waitForStarted());
        const int start = told;
        // Waits for eight batches beyond this round's start. The limit of 50 reads, each waiting
        // up to 5 seconds for output, keeps a stuck writer from holding the test forever.
        for (int reads = 0; told < start + 8 * writer_pictures::BATCH && reads < 50; ++reads) {
            told = read_flushed(writer, told);
            if (round == 0 && reads == 0)
                QCOMPARE(HistoryStore(m_clock).open(m_dir->path()).kind, StoreOutcome::InUse);
        }
        writer.kill();
        QVERIFY(writer.waitForFinished());
        // A crash exit shows that the kill ended the writer, and not that it had finished or given
        // up by itself.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        // Lines printed before the kill may still be unread; their flushes were told too and must
        // be found in the file.
        told = read_flushed(writer, told);
        QVERIFY(told >= start + 8 * writer_pictures::BATCH);

        HistoryStore store(m_clock);
        QCOMPARE(store.open(m_dir->path()).kind, StoreOutcome::Opened);
        const int stored = store.newest_number(writer_pictures::CHANNEL);
        // More than told may be stored, since the kill can fall between a flush and the printing
        // of its number.
        QVERIFY2(stored >= told, qPrintable(QStringLiteral("%1 < %2").arg(stored).arg(told)));
        // Each round starts just after a full batch, so a remainder would mean a flush that was
        // stored in part. The equal count on the next line rules out gaps below the newest number.
        QCOMPARE(stored % writer_pictures::BATCH, 0);
        QCOMPARE(store.count(writer_pictures::CHANNEL), stored);
        const QList<StoredPicture> rows = store.pictures(writer_pictures::CHANNEL, 1, stored);
        for (const StoredPicture& row : rows)
            QVERIFY(row == writer_pictures::picture(row.number));
        store.close();
        QCOMPARE(StoreProbe(file()).integrity(), QStringLiteral("ok"));
        // The next round goes on after what is stored, not after what was told, so it neither
        // replaces pictures nor loses step with the batches.
        told = stored;
    }
}

QTEST_MAIN(TestHistoryStoreFaults)
#include "test_history_store_faults.moc"
