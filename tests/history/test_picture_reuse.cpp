#include "image_surface.h"
#include "payload_budget.h"
#include "picture_reuse.h"
#include "picture_string.h"
#include "replay.h"

#include <QTest>

#include <random>

using history::regroup_picture;
using picture::MAX_PAYLOAD;
using picture::MIN_PAYLOAD;

namespace {

// Piece i of a test picture: whole strokes, length characters in all, as many of them (one to
// four, 7 each with no points) as make the rest come out in whole points; the points are made
// from i so that every piece is recognisable.
QString piece(int i, int length)
{
    const int strokes = (3 * length - 1) % 4 + 1;
    QString text;
    for (int s = 0; s < strokes; ++s)
        text += QString::asprintf("_12%02X20", 16 + i);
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

const Palette& palette()
{
    static const Palette colors = [] {
        ModMain state;
        startup(state, [] {});
        return state.pen_colors;
    }();
    return colors;
}

// The pixels a replay of data leaves; a missing colour stops it there, as it stops a client.
QImage replayed(const QString& data)
{
    ImageSurface surface;
    try {
        draw(surface, data, palette());
    } catch (const ReplayError&) {
    }
    return surface.image();
}

// What receivers store of the payloads: each filed as a piece, closed by a separator.
QString filed(const QStringList& payloads)
{
    QString text;
    for (const QString& payload : payloads)
        text += payload + u'|';
    return text;
}

// The first payload a receiver would not get whole or not file; empty when there is none.
QString misfit(const QStringList& payloads, int budget)
{
    for (const QString& payload : payloads) {
        if (payload.size() > budget || !payload.startsWith(u'_'))
            return QStringLiteral("%1 characters: %2").arg(payload.size()).arg(payload.left(40));
    }
    return QString();
}

// A stroke of that many points after its header, zigzagging over the whole canvas.
QString zigzag(int points, int color = 1, int width = 2)
{
    QString text = picture::stroke_header(color, width, 3, 5);
    for (int k = 1; k <= points; ++k)
        text += picture::point_group(k * 37 % 256, k * 23 % 128);
    return text;
}

// Short strokes and text stamps in turn, of every colour and width, length about n * 150.
QString strokes_and_stamps(int n)
{
    const QString text = QStringLiteral("Aあ漢字ー。z 9");
    QString data;
    for (int k = 0; k < n; ++k) {
        data += zigzag(k * 7 % 30 + 1, k % 13, k % 15 + 1);
        data += picture::text_segment(k % 13, k * 11 % 200, k * 5 % 110,
                                      text.repeated(3).left(k % 25 + 1));
    }
    return data;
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
    void piece_read_into_its_separator_ends_its_payload_data();
    void piece_read_into_its_separator_ends_its_payload();
    void long_and_damaged_pieces_fit_and_replay_the_same_data();
    void long_and_damaged_pieces_fit_and_replay_the_same();
    void long_text_stamp_keeps_what_fits_data();
    void long_text_stamp_keeps_what_fits();
    void receivers_replay_what_the_sender_replays();
};

void TestPictureReuse::packs_whole_pieces_data()
{
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<int>("budget");
    // Each payload as the indices of the pieces it joins, e.g. "0+1".
    QTest::addColumn<QStringList>("expected");

    using L = QList<int>;
    QTest::newRow("one piece") << L{7} << 410 << QStringList{"0"};
    QTest::newRow("pieces under 400 in all make one payload")
        << L{7, 150, 100, 142} << 410 << QStringList{"0+1+2+3"};
    QTest::newRow("reaching exactly 400 starts a new payload")
        << L{200, 200} << 410 << QStringList{"0", "1"};
    QTest::newRow("packed greedily in order")
        << L{150, 150, 150, 150, 7} << 410 << QStringList{"0+1", "2+3+4"};
    QTest::newRow("a piece of 400 or more goes alone")
        << L{11, 403, 7, 7} << 410 << QStringList{"0", "1", "2+3"};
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

// Where the last step of a piece reads its separator and on, joining the next piece would make
// that step read other characters; where the step only ends, the next one starts in step again.
void TestPictureReuse::piece_read_into_its_separator_ends_its_payload_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a point one character short")
        << "_121020|_121020123|_131020|_141020|"
        << QStringList{"_121020_121020123", "_131020_141020"};
    QTest::newRow("a point three characters short reads the next piece's mark")
        << "_121020|_1210201|_131020|_141020|"
        << QStringList{"_121020_1210201", "_131020", "_141020"};
    QTest::newRow("a header cut after its width")
        << "_121020|_12|_131020|" << QStringList{"_121020_12", "_131020"};
    QTest::newRow("a header cut before its width")
        << "_1|_131020|_14|" << QStringList{"_1", "_131020", "_14"};
    QTest::newRow("characters that are no digits")
        << "_1G!z|_131020|" << QStringList{"_1G!z", "_131020"};
    QTest::newRow("back in step after a piece read into")
        << "_1210201|_13102011|_141020|_151020|"
        << QStringList{"_1210201", "_13102011", "_141020_151020"};
}

void TestPictureReuse::piece_read_into_its_separator_ends_its_payload()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, expected);

