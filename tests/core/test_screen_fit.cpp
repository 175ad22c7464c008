/*
 * Checks where on_screen puts a window of a given place and size among the usable screen areas. A
 * window that the areas cover together stays; any other is moved whole into one area, the one it
 * overlaps most or else the nearest.
 */
#include "screen_fit.h"

#include <QTest>

namespace {

using Areas = QList<QRect>;

const QRect DESK(0, 0, 1280, 1024);
// A second screen to the left, lower and smaller, with a panel along its top.
const QRect LEFT(-1024, 100, 1024, 738);
// On DESK this size leaves 1280 - 422 = 858 and 1024 - 300 = 724 as the largest x and y.
const QSize WINDOW(422, 300);

} // namespace

// Where a window kept from another run comes back, for every screen layout it may meet.
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void on_screen_data();
    void on_screen();
};

void TestScreenFit::on_screen_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("inside stays") << QPoint(100, 200) << WINDOW << Areas{DESK} << QPoint(100, 200);
    QTest::newRow("touching every edge stays")
        << QPoint(0, 0) << QSize(1280, 1024) << Areas{DESK} << QPoint(0, 0);
    QTest::newRow("across two screens stays")
        << QPoint(-200, 300) << WINDOW << Areas{LEFT, DESK} << QPoint(-200, 300);
    QTest::newRow("past the right edge comes in")
        << QPoint(1000, 200) << WINDOW << Areas{DESK} << QPoint(858, 200);
    QTest::newRow("one pixel past the lower edge comes up")
        << QPoint(10, 725) << WINDOW << Areas{DESK} << QPoint(10, 724);
    QTest::newRow("above the top comes down")
        << QPoint(10, -50) << WINDOW << Areas{DESK} << QPoint(10, 0);
    QTest::newRow("on a screen now gone, to the nearest")
        << QPoint(2000, 1500) << WINDOW << Areas{DESK} << QPoint(858, 724);
    QTest::newRow("on the gone left screen, to the right one")
        << QPoint(-900, 400) << WINDOW << Areas{DESK} << QPoint(0, 400);
    // The window ends at x = -1078, 54 pixels short of LEFT but far from DESK.
    QTest::newRow("nearest of two when on neither")
        << QPoint(-1500, 0) << WINDOW << Areas{DESK, LEFT} << QPoint(-1024, 100);
    // The strip above y = 100 left of DESK is on no screen. DESK holds 322 x 300 pixels of the
    // window, LEFT only 100 x 250.
    QTest::newRow("into the screen it overlaps most")
        << QPoint(-100, 50) << WINDOW << Areas{LEFT, DESK} << QPoint(0, 50);
    // LEFT ends at x = 0 and y = 838, hence 0 - 422 = -422 and 838 - 300 = 538.
    QTest::newRow("partly below the lower screen, into it whole")
        << QPoint(-400, 700) << WINDOW << Areas{LEFT, DESK} << QPoint(-422, 538);
    QTest::newRow("larger than the screen: top left on it")
        << QPoint(-50, -50) << QSize(1400, 1100) << Areas{DESK} << QPoint(0, 0);
    QTest::newRow("no screens known: stays")
        << QPoint(5000, 5000) << WINDOW << Areas{} << QPoint(5000, 5000);
}

void TestScreenFit::on_screen()
{
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    QFETCH(Areas, areas);
    // The leading :: is needed: inside the class, on_screen names this test slot.
    QTEST(::on_screen(QRect(place, size), areas), "expected");
}

QTEST_GUILESS_MAIN(TestScreenFit)
#include "test_screen_fit.moc"
