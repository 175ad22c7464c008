/*
 * Opens the connection window and the drawing window over one settings file and checks which
 * choices and places are taken from it and written back. TwoWindows stands for one run: it is
 * built from the bytes of a file, shown or merely loaded, and closed off with end(). A second run
 * is made by passing the bytes left by the first to another TwoWindows. The load tests feed good,
 * out-of-range and unreadable values, while the round trip makes its choices through the menus and
 * moves the windows.
 */
#include "frm_menu.h"
#include "keep_at_end.h"
#include "main_window_rig.h"
#include "sock_rig.h"

#include <QAction>
#include <QScreen>
#include <QTest>

namespace {

// Both windows over one session whose settings file holds settings (null: no file).
struct TwoWindows
{
    explicit TwoWindows(const QByteArray& settings) : rig(settings) {}

    void show()
    {
        // The connection window comes first because a drawing window without a kept place is put
        // over it.
        rig.sock->show();
        main.show_main();
        QVERIFY(QTest::qWaitForWindowExposed(rig.sock.get()));
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }
    FrmMenu& menu() const { return *main.menu(); }
    // What main.cpp does as the run ends.
    void end() const { keep_for_next_run(rig.session->settings(), *rig.sock, main); }
    QByteArray settings_bytes() const
    {
        QFile file(rig.settings_path());
        // A file that cannot be opened gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    sock_rig::SockRig rig;
    NullPointerSpeed pointer;
    // Declared last because it holds on to the rig's parts and the pointer; members are destroyed
    // in reverse order, so it goes before them.
    FrmMain main{rig.state, *rig.session, *rig.sock, pointer, [] {}};
};

const QByteArray NO_FILE;
// Ends with a line break, so with_connection can add further keys to the same section by plain
// joining.
const QByteArray CONNECTION = "[settei]\r\nSERVER=irc.test\r\nNICK=ann\r\nCHANNEL=demo\r\n";

QByteArray with_connection(const QByteArray& lines)
{
    return CONNECTION + lines;
}

// The menu item that chooses palette colour color: the eraser, a pen or a submenu pen.
QAction* color_item(const FrmMenu& menu, int color)
{
    // Colour 0 is the eraser, 1 to 5 are pen[0] to pen[4], and 6 upwards are pen2[0] onwards:
    // colour 9 is pen2[3], and colour 12 is pen2[6].
    if (color == 0)
        return menu.eraser;
    return color <= 5 ? menu.pen[color - 1] : menu.pen2[color - 6];
}

QList<QAction*> color_items(const FrmMenu& menu)
{
    return QList<QAction*>{menu.eraser} + menu.pen + menu.pen2;
}

int checked_count(const QList<QAction*>& items)
{
    return int(
        std::count_if(items.begin(), items.end(), [](QAction* a) { return a->isChecked(); }));
}

int window_height(int views)
{
    // The first view is part of the 276 pixels and each further one adds 130, so three views give
    // 276 + 260 = 536.
    return 276 + 130 * (views - 1);
}

// Compares the state with the menu, since the two must agree. Counting the checked items as well
// shows that an earlier choice did not stay ticked beside the new one.
void verify_tools(const TwoWindows& w, int views, int color, int width)
{
    const FrmMenu& menu = w.menu();
    QCOMPARE(w.rig.state.view_count, views);
    QCOMPARE(w.main.picView.size(), views);
    QCOMPARE(w.main.height(), window_height(views));
    QVERIFY(menu.views[views - 1]->isChecked());
    QCOMPARE(checked_count(menu.views), 1);
    QCOMPARE(w.rig.state.cur_color, color);
    QVERIFY(color_item(menu, color)->isChecked());
    QCOMPARE(checked_count(color_items(menu)), 1);
    QVERIFY(menu.pen_width[width]->isChecked());
    QCOMPARE(checked_count(menu.pen_width), 1);
    // The eraser draws with width 3 whatever pen width is chosen, while the menu goes on showing
    // the chosen one.
    QCOMPARE(w.rig.state.cur_width, color == 0 ? 3 : width);
}

void verify_on_screen(const QWidget& window)
{
    // frameGeometry() includes the window's frame, so a border hanging over the edge fails as
    // well.
    const QRect frame = window.frameGeometry();
    QVERIFY2(window.screen()->availableGeometry().contains(frame),
             qPrintable(QStringLiteral("%1, %2").arg(frame.left()).arg(frame.top())));
}

} // namespace

// What settei.ini keeps from one run to the next: the views, the pen and the windows' places,
// on a 1280 x 1024 screen.
class TestKeptBetweenRuns : public QObject
{
    Q_OBJECT

private slots:
    void tools_at_load_data();
    void tools_at_load();
    void places_at_load_data();
    void places_at_load();
    void round_trip_data();
    void round_trip();
    void run_without_drawing_keeps_last_choices();
    void kept_place_only_at_first_showing();
};

void TestKeptBetweenRuns::tools_at_load_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("views");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("width");