    const QStringList payloads = regroup_picture(stored, MAX_PAYLOAD);
    QCOMPARE(payloads, expected);
    QCOMPARE(replayed(filed(payloads)), replayed(stored));
}

void TestPictureReuse::long_and_damaged_pieces_fit_and_replay_the_same_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("budget");

    const auto rows = [](const char* name, const QString& stored) {
        for (const int budget : {MIN_PAYLOAD, 400, MAX_PAYLOAD})
            QTest::addRow("%s, budget %d", name, budget) << stored << budget;
    };
    // 6,007 characters, the length of a piece that went out as one line and came back cut.
    const QString long_stroke = zigzag(1500);
    const QString after = piece(1, 11) + u'|';

    rows("a 6,007-character stroke", long_stroke + u'|');
    rows("a long stroke between short pieces", piece(0, 7) + u'|' + long_stroke + u'|' + after);
    rows("a 450-character piece before a short one", stored({450, 7}));
    rows("strokes and stamps in one long piece", strokes_and_stamps(25) + u'|' + after);
    rows("a long stroke one character short", long_stroke.chopped(1) + u'|' + after);
    rows("a long stroke two characters short", long_stroke.chopped(2) + u'|' + after);
    rows("a long stroke three characters short", long_stroke.chopped(3) + u'|' + after);
    rows("a long stroke ending in a header cut after its width",
         long_stroke + QStringLiteral("_35|") + after);
    rows("a long stroke ending in a header cut before its width",
         long_stroke + QStringLiteral("_3|") + after);
    rows("a long piece the step before reads into",
         QStringLiteral("_12102012|") + long_stroke + u'|' + after);
    rows("a long stroke of points that are no digits",
         QStringLiteral("_121020") + QStringLiteral("G!zZ").repeated(300) + u'|' + after);
    rows("a long stroke in lower-case digits", zigzag(700, 10, 11).toLower() + u'|' + after);
}

void TestPictureReuse::long_and_damaged_pieces_fit_and_replay_the_same()
{
    QFETCH(QString, stored);
    QFETCH(int, budget);

    const QStringList payloads = regroup_picture(stored, budget);
    const QString wrong = misfit(payloads, budget);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(replayed(filed(payloads)), replayed(stored));
}

// A stamp's characters print from its header on, so a payload after a header cannot go on with
// them: those past the budget are left out, a character cut short at the piece's end kept.
void TestPictureReuse::long_text_stamp_keeps_what_fits_data()
{
    QTest::addColumn<int>("budget");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("cut_short");
    QTest::addColumn<int>("kept");

    QTest::newRow("least budget") << MIN_PAYLOAD << 40 << QString() << 25;
    QTest::newRow("budget 400") << 400 << 120 << QString() << 98;
    QTest::newRow("most budget") << MAX_PAYLOAD << 120 << QString() << 100;
    QTest::newRow("least budget, cut inside a character")
        << MIN_PAYLOAD << 40 << QStringLiteral("82") << 24;
}

void TestPictureReuse::long_text_stamp_keeps_what_fits()
{
    QFETCH(int, budget);
    QFETCH(int, characters);
    QFETCH(QString, cut_short);
    QFETCH(int, kept);

    const QString text = QStringLiteral("あいうえおかきくけこ").repeated(12);
    const auto stamp = [&text](int n) { return picture::text_segment(3, 20, 30, text.left(n)); };
    const QStringList payloads =
        regroup_picture(stamp(characters) + cut_short + u'|' + piece(1, 11) + u'|', budget);

    QCOMPARE(payloads, (QStringList{stamp(kept) + cut_short, piece(1, 11)}));
}

// Random stored pictures as receivers file them: pieces starting with a segment mark, many
// longer than any payload, some cut anywhere after a stroke's width digit, some of characters
// the replay does not read as digits. Stamps stay short and whole, so the replay reads no stamp
// longer than a payload, the one thing a cut cannot carry on.
class PictureMaker
{
public:
    explicit PictureMaker(unsigned seed) : m_random(seed) {}

