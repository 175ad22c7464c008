/*
 * Checks the code page 932 codec against tables of exact bytes. Text with an encoding must survive
 * both directions; a character without one must become "?", and bytes that form no character must
 * become U+FFFD. The last two cases run one way only, because neither replacement leads back to
 * what it stood for. Qt Test calls each test slot once per row of the slot with the same name plus
 * _data.
 */
#include "cp932.h"

#include <QTest>

class TestCp932 : public QObject
{
    Q_OBJECT

private slots:
    void round_trip_data();
    void round_trip();
    void missing_character_data();
    void missing_character();
    void invalid_bytes_data();
    void invalid_bytes();
};

void TestCp932::round_trip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII, backslash and tilde stay single bytes")
        << "Az09 !\\~" << QByteArray("Az09 !\\~");
    QTest::newRow("half-width katakana is one byte") << "ｱﾝ" << QByteArray("\xb1\xdd");
    QTest::newRow("hiragana and kanji are two bytes") << "あ漢" << QByteArray("\x82\xa0\x8a\xbf");
    // These are U+FF5E and U+FF0D. The look-alike wave dash U+301C is a different character and is
    // tested below as missing.
    QTest::newRow("full-width tilde and minus as Windows maps them")
        << "～－" << QByteArray("\x81\x60\x81\x7c");
    QTest::newRow("full-width not sign and broken bar") << "￢￤" << QByteArray("\x81\xca\xfa\x55");
    QTest::newRow("NEC special characters") << "①Ⅰ㈱" << QByteArray("\x87\x40\x87\x54\x87\x8a");
    // The code page holds these characters twice; encode must choose the codes starting with FA to
    // FC, not the duplicates starting with ED or EE.
    QTest::newRow("IBM extensions") << "ⅰ纊髙" << QByteArray("\xfa\x40\xfa\x5c\xfb\xfc");
    QTest::newRow("mixed text keeps its order") << "a1あｱ!" << QByteArray("a1\x82\xa0\xb1!");
}

void TestCp932::round_trip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(cp932::encode(text), bytes);
    QCOMPARE(cp932::decode(bytes), text);
}

void TestCp932::missing_character_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("euro sign") << "€" << QByteArray("?");
    QTest::newRow("emoji outside the BMP is one question mark") << "😀" << QByteArray("?");
    QTest::newRow("wave dash, which Windows does not map") << "〜" << QByteArray("?");
    QTest::newRow("missing characters between valid ones")
        << "aあ€😀bい" << QByteArray("a\x82\xa0??b\x82\xa2");
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + "a" << QByteArray("?a");
}

void TestCp932::missing_character()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(cp932::encode(text), bytes);
}

void TestCp932::invalid_bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QString bad(QChar::ReplacementCharacter);
    QTest::newRow("lead byte at the end") << QByteArray("ab\x82") << "ab" + bad;
    // The literal is split because a hex escape takes every hex digit that follows: "\x821x" would
    // read as \x821. The digit 1 cannot be a second byte, so only the lead byte is replaced and
    // "1x" stays.
    QTest::newRow("lead byte before ASCII") << QByteArray("\x82"
                                                          "1x")
                                            << bad + "1x";
    QTest::newRow("undefined single bytes") << QByteArray("\xfd\xfe\xff") << bad + bad + bad;
    // 40 is "@" on its own but also a valid second byte, so 85 40 is consumed as one pair and
    // gives one mark, with no "@" left over.
    QTest::newRow("unassigned double byte between valid text")
        << QByteArray("\x82\xa0\x85\x40\x82\xa2") << "あ" + bad + "い";
}

void TestCp932::invalid_bytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    QCOMPARE(cp932::decode(bytes), expected);
}

QTEST_APPLESS_MAIN(TestCp932)
#include "test_cp932.moc"
