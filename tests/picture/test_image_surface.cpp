#include "image_surface.h"
#include "picture_string.h"
#include "reference_raster.h"
#include "replay.h"

#include <QTest>

#include <random>

namespace {

// The alpha byte must be FF: QImage::pixel returns alpha along with the colour, so a constant
// without it would never equal an opaque pixel.
constexpr QRgb WHITE = 0xFFFFFFFF;
constexpr QRgb BLACK = 0xFF000000;
constexpr QRgb RED = 0xFFFF0000;

// Runs the program's startup on a throwaway state, with a callback that does nothing, and returns
// the pen colours it leaves, so replays use that table and not a second copy kept here.
Palette palette()
{
    ModMain state;
    startup(state, [] {});
    return state.pen_colors;
}

int count_not_white(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != WHITE;
    return n;
}

// Uniting a null QRect with another gives the other, so the first painted pixel sets the box and
// later ones grow it. A blank image returns the null rectangle, for which isEmpty is true.
QRect painted_rect(const QImage& image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != WHITE)
                r |= QRect(x, y, 1, 1);
    return r;
}

// A line as the surface's own dots, one at every step of the walk.
void plot_walk(ImageSurface& s, int x1, int y1, int x2, int y2)
{
    reference_raster::walk(x1, y1, x2, y2, [&s](int x, int y) { s.plot_point(x, y, BLACK); });
}

// Replays data on the surface; true when it stopped with ReplayError.
bool replay_fails(ImageSurface& surface, const QString& data, const Palette& colors)
{
    // Only ReplayError counts as a stop; any other exception passes through to the test.
    try {
        draw(surface, data, colors);
    } catch (const ReplayError&) {
        return true;
    }
    return false;
}

// The longest prefix of data none of whose own prefixes fails to replay.
QString valid_prefix(const QString& data, const Palette& colors)
{
    ImageSurface scratch;
    // The first failing length ends the search, so a longer prefix is not tried even if it would
    // replay. When the first character already fails, the result is empty.
    for (qsizetype n = 1; n <= data.size(); ++n) {
        if (replay_fails(scratch, data.left(n), colors))
            return data.left(n - 1);
    }
    return data;
}

// The rasteriser call by call: every stroke goes to the surface as its dot and its lines one
// by one, each filled alone, as a stroke being drawn with the pointer is.
class LineByLine : public PictureSurface
{
public:
    const QImage& image() const { return m_surface.image(); }

    void clear() override { m_surface.clear(); }
    void set_pen_width(int width) override { m_surface.set_pen_width(width); }
    void set_fore_color(QRgb color) override { m_surface.set_fore_color(color); }
    void set_current_xy(int x, int y) override { m_surface.set_current_xy(x, y); }
    void plot_point(int x, int y, QRgb color) override { m_surface.plot_point(x, y, color); }
    void draw_line(int x1, int y1, int x2, int y2, QRgb color) override
    {
        m_surface.draw_line(x1, y1, x2, y2, color);
    }
    void print_text(const QString& text) override { m_surface.print_text(text); }

private:
    ImageSurface m_surface;
};

// The reference rasteriser behind a picture surface, for pictures without text.
class ReferenceSurface : public PictureSurface
{
public:
    const QImage& image() const { return m_image; }

    void clear() override { m_image.fill(WHITE); }
    void set_pen_width(int width) override { m_width = width; }
    void set_fore_color(QRgb) override {}
    void set_current_xy(int, int) override {}
    void plot_point(int x, int y, QRgb color) override
    {
        reference_raster::dot(m_image, x, y, m_width, color);
    }
    void draw_line(int x1, int y1, int x2, int y2, QRgb color) override
    {
        reference_raster::line(m_image, QLine(x1, y1, x2, y2), m_width, color);
    }
    void print_text(const QString&) override { QFAIL("the reference rasteriser draws no text"); }

private:
    QImage m_image{picture::CANVAS_WIDTH, picture::CANVAS_HEIGHT, QImage::Format_RGB32};
    int m_width = 1;
};