    QString picture()
    {
        QString data;
        const int pieces = uniform(1, 8);
        for (int i = 0; i < pieces; ++i)
            data += piece() + u'|';
        return data;
    }

private:
    // One draw per statement, so that a seed makes the same pictures with every compiler.
    int uniform(int lo, int hi) { return std::uniform_int_distribution(lo, hi)(m_random); }

    QString piece()
    {
        switch (uniform(0, 4)) {
        case 0:
            return stroke();
        case 1:
            return segments();
        case 2:
            return stamp();
        case 3:
            return cut(uniform(0, 1) == 0 ? stroke() : strokes());
        }
        return unreadable();
    }

    QString stroke()
    {
        const int points = uniform(0, 3) == 0 ? uniform(100, 1500) : uniform(0, 40);
        QString text = picture::stroke_header(uniform(0, 12), uniform(1, 15), uniform(0, 255),
                                              uniform(0, 127));
        for (int k = 0; k < points; ++k) {
            const int x = uniform(0, 255);
            text += picture::point_group(x, uniform(0, 127));
        }
        return text;
    }

    QString stamp()
    {
        const QString letters = QStringLiteral("Aa1 あい漢字ー。");
        QString text;
        const int length = uniform(0, 25);
        for (int k = 0; k < length; ++k)
            text += letters.at(uniform(0, int(letters.size()) - 1));
        const int x = uniform(0, 255);
        return picture::text_segment(uniform(0, 12), x, uniform(0, 127), text);
    }

    QString strokes()
    {
        QString text;
        for (int n = uniform(2, 8); n > 0; --n)
            text += stroke();
        return text;
    }

    QString segments()
    {
        QString text;
        for (int n = uniform(2, 12); n > 0; --n)
            text += uniform(0, 2) == 0 ? stamp() : stroke();
        return text;
    }

    // A header cut before its width digit would start a stamp that reads on into what follows.
    QString cut(const QString& strokes)
    {
        qsizetype at = uniform(1, int(strokes.size()) - 1);
        const qsizetype mark = strokes.lastIndexOf(u'_', at - 1);
        if (at - mark < 3)
            at = mark + 3;
        return strokes.left(at);
    }

    // Marks with a colour and a width among characters that are digits or not, either case.
    QString unreadable()
    {
        const QString digits = QStringLiteral("0123456789ABC");
        const QString widths = QStringLiteral("123456789ABCDEFabcdef");
        const QString others = QStringLiteral("0123456789ABCDEFabcdefGZz!? ~");
        QString text;
        for (int n = uniform(0, 1200); n >= 0; --n) {
            if (text.isEmpty() || uniform(0, 40) == 0) {
                text += u'_';
                text += digits.at(uniform(0, int(digits.size()) - 1));
                text += widths.at(uniform(0, int(widths.size()) - 1));
            } else {
                text += others.at(uniform(0, int(others.size()) - 1));
            }
        }
        return text;
    }

    std::mt19937 m_random;
};

void TestPictureReuse::receivers_replay_what_the_sender_replays()
{
    constexpr unsigned SEED = 2027;
    constexpr int PICTURES = 300;
    PictureMaker maker(SEED);
    std::mt19937 budgets(SEED);
    int cut_pictures = 0;
    for (int n = 0; n < PICTURES; ++n) {
        const QString stored = maker.picture();
        const int budget = std::uniform_int_distribution(MIN_PAYLOAD, MAX_PAYLOAD)(budgets);
        const QStringList payloads = regroup_picture(stored, budget);
        const QString context =
            QStringLiteral("seed %1, picture %2, budget %3: ").arg(SEED).arg(n).arg(budget);
        const QString wrong = misfit(payloads, budget);
        QVERIFY2(wrong.isEmpty(), qPrintable(context + wrong));
        QVERIFY2(replayed(filed(payloads)) == replayed(stored),
                 qPrintable(context + QStringLiteral("the receivers' replay differs")));
        const QStringList pieces = stored.split(u'|');
        cut_pictures += std::any_of(pieces.begin(), pieces.end(),
                                    [budget](const QString& p) { return p.size() > budget; });
    }
    // Enough pictures had a piece to cut for the property to say something.
    QVERIFY2(cut_pictures > PICTURES / 2, qPrintable(QString::number(cut_pictures)));
}

QTEST_MAIN(TestPictureReuse)
#include "test_picture_reuse.moc"
