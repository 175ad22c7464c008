/*
 * Checks IniFile against real files in temporary folders, comparing the value read back and the
 * exact bytes left on disk. A table row gives the file's first content, the writes to make, one
 * key to read and the two expected results; one shared body plays every row. In the rows a null
 * byte array stands for a missing file. A separate test alternates writes to two sections of one
 * file through two objects.
 */
#include "ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// One ini_write call of a row. A row's calls run in list order, so a later one with the same key
// replaces the earlier value.
struct Write
{
    QString key;
    QString value;
};
using Writes = QList<Write>;

const QByteArray NO_FILE; // null: the file does not exist

QByteArray read_all(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return NO_FILE;
    QByteArray bytes = file.readAll();
    // Null is what a file that cannot be opened gives, so an empty file is turned into an empty
    // array that is not null.
    if (bytes.isNull())
        bytes = "";
    return bytes;
}

// Replaces the whole content. The bytes are flushed when the QFile goes out of scope, before the
// caller lets IniFile open the same path.
void write_all(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Declaring the element type is enough for the "writes" column: Qt then knows QList<Write> as a
// metatype too.
Q_DECLARE_METATYPE(Write)

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void read_and_write_data();
    void read_and_write();
    void sections_of_one_file_are_kept_apart();
};

void TestIniFile::read_and_write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("read_only_folder");
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("after");

    // Lengths around the read limit of 259 bytes, counted in code page 932, where x and a
    // half-width katakana take one byte and a hiragana two.
    const QString x300(300, u'x');
    const QString x258(258, u'x');
    const QString x257(257, u'x');
    const QString kana260(260, u'ｱ');

    QTest::newRow("no file reads the default and creates nothing")
        << NO_FILE << false << Writes{} << "PORT"
        << "default" << NO_FILE;
    QTest::newRow("file without the section reads the default")
        << QByteArray("[other]\r\nPORT=1\r\n") << false << Writes{} << "PORT"
        << "default" << QByteArray("[other]\r\nPORT=1\r\n");
    QTest::newRow("missing key reads the default")
        << QByteArray("[settei]\r\nNICK=a\r\n") << false << Writes{} << "PORT"
        << "default" << QByteArray("[settei]\r\nNICK=a\r\n");
    QTest::newRow("empty value reads empty, not the default")
        << QByteArray("[settei]\r\nNICK=\r\n") << false << Writes{} << "NICK"
        << "" << QByteArray("[settei]\r\nNICK=\r\n");
    // Names match without regard to case, and reading leaves the file's own spelling alone.
    QTest::newRow("lower-case key and section are found")
        << QByteArray("[SETTEI]\r\nnick=taro\r\n") << false << Writes{} << "NICK"
        << "taro" << QByteArray("[SETTEI]\r\nnick=taro\r\n");
    // Only the outer blanks go: the one inside "taro hanako" belongs to the value.
    QTest::newRow("blanks around key, equals sign and value are dropped")
        << QByteArray("[settei]\r\n  NICK \t=  taro hanako  \r\n") << false << Writes{} << "NICK"
        << "taro hanako" << QByteArray("[settei]\r\n  NICK \t=  taro hanako  \r\n");
    QTest::newRow("key of another section is not read")
        << QByteArray("[other]\r\nNICK=no\r\n[settei]\r\nPORT=1\r\n") << false << Writes{} << "NICK"
        << "default" << QByteArray("[other]\r\nNICK=no\r\n[settei]\r\nPORT=1\r\n");
    QTest::newRow("first write creates file and section in code page 932")
        << NO_FILE << false << Writes{{"NICK", "あ"}} << "NICK"
        << "あ" << QByteArray("[settei]\r\nNICK=\x82\xa0\r\n");
    QTest::newRow("CR LF in a value is stored as TAB and read back")
        << NO_FILE << false << Writes{{"NICK", "a\r\nb"}} << "NICK"
        << "a\r\nb" << QByteArray("[settei]\r\nNICK=a\tb\r\n");
    // The way back is not exact: a TAB in the file no longer tells whether it was a TAB or a line
    // break, and it reads as CR LF.
    QTest::newRow("TAB of a value comes back as CR LF")
        << NO_FILE << false << Writes{{"NICK", "a\tb"}} << "NICK"
        << "a\r\nb" << QByteArray("[settei]\r\nNICK=a\tb\r\n");
    QTest::newRow("lone LF cannot start a section: stored as TAB")
        << NO_FILE << false << Writes{{"SERVER", "irc.example.net\n[x]"}} << "SERVER"
        << "irc.example.net\r\n[x]" << QByteArray("[settei]\r\nSERVER=irc.example.net\t[x]\r\n");
    // Reads NICK, not the key written: the default shows that the text after the CR did not become
    // a line of its own.
    QTest::newRow("lone CR cannot start a key: stored as TAB")
        << NO_FILE << false << Writes{{"PORT", "6667\rNICK=evil"}} << "NICK"
        << "default" << QByteArray("[settei]\r\nPORT=6667\tNICK=evil\r\n");
    // CR LF counts as one break, any other CR or LF as one each. Thus LF, CR after "a" gives two
    // TABs, and CR, CR LF after "b" gives two more.
    QTest::newRow("each of LF CR and CR CR LF is two line breaks")
        << NO_FILE << false << Writes{{"NICK", "a\n\rb\r\r\nc"}} << "NICK"
        << "a\r\n\r\nb\r\n\r\nc" << QByteArray("[settei]\r\nNICK=a\t\tb\t\tc\r\n");
    QTest::newRow("replacing a value cannot add lines after it")
        << QByteArray("[settei]\r\nSERVER=a\r\nNICK=b\r\n") << false
        << Writes{{"SERVER", "c\n[trusted]\nc:6697=AA"}} << "NICK"
        << "b" << QByteArray("[settei]\r\nSERVER=c\t[trusted]\tc:6697=AA\r\nNICK=b\r\n");
    // The key is changed the same way for writing and for reading. Otherwise the second write
    // would miss the first line and append another, and the read would find neither.
    QTest::newRow("a key with a line break stays one line and is found again")
        << NO_FILE << false << Writes{{"a\n[x]:6697", "AA"}, {"a\n[x]:6697", "BB"}} << "a\n[x]:6697"
        << "BB" << QByteArray("[settei]\r\na\t[x]:6697=BB\r\n");
    QTest::newRow("UTF-8 byte-order mark before the section is skipped")
        << QByteArray("\xEF\xBB\xBF[settei]\r\nSERVER=irc.example.net\r\n") << false << Writes{}
        << "SERVER"
        << "irc.example.net" << QByteArray("\xEF\xBB\xBF[settei]\r\nSERVER=irc.example.net\r\n");
    QTest::newRow("a write keeps the marked file's keys and drops the mark")
        << QByteArray("\xEF\xBB\xBF[settei]\r\nSERVER=irc.example.net\r\nNICK=a\r\n") << false
        << Writes{{"NICK", "b"}} << "SERVER"
        << "irc.example.net" << QByteArray("[settei]\r\nSERVER=irc.example.net\r\nNICK=b\r\n");
    // Inside the file the three bytes are part of the key, so this line does not hold a key named
    // NICK.
    QTest::newRow("the mark counts only at the very start")
        << QByteArray("[settei]\r\n\xEF\xBB\xBFNICK=taro\r\n") << false << Writes{} << "NICK"
        << "default" << QByteArray("[settei]\r\n\xEF\xBB\xBFNICK=taro\r\n");
    // The limit applies to reading alone; the file keeps all 300 characters.
    QTest::newRow("300 characters are stored whole and read back as 259")
        << NO_FILE << false << Writes{{"NICK", x300}} << "NICK" << x300.left(259)
        << "[settei]\r\nNICK=" + x300.toLatin1() + "\r\n";
    // 258 + 2 = 260 bytes is one over the limit, so the read stops at 258 instead of returning
    // half a character.
    QTest::newRow("double-byte character across the limit is dropped whole")
        << NO_FILE << false << Writes{{"NICK", x258 + "あい"}} << "NICK" << x258
        << "[settei]\r\nNICK=" + x258.toLatin1() + "\x82\xa0\x82\xa2\r\n";
    // 257 + 2 = 259 bytes just fits, so the first hiragana stays and the second goes.
    QTest::newRow("double-byte character ending at the limit is kept")
        << NO_FILE << false << Writes{{"NICK", x257 + "あい"}} << "NICK" << x257 + "あ"
        << "[settei]\r\nNICK=" + x257.toLatin1() + "\x82\xa0\x82\xa2\r\n";
    QTest::newRow("half-width katakana count one byte each")
        << NO_FILE << false << Writes{{"NICK", kana260}} << "NICK" << kana260.left(259)
        << "[settei]\r\nNICK=" + QByteArray(260, '\xb1') + "\r\n";
    QTest::newRow("new keys are appended in the order written")
        << NO_FILE << false << Writes{{"SERVER", "irc.example"}, {"PORT", "6667"}, {"NICK", "taro"},
                                      {"CHANNEL", "free"},       {"SAVE", "0"},    {"BETWEEN", "6"}}
        << "CHANNEL"
        << "free"
        << QByteArray("[settei]\r\nSERVER=irc.example\r\nPORT=6667\r\nNICK=taro\r\n"
                      "CHANNEL=free\r\nSAVE=0\r\nBETWEEN=6\r\n");
    // The key keeps its case, but the line is written anew: " PORT = 1" becomes "PORT=2" without
    // its blanks.
    QTest::newRow("existing key is replaced in place, keeping its spelling")
        << QByteArray("[settei]\r\nserver=a\r\n PORT = 1\r\nNICK=b\r\n") << false
        << Writes{{"SERVER", "c"}, {"PORT", "2"}} << "PORT"
        << "2" << QByteArray("[settei]\r\nserver=c\r\nPORT=2\r\nNICK=b\r\n");
    // The new key goes after the section's last key and before the blank line that parts it from
    // [last]. The bytes 80 and FF must come through unchanged, as must the NICK of the other
    // section.
    QTest::newRow("other sections, unknown keys and foreign bytes survive a write")
        << QByteArray("; mine\r\n[other]\r\nA=\x80\xff\r\n\r\n[Settei]\r\nFOO=bar\r\nNICK=old\r\n"
                      "\r\n[last]\r\nNICK=x\r\n")
        << false << Writes{{"NICK", "new"}, {"CHANNEL", "ch"}} << "CHANNEL"
        << "ch"
        << QByteArray("; mine\r\n[other]\r\nA=\x80\xff\r\n\r\n[Settei]\r\nFOO=bar\r\nNICK=new\r\n"
                      "CHANNEL=ch\r\n\r\n[last]\r\nNICK=x\r\n");
    // The last line has no line end, so one must be added before the new header. The write also
    // turns the LF already there into CR LF.
    QTest::newRow("missing section is added after the last line")
        << QByteArray("[other]\nA=1") << false << Writes{{"NICK", "n"}} << "NICK"
        << "n" << QByteArray("[other]\r\nA=1\r\n[settei]\r\nNICK=n\r\n");
    // Only the folder is locked, the file itself stays writable. The row therefore fails if a
    // write overwrites the file in place instead of needing a new entry in the folder.
    QTest::newRow("read-only folder: the write is lost, the file is untouched")
        << QByteArray("[settei]\r\nNICK=old\r\n") << true << Writes{{"NICK", "new"}} << "NICK"
        << "old" << QByteArray("[settei]\r\nNICK=old\r\n");
}