// A picture of random strokes, every colour (the eraser's white too) and every width, that
// wander in small steps as a hand draws, turning back over themselves, with now and then a
// jump across the canvas or past its edges; cut into chunks now and then, and with text
// stamps between the strokes when with_text.
template <typename Uniform> QString random_picture(Uniform& uniform, bool with_text)
{
    QString data;
    const int strokes = uniform(1, 6);
    for (int n = 0; n < strokes; ++n) {
        if (with_text && uniform(0, 2) == 0) {
            const int x = uniform(0, 240);
            data += picture::text_segment(uniform(0, 12), x, uniform(0, 120),
                                          QStringLiteral("テクリ%1").arg(n));
        }
        const int color = uniform(0, 12);
        const int width = uniform(1, ImageSurface::MAX_PEN_WIDTH);
        int x = uniform(0, 255);
        int y = uniform(0, 255);
        data += picture::stroke_header(color, width, x, y);
        const int points = uniform(0, 40);
        for (int i = 0; i < points; ++i) {
            if (uniform(0, 15) == 0) {
                x = uniform(0, 255);
                y = uniform(0, 255);
            } else {
                x = std::clamp(x + uniform(-6, 6), 0, 255);
                y = std::clamp(y + uniform(-6, 6), 0, 255);
            }
            data += picture::point_group(x, y);
            if (uniform(0, 30) == 0)
                data += picture::CHUNK_SEPARATOR + picture::stroke_header(color, width, x, y);
        }
    }
    return data;
}

} // namespace

class TestImageSurface : public QObject
{
    Q_OBJECT

private slots:
    void worked_example();
    void dot_shape_data();
    void dot_shape();
    void line_is_a_run_of_dots_data();
    void line_is_a_run_of_dots();
    void random_dots_and_lines_match_the_reference_data();
    void random_dots_and_lines_match_the_reference();
    void replay_matches_line_by_line_and_the_reference_data();
    void replay_matches_line_by_line_and_the_reference();
    void clipping_data();
    void clipping();
    void text_placement();
    void replay_is_repeatable();
    void arbitrary_strings_only_fail_cleanly();
};

// Black 2-pixel stroke (16,32) -> (18,33) -> (20,40), red "Aあ" with its top-left at (0,16).
void TestImageSurface::worked_example()
{
    ImageSurface surface;
    // The stroke reads as colour 1, width 2, start 10,20 hex = (16,32), then 12,21 = (18,33) and
    // 14,28 = (20,40). The text reads as colour 3 at 00,10 = (0,16), then 0041 and 82A0.
    draw(surface, QStringLiteral("_12102012211428_300010004182A0"), palette());
    const QImage& image = surface.image();

    // (17,33) and (19,36) lie between the given points, so they show that the points are joined.
    // (21,41) is the lower-right pixel of the 2-pixel dot at (20,40).
    for (const QPoint p : {QPoint(16, 32), QPoint(17, 33), QPoint(18, 33), QPoint(19, 36),
                           QPoint(20, 40), QPoint(21, 41)})
        QCOMPARE(image.pixel(p), BLACK);

    // The stroke paints x 16 to 21 and y 32 to 41; its box leaves one pixel more on each side. The
    // two boxes overlap in rows 31 and 32, so black is accepted there too, and the text needs the
    // separate check for red.
    const QRect stroke_box(15, 31, 8, 12);
    const QRect text_box(0, 16, 41, 17);
    bool red_in_box = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c == WHITE)
                continue;
            const bool where = stroke_box.contains(x, y) || text_box.contains(x, y);
            QVERIFY2(where, qPrintable(QStringLiteral("stray pixel at %1,%2").arg(x).arg(y)));
            red_in_box = red_in_box || (c == RED && text_box.contains(x, y));
        }
    }
    QVERIFY(red_in_box);
}

