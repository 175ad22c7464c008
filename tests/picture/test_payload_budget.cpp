/*
 * Checks the arithmetic that decides when buffered picture data has to be sent and how stored data
 * is cut into payloads. The first table feeds buffer length, added length and budget through
 * sends_first(), which turns three different rules into one yes or no, with rows in pairs on
 * either side of each limit. The second table hands whole stretches of picture text to
 * split_stretches() at the smallest budget and compares the resulting payloads character by
 * character.
 */
#include "payload_budget.h"

#include <QTest>

using picture::MAX_PAYLOAD;
using picture::MIN_PAYLOAD;

namespace {

// The three places a buffer may be cut: before a stroke header, before a text stamp or stored
// chunk, before a move adds its point.
enum class Cut
{
    StrokeHeader,
    Chunk,
    Move,
};

// An underscore, one digit for colour, one for width and the four digits of the first point, as in
// _12 followed by point(0).
constexpr int HEADER = 7;
constexpr int STAMP = 100;
// Two hexadecimal digits for each of x and y.
constexpr int POINT = 4;

// Point k of a test stroke, unlike its neighbours.
QString point(int k)
{
    // point(10) is 0A0B. Two digits per number hold only up to 255, so k must stay below 255 for a
    // point to keep its four characters.
    return QString::asprintf("%02X%02X", k, k + 1);
}

// Points from .. to of a test stroke.
QString points(int from, int to)
{
    QString text;
    // Both ends are included: points(1, 25) is 25 points or 100 characters, and a from above to
    // gives an empty string.
    for (int k = from; k <= to; ++k)
        text += point(k);
    return text;
}

// True when the buffer has to go out before the segment is added. may_join() answers the opposite
// question and is negated, while move_cuts() already answers this one and takes no segment length,
// so segment has no effect for a move.
bool sends_first(Cut cut, int buffer, int segment, int budget)
{
    switch (cut) {
    case Cut::StrokeHeader:
        return !picture::may_join(picture::Whole::StrokeHeader, buffer, segment, budget);
    case Cut::Chunk:
        return !picture::may_join(picture::Whole::Chunk, buffer, segment, budget);
    case Cut::Move:
        return picture::move_cuts(buffer, budget);
    }
    // The switch returns for each enumerator; this gives the function a value on the remaining
    // path.
    return false;
}

} // namespace

// Test data columns store and fetch their values through Qt's meta-type system, and this
// declaration has to stand outside any namespace.
Q_DECLARE_METATYPE(Cut)

class TestPayloadBudget : public QObject
{
    Q_OBJECT

private slots:
    void buffer_sent_first_data();
    void buffer_sent_first();
    void stored_stretches_cut_data();
    void stored_stretches_cut();
};

void TestPayloadBudget::buffer_sent_first_data()
{
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<int>("buffer");
    // Characters the segment adds; a move always adds one POINT, which the rule takes for granted.
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("budget");
    QTest::addColumn<bool>("expected");

    const auto row = [](const char* name, Cut cut, int buffer, int segment, int budget,
                        bool expected) {
        QTest::newRow(name) << cut << buffer << segment << budget << expected;
    };
    const Cut H = Cut::StrokeHeader;
    const Cut C = Cut::Chunk;
    const Cut M = Cut::Move;

    // A stroke header joins while the payload stays within the budget, past 399 too.
    row("header: empty buffer takes it", H, 0, HEADER, MIN_PAYLOAD, false);
    row("header: min budget, exactly at it", H, MIN_PAYLOAD - HEADER, HEADER, MIN_PAYLOAD, false);
    row("header: min budget, one past", H, MIN_PAYLOAD - HEADER + 1, HEADER, MIN_PAYLOAD, true);
    row("header: 399, exactly at it", H, 392, HEADER, 399, false);
    row("header: 399, one past", H, 393, HEADER, 399, true);
    // 393 + 7 = 400 is allowed here, whereas a chunk that would bring the payload to 400 is
    // refused under the same budget.
    row("header: 400, exactly at it", H, 393, HEADER, 400, false);
    row("header: 400, one past", H, 394, HEADER, 400, true);
    row("header: 401, exactly at it", H, 394, HEADER, 401, false);
    row("header: 401, one past", H, 395, HEADER, 401, true);
    row("header: max budget, exactly at it", H, MAX_PAYLOAD - HEADER, HEADER, MAX_PAYLOAD, false);
    row("header: max budget, one past", H, MAX_PAYLOAD - HEADER + 1, HEADER, MAX_PAYLOAD, true);

    // A text stamp or stored chunk joins while the payload stays within the budget and 399.
    row("chunk: empty buffer takes one longer than any payload", C, 0, 450, MAX_PAYLOAD, false);
    row("chunk: min budget, exactly at it", C, MIN_PAYLOAD - STAMP, STAMP, MIN_PAYLOAD, false);
    row("chunk: min budget, one past", C, MIN_PAYLOAD - STAMP + 1, STAMP, MIN_PAYLOAD, true);
    row("chunk: 399, exactly at it", C, 299, STAMP, 399, false);
    row("chunk: 399, one past", C, 300, STAMP, 399, true);
    row("chunk: 400 still stops at 399", C, 299, STAMP, 400, false);
    // 300 + 100 = 400 is within the budget but over the fixed limit of 399, so the buffer goes
    // first.
    row("chunk: 400, reaching 400 is one past", C, 300, STAMP, 400, true);
    row("chunk: 401 still stops at 399", C, 299, STAMP, 401, false);
    row("chunk: 401, reaching 400 is one past", C, 300, STAMP, 401, true);
    row("chunk: max budget still stops at 399", C, 299, STAMP, MAX_PAYLOAD, false);
    row("chunk: max budget, reaching 400 is one past", C, 300, STAMP, MAX_PAYLOAD, true);

    // A move cuts where its point could pass the budget, and never later than at 400.
    row("move: empty buffer never cuts", M, 0, POINT, MIN_PAYLOAD, false);
    row("move: min budget, point ends at it", M, MIN_PAYLOAD - POINT, POINT, MIN_PAYLOAD, false);
    row("move: min budget, point would pass it", M, MIN_PAYLOAD - POINT + 1, POINT, MIN_PAYLOAD,
        true);
    row("move: 399, point ends at it", M, 395, POINT, 399, false);
    row("move: 399, point would pass it", M, 396, POINT, 399, true);
    row("move: 400, point ends at it", M, 396, POINT, 400, false);
    row("move: 400, point would pass it", M, 397, POINT, 400, true);
    row("move: 401, point ends at it", M, 397, POINT, 401, false);
    row("move: 401, point would pass it", M, 398, POINT, 401, true);
    row("move: max budget, below 400", M, 399, POINT, MAX_PAYLOAD, false);
    // 400 + 4 = 404 would still be within the budget; the cut comes from the buffer having reached
    // 400. One character less, in the row above, is left to grow to 403.
    row("move: max budget, cut at 400 with room left", M, 400, POINT, MAX_PAYLOAD, true);
}