    QTest::newRow("no settings file") << NO_FILE << 3 << 1 << 1;
    QTest::newRow("nothing kept") << CONNECTION << 3 << 1 << 1;
    QTest::newRow("five views, a submenu pen, thick")
        << with_connection("VIEWS=5\r\nCOLOR=9\r\nWIDTH=2\r\n") << 5 << 9 << 2;
    QTest::newRow("one view, the last menu pen, thin")
        << with_connection("VIEWS=1\r\nCOLOR=5\r\nWIDTH=0\r\n") << 1 << 5 << 0;
    QTest::newRow("the first submenu pen")
        << with_connection("VIEWS=2\r\nCOLOR=6\r\nWIDTH=1\r\n") << 2 << 6 << 1;
    QTest::newRow("the last submenu pen")
        << with_connection("VIEWS=4\r\nCOLOR=12\r\nWIDTH=0\r\n") << 4 << 12 << 0;
    QTest::newRow("the eraser, the pen width kept")
        << with_connection("COLOR=0\r\nWIDTH=2\r\n") << 3 << 0 << 2;
    // A value out of range falls back to the default and is not drawn to the nearest limit:
    // VIEWS=6 gives 3, not 5.
    QTest::newRow("above the range")
        << with_connection("VIEWS=6\r\nCOLOR=13\r\nWIDTH=3\r\n") << 3 << 1 << 1;
    QTest::newRow("below the range")
        << with_connection("VIEWS=0\r\nCOLOR=-1\r\nWIDTH=-1\r\n") << 3 << 1 << 1;
    QTest::newRow("garbage") << with_connection("VIEWS=many\r\nCOLOR=#ff0000\r\nWIDTH=thin\r\n")
                             << 3 << 1 << 1;
    // Each key is judged by itself, so VIEWS=4 holds although the colour is unreadable and the
    // width empty.
    QTest::newRow("a good one among bad ones")
        << with_connection("VIEWS=4\r\nCOLOR=red\r\nWIDTH=\r\n") << 4 << 1 << 1;
}

void TestKeptBetweenRuns::tools_at_load()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, views);
    QFETCH(int, color);
    QFETCH(int, width);
    TwoWindows w(settings);
    // Loads the drawing window without showing it, which is enough for the tools to be read.
    w.main.ensure_loaded();
    verify_tools(w, views, color, width);
}

void TestKeptBetweenRuns::places_at_load_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QPoint>("sock");
    QTest::addColumn<QPoint>("main");

    // Framed by 2 pixels all round, the connection window is 426 x 261, the drawing window
    // 289 x 540 with three views.
    const QPoint centred(429, 349);
    const QPoint over_centred(499, 245);
    QTest::newRow("none kept: centred, and over it") << CONNECTION << centred << over_centred;
    QTest::newRow("both kept on screen")
        << with_connection("SOCK_X=100\r\nSOCK_Y=50\r\nMAIN_X=700\r\nMAIN_Y=300\r\n")
        << QPoint(100, 50) << QPoint(700, 300);
    // The place over the connection window follows it: 170 is 100 + 70, as 499 is 429 + 70 when
    // centred.
    QTest::newRow("the drawing window over a kept connection window")
        << with_connection("SOCK_X=100\r\nSOCK_Y=50\r\n") << QPoint(100, 50) << QPoint(170, 2);
    QTest::newRow("the drawing window kept, the connection window centred")
        << with_connection("MAIN_X=20\r\nMAIN_Y=30\r\n") << centred << QPoint(20, 30);
    // Places beyond the screen are pulled back until the frame fits: 1280 - 426 = 854 and 1280 -
    // 289 = 991 across, and -400 becomes 0.
    QTest::newRow("on a screen now gone, right and below")
        << with_connection("SOCK_X=3000\r\nSOCK_Y=2000\r\nMAIN_X=5000\r\nMAIN_Y=-400\r\n")
        << QPoint(854, 695) << QPoint(991, 0);
    // Only the coordinate that is off changes. SOCK_Y=500 stays while -100 becomes 0, and 900
    // becomes 1024 - 540 = 484.
    QTest::newRow("partly off the left and the lower edges")
        << with_connection("SOCK_X=-100\r\nSOCK_Y=500\r\nMAIN_X=-50\r\nMAIN_Y=900\r\n")
        << QPoint(0, 500) << QPoint(0, 484);
    // A place needs both numbers: SOCK_Y=10 is dropped with its unreadable partner, and so is
    // MAIN_X=1 without a MAIN_Y.
    QTest::newRow("garbage and half places")
        << with_connection("SOCK_X=left\r\nSOCK_Y=10\r\nMAIN_X=1\r\n") << centred << over_centred;
}

