// A settei.ini that is binary garbage, huge, a folder, or holds values the program never
// writes: every key reads as something the connection window can take, and the values of
// the next connection attempt are kept.

#include "connect_input.h"
#include "cp932.h"
#include "ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The connection window's boxes, in the order it reads them.
const QStringList KEYS = {"SERVER", "PORT", "NICK", "CHANNEL", "SAVE", "BETWEEN"};
// Matches KEYS position by position; as_window_reads relies on SAVE being at 4 and BETWEEN at 5.
const QStringList DEFAULTS = {"localhost", "6667", "", "free", "0", "6"};
// Differs from DEFAULTS in every place, so a write that did not take effect cannot pass for one
// that did.
const QStringList WRITTEN = {"irc.example.net", "6668", "あいう", "tekuri", "1", "10"};
constexpr qsizetype MEGABYTE = 1024 * 1024;
constexpr qsizetype VALUE_LIMIT = 259;
// The literal is split after the second \0 because an octal escape takes up to three digits: "\00"
// would be one NUL and the digit 0 would be lost.
const char NUL_VALUES[] = "[settei]\r\nNICK=ali\0ce\r\nBETWEEN=1\0"
                          "0\r\n";

// What the window shows: texts as read, SAVE and BETWEEN as the check box and list take them.
QStringList as_window_reads(const IniFile& ini)
{
    QStringList shown;
    for (qsizetype i = 0; i < KEYS.size(); ++i)
        shown.append(ini.ini_read(KEYS[i], DEFAULTS[i]));
    // Both values go through the window's own conversions, so the tests compare what a user would
    // get: SAVE=2 comes out as "0" and BETWEEN=99 as "6".
    shown[4] = connect_input::save_setting(shown[4]) ? "1" : "0";
    shown[5] = connect_input::between_setting(shown[5]);
    return shown;
}

QByteArray garbage(qsizetype size)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Another section's lines before the tail, up to size bytes in all.
QByteArray padded_to(qsizetype size, const QByteArray& tail)
{
    QByteArray bytes = "[other]\r\n";
    // Each filler line is 200 bytes: 100 + 1 + 97 and the line end.
    const QByteArray line = QByteArray(100, 'x') + "=" + QByteArray(97, 'y') + "\r\n";
    while (bytes.size() + line.size() + tail.size() <= size)
        bytes += line;
    // Fills the gap to the exact size, which the one-byte-past case depends on. For 1,047,552
    // bytes and a 32-byte tail, the 9-byte header and 5,237 lines leave 111 bytes: 109 z and the
    // line end. The gap must therefore be at least 2 bytes.
    bytes += QByteArray(size - bytes.size() - tail.size() - 2, 'z') + "\r\n";
    return bytes + tail;
}

} // namespace

// Each test makes its own temporary folder with a settei.ini in it, reads every key through
// as_window_reads, then writes and looks at the result. No state passes from one test to the next.
class TestSettingsFaults : public QObject
{
    Q_OBJECT

private slots:
    void reads_safe_values_data();
    void reads_safe_values();
    void settings_file_is_a_folder();
    void oversized_or_special_file_is_refused_data();
    void oversized_or_special_file_is_refused();
    void many_values_written_at_once_as_one_by_one();
};

void TestSettingsFaults::reads_safe_values_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("shown");
    const QStringList defaults = DEFAULTS;
    QTest::newRow("binary garbage") << garbage(64 * 1024) << defaults;
    // Both numbers are well formed but out of range, so they fall back while the valid nickname
    // beside them is kept.
    QTest::newRow("SAVE 2 and BETWEEN 99")
        << QByteArray("[settei]\r\nNICK=alice\r\nSAVE=2\r\nBETWEEN=99\r\n")
        << QStringList{"localhost", "6667", "alice", "free", "0", "6"};
    QTest::newRow("SAVE and BETWEEN as binary bytes")
        << QByteArray("[settei]\r\nSAVE=\x01\xff\r\nBETWEEN=\x82\xa0\r\n") << defaults;
    // Still under the size limit, so settings at the very end must be found behind thousands of
    // lines of another section.
    QTest::newRow("almost a megabyte in all, the settings last")
        << padded_to(MEGABYTE - 1024, "[settei]\r\nPORT=7000\r\nBETWEEN=3\r\n")
        << QStringList{"localhost", "7000", "", "free", "0", "3"};
    // 1,036 characters in the file, of which the first 259 are read.
    QTest::newRow("a value past the reader's limit is cut")
        << "[settei]\r\nSERVER=" + QByteArray(4 * VALUE_LIMIT, 's') + "\r\n"
        << QStringList{QString(VALUE_LIMIT, u's'), "6667", "", "free", "0", "6"};
    // Taken as part of the first line, the mark would hide the [settei] header and every key would
    // read as its default.
    QTest::newRow("saved as UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF[settei]\r\nSERVER=irc.example.net\r\nPORT=7000\r\n")
        << QStringList{"irc.example.net", "7000", "", "free", "0", "6"};
    QTest::newRow("NUL inside a value ends it")
        << QByteArray(NUL_VALUES, sizeof(NUL_VALUES) - 1)
        << QStringList{"localhost", "6667", "ali", "free", "0", "1"};
}

