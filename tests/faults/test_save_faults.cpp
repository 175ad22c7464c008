// Saving that fails (a folder that turns read-only, a full disk, a nickname that is no file
// name) loses nothing: the picture stays in the history, the status line says so, nothing
// is written outside the save folder, and saving works again once the fault is gone.

#include "session_rig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

namespace {

const QString FAILED = QStringLiteral("09:30 受信データ処理に失敗しました");
const QString DAY = QStringLiteral("20240501");
// A replayed picture as a 24-bit BMP file.
constexpr qint64 BMP_BYTES = 54 + 256 * 128 * 3;

QStringList piece(int n)
{
    return {QStringLiteral("_12%1%1").arg(n, 2, 16, QChar(u'0')).toUpper()};
}

// A small tmpfs on a folder, for as long as the object lives. Mounting needs root.
class Tmpfs
{
public:
    Tmpfs(const QString& folder, const QByteArray& size) : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("tmpfs", m_folder, "tmpfs", 0, ("size=" + size).constData()) == 0;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(m_folder, MNT_DETACH);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    bool set_read_only(bool read_only)
    {
        const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
        return ::mount("tmpfs", m_folder, "tmpfs", flags, nullptr) == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Every entry below folder, as relative paths.
QStringList everything_in(const QString& folder)
{
    QStringList entries;
    const QDir base(folder);
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QFileInfo& info : base.entryInfoList(all)) {
        entries.append(info.fileName());
        if (info.isDir() && !info.isSymLink()) {
            for (const QString& inner : everything_in(info.filePath()))
                entries.append(info.fileName() + u'/' + inner);
        }
    }
    return entries;
}

} // namespace

class TestSaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void hostile_nickname_data();
    void hostile_nickname();
    void nickname_past_the_limit_files_and_writes_nothing();
    void folder_turns_read_only_data();
    void folder_turns_read_only();
    void disk_full();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
};

void TestSaveFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program folder one level down, so that a write beside it would show.
    m_program = m_dir->filePath("program");
    QVERIFY(QDir().mkdir(m_program));
}

void TestSaveFaults::hostile_nickname_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("saved_as"); // empty when saving must fail
    QTest::newRow("parent folder") << "../x"
                                   << "";
    QTest::newRow("separator") << "a/b"
                               << "";
    QTest::newRow("absolute path") << "/tmp/x"
                                   << "";
    QTest::newRow("the longest nickname kept, 64 bytes")
        << QString(32, u'な') << "20240501_093000_" + QString(32, u'な') + ".bmp";
    QTest::newRow("control character") << "a\tb"
                                       << "";
    QTest::newRow("reserved on Windows, fine here") << "con"
                                                    << "20240501_093000_con.bmp";
    QTest::newRow("dots only") << ".."
                               << "20240501_093000_...bmp";
}

void TestSaveFaults::hostile_nickname()
{
    QFETCH(QString, nick);
    QFETCH(QString, saved_as);
    FakeSessionRig rig(m_program);
    rig.session.set_save(true);

    rig.file(nick, piece(1));

    QCOMPARE(rig.state.pic_store.count(), 1);
    QCOMPARE(rig.state.pic_store.value(1), piece(1).first() + u'|');
    QCOMPARE(rig.state.pic_sender.value(1), nick);
    QCOMPARE(rig.channel.statuses, saved_as.isEmpty() ? QStringList{FAILED} : QStringList{});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"program"});
    QStringList written = everything_in(m_program);
    // The day's folder may have been made before the name was refused.
    written.removeAll(DAY);
    QCOMPARE(written, saved_as.isEmpty() ? QStringList{} : QStringList{DAY + u'/' + saved_as});

    rig.clock.advance(1000);
    rig.file(QStringLiteral("alice"), piece(2));
    QVERIFY(QFile::exists(m_program + "/20240501/20240501_093001_alice.bmp"));
    QCOMPARE(rig.state.pic_sender.value(1), nick);
    // The views show both, the top one the picture that could not be saved.
    QVERIFY(rig.session.views().has_picture(0) && rig.session.views().has_picture(1));
}

