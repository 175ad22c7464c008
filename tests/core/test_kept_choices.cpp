/*
 * Checks how optional choices (three numbers and two window places) pass through the settings
 * file. The reading table feeds raw lines to read_kept_choices and expects each unusable value to
 * come back as an empty optional, without harm to the others. The writing tests compare the whole
 * file, so that foreign keys, key order and choices not held are covered as well.
 */
#include "kept_choices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Place = std::optional<QPoint>;
using Number = std::optional<int>;

const Number NONE;
const Place NO_PLACE;

// Puts the lines under [settei] after a key that is no choice; they stay in that section until one
// of them opens another.
QByteArray settings_file(const QByteArray& lines)
{
    return "[settei]\r\nSERVER=irc.test\r\n" + lines;
}

// A settings file in a temporary folder of its own. No file exists until write() or the code under
// test makes one.
struct Folder
{
    QTemporaryDir dir;
    // Must stay below dir: members are built in order of declaration, and this one needs the
    // folder's path.
    IniFile settings{dir.path()};

    void write(const QByteArray& bytes) const
    {
        QFile file(settings.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read() const
    {
        QFile file(settings.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

// Table columns and QTEST need both optional types known to Qt's metatype system.
Q_DECLARE_METATYPE(Number)
Q_DECLARE_METATYPE(Place)

class TestKeptChoices : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void no_file_holds_no_choice();
    void written_choices_read_back();
    void only_choices_held_are_written();
};

void TestKeptChoices::read_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<Number>("views");
    QTest::addColumn<Number>("color");
    QTest::addColumn<Number>("width");
    QTest::addColumn<Place>("sock");
    QTest::addColumn<Place>("main");

    // The highest numbers accepted: 5, 12 and 2. A negative coordinate is a valid place, as on a
    // screen left of the main one.
    QTest::newRow("all kept") << QByteArray("VIEWS=5\r\nCOLOR=12\r\nWIDTH=2\r\nSOCK_X=10\r\n"
                                            "SOCK_Y=20\r\nMAIN_X=-1280\r\nMAIN_Y=0\r\n")
                              << Number(5) << Number(12) << Number(2) << Place(QPoint(10, 20))
                              << Place(QPoint(-1280, 0));
    // The lowest numbers accepted. A 0 here is a choice made and must not read as none.
    QTest::newRow("lowest") << QByteArray("VIEWS=1\r\nCOLOR=0\r\nWIDTH=0\r\n") << Number(1)
                            << Number(0) << Number(0) << NO_PLACE << NO_PLACE;
    QTest::newRow("keys without case, blanks around")
        << QByteArray("views = 2\r\ncolor= 7\r\nWidth =1\r\n") << Number(2) << Number(7)
        << Number(1) << NO_PLACE << NO_PLACE;
    // Each number is one above its highest. SOCK_Y=0 is good by itself, but a place with one bad
    // coordinate is dropped whole.
    QTest::newRow("above the range")
        << QByteArray("VIEWS=6\r\nCOLOR=13\r\nWIDTH=3\r\nSOCK_X=1000000\r\nSOCK_Y=0\r\n") << NONE
        << NONE << NONE << NO_PLACE << NO_PLACE;
    QTest::newRow("below the range") << QByteArray("VIEWS=0\r\nCOLOR=-1\r\nWIDTH=-1\r\n") << NONE
                                     << NONE << NONE << NO_PLACE << NO_PLACE;
    // Only plain decimal digits with an optional minus count: 3x, 1.0, +5 and 0x10 are all
    // refused, even where a looser parser would find a number.
    QTest::newRow("garbage")
        << QByteArray("VIEWS=three\r\nCOLOR=3x\r\nWIDTH=1.0\r\nSOCK_X=+5\r\nSOCK_Y=5\r\n"
                      "MAIN_X=0x10\r\nMAIN_Y=7\r\n")
        << NONE << NONE << NONE << NO_PLACE << NO_PLACE;
    QTest::newRow("empty values") << QByteArray("VIEWS=\r\nCOLOR=\r\nWIDTH=\r\nMAIN_X=\r\n") << NONE
                                  << NONE << NONE << NO_PLACE << NO_PLACE;
    // One coordinate alone makes no place; the missing one is not taken as 0.
    QTest::newRow("half a place") << QByteArray("SOCK_X=100\r\nMAIN_Y=100\r\n") << NONE << NONE
                                  << NONE << NO_PLACE << NO_PLACE;
    QTest::newRow("one good among bad") << QByteArray("VIEWS=4\r\nCOLOR=red\r\nWIDTH=9\r\n")
                                        << Number(4) << NONE << NONE << NO_PLACE << NO_PLACE;
    // The values are all in range, so only their section keeps them from being read.
    QTest::newRow("in another section")
        << QByteArray("[trusted]\r\nVIEWS=4\r\nMAIN_X=1\r\nMAIN_Y=2\r\n") << NONE << NONE << NONE
        << NO_PLACE << NO_PLACE;
}

void TestKeptChoices::read()
{
    QFETCH(QByteArray, lines);
    Folder folder;
    folder.write(settings_file(lines));
    const KeptChoices kept = read_kept_choices(folder.settings);
    // QTEST compares with the named column of the current row; the member's type must be exactly
    // the column's type.
    QTEST(kept.views, "views");
    QTEST(kept.color, "color");
    QTEST(kept.width, "width");
    QTEST(kept.sock_place, "sock");
    QTEST(kept.main_place, "main");
}

void TestKeptChoices::no_file_holds_no_choice()
{
    Folder folder;
    const KeptChoices kept = read_kept_choices(folder.settings);
    QVERIFY(!kept.views && !kept.color && !kept.width && !kept.sock_place && !kept.main_place);
    // Reading must not leave a file behind.
    QVERIFY(!QFile::exists(folder.settings.path()));
}

void TestKeptChoices::written_choices_read_back()
{
    Folder folder;
    folder.write(settings_file("VIEWS=1\r\nPORT=6697\r\n"));
    write_kept_choices(folder.settings, {4, 0, 2, QPoint(-300, 12), QPoint(1900, -5)});
    // VIEWS is replaced where it stood and PORT is left alone; the missing keys follow in a fixed
    // order, each X before its Y. COLOR=0 must be written, since an optional holding 0 is not
    // empty.
    QCOMPARE(folder.read(), settings_file("VIEWS=4\r\nPORT=6697\r\nCOLOR=0\r\nWIDTH=2\r\n"
                                          "SOCK_X=-300\r\nSOCK_Y=12\r\nMAIN_X=1900\r\n"
                                          "MAIN_Y=-5\r\n"));
    const KeptChoices kept = read_kept_choices(folder.settings);
    QCOMPARE(kept.views, Number(4));
    QCOMPARE(kept.color, Number(0));
    QCOMPARE(kept.width, Number(2));
    QCOMPARE(kept.sock_place, Place(QPoint(-300, 12)));
    QCOMPARE(kept.main_place, Place(QPoint(1900, -5)));
}

// A run that never showed the drawing window leaves its choices as the last run kept them.
void TestKeptChoices::only_choices_held_are_written()
{
    Folder folder;
    const QByteArray before = settings_file("VIEWS=2\r\nCOLOR=5\r\nMAIN_X=1\r\nMAIN_Y=2\r\n");
    folder.write(before);
    // Nothing is held, so the file must stay the same to the byte.
    write_kept_choices(folder.settings, {});
    QCOMPARE(folder.read(), before);
    // An empty optional means "leave as it is", not "erase": MAIN_X and MAIN_Y stay although no
    // main place is given.
    write_kept_choices(folder.settings, {NONE, NONE, NONE, QPoint(7, 8), NO_PLACE});
    QCOMPARE(folder.read(), before + "SOCK_X=7\r\nSOCK_Y=8\r\n");
}

QTEST_GUILESS_MAIN(TestKeptChoices)
#include "test_kept_choices.moc"