void TestImageSurface::dot_shape_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("rect");
    // One entry for each row of rect, from top to bottom; dot_shape indexes the list by row.
    QTest::addColumn<QList<int>>("row_widths");
    QTest::newRow("1: one pixel") << 1 << QRect(100, 60, 1, 1) << QList<int>{1};
    QTest::newRow("2: square toward lower right") << 2 << QRect(100, 60, 2, 2) << QList<int>{2, 2};
    QTest::newRow("3: full square") << 3 << QRect(99, 59, 3, 3) << QList<int>{3, 3, 3};
    QTest::newRow("4: square without corners")
        << 4 << QRect(99, 59, 4, 4) << QList<int>{2, 4, 4, 2};
    // In the top row dy = -4, so uy^2 = 64 leaves 81 - 64 = 17 for ux^2. ux reaches 4, which is 2
    // pixels to each side of the centre: a run of 5.
    QTest::newRow("9: eraser disc")
        << 9 << QRect(96, 56, 9, 9) << QList<int>{5, 7, 9, 9, 9, 9, 9, 7, 5};
    QTest::newRow("15: widest digit")
        << 15 << QRect(93, 53, 15, 15)
        << QList<int>{5, 9, 11, 13, 13, 15, 15, 15, 15, 15, 13, 13, 11, 9, 5};
}

// Each row of a dot is one run centred in the dot's box.
void TestImageSurface::dot_shape()
{
    QFETCH(int, width);
    QFETCH(QRect, rect);
    QFETCH(QList<int>, row_widths);

    ImageSurface surface;
    surface.set_pen_width(width);
    surface.plot_point(100, 60, BLACK);
    const QImage& image = surface.image();
    QCOMPARE(painted_rect(image), rect);
    int total = 0;
    for (int i = 0; i < rect.height(); ++i) {
        const int y = rect.top() + i;
        // The difference is even in every row of the table, so the run can be centred exactly: 9
        // and 5 leave 2 on each side.
        const int margin = (rect.width() - row_widths[i]) / 2;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const bool inside = x >= rect.left() + margin && x <= rect.right() - margin;
            QCOMPARE(image.pixel(x, y) == BLACK, inside);
        }
        total += row_widths[i];
    }
    QCOMPARE(count_not_white(image), total);
}

void TestImageSurface::line_is_a_run_of_dots_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QLine>("line");
    QTest::newRow("flat, width 1") << 1 << QLine(10, 20, 200, 27);
    QTest::newRow("steep upward, width 2") << 2 << QLine(30, 120, 41, 3);
    QTest::newRow("diagonal leftward, width 4") << 4 << QLine(200, 10, 120, 90);
    QTest::newRow("short step, width 9") << 9 << QLine(50, 50, 53, 51);
    QTest::newRow("vertical, width 9") << 9 << QLine(70, 5, 70, 100);
    // The random test sends equal ends to plot_point, so this row is the one that gives draw_line
    // a line of no length.
    QTest::newRow("single point, width 4") << 4 << QLine(80, 80, 80, 80);
    QTest::newRow("off the bottom edge, width 15") << 15 << QLine(250, 100, 255, 255);
    QTest::newRow("along the top-left edges, width 9") << 9 << QLine(0, 0, 255, 0);
}

// The merged spans of a line must cover exactly what its dots would, no gaps and no extra.
void TestImageSurface::line_is_a_run_of_dots()
{
    QFETCH(int, width);
    QFETCH(QLine, line);

    ImageSurface by_line;
    by_line.set_pen_width(width);
    by_line.draw_line(line.x1(), line.y1(), line.x2(), line.y2(), BLACK);
    ImageSurface by_dots;
    by_dots.set_pen_width(width);
    plot_walk(by_dots, line.x1(), line.y1(), line.x2(), line.y2());
    QCOMPARE(by_line.image(), by_dots.image());
    // Two blank images would also compare equal; this makes sure that something was drawn.
    QVERIFY(count_not_white(by_line.image()) > 0);
}