void TestPayloadBudget::buffer_sent_first()
{
    QFETCH(Cut, cut);
    QFETCH(int, buffer);
    QFETCH(int, segment);
    QFETCH(int, budget);
    QFETCH(bool, expected);

    QCOMPARE(sends_first(cut, buffer, segment, budget), expected);
}

// At the least budget, where every payload holds a header and 25 points or characters.
void TestPayloadBudget::stored_stretches_cut_data()
{
    QTest::addColumn<QString>("carried");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("resumes");
    QTest::addColumn<QStringList>("expected");

    const QString head = "_12" + point(0);
    const QString stamp_head = QStringLiteral("_300A0B");
    const QString character = QStringLiteral("82A0");
    using S = QStringList;

    // The header and 25 points fill 7 + 100 = 107 characters. The next payload repeats pen and
    // point 25, so that the line from 25 to 26 is not lost.
    QTest::newRow("a stroke past the budget goes on from its last point")
        << QString() << S{head + points(1, 30)} << S{head}
        << S{head + points(1, 25), "_12" + point(25) + points(26, 30)};
    // Each stroke takes 7 + 13 * 4 = 59 characters. The two together, 118, are too long for one
    // payload, but the second is not cut because it fits in a payload of its own.
    QTest::newRow("a stretch that fits alone moves to the next payload whole")
        << QString() << S{head + points(1, 13), "_13" + point(0) + points(1, 13)} << S{head, ""}
        << S{head + points(1, 13), "_13" + point(0) + points(1, 13)};
    // The two carried characters and 26 points make 106, and a 27th point would make 110. The
    // repeated header is complete although the first payload started with a part of one.
    QTest::newRow("the characters the step before read come first")
        << QStringLiteral("_1") << S{points(1, 30)} << S{head}
        << S{"_1" + points(1, 26), "_12" + point(26) + points(27, 30)};
    QTest::newRow("a point cut short past a full payload goes on behind a repeated header")
        << QString() << S{head + points(1, 25) + "12"} << S{head}
        << S{head + points(1, 25), "_12" + point(25) + "12"};
    // 7 + 25 * 4 = 107, so the last five characters are dropped; unlike a stroke, the stamp has no
    // second payload.
    QTest::newRow("a stamp past the budget keeps the characters that fit")
        << QString() << S{stamp_head + character.repeated(30)} << S{""}
        << S{stamp_head + character.repeated(25)};
    // The two trailing digits stay and a whole character gives way to them: 7 + 24 * 4 + 2 = 105,
    // where 25 characters would have made 109.
    QTest::newRow("a stamp cut short at the end keeps its short step")
        << QString() << S{stamp_head + character.repeated(30) + "82"} << S{""}
        << S{stamp_head + character.repeated(24) + "82"};
    // Three carried characters leave room for 26 whole ones, 3 + 104 = 107.
    QTest::newRow("a stamp read on into keeps what fits after the carried characters")
        << QStringLiteral("_30") << S{character.repeated(40)} << S{""}
        << S{"_30" + character.repeated(26)};
}

void TestPayloadBudget::stored_stretches_cut()
{
    QFETCH(QString, carried);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, resumes);
    QFETCH(QStringList, expected);

    QList<picture::Stretch> stretches;
    // Texts and resumes are paired by index, so a row needs a resume for each text.
    for (qsizetype i = 0; i < texts.size(); ++i)
        stretches.append({texts.at(i), resumes.at(i)});
    QCOMPARE(picture::split_stretches(carried, stretches, MIN_PAYLOAD), expected);
}

QTEST_GUILESS_MAIN(TestPayloadBudget)
#include "test_payload_budget.moc"
