/*
 * Feeds the main window received lines, menu choices, wheel events and mouse clicks, then checks
 * the history by its scroll value, the thumb's size, the calls for attention, the paint counts and
 * the pixels on screen. Data rows hold short text steps which the tests or handle() turn into
 * those inputs. Each row builds its own MainWindowRig, so no picture or scroll position passes
 * from one row to the next. The paint and screen tests must first go through show_painted(),
 * because paints left over from showing the window would mix with those under test.
 */
#include "box_answer.h"
#include "fresh_view.h"
#include "frm_menu.h"
#include "main_window_rig.h"
#include "paint_counter.h"

#include <QAction>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

namespace {

// The angle delta of one wheel step, 120. Test steps count in notches and are multiplied by this.
constexpr int NOTCH = QWheelEvent::DefaultDeltasPerStep;

// Files count pictures from bob. The drawing piece alone files nothing; it is the "!DRAW" after it
// that ends the picture, so each round needs both lines in this order.
void file_pictures(MainWindowRig& rig, int count)
{
    for (int i = 0; i < count; ++i) {
        rig.session.recv("bob", "_121020");
        rig.session.recv("bob", "!DRAW");
    }
}

// Sends a wheel event straight to widget, placed at its centre. A positive delta turns the wheel
// up, towards older pictures. sendEvent delivers at once, so the scroll value can be read as soon
// as this returns, while the repaint still waits for the event loop.
void wheel(QWidget* widget, int delta)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(inside, widget->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Rebuilds from public properties what the style needs to lay the bar out, since QScrollBar keeps
// its own initStyleOption() protected. Range, page step and position together decide where the
// thumb lies, so a field left out here would give rectangles that differ from the bar on screen.
QStyleOptionSlider slider_option(const QScrollBar& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    return option;
}

// Asks the bar's own style where a part lies, in the bar's coordinates. The answer holds for the
// present value only: it must be asked again after each scroll, as the thumb and the troughs
// beside it move.
QRect part(const QScrollBar& bar, QStyle::SubControl control)
{
    const QStyleOptionSlider option = slider_option(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &bar);
}

// The window shown and painted, with nothing left to paint.
bool show_painted(MainWindowRig& rig)
{
    rig.main.show_main();
    if (!QTest::qWaitForWindowExposed(&rig.main))
        return false;
    // Exposure can leave paint events in the queue. They are run here so that a PaintCounter made
    // afterwards starts from a quiet window.
    QCoreApplication::processEvents();
    return true;
}

// One line of the history's input, as the connection hands them over and then lets the
// window paint: "nick text", "clear" for the menu's clear, "wheel N" for N notches over
// the top view, "views N" for the menu's number of views.
void handle(MainWindowRig& rig, const QString& line)
{
    // Only the first space splits the line, so rest keeps any later spaces. The words "clear",
    // "wheel" and "views" are taken as commands first and thus cannot serve as nicks.
    const QString word = line.section(u' ', 0, 0);
    const QString rest = line.section(u' ', 1);
    if (word == "clear") {
        // Stands ready before the click, because the clear asks its question inside
        // histclear_Click().
        BoxAnswer ok(QMessageBox::Ok);
        rig.main.histclear_Click();
    } else if (word == "wheel")
        wheel(rig.main.picView[0], rest.toInt() * NOTCH);
    else if (word == "views")
        rig.main.menu()->views[rest.toInt() - 1]->trigger();
    else
        rig.session.recv(word, rest);
    // Paints after each line, so the repaints of two lines are counted apart instead of being
    // merged into one.
    QCoreApplication::processEvents();
}

// The pixels of widget as the window shows them.
QImage on_screen(MainWindowRig& rig, const QWidget& widget)
{
    // The rectangle is in the window's logical coordinates but cuts an image in pixels, so the two
    // agree at a device pixel ratio of 1.
    const QRect place(widget.mapTo(&rig.main, QPoint(0, 0)), widget.size());
    // Reads the window back from the screen instead of rendering it again; a grab() of the widget
    // would paint it afresh and hide a region that the window failed to update.
    const QImage window = rig.main.screen()->grabWindow(rig.main.winId()).toImage();
    // Both sides of a comparison need the same pixel format, or equal pictures could differ in the
    // unused alpha byte.
    return window.copy(place).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The history's scroll bar, the wheel over the views, the sign given when a picture is
// filed, and what the window repaints and shows.
class TestFrmMainHistory : public QObject
{
    Q_OBJECT

private slots:
    void scrolling_moves_one_picture_data();
    void scrolling_moves_one_picture();
    void thumb_shows_the_share_in_view_data();
    void thumb_shows_the_share_in_view();
    void attention_for_others_pictures_data();
    void attention_for_others_pictures();
    void paints_only_what_changed_data();
    void paints_only_what_changed();
    void screen_shows_fresh_views_and_bar_on_a_random_walk_data();
    void screen_shows_fresh_views_and_bar_on_a_random_walk();
};

// Ten pictures in three views: the value runs from 3 to 10, starting at the newest.
void TestFrmMainHistory::scrolling_moves_one_picture_data()
{
    QTest::addColumn<bool>("from_oldest");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("value");

    // A trough click moves by one picture, not by the three in view: up from 10 gives 9, down from
    // 3 gives 4.
    QTest::newRow("trough above the thumb") << false << QStringList{"trough up"} << 9;
    QTest::newRow("trough below the thumb") << true << QStringList{"trough down"} << 4;
    QTest::newRow("three trough clicks") << false << QStringList(3, "trough up") << 7;
    QTest::newRow("wheel up over the top view") << false << QStringList{"wheel 0 1"} << 9;
    QTest::newRow("wheel up over the lowest view") << false << QStringList{"wheel 2 1"} << 9;
    QTest::newRow("wheel down over a view") << true << QStringList{"wheel 1 -1"} << 4;
    QTest::newRow("three notches at once") << false << QStringList{"wheel 1 3"} << 7;
    // Each half notch is a delta of 60. The first two make 120 and move one picture, 10 to 9; the
    // third is left over and moves nothing.
    QTest::newRow("half notches add up")
        << false << QStringList{"wheel 0 0.5", "wheel 0 0.5", "wheel 0 0.5"} << 9;
    QTest::newRow("wheel over the scroll bar") << false << QStringList{"wheel bar 1"} << 9;
    // With three views the value 3 already shows the oldest picture, so two notches up leave it
    // there.
    QTest::newRow("wheel stops at the oldest") << true << QStringList{"wheel 0 2"} << 3;
}

void TestFrmMainHistory::scrolling_moves_one_picture()
{
    QFETCH(bool, from_oldest);
    QFETCH(QStringList, steps);
    QFETCH(int, value);
    MainWindowRig rig;
    file_pictures(rig, 10);
    QScrollBar* bar = rig.main.VScroll1;
    // Filing must have carried the bar along to the newest picture; the rows that start there rely
    // on it.
    QCOMPARE(bar->value(), 10);
    if (from_oldest)
        bar->setValue(3);
    for (const QString& step : steps) {
        const QStringList words = step.split(u' ');
        if (words[0] == "trough") {
            // Taken anew in each step, since the previous click moved the thumb and so changed the
            // trough.
            const QRect page = part(*bar, words[1] == "up" ? QStyle::SC_ScrollBarSubPage
                                                           : QStyle::SC_ScrollBarAddPage);
            // The trough is empty when the thumb touches that end of the groove. A click at its
            // centre would then hit something else.
            QVERIFY(!page.isEmpty());
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, page.center());
        } else {
            QWidget* over =
                words[1] == "bar" ? static_cast<QWidget*>(bar) : rig.main.picView[words[1].toInt()];
            // "0.5" becomes a delta of 60 and "-1" becomes -120; event deltas are whole numbers,
            // hence the rounding.
            wheel(over, qRound(words[2].toDouble() * NOTCH));
        }
    }
    QCOMPARE(bar->value(), value);
    // The bar and the views keep a value each, and both must have followed the steps.
    QCOMPARE(rig.main.views().value(), value);
}

void TestFrmMainHistory::thumb_shows_the_share_in_view_data()
{
    // The expected share is views divided by pictures, at most 1: 3 of 12 gives 0.25, while 3
    // views with 2 pictures, or with none, fill the groove.
    QTest::addColumn<int>("views");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<double>("share");

    QTest::newRow("empty history") << 3 << 0 << 1.0;
    QTest::newRow("fewer pictures than views") << 3 << 2 << 1.0;
    QTest::newRow("as many as views") << 3 << 3 << 1.0;
    QTest::newRow("twice the views") << 3 << 6 << 0.5;
    QTest::newRow("a long history") << 3 << 12 << 0.25;
    QTest::newRow("one view of four") << 1 << 4 << 0.25;
    QTest::newRow("five views of ten") << 5 << 10 << 0.5;
}

void TestFrmMainHistory::thumb_shows_the_share_in_view()
{
    QFETCH(int, views);
    QFETCH(int, pictures);
    QFETCH(double, share);
    MainWindowRig rig;
    rig.main.menu()->views[views - 1]->trigger();
    file_pictures(rig, pictures);
    const QScrollBar& bar = *rig.main.VScroll1;
    const double groove = part(bar, QStyle::SC_ScrollBarGroove).height();
    const double thumb = part(bar, QStyle::SC_ScrollBarSlider).height();
    // The thumb is a whole number of pixels high, so its share can miss the exact fraction
    // slightly; 0.02 of the groove is allowed.
    QVERIFY2(qAbs(thumb / groove - share) < 0.02,
             qPrintable(QStringLiteral("thumb %1 of %2 px").arg(thumb).arg(groove)));
}

void TestFrmMainHistory::attention_for_others_pictures_data()
{
    QTest::addColumn<QStringList>("lines"); // "nick text", "send" for the own send button
    QTest::addColumn<int>("asked");

    // The sign belongs to the end of a picture that has something in it. Pieces without "!DRAW", a
    // "!DRAW" without pieces, and pieces wiped by "!CLS" before the end give none.
    QTest::newRow("someone's picture") << QStringList{"bob _121020", "bob !DRAW"} << 1;
    QTest::newRow("two pictures, two signs")
        << QStringList{"bob _121020", "bob !DRAW", "carol _131428", "carol !DRAW"} << 2;
    QTest::newRow("pieces not yet ended") << QStringList{"bob _121020", "bob _131428"} << 0;
    QTest::newRow("an end with nothing drawn") << QStringList{"bob !DRAW"} << 0;
    QTest::newRow("erased before its end")
        << QStringList{"bob _121020", "bob !CLS", "bob !DRAW"} << 0;
    QTest::newRow("chat text") << QStringList{"bob hello"} << 0;
    QTest::newRow("the own picture") << QStringList{"send"} << 0;
}

void TestFrmMainHistory::attention_for_others_pictures()
{
    QFETCH(QStringList, lines);
    QFETCH(int, asked);
    MainWindowRig rig;
    int asks = 0;
    // Replaces the window's call for attention with a counter, so the test needs no help from the
    // desktop.
    rig.main.ask_attention = [&asks] { ++asks; };
    for (const QString& line : lines) {
        if (line == "send") {
            const int filed = rig.state.pic_store.count();
            rig.state.draw_data = QStringLiteral("_121020");
            rig.main.Command1_Click();
            // Shows that the own picture really was filed; otherwise a count of 0 signs could
            // merely mean that nothing had happened.
            QCOMPARE(rig.state.pic_store.count(), filed + 1);
        } else {
            rig.session.recv(line.section(u' ', 0, 0), line.section(u' ', 1));
        }
    }
    QCOMPARE(asks, asked);
}

void TestFrmMainHistory::paints_only_what_changed_data()
{
    QTest::addColumn<int>("filed"); // pictures in the history before, three views
    QTest::addColumn<QStringList>("lines");
    // The first number adds up the paints of the views, the second is for the bar: {3, 1} means
    // three view paints and one of the bar.
    QTest::addColumn<QList<int>>("paints"); // of the views, of the scroll bar

    using S = QStringList;
    using L = QList<int>;
    const S picture{"bob _121020", "bob !DRAW"};
    QTest::newRow("a piece of a picture") << 5 << S{"bob _121020"} << L{0, 0};
    QTest::newRow("an erased picture") << 5 << S{"bob _121020", "bob !CLS"} << L{0, 0};
    QTest::newRow("chat text") << 5 << S{"bob hello"} << L{0, 0};
    // One picture in three views leaves the thumb filling the groove, so the bar has nothing new
    // to show and the two empty views stay as they are.
    QTest::newRow("the first picture fills the top view") << 0 << picture << L{1, 0};
    QTest::newRow("a picture moves every view and the thumb") << 5 << picture << L{3, 1};
    // Three views of 300 pictures or of 301 give practically the same thumb at the same end, so
    // the bar is not painted although its range grew.
    QTest::newRow("a picture in a long history keeps the thumb") << 300 << picture << L{3, 0};
    QTest::newRow("a clear") << 5 << S{"clear"} << L{3, 1};
    QTest::newRow("a clear of nothing") << 0 << S{"clear"} << L{0, 0};
    QTest::newRow("a wheel notch") << 5 << S{"wheel 1"} << L{3, 1};
    // With 5 pictures the value can only fall from 5 to 3, so "wheel 3" uses up the way and paints
    // once. The notch after it changes nothing and must add no paint.
    QTest::newRow("a wheel notch at the oldest") << 5 << S{"wheel 3", "wheel 1"} << L{3, 1};
}

void TestFrmMainHistory::paints_only_what_changed()
{
    QFETCH(int, filed);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, paints);
    MainWindowRig rig;
    file_pictures(rig, filed);
    QVERIFY(show_painted(rig));
    // Made after the window has settled, so that the filing and the first showing are not counted.
    PaintCounter counter(rig.main);
    for (const QString& line : lines)
        handle(rig, line);
    QCOMPARE(counter.counts(), paints);
}

void TestFrmMainHistory::screen_shows_fresh_views_and_bar_on_a_random_walk_data()
{
    // A fixed seed repeats the same walk, so a failing row can be run again by its name. Adding or
    // reordering a random draw below changes the walks of the existing seeds.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 4; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Whatever was painted before, the window shows each view as a fresh replay and the scroll
// bar as one painted afresh.
void TestFrmMainHistory::screen_shows_fresh_views_and_bar_on_a_random_walk()
{
    constexpr int STEPS = 120;
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    MainWindowRig rig;
    QVERIFY(show_painted(rig));
    for (int step = 0; step < STEPS; ++step) {
        const int roll = random.bounded(100);
        QStringList lines;
        // Out of 100 rolls, 45 turn the wheel, 40 file a picture, 5 clear the history and 10
        // change the number of views. Clears are kept rare so that the history grows long enough
        // to scroll.
        if (roll < 45) {
            lines = {QStringLiteral("wheel %1").arg(random.bounded(2) ? 1 : -1)};
        } else if (roll < 85) {
            // The trailing space is part of the prefix: joined to a piece it forms the "nick text"
            // line that handle() splits.
            const QString nick = QStringLiteral("p%1 ").arg(random.bounded(3));
            for (const QString& piece : fresh_view::random_pieces(random, random.bounded(8) == 0))
                lines.append(nick + piece);
            lines.append(nick + "!DRAW");
        } else if (roll < 90) {
            lines = {QStringLiteral("clear")};
        } else {
            // The upper bound is exclusive, so this picks 1 to 5 views.
            lines = {QStringLiteral("views %1").arg(random.bounded(1, 6))};
        }
        for (const QString& line : lines)
            handle(rig, line);
        const QString where = QStringLiteral("step %1 (%2)").arg(step).arg(lines.last());
        // Only the views in use are compared; the count changes as the walk goes on.
        for (int i = 0; i < rig.state.view_count; ++i) {
            const int k = rig.main.views().picture_at(i);
            QVERIFY2(on_screen(rig, *rig.main.picView[i]) == fresh_view::of(rig.state, k).image,
                     qPrintable(where + QStringLiteral(", view %1 showing %2").arg(i).arg(k)));
        }
        // grab() renders the bar anew into a pixmap, which gives the fresh bar to hold against the
        // pixels on screen.
        const QImage bar =
            rig.main.VScroll1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(on_screen(rig, *rig.main.VScroll1) == bar, qPrintable(where + ", scroll bar"));
    }
}

QTEST_MAIN(TestFrmMainHistory)
#include "test_frm_main_history.moc"
