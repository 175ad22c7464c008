/*
 * Checks draw(), which turns a picture string into drawing operations on a surface, against the
 * operations expected. Each row gives draw() a fresh RecordingSurface and the palette that
 * startup() fills in, then compares what the surface recorded. One test holds short hand-written
 * strings with their operations, including those that must end in a ReplayError. The other replays
 * picture files from a data directory and compares the log with a stored one.
 */
#include "recording_surface.h"
#include "replay.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Takes the colours from the program's own startup(), so a changed pen colour shows up as failed
// rows.
Palette palette()
{
    ModMain state;
    startup(state, [] {});
    return state.pen_colors;
}

// An unreadable file and an empty one both come back as an empty string; callers have to check for
// that where it matters.
QString read_text(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Qt Test pairs each test with its table by the _data suffix and runs it once per row.
class TestReplay : public QObject
{
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
    void golden_data();
    void golden();
};

// After _ come a colour digit, a width digit and the first point, then one point per four digits,
// all in hex. _1210201221 is pen 1, width 2, from 10 20 = 16,32 to 12 21 = 18,33. Width 0 makes
// the segment a text: _300010 is a red text at 0,16, followed by four digits per character.
void TestReplay::replay_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("fails");

    QTest::newRow("empty string only clears") << "" << QStringList{"clear"} << false;
    QTest::newRow("worked example")
        << "_12102012211428_300010004182A0|"
        << QStringList{"clear", "plot 16,32 c=000000 w=2", "line 16,32-18,33 c=000000 w=2",
                       "line 18,33-20,40 c=000000 w=2", "print \"Aあ\" at 0,16 c=FF0000"}
        << false;
    QTest::newRow("stroke cut between chunks goes on from the repeated point")
        << "_1210201221|_1212211428|"
        << QStringList{"clear", "plot 16,32 c=000000 w=2", "line 16,32-18,33 c=000000 w=2",
                       "plot 18,33 c=000000 w=2", "line 18,33-20,40 c=000000 w=2"}
        << false;
    QTest::newRow("separate dots are not joined")
        << "_121020|_121428|"
        << QStringList{"clear", "plot 16,32 c=000000 w=2", "plot 20,40 c=000000 w=2"} << false;
    QTest::newRow("stroke header without its point plots at 0,0")
        << "_121020_42" << QStringList{"clear", "plot 16,32 c=000000 w=2", "plot 0,0 c=00C000 w=2"}
        << false;
    // Digits missing after the mark read as 0. Colour 0 is white and width 0 means text, and with
    // no characters there is nothing to print.
    QTest::newRow("lone segment mark is a white text header at 0,0")
        << "_" << QStringList{"clear"} << false;
    QTest::newRow("text header without its point prints nothing")
        << "_121020_30" << QStringList{"clear", "plot 16,32 c=000000 w=2"} << false;
    QTest::newRow("text header last prints nothing")
        << "_3000100041_300020" << QStringList{"clear", "print \"A\" at 0,16 c=FF0000"} << false;
    QTest::newRow("groups before the first header are white lines from 0,0")
        << "10201221_191020"
        << QStringList{"clear", "line 0,0-16,32 c=FFFFFF w=1", "line 16,32-18,33 c=FFFFFF w=1",
                       "plot 16,32 c=000000 w=9"}
        << false;
    QTest::newRow("lower-case digits decode like upper-case")
        << "_c4a0b1c0d2_30001082a0"
        << QStringList{"clear", "plot 160,177 c=9932CC w=4", "line 160,177-192,210 c=9932CC w=4",
                       "print \"あ\" at 0,16 c=FF0000"}
        << false;
    // x gives colour 0 and 1 gives width 1; 1g is 1 and 2h is 2. z9 ends at its first character,
    // so the 9 is not used and the last point is 0,0.
    QTest::newRow("non-hex characters end a field, no digit gives 0")
        << "_x11g2h|z9zz"
        << QStringList{"clear", "plot 1,2 c=FFFFFF w=1", "line 1,2-0,0 c=FFFFFF w=1"} << false;
    QTest::newRow("a group cut off by the end keeps the digits it has")
        << "_1210201A3"
        << QStringList{"clear", "plot 16,32 c=000000 w=2", "line 16,32-26,3 c=000000 w=2"} << false;
    QTest::newRow("width digit F and coordinates past the canvas")
        << "_1FFFFF" << QStringList{"clear", "plot 255,255 c=000000 w=15"} << false;
    // The separator counts only where a group may start. The point after 16,32 takes the four
    // characters 12|_ and becomes 18,0; then 1214 gives 18,20, 28|_ gives 40,0, 1310 gives 19,16
    // and the final 20 gives 32,0. Both later headers are thus read as points.
    QTest::newRow("chunk cut short reads out of step until a boundary")
        << "_12102012|_121428|_131020"
        << QStringList{"clear",
                       "plot 16,32 c=000000 w=2",
                       "line 16,32-18,0 c=000000 w=2",
                       "line 18,0-18,20 c=000000 w=2",
                       "line 18,20-40,0 c=000000 w=2",
                       "line 40,0-19,16 c=000000 w=2",
                       "line 19,16-32,0 c=000000 w=2"}
        << false;
    QTest::newRow("text is printed at the next header, not at the separator")
        << "_3000100041|_121020"
        << QStringList{"clear", "print \"A\" at 0,16 c=FF0000", "plot 16,32 c=000000 w=2"} << false;
    QTest::newRow("each text is printed at its own position")
        << "_300010004182A0_1000200042"
        << QStringList{"clear", "print \"Aあ\" at 0,16 c=FF0000", "print \"B\" at 0,32 c=000000"}
        << false;
    QTest::newRow("half-width katakana, codes outside the code page as decoded")
        << "_300010004100B1FFFF0081"
        << QStringList{"clear", "print \"Aｱ\uFFFD\uFFFD\uFFFD\" at 0,16 c=FF0000"} << false;
    // The mark before D ends the text, so A is printed before the bad colour is met. The valid
    // stroke after it is not drawn.
    QTest::newRow("colour D fails after earlier segments drew")
        << "_121020|_3000100041_D21020_121428"
        << QStringList{"clear", "plot 16,32 c=000000 w=2", "print \"A\" at 0,16 c=FF0000"} << true;
    QTest::newRow("lower-case colour e in a text header fails")
        << "_121020_e00010" << QStringList{"clear", "plot 16,32 c=000000 w=2"} << true;
    QTest::newRow("colour F header without its point fails")
        << "_F" << QStringList{"clear"} << true;
}