void TestKeptBetweenRuns::places_at_load()
{
    QFETCH(QByteArray, settings);
    TwoWindows w(settings);
    w.show();
    // QTEST compares with the named column of the current row, so sock and main need no QFETCH.
    QTEST(w.rig.sock->pos(), "sock");
    QTEST(w.main.pos(), "main");
    verify_on_screen(*w.rig.sock);
    verify_on_screen(w.main);
}

void TestKeptBetweenRuns::round_trip_data()
{
    QTest::addColumn<int>("views");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("sock");
    QTest::addColumn<QPoint>("main");

    QTest::newRow("four views, a submenu pen, thin")
        << 4 << 8 << 0 << QPoint(100, 50) << QPoint(600, 200);
    // The lowest right place that fits one view: 276 + 4 pixels of frame is 280, and 744 + 280 =
    // 1024.
    QTest::newRow("one view, the eraser after a thick pen")
        << 1 << 0 << 2 << QPoint(0, 0) << QPoint(991, 744);
    // Five views are 276 + 520 + 4 = 800 pixels high with the frame, so 224 is the lowest top edge
    // that comes back unchanged.
    QTest::newRow("five views, the first pen, the middle width")
        << 5 << 1 << 1 << QPoint(854, 695) << QPoint(10, 224);
    QTest::newRow("two views, a menu pen, thick")
        << 2 << 4 << 2 << QPoint(400, 650) << QPoint(30, 40);
}

void TestKeptBetweenRuns::round_trip()
{
    QFETCH(int, views);
    QFETCH(int, color);
    QFETCH(int, width);
    QFETCH(QPoint, sock);
    QFETCH(QPoint, main);
    TwoWindows first(CONNECTION);
    first.show();
    // The views come before the move because they set the window's height, and so which places
    // fit. The colour follows the width, so that the eraser row picks the eraser after a thick
    // pen.
    first.menu().views[views - 1]->trigger();
    first.menu().pen_width[width]->trigger();
    color_item(first.menu(), color)->trigger();
    first.rig.sock->move(sock);
    first.main.move(main);
    first.end();

    // Only the bytes of the file pass to the next run, so whatever matches below must have been
    // stored by end().
    TwoWindows next(first.settings_bytes());
    next.show();
    verify_tools(next, views, color, width);
    QCOMPARE(next.rig.sock->pos(), sock);
    QCOMPARE(next.main.pos(), main);
    QCOMPARE(next.rig.sock->txtServer->text(), QStringLiteral("irc.test"));
    // The section line and the three connection keys must still lead the file, unchanged and in
    // order. SkipEmptyParts drops the empty piece after the last line break.
    QCOMPARE(next.rig.settings_lines().mid(0, 4),
             QString::fromLatin1(CONNECTION).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
}

// The drawing window never loaded: its choices and place stay as the last run left them.
void TestKeptBetweenRuns::run_without_drawing_keeps_last_choices()
{
    const QByteArray kept = "VIEWS=5\r\nCOLOR=9\r\nWIDTH=2\r\nMAIN_X=700\r\nMAIN_Y=300\r\n";
    TwoWindows w(with_connection(kept + "SOCK_X=100\r\nSOCK_Y=50\r\n"));
    // Only the connection window is shown; main exists but is not loaded when end() runs.
    w.rig.sock->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.rig.sock.get()));
    w.rig.sock->move(200, 60);
    w.end();
    // The comparison is byte for byte: the two SOCK lines change in place, and the other lines
    // keep their values and order.
    QCOMPARE(w.settings_bytes(), with_connection(kept + "SOCK_X=200\r\nSOCK_Y=60\r\n"));
}

// After a reconnect the drawing window comes back over the connection window, as it did.
void TestKeptBetweenRuns::kept_place_only_at_first_showing()
{
    TwoWindows w(with_connection("MAIN_X=700\r\nMAIN_Y=300\r\n"));
    w.show();
    QCOMPARE(w.main.pos(), QPoint(700, 300));
    w.main.hide_main();
    w.rig.sock->move(100, 50);
    // The second showing ignores the kept 700 and goes by the connection window's new place, 100 +
    // 70 = 170.
    w.main.show_main();
    QCOMPARE(w.main.pos(), QPoint(170, 0));
}

QTEST_MAIN(TestKeptBetweenRuns)
#include "test_kept_between_runs.moc"