void TestImageSurface::random_dots_and_lines_match_the_reference_data()
{
    QTest::addColumn<QRect>("starts");
    QTest::addColumn<int>("reach");
    // When set, the end comes from starts as well and reach is ignored; otherwise the end lies at
    // most reach away on each axis.
    QTest::addColumn<bool>("any_end");
    // The surface keeps the shapes of lines up to 15 pixels across and down and works out
    // longer ones: reaches of 16 and more take the second way.
    QTest::newRow("dots over and past every border") << QRect(-16, -16, 288, 160) << 0 << false;
    QTest::newRow("steps of a stroke") << QRect(0, 0, 256, 128) << 6 << false;
    QTest::newRow("short lines over and past every border")
        << QRect(-20, -20, 296, 168) << 16 << false;
    QTest::newRow("long lines over and past every border")
        << QRect(-20, -20, 296, 168) << 300 << false;
    // Coordinates go up to 255 but the canvas has 128 rows, so many of these lines run partly or
    // wholly below it.
    QTest::newRow("lines between any points a picture carries")
        << QRect(0, 0, 256, 256) << 0 << true;
}

// Every width from 1 to 15 in turn, each case on a cleared surface.
void TestImageSurface::random_dots_and_lines_match_the_reference()
{
    QFETCH(QRect, starts);
    QFETCH(int, reach);
    QFETCH(bool, any_end);

    constexpr unsigned SEED = 1991;
    constexpr int CASES = 3000;
    std::mt19937 rng(SEED);
    // One draw per statement, so that a seed gives the same cases with every compiler.
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
    auto point_in = [&uniform](const QRect& r) {
        const int x = uniform(r.left(), r.right());
        return QPoint(x, uniform(r.top(), r.bottom()));
    };
    ImageSurface surface;
    QImage reference(surface.image().size(), surface.image().format());
    for (int n = 0; n < CASES; ++n) {
        const int width = 1 + n % ImageSurface::MAX_PEN_WIDTH;
        const QPoint from = point_in(starts);
        const QPoint to = any_end
                              ? point_in(starts)
                              : point_in(QRect(from, from).adjusted(-reach, -reach, reach, reach));
        surface.clear();
        surface.set_pen_width(width);
        if (to == from)
            surface.plot_point(from.x(), from.y(), RED);
        else
            surface.draw_line(from.x(), from.y(), to.x(), to.y(), RED);
        reference.fill(WHITE);
        reference_raster::line(reference, QLine(from, to), width, RED);
        QVERIFY2(surface.image() == reference,
                 qPrintable(QStringLiteral("seed %1, case %2: width %3 from %4,%5 to %6,%7")
                                .arg(SEED)
                                .arg(n)
                                .arg(width)
                                .arg(from.x())
                                .arg(from.y())
                                .arg(to.x())
                                .arg(to.y())));
    }
}

void TestImageSurface::replay_matches_line_by_line_and_the_reference_data()
{
    QTest::addColumn<bool>("with_text");
    QTest::newRow("strokes") << false;
    QTest::newRow("strokes and text stamps") << true;
}

// A replay merges the lines of each stroke before it writes them: the pixels must be exactly
// those of its dot and lines drawn one by one, in the order the picture gives, and those of
// the reference rasteriser where there is no text.
void TestImageSurface::replay_matches_line_by_line_and_the_reference()
{
    QFETCH(bool, with_text);

    constexpr unsigned SEED = 2027;
    constexpr int CASES = 300;
    std::mt19937 rng(SEED);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
    const Palette colors = palette();
    ImageSurface merged;
    for (int n = 0; n < CASES; ++n) {
        const QString data = random_picture(uniform, with_text);
        const QString where = QStringLiteral("seed %1, case %2: %3").arg(SEED).arg(n).arg(data);
        draw(merged, data, colors);
        LineByLine line_by_line;
        draw(line_by_line, data, colors);
        QVERIFY2(merged.image() == line_by_line.image(), qPrintable(where));
        if (with_text)
            continue;
        ReferenceSurface reference;
        draw(reference, data, colors);
        QVERIFY2(merged.image() == reference.image(), qPrintable(where));
    }
}

void TestImageSurface::clipping_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixels");
    // From the centre row outward, the quarter keeps 5, 5, 5, 4 and 3 pixels of the rows of 9, 9,
    // 9, 7 and 5: 22 in all.
    QTest::newRow("bottom-right corner keeps a quarter") << QPoint(255, 127) << 9 << 22;
    QTest::newRow("top-left corner keeps a quarter") << QPoint(0, 0) << 9 << 22;
    // The dot spans y 127 to 135, so only its top row of 5 pixels is on the canvas.
    QTest::newRow("below the canvas, top row shows") << QPoint(100, 131) << 9 << 5;
    QTest::newRow("largest coordinates draw nothing") << QPoint(255, 255) << 15 << 0;
}