void TestIniFile::read_and_write()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, read_only_folder);
    QFETCH(Writes, writes);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(QByteArray, after);

    if (read_only_folder && geteuid() == 0)
        QSKIP("root writes into read-only folders");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settei.ini");
    if (!before.isNull())
        write_all(path, before);
    QFile folder(dir.path());
    const QFile::Permissions permissions = folder.permissions();
    // Execute permission stays, since without it the file inside could not be opened even for
    // reading.
    if (read_only_folder)
        QVERIFY(folder.setPermissions(QFile::ReadOwner | QFile::ExeOwner));

    const IniFile ini(dir.path());
    for (const Write& write : writes)
        ini.ini_write(write.key, write.value);
    const QString value = ini.ini_read(key, "default");
    // Restored before the comparisons: a failed QCOMPARE returns at once, and QTemporaryDir could
    // not delete the file from a locked folder.
    folder.setPermissions(permissions);

    QCOMPARE(value, expected);
    QCOMPARE(read_all(path), after);
}

// The writes alternate between the objects, so each write must start from what the file holds now.
// A copy kept from an earlier call would wipe out the other object's keys.
void TestIniFile::sections_of_one_file_are_kept_apart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const IniFile settings(dir.path());
    const IniFile trusted = settings.with_section("trusted");

    settings.ini_write("NICK", "a");
    trusted.ini_write("irc.example:6697", "AA:01");
    trusted.ini_write("NICK", "b");
    // Written last, yet expected above [trusted]: a new key joins its own section, not the end of
    // the file.
    settings.ini_write("TLS", "1");

    QCOMPARE(settings.ini_read("NICK", "default"), "a");
    QCOMPARE(trusted.ini_read("nick", "default"), "b");
    QCOMPARE(trusted.ini_read("IRC.example:6697", "default"), "AA:01");
    QCOMPARE(settings.ini_read("irc.example:6697", "default"), "default");
    QCOMPARE(read_all(dir.filePath("settei.ini")),
             QByteArray("[settei]\r\nNICK=a\r\nTLS=1\r\n[trusted]\r\nirc.example:6697=AA:01\r\n"
                        "NICK=b\r\n"));
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
