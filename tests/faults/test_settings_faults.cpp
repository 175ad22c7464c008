// A settei.ini that is binary garbage, huge, a folder, or holds values the program never
// writes: every key reads as something the connection window can take, and the values of
// the next connection attempt are kept.

#include "connect_input.h"
#include "cp932.h"
#include "ini_file.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The connection window's boxes, in the order it reads them.
const QStringList KEYS = {"SERVER", "PORT", "NICK", "CHANNEL", "SAVE", "BETWEEN"};
const QStringList DEFAULTS = {"localhost", "6667", "", "free", "0", "6"};
const QStringList WRITTEN = {"irc.example.net", "6668", "あいう", "tekuri", "1", "10"};
constexpr qsizetype MEGABYTE = 1024 * 1024;
constexpr qsizetype VALUE_LIMIT = 259;
const char NUL_VALUES[] = "[settei]\r\nNICK=ali\0ce\r\nBETWEEN=1\0"
                          "0\r\n";

// What the window shows: texts as read, SAVE and BETWEEN as the check box and list take them.
QStringList as_window_reads(const IniFile& ini)
{
    QStringList shown;
    for (qsizetype i = 0; i < KEYS.size(); ++i)
        shown.append(ini.ini_read(KEYS[i], DEFAULTS[i]));
    shown[4] = connect_input::save_setting(shown[4]) ? "1" : "0";
    shown[5] = connect_input::between_setting(shown[5]);
    return shown;
}

QByteArray garbage(qsizetype size)
{
    QRandomGenerator random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

QByteArray huge_preamble()
{
    QByteArray line = "[other]\r\n" + QByteArray(1000, 'x') + "=" + QByteArray(1000, 'y') + "\r\n";
    QByteArray bytes;
    while (bytes.size() < 16 * MEGABYTE)
        bytes += line;
    return bytes;
}

} // namespace

class TestSettingsFaults : public QObject
{
    Q_OBJECT

private slots:
    void reads_safe_values_data();
    void reads_safe_values();
    void settings_file_is_a_folder();
};

void TestSettingsFaults::reads_safe_values_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("shown");
    const QStringList defaults = DEFAULTS;
    QTest::newRow("binary garbage") << garbage(64 * 1024) << defaults;
    QTest::newRow("SAVE 2 and BETWEEN 99")
        << QByteArray("[settei]\r\nNICK=alice\r\nSAVE=2\r\nBETWEEN=99\r\n")
        << QStringList{"localhost", "6667", "alice", "free", "0", "6"};
    QTest::newRow("SAVE and BETWEEN as binary bytes")
        << QByteArray("[settei]\r\nSAVE=\x01\xff\r\nBETWEEN=\x82\xa0\r\n") << defaults;
    QTest::newRow("16 MB of another section before the settings")
        << huge_preamble() + "[settei]\r\nPORT=7000\r\nBETWEEN=3\r\n"
        << QStringList{"localhost", "7000", "", "free", "0", "3"};
    QTest::newRow("a value of 8 MB is cut to the reader's limit")
        << "[settei]\r\nSERVER=" + QByteArray(8 * MEGABYTE, 's') + "\r\n"
        << QStringList{QString(VALUE_LIMIT, u's'), "6667", "", "free", "0", "6"};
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
    file.close();
    const IniFile ini(folder.path());

    QCOMPARE(as_window_reads(ini), shown);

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
    ini.ini_write(QStringLiteral("NICK"), QStringLiteral("alice"));
    QCOMPARE(as_window_reads(ini), DEFAULTS);
    QVERIFY(QFileInfo(folder.filePath("settei.ini")).isDir());
}

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "test_settings_faults.moc"
