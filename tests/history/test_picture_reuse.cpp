/*
 * Checks how a stored picture is cut back into payloads for sending again. The tables build stored
 * strings from pieces of chosen lengths and name, for each expected payload, the pieces it joins.
 * The last test files the payloads again and compares the replayed pixels with those of the
 * original.
 */
#include "image_surface.h"
#include "picture_reuse.h"
#include "replay.h"

#include <QTest>

using history::regroup_picture;

namespace {

// Piece i of a test picture: a stroke header and points, length characters in all, its points
// made from i so that every piece is recognisable.
QString piece(int i, int length)
{
    // The header is 7 characters and each further value adds two hex digits, as the sum stays
    // between 10 and 109. For i = 0 the first is 7 * 7 % 100 + 10 = 59, or 3B. An even length is
    // overshot by one and cut at the end.
    QString text = QString::asprintf("_12%02X20", 16 + i);
    while (text.size() < length)
        text += QString::asprintf("%02X", unsigned(text.size() * 7 + i * 13) % 100 + 10);
    return text.left(length);
}

// The stored string of pieces with these lengths, each closed by a separator.
QString stored(const QList<int>& lengths)
{
    QString text;
    for (int i = 0; i < lengths.size(); ++i)
        text += piece(i, lengths[i]) + u'|';
    return text;
}

} // namespace

class TestPictureReuse : public QObject
{
    Q_OBJECT

private slots:
    void packs_whole_pieces_data();
    void packs_whole_pieces();
    void blank_text_goes_nowhere_data();
    void blank_text_goes_nowhere();
    void refiled_payloads_replay_to_same_pixels();
};

void TestPictureReuse::packs_whole_pieces_data()
{
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<int>("budget");
    // Each payload as the indices of the pieces it joins, e.g. "0+1".
    QTest::addColumn<QStringList>("expected");

    using L = QList<int>;
    QTest::newRow("one piece") << L{7} << 410 << QStringList{"0"};
    // 7 + 150 + 100 + 142 = 399, the largest sum still under 400.
    QTest::newRow("pieces under 400 in all make one payload")
        << L{7, 150, 100, 142} << 410 << QStringList{"0+1+2+3"};
    QTest::newRow("reaching exactly 400 starts a new payload")
        << L{200, 200} << 410 << QStringList{"0", "1"};
    // A third 150 would make 450, so it opens the next payload, where 150 + 150 + 7 = 307 fits.
    QTest::newRow("packed greedily in order")
        << L{150, 150, 150, 150, 7} << 410 << QStringList{"0+1", "2+3+4"};
    QTest::newRow("a piece of 400 or more goes alone")
        << L{11, 403, 7, 7} << 410 << QStringList{"0", "1", "2+3"};
    // 450 is over the budget as well, but a piece is never split to fit.
    QTest::newRow("long first piece") << L{450, 7} << 410 << QStringList{"0", "1"};
    QTest::newRow("two long pieces") << L{400, 401} << 410 << QStringList{"0", "1"};
    QTest::newRow("a tight budget: filled exactly")
        << L{150, 150, 7} << 300 << QStringList{"0+1", "2"};
    QTest::newRow("a tight budget: one more is too many")
        << L{150, 151} << 300 << QStringList{"0", "1"};
}

void TestPictureReuse::packs_whole_pieces()
{
    QFETCH(QList<int>, lengths);
    QFETCH(int, budget);
    QFETCH(QStringList, expected);

    QStringList expected_payloads;
    for (const QString& group : expected) {
        // Joined pieces carry no separator between them; the underscore that opens each piece is
        // enough.
        QString payload;
        for (const QString& index : group.split(u'+'))
            payload += piece(index.toInt(), lengths[index.toInt()]);
        expected_payloads.append(payload);
    }
    QCOMPARE(regroup_picture(stored(lengths), budget), expected_payloads);
}

void TestPictureReuse::blank_text_goes_nowhere_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty string") << QString() << QStringList{};
    QTest::newRow("separators only") << QStringLiteral("|||") << QStringList{};
    QTest::newRow("blanks only") << QStringLiteral("   |  |") << QStringList{};
    // A piece of 400 goes alone, so blanks kept before it would turn into a payload of their own.
    QTest::newRow("blanks before a long piece are dropped")
        << QStringLiteral("  |") + piece(0, 400) + u'|' << QStringList{piece(0, 400)};
}

void TestPictureReuse::blank_text_goes_nowhere()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, expected);

    QCOMPARE(regroup_picture(stored, 410), expected);
}

void TestPictureReuse::refiled_payloads_replay_to_same_pixels()
{
    ModMain state;
    startup(state, [] {});
    // Whole strokes (7 + 4n characters) cut into chunks, with text stamps in between.
    const QString text = QStringLiteral("_300010004182A0|_C010500041|");
    const QString original = stored({403, 259, 7}) + text + stored({119, 399, 403});

    QString refiled;
    const QStringList payloads = regroup_picture(original, 410);
    // A single payload would leave the cutting untested.
    QVERIFY(payloads.size() > 1);
    for (const QString& payload : payloads) {
        // From 400 characters on, a payload must be one lone piece: its last underscore is then
        // also its first character.
        QVERIFY(payload.size() < 400 || payload.lastIndexOf(u'_') == 0);
        refiled += payload + u'|';
    }

    ImageSurface expected;
    ImageSurface actual;
    draw(expected, original, state.pen_colors);
    draw(actual, refiled, state.pen_colors);
    QCOMPARE(actual.image(), expected.image());
}

QTEST_MAIN(TestPictureReuse)
#include "test_picture_reuse.moc"
