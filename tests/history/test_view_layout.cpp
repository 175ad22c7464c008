/*
 * Checks how the history window is laid out for one to five views. Each row gives a view count
 * with the positions and heights expected in pixels, and the window height once more in twips,
 * which comes from a function of its own.
 */
#include "view_layout.h"

#include <QTest>

using history::ViewLayout;

class TestViewLayout : public QObject
{
    Q_OBJECT

private slots:
    void layout_follows_view_count_data();
    void layout_follows_view_count();
};

// A window loaded 400 pixels high with the lower panel at its load-time top.
constexpr float BASE_WINDOW_TWIPS = 400 * TWIPS_PER_PIXEL;
// Both base values describe the window with a single view; the layouts for more views are worked
// out from them.
constexpr float BASE_PANEL_TOP = history::LOADED_PANEL_TOP;

void TestViewLayout::layout_follows_view_count_data()
{
    QTest::addColumn<int>("view_count");
    QTest::addColumn<ViewLayout>("expected");
    QTest::addColumn<float>("window_twips");

    // Each further view adds 130 pixels to every measure, so three views give 400 + 2 * 130 = 660.
    // At 15 twips a pixel that is 9900.
    QTest::newRow("one view keeps the loaded layout")
        << 1 << ViewLayout{{0}, 128, 132, 400} << 6000.f;
    QTest::newRow("two views") << 2 << ViewLayout{{0, 130}, 258, 262, 530} << 7950.f;
    QTest::newRow("three views, the start layout")
        << 3 << ViewLayout{{0, 130, 260}, 388, 392, 660} << 9900.f;
    QTest::newRow("four views") << 4 << ViewLayout{{0, 130, 260, 390}, 518, 522, 790} << 11850.f;
    QTest::newRow("five views") << 5 << ViewLayout{{0, 130, 260, 390, 520}, 648, 652, 920}
                                << 13800.f;
}

void TestViewLayout::layout_follows_view_count()
{
    QFETCH(int, view_count);
    QFETCH(ViewLayout, expected);
    QFETCH(float, window_twips);

    // The fields are compared one by one, so a failure names the measure that is off.
    const ViewLayout layout = history::view_layout(view_count, BASE_PANEL_TOP, BASE_WINDOW_TWIPS);
    QCOMPARE(layout.view_tops, expected.view_tops);
    QCOMPARE(layout.scroll_bar_height, expected.scroll_bar_height);
    QCOMPARE(layout.panel_top, expected.panel_top);
    QCOMPARE(layout.window_height, expected.window_height);
    QCOMPARE(history::window_height_twips(view_count, BASE_WINDOW_TWIPS), window_twips);
}

QTEST_GUILESS_MAIN(TestViewLayout)
#include "test_view_layout.moc"