void TestSettingsFaults::reads_safe_values()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, shown);
    QTemporaryDir folder;
    QFile file(folder.filePath("settei.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    // Closing flushes the content to disk before IniFile looks at it.
    file.close();
    const IniFile ini(folder.path());

    QCOMPARE(as_window_reads(ini), shown);

    // Writing has to work on top of the faulty content too, garbage included, and the same object
    // must read the new values back.
    for (qsizetype i = 0; i < KEYS.size(); ++i)
        ini.ini_write(KEYS[i], WRITTEN[i]);
    QCOMPARE(as_window_reads(ini), WRITTEN);
}

void TestSettingsFaults::settings_file_is_a_folder()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("settei.ini"));
    const IniFile ini(folder.path());

    QCOMPARE(as_window_reads(ini), DEFAULTS);
    // There is no file to write to, so the value is dropped: NICK still reads as empty and the
    // folder is not replaced.
    ini.ini_write(QStringLiteral("NICK"), QStringLiteral("alice"));
    QCOMPARE(as_window_reads(ini), DEFAULTS);
    QVERIFY(QFileInfo(folder.filePath("settei.ini")).isDir());
}

void TestSettingsFaults::oversized_or_special_file_is_refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("one byte past a megabyte") << "big";
    QTest::newRow("16 MB of another section before the settings") << "huge";
    // Reading this one to its end would never finish.
    QTest::newRow("a link to /dev/zero") << "zero";
    // A plain blocking open for reading waits for a writer, so a reader that tried it would hang
    // the test.
    QTest::newRow("a named pipe nobody writes") << "pipe";
}

// Such a file is never read whole or replaced: the defaults are used and it stays as it was.
void TestSettingsFaults::oversized_or_special_file_is_refused()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath("settei.ini");
    // PORT differs from its default of 6667, so reading 7000 would show that the big or huge file
    // had been used after all.
    const QByteArray settings = "[settei]\r\nPORT=7000\r\n";
    if (kind == u"zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == u"pipe") {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else {
        QFile file(path);
        const QByteArray content =
            kind == u"big" ? padded_to(MEGABYTE + 1, settings) : padded_to(16 * MEGABYTE, settings);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    const QFileInfo before(path);
    const IniFile ini(folder.path());

    // Asked before any key is read: the refusal is already known once the object is constructed.
    QVERIFY(ini.refused());
    QCOMPARE(as_window_reads(ini), DEFAULTS);
    ini.ini_write_all({{QStringLiteral("NICK"), QStringLiteral("alice")}});
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());
}

// The connect button writes every box at once: one read and one write of the file, the same
// file as writing the values one by one.
void TestSettingsFaults::many_values_written_at_once_as_one_by_one()
{
    // Holds what a rewrite could damage: a comment, sections on both sides, a blank line, and the
    // section and key names in another case than the one written.
    const QByteArray start =
        "; kept\r\n[other]\r\nA=1\r\n[SETTEI]\r\nnick=old\r\n\r\n[x]\r\nB=2\r\n";
    QTemporaryDir one_by_one;
    QTemporaryDir at_once;
    QList<std::pair<QString, QString>> values;
    for (qsizetype i = 0; i < KEYS.size(); ++i)
        values.append({KEYS[i], WRITTEN[i]});
    for (const QTemporaryDir* folder : {&one_by_one, &at_once}) {
        QFile file(folder->filePath("settei.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(start) == start.size());
    }
    // A new IniFile for each value, so every write starts from what the one before left on disk.
    for (const auto& [key, value] : values)
        IniFile(one_by_one.path()).ini_write(key, value);
    IniFile(at_once.path()).ini_write_all(values);

    QFile a(one_by_one.filePath("settei.ini"));
    QFile b(at_once.filePath("settei.ini"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compared byte for byte, so order, line ends and untouched sections count as well as the
    // values.
    QCOMPARE(b.readAll(), a.readAll());
}

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "test_settings_faults.moc"
