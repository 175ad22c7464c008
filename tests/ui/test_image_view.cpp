/*
 * Checks the view at a scale of two, where one picture pixel covers a block of 2 x 2 device
 * pixels. Drawing is tested by grabbing the shown view and comparing it block by block with a
 * random picture. Pointer handling is tested by sending mouse events at half positions and
 * collecting what the view's callbacks report. Both depend on the scale that initTestCase
 * confirms.
 */
#include "image_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <random>

namespace {

// Every pixel its own colour at random, so that a blend or a shift by one shows anywhere.
QImage noise_picture()
{
    QImage image(256, 128, QImage::Format_RGB32);
    // The fixed seed gives the same picture on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    return image;
}

// The first picture pixel whose 2 x 2 block on the screen is not all its colour.
QString first_uneven_block(const QImage& picture, const QImage& shown)
{
    // Expects the shown image to be at least twice as wide and high as the picture; the caller
    // checks the size first. An empty result means that all blocks match.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            for (int i = 0; i < 4; ++i) {
                // i from 0 to 3 walks the block: left and right of the upper row, then of the
                // lower. Picture pixel 3,4 is looked up at 6,8, 7,8, 6,9 and 7,9.
                const QRgb on_screen = shown.pixel(2 * x + i % 2, 2 * y + i / 2);
                if (on_screen != picture.pixel(x, y))
                    return QStringLiteral("picture pixel %1,%2: %3 shown as %4")
                        .arg(x)
                        .arg(y)
                        .arg(picture.pixel(x, y), 8, 16)
                        .arg(on_screen, 8, 16);
            }
    return {};
}

} // namespace

// A view on a screen with scaling: the test runs with QT_SCALE_FACTOR=2 (see CMakeLists.txt).
class TestImageView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picture_pixels_are_whole_blocks();
    void pointer_maps_to_the_pixel_under_it_data();
    void pointer_maps_to_the_pixel_under_it();
};

void TestImageView::initTestCase()
{
    // If this fails, Qt Test runs none of the tests below, whose numbers hold only for a scale of
    // two.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestImageView::picture_pixels_are_whole_blocks()
{
    const QImage picture = noise_picture();
    ImageView view(&picture, nullptr);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The same pixel format as the picture, with opaque alpha, lets the colours be compared as
    // plain numbers.
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(512, 256));
    const QString fault = first_uneven_block(picture, shown);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Qt reports device pixel 21 as 10.5; it lies on picture pixel 10.
void TestImageView::pointer_maps_to_the_pixel_under_it_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("pixel corner") << QPointF(3, 4) << QPoint(3, 4);
    // Rounding to the nearest pixel would give 11 here instead of 10, so the fraction has to be
    // cut off.
    QTest::newRow("lower half of even pixel") << QPointF(10.5, 20.5) << QPoint(10, 20);
    QTest::newRow("lower half of odd pixel") << QPointF(11.5, 5.5) << QPoint(11, 5);
    // 255.5 is device column 511, the last one; rounding up would leave the picture.
    QTest::newRow("last pixel") << QPointF(255.5, 127.5) << QPoint(255, 127);
}

void TestImageView::pointer_maps_to_the_pixel_under_it()
{
    QFETCH(QPointF, at);
    QFETCH(QPoint, pixel);
    const QImage picture = noise_picture();
    ImageView view(&picture, nullptr);
    QList<QPointF> reported;
    const auto record = [&](const ImageView::Mouse& m) { reported << QPointF(m.x, m.y); };
    view.on_press = record;
    view.on_move = record;
    view.on_release = record;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QPointF global = view.mapToGlobal(at);
    for (const QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        // A release event lists the buttons still held afterwards, so it carries none.
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    // One report for each of the three events, all with whole coordinates; a missing or doubled
    // callback changes the length of the list.
    QCOMPARE(reported, QList<QPointF>(3, QPointF(pixel)));
}

QTEST_MAIN(TestImageView)
#include "test_image_view.moc"