// Longer than any server allows: no picture is kept for it, so no file name is made of it.
void TestSaveFaults::nickname_past_the_limit_files_and_writes_nothing()
{
    FakeSessionRig rig(m_program);
    rig.session.set_save(true);

    rig.file(QString(300, u'n'), piece(1));

    QCOMPARE(rig.state.pic_store.count(), 0);
    QCOMPARE(rig.state.pending_pics.count(), 0);
    QCOMPARE(rig.channel.statuses, QStringList{});
    QCOMPARE(everything_in(m_program), QStringList{});
    rig.file(QStringLiteral("alice"), piece(2));
    QCOMPARE(rig.state.pic_sender.value(1), QStringLiteral("alice"));
    QVERIFY(QFile::exists(m_program + "/20240501/20240501_093000_alice.bmp"));
}

void TestSaveFaults::folder_turns_read_only_data()
{
    QTest::addColumn<bool>("first_saved");
    QTest::newRow("before the day's folder exists") << false;
    QTest::newRow("after a picture was saved in it") << true;
}

void TestSaveFaults::folder_turns_read_only()
{
    QFETCH(bool, first_saved);
    Tmpfs disk(m_program, "1m");
    if (!disk.mounted())
        QSKIP("mounting a tmpfs needs root");
    FakeSessionRig rig(m_program);
    rig.session.set_save(true);
    if (first_saved)
        rig.file(QStringLiteral("alice"), piece(1));

    QVERIFY(disk.set_read_only(true));
    rig.clock.advance(1000);
    rig.file(QStringLiteral("bob"), piece(2));
    QCOMPARE(rig.channel.statuses, QStringList{FAILED});

    QVERIFY(disk.set_read_only(false));
    rig.clock.advance(1000);
    rig.file(QStringLiteral("carol"), piece(3));

    QCOMPARE(rig.channel.statuses, QStringList{FAILED});
    const int filed = first_saved ? 3 : 2;
    QCOMPARE(rig.state.pic_store.count(), filed);
    QCOMPARE(rig.state.pic_sender.value(filed - 1), QStringLiteral("bob"));
    QStringList expected{DAY, DAY + "/20240501_093002_carol.bmp"};
    if (first_saved)
        expected.insert(1, DAY + "/20240501_093000_alice.bmp");
    QCOMPARE(everything_in(m_program), expected);
}

void TestSaveFaults::disk_full()
{
    // Room for two pictures, not for a third.
    Tmpfs disk(m_program, "240k");
    if (!disk.mounted())
        QSKIP("mounting a tmpfs needs root");
    FakeSessionRig rig(m_program);
    rig.session.set_save(true);
    for (int n = 1; n <= 3; ++n) {
        rig.file(QStringLiteral("p%1").arg(n), piece(n));
        rig.clock.advance(1000);
    }
    QCOMPARE(rig.channel.statuses, QStringList{FAILED});
    const QString first = m_program + "/20240501/20240501_093000_p1.bmp";
    // The failed file is not left behind half written.
    QCOMPARE(everything_in(m_program),
             (QStringList{DAY, DAY + "/20240501_093000_p1.bmp", DAY + "/20240501_093001_p2.bmp"}));
    QCOMPARE(QFileInfo(first).size(), BMP_BYTES);

    QVERIFY(QFile::remove(first));
    rig.file(QStringLiteral("p4"), piece(4));

    QCOMPARE(rig.channel.statuses, QStringList{FAILED});
    QVERIFY(QFile::exists(m_program + "/20240501/20240501_093003_p4.bmp"));
    QCOMPARE(rig.state.pic_store.count(), 4);
    QCOMPARE(rig.state.pic_sender.value(3), QStringLiteral("p3"));
}

QTEST_MAIN(TestSaveFaults)
#include "test_save_faults.moc"
