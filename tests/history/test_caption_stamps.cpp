#include "caption_stamps.h"
#include "image_surface.h"

#include <QTest>

namespace {

constexpr QRgb BLUE = 0xFF0000FF;

// A picture under the caption: wide lines of several colours across the caption's rows.
ImageSurface background(int seed)
{
    ImageSurface surface;
    for (int n = 0; n < 6; ++n) {
        surface.set_pen_width(1 + (n + seed) % 9);
        surface.draw_line(0, n * 3 + seed % 4, 255, 20 - n * 3, qRgb(40 * n, 255 - 30 * n, seed));
    }
    return surface;
}

// The caption as the picture's own text path prints it.
QImage printed(int seed, const QString& caption)
{
    ImageSurface surface = background(seed);
    surface.set_fore_color(BLUE);
    surface.set_current_xy(0, 0);
    surface.print_text(caption);
    return surface.image();
}

QImage stamped(history::CaptionStamps& stamps, int seed, const QString& caption)
{
    QImage image = background(seed).image();
    stamps.stamp(image, caption, BLUE);
    return image;
}

} // namespace

// A caption drawn from its kept pixels is the caption printed, pixel for pixel.
class TestCaptionStamps : public QObject
{
    Q_OBJECT

private slots:
    void stamp_is_the_printed_text_data();
    void stamp_is_the_printed_text();
    void many_captions_stay_exact();
};

void TestCaptionStamps::stamp_is_the_printed_text_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("time and ascii nick") << QStringLiteral("12:34 painter");
    QTest::newRow("japanese nick") << QStringLiteral("09:05 絵描きさん");
    QTest::newRow("half-width kana and symbols") << QStringLiteral("23:59 ｶﾞｷﾞ_[]{}|^`");
    QTest::newRow("empty") << QString();
    QTest::newRow("wider than the picture") << QStringLiteral("00:00 ") + QString(60, u'W');
    QTest::newRow("too long to keep")
        << QStringLiteral("00:01 ") + QString(history::CaptionStamps::MAX_KEPT_LENGTH, u'漢');
}

// Twice on different pictures: the first finds the pixels, the second draws the kept ones.
void TestCaptionStamps::stamp_is_the_printed_text()
{
    QFETCH(QString, caption);
    history::CaptionStamps stamps;
    for (int seed : {1, 2})
        QCOMPARE(stamped(stamps, seed, caption), printed(seed, caption));
}

// More captions than are kept, twice over: what the cache forgets is found again the same.
void TestCaptionStamps::many_captions_stay_exact()
{
    history::CaptionStamps stamps;
    const int count = int(history::CaptionStamps::MAX_KEPT) * 2 + 7;
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < count; ++n) {
            const QString caption = QStringLiteral("%1:%2 nick%3")
                                        .arg(n % 24)
                                        .arg(n % 60, 2, 10, QLatin1Char('0'))
                                        .arg(n);
            QVERIFY2(stamped(stamps, n, caption) == printed(n, caption), qPrintable(caption));
        }
    }
}

QTEST_MAIN(TestCaptionStamps)
#include "test_caption_stamps.moc"