void TestImageSurface::clipping()
{
    QFETCH(QPoint, point);
    QFETCH(int, width);
    QFETCH(int, pixels);

    ImageSurface surface;
    surface.set_pen_width(width);
    surface.plot_point(point.x(), point.y(), BLACK);
    QCOMPARE(surface.image().size(), QSize(256, 128));
    QCOMPARE(count_not_white(surface.image()), pixels);
}

// Text hangs below and right of the current position, and Japanese glyphs are real glyphs.
void TestImageSurface::text_placement()
{
    ImageSurface a;
    a.set_fore_color(RED);
    a.set_current_xy(100, 50);
    a.print_text(QStringLiteral("あ"));
    const QRect painted = painted_rect(a.image());
    QVERIFY(!painted.isEmpty());
    QVERIFY(painted.top() >= 50 && painted.left() >= 100);
    QVERIFY(painted.bottom() < 50 + 20 && painted.right() < 100 + 20);

    // A font without Japanese glyphs would typically draw the same placeholder for both
    // characters, so the two images must differ.
    ImageSurface b;
    b.set_fore_color(RED);
    b.set_current_xy(100, 50);
    b.print_text(QStringLiteral("い"));
    QVERIFY(a.image() != b.image());
}

void TestImageSurface::replay_is_repeatable()
{
    const QString data = QStringLiteral("_1410201221304A|_194A50_B20A0A0B0C2040|_5000400041835C");
    ImageSurface fresh;
    draw(fresh, data, palette());
    // Held by value, so that redrawing on fresh below cannot change what is compared.
    const QImage first = fresh.image();
    QVERIFY(count_not_white(first) > 0);

    // The other picture leaves pixels, a pen 9 wide and another text position behind; any of them
    // surviving into the next draw could alter the result.
    ImageSurface reused;
    draw(reused, QStringLiteral("_C9FF7F_3000100082A0"), palette());
    draw(reused, data, palette());
    QCOMPARE(reused.image(), first);
    draw(fresh, data, palette());
    QCOMPARE(fresh.image(), first);
}

// Any text may arrive from the network: replay either finishes or stops with ReplayError, and
// one that stops leaves exactly what its longest valid prefix draws, on a reused surface too.
void TestImageSurface::arbitrary_strings_only_fail_cleanly()
{
    constexpr unsigned SEED = 932;
    // Repeated characters are drawn more often, which makes segment starts and large hex values
    // more frequent in the random strings.
    const QString alphabet = QStringLiteral("__||0123456789ABCDEFabcdefFFFF9x \nあ");
    std::mt19937 rng(SEED);
    const Palette colors = palette();
    ImageSurface surface;
    int failures_after_drawing = 0;
    for (int n = 0; n < 3000; ++n) {
        QString data;
        const int length = std::uniform_int_distribution(0, 40)(rng);
        for (int i = 0; i < length; ++i)
            data += alphabet.at(std::uniform_int_distribution<int>(0, alphabet.size() - 1)(rng));
        if (!replay_fails(surface, data, colors))
            continue;
        // The reused surface has just stopped partway, while this one draws only the valid part.
        // Equal images mean that the failing tail drew nothing and that no earlier string shows
        // through.
        ImageSurface fresh;
        replay_fails(fresh, valid_prefix(data, colors), colors);
        QVERIFY2(surface.image() == fresh.image(),
                 qPrintable(QStringLiteral("seed %1, \"%2\"").arg(SEED).arg(data)));
        failures_after_drawing += count_not_white(fresh.image()) > 0;
    }
    // Guards against an empty test: if each failure came before any drawing, the comparisons above
    // would only match blank images.
    QVERIFY2(failures_after_drawing > 0, qPrintable(QStringLiteral("seed %1").arg(SEED)));
}

// Creates an application object before the tests run, which Qt needs wherever fonts are used; an
// appless main would not.
QTEST_MAIN(TestImageSurface)
#include "test_image_surface.moc"
