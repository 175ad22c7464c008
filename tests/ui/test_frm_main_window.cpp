#include "frm_menu.h"
#include "main_window_rig.h"

#include <QAction>
#include <QScreen>
#include <QTest>

namespace {

void show_views(MainWindowRig& rig, int views)
{
    rig.main.menu()->views[views - 1]->trigger();
}

} // namespace

// The main window on a 1280 x 1024 screen: where it goes as it grows, and how the canvas is
// told from the views.
class TestFrmMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void window_stays_on_screen_data();
    void window_stays_on_screen();
    void shown_over_the_connection_window_on_screen();
    void canvas_is_framed_data();
    void canvas_is_framed();
};

void TestFrmMainWindow::window_stays_on_screen_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("views");
    QTest::addColumn<bool>("moved"); // up until the frame ends at the screen's lower edge

    // Heights: 276 for one view, 130 more for each further one; 796 for five.
    QTest::newRow("five views from the middle move up") << 400 << 5 << true;
    QTest::newRow("five views from near the top stay") << 100 << 5 << false;
    QTest::newRow("four views from low down move up") << 700 << 4 << true;
    QTest::newRow("fewer views never move") << 400 << 1 << false;
}

void TestFrmMainWindow::window_stays_on_screen()
{
    QFETCH(int, top);
    QFETCH(int, views);
    QFETCH(bool, moved);
    MainWindowRig rig;
    rig.main.show_main();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.main));
    rig.main.move(300, top);
    show_views(rig, views);
    const QRect frame = rig.main.frameGeometry();
    const QRect area = rig.main.screen()->availableGeometry();
    if (moved)
        QCOMPARE(frame.bottom(), area.bottom());
    else
        QCOMPARE(frame.top(), top);
    QCOMPARE(frame.left(), 300);
    QVERIFY(area.contains(frame));
}

void TestFrmMainWindow::shown_over_the_connection_window_on_screen()
{
    MainWindowRig rig;
    show_views(rig, 5);
    rig.owner.setGeometry(400, 900, 422, 100);
    rig.main.show_main();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.main));
    const QRect frame = rig.main.frameGeometry();
    QVERIFY2(rig.main.screen()->availableGeometry().contains(frame),
             qPrintable(QStringLiteral("top %1, bottom %2").arg(frame.top()).arg(frame.bottom())));
}

void TestFrmMainWindow::canvas_is_framed_data()
{
    QTest::addColumn<int>("views");
    QTest::newRow("one view") << 1;
    QTest::newRow("three views") << 3;
    QTest::newRow("five views") << 5;
}

// The line runs in the gap, one pixel outside the canvas all round; the canvas and the
// views keep every pixel.
void TestFrmMainWindow::canvas_is_framed()
{
    QFETCH(int, views);
    MainWindowRig rig;
    show_views(rig, views);
    const QImage window = rig.main.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect canvas(rig.main.picDraw->mapTo(&rig.main, QPoint(0, 0)), QSize(256, 128));
    QCOMPARE(canvas.topLeft(), QPoint(2, 132 + (views - 1) * 130));
    const QRgb line = rig.main.palette().color(QPalette::Dark).rgb();
    const QRgb background = rig.main.palette().color(QPalette::Window).rgb();
    QVERIFY(line != background);
    const QRect ring = canvas.adjusted(-1, -1, 1, 1);
    for (int x = ring.left(); x <= ring.right(); ++x) {
        QCOMPARE(window.pixel(x, ring.top()), line);
        QCOMPARE(window.pixel(x, ring.bottom()), line);
    }
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        QCOMPARE(window.pixel(ring.left(), y), line);
        QCOMPARE(window.pixel(ring.right(), y), line);
    }
    // Below the nickname label that lies on the canvas.
    const QRect below_label(0, 13, 256, 115);
    QCOMPARE(window.copy(below_label.translated(canvas.topLeft())),
             rig.main.canvas().image().copy(below_label).convertToFormat(QImage::Format_RGB32));
    // The pixel rows between the lowest view and the line, and the column left of the line.
    QCOMPARE(window.pixel(ring.left(), ring.top() - 1), background);
    QCOMPARE(window.pixel(ring.left() - 1, ring.top()), background);
    const QImage lowest = window.copy(QRect(rig.main.picView.last()->pos(), QSize(256, 128)));
    QCOMPARE(lowest, rig.main.views().image(views - 1));
}

QTEST_MAIN(TestFrmMainWindow)
#include "test_frm_main_window.moc"