void TestReplay::replay()
{
    QFETCH(QString, data);
    QFETCH(QStringList, expected);
    QFETCH(bool, fails);

    RecordingSurface surface;
    bool failed = false;
    // draw() can throw after it has drawn something, so the error is caught here and the
    // operations recorded up to it are still compared.
    try {
        draw(surface, data, palette());
    } catch (const ReplayError&) {
        failed = true;
    }
    QCOMPARE(surface.ops(), expected);
    QCOMPARE(failed, fails);
}

// Golden pictures: <name>.pic holds a picture string, <name>.ops its replay.
// TEKURI_REGENERATE_GOLDEN=1 rewrites the .ops files from the current replay.
void TestReplay::golden_data()
{
    QTest::addColumn<QString>("base");
    const QDir dir(QStringLiteral(TEKURI_PICTURE_DATA_DIR));
    const QStringList pictures = dir.entryList({QStringLiteral("*.pic")}, QDir::Files);
    // A wrong or empty data directory fails here instead of leaving golden() without pictures.
    QVERIFY(!pictures.isEmpty());
    for (const QString& name : pictures)
        QTest::newRow(qPrintable(name)) << dir.filePath(name.chopped(4));
}

void TestReplay::golden()
{
    QFETCH(QString, base);
    QString data = read_text(base + QStringLiteral(".pic"));
    while (data.endsWith(u'\n') || data.endsWith(u'\r'))
        data.chop(1);
    // An empty string is a valid picture that only clears, so a missing or empty .pic has to be
    // stopped before its replay is compared or written out.
    QVERIFY(!data.isEmpty());

    RecordingSurface surface;
    draw(surface, data, palette());

    const QString ops_path = base + QStringLiteral(".ops");
    // Only the value 1 rewrites, and then nothing is compared. An unset variable reads as 0.
    if (qEnvironmentVariableIntValue("TEKURI_REGENERATE_GOLDEN") == 1) {
        QFile out(ops_path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(surface.log().toUtf8());
        qInfo("rewrote %s", qPrintable(ops_path));
        return;
    }
    QCOMPARE(surface.log(), read_text(ops_path));
}

QTEST_APPLESS_MAIN(TestReplay)
#include "test_replay.moc"
