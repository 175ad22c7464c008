/*
 * Pins down the text form of a picture, from single hex fields up to the full PRIVMSG line. The
 * data tables cover number rounding and character encoding, and the worked example joins the
 * pieces into the string that the surface's own worked example replays. A change of format must
 * therefore keep both sides in step.
 */
#include "picture_string.h"

#include <QTest>

using namespace picture;
using namespace Qt::StringLiterals;

class TestPictureString : public QObject
{
    Q_OBJECT

private slots:
    void coordinate_field_data();
    void coordinate_field();
    void hex_digits_data();
    void hex_digits();
    void character_groups_data();
    void character_groups();
    void worked_example();
    void privmsg_framing_data();
    void privmsg_framing();
};

void TestPictureString::coordinate_field_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one digit gets a leading zero") << 5.0f << "05";
    QTest::newRow("two digits") << 200.0f << "C8";
    QTest::newRow("largest coordinate") << 255.0f << "FF";
    QTest::newRow("zero") << 0.0f << "00";
    // Halves go to the even neighbour, so 0.5 gives 0, 1.5 and 2.5 both give 2, and 254.5 gives
    // 254 = FE. These values are exact in a float, so the rows really test ties.
    QTest::newRow("half to even below") << 0.5f << "00";
    QTest::newRow("half to even above") << 1.5f << "02";
    QTest::newRow("half to even, not up") << 2.5f << "02";
    QTest::newRow("just above half rounds up") << 2.5001f << "03";
    QTest::newRow("just below half rounds down") << 3.4999f << "03";
    QTest::newRow("half near the right edge") << 254.5f << "FE";
    // A field is always two digits here, so higher ones are dropped: 256 = 100 hex gives 00 and
    // 300 = 12C hex gives 2C.
    QTest::newRow("above 255 keeps the low digits") << 256.0f << "00";
    QTest::newRow("above 255, three digits cut") << 300.0f << "2C";
}

void TestPictureString::coordinate_field()
{
    QFETCH(float, value);
    QFETCH(QString, expected);
    QCOMPARE(field(value), expected);
}

void TestPictureString::hex_digits_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero is one digit") << 0 << "0";
    QTest::newRow("palette C, upper case") << 12 << "C";
    // Unlike field, hex neither pads nor cuts: 5 would be one digit here but 05 there.
    QTest::newRow("no leading zeros") << 0x82A0 << "82A0";
}

void TestPictureString::hex_digits()
{
    QFETCH(int, value);
    QFETCH(QString, expected);
    QCOMPARE(hex(value), expected);
}

void TestPictureString::character_groups_data()
{
    // Each character becomes four digits: a single byte is padded with 00, a double-byte one gives
    // its lead and trail bytes. "Aｱあ" is thus 0041, 00B1, 82A0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ASCII letter") << u"A"_s << u"0041"_s;
    QTest::newRow("half-width katakana is one byte") << u"ｱ"_s << u"00B1"_s;
    QTest::newRow("hiragana is lead and trail") << u"あ"_s << u"82A0"_s;
    QTest::newRow("kanji with a lead byte of E0 or more") << u"熙"_s << u"EAA4"_s;
    QTest::newRow("trail byte in the ASCII range") << u"ソ"_s << u"835C"_s;
    QTest::newRow("mixed text") << u"Aｱあ"_s << u"004100B182A0"_s;
    // The emoji takes two UTF-16 units but must give one group, 003F, the code of a question mark.
    QTest::newRow("character outside code page 932") << u"😀"_s << u"003F"_s;
    QTest::newRow("empty text") << QString() << QString();
}

void TestPictureString::character_groups()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(picture::character_groups(text), expected);
}

// Black 2-pixel stroke (16,32) -> (18,33) -> (20,40), then red "Aあ" at (0,16).
void TestPictureString::worked_example()
{
    // The header gives _, 1, 2, 10, 20; the points add 1221 and 1428. Coordinates are hex, so 16
    // is written as 10.
    const QString stroke = stroke_header(1, 2, 16, 32) + point_group(18, 33) + point_group(20, 40);
    QCOMPARE(stroke, "_12102012211428");
    const QString text = text_segment(3, 0, 16, QStringLiteral("Aあ"));
    QCOMPARE(text, "_300010004182A0");
    // Segments are joined with nothing between them; the underscore that opens each one marks the
    // boundary.
    QCOMPARE(stroke + text, "_12102012211428_300010004182A0");
}

void TestPictureString::privmsg_framing_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chunk") << "_12102012211428_300010004182A0"
                           << "PRIVMSG #tekuri_abc :_12102012211428_300010004182A0\r\n";
    // Markers are framed just like picture data: the payload follows the space and colon
    // unchanged, and CR LF ends the line.
    QTest::newRow("end marker") << END_MARKER << "PRIVMSG #tekuri_abc :!DRAW\r\n";
    QTest::newRow("erase marker") << ERASE_MARKER << "PRIVMSG #tekuri_abc :!CLS\r\n";
}

void TestPictureString::privmsg_framing()
{
    QFETCH(QString, payload);
    QFETCH(QString, expected);
    QCOMPARE(privmsg_line(QStringLiteral("#tekuri_abc"), payload), expected);
}

QTEST_APPLESS_MAIN(TestPictureString)
#include "test_picture_string.moc"
