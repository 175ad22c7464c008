#include "history_views.h"
#include "view_probe.h"

#include <QTest>

using history::HistoryViews;

class TestHistoryViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void views_show_consecutive_pictures_data();
    void views_show_consecutive_pictures();
    void view_count_changes_keep_newest_in_view();
    void unreplayable_picture_does_not_break_redraw();
    void histclear_blanks_views_and_keeps_pending();

private:
    void file_test_pictures(int count);
    // Per view: 0 blank, k test picture k with its caption, -1 anything else.
    QList<int> shown();
    // Per view: the stored picture number it stands for, 0 when blank.
    QList<int> numbers() const;
    QList<int> scroll() const { return {m_views->min(), m_views->max(), m_views->value()}; }

    ModMain m_state;
    std::unique_ptr<HistoryViews> m_views;
};

void TestHistoryViews::init()
{
    m_state = ModMain{};
    startup(m_state, [] {});
    m_views = std::make_unique<HistoryViews>(m_state);
}

void TestHistoryViews::file_test_pictures(int count)
{
    for (int k = 1; k <= count; ++k) {
        m_state.pic_store.add(k, view_probe::picture(k));
        m_state.pic_sender.assign(k, QStringLiteral("alice"));
        m_state.pic_time.assign(k, QStringLiteral("12:34"));
    }
}

QList<int> TestHistoryViews::shown()
{
    QList<int> pictures;
    for (int i = 0; i < m_state.view_count; ++i) {
        const QImage& image = m_views->image(i);
        const int k = view_probe::shown_picture(image);
        if (view_probe::is_white(image))
            pictures.append(0);
        else
            pictures.append(k != 0 && view_probe::has_caption(image) ? k : -1);
    }
    return pictures;
}

QList<int> TestHistoryViews::numbers() const
{
    QList<int> pictures;
    for (int i = 0; i < m_state.view_count; ++i)
        pictures.append(m_views->has_picture(i) ? m_views->picture_at(i) : 0);
    return pictures;
}

void TestHistoryViews::views_show_consecutive_pictures_data()
{
    QTest::addColumn<int>("view_count");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("scroll_to"); // 0: stay at the newest
    QTest::addColumn<QList<int>>("expected_views");
    QTest::addColumn<QList<int>>("expected_scroll"); // min, max, value

    using L = QList<int>;
    QTest::newRow("empty history, all blank") << 3 << 0 << 0 << L{0, 0, 0} << L{3, 3, 3};
    QTest::newRow("fewer pictures than views fill from the top")
        << 3 << 2 << 0 << L{1, 2, 0} << L{3, 3, 3};
    QTest::newRow("newest at the bottom") << 3 << 5 << 0 << L{3, 4, 5} << L{3, 5, 5};
    QTest::newRow("scrolled to min shows the first pictures")
        << 3 << 5 << 3 << L{1, 2, 3} << L{3, 5, 3};
    QTest::newRow("scrolled into the middle") << 5 << 8 << 6 << L{2, 3, 4, 5, 6} << L{5, 8, 6};
    QTest::newRow("one view shows the newest alone") << 1 << 4 << 0 << L{4} << L{1, 4, 4};
    QTest::newRow("one view scrolled to min") << 1 << 4 << 1 << L{1} << L{1, 4, 1};
    QTest::newRow("scrolling past max stops at max") << 2 << 4 << 9 << L{3, 4} << L{2, 4, 4};
    QTest::newRow("scrolling below min stops at min") << 2 << 4 << -3 << L{1, 2} << L{2, 4, 2};
}

void TestHistoryViews::views_show_consecutive_pictures()
{
    QFETCH(int, view_count);
    QFETCH(int, stored);
    QFETCH(int, scroll_to);
    QFETCH(QList<int>, expected_views);
    QFETCH(QList<int>, expected_scroll);

    file_test_pictures(stored);
    m_state.view_count = view_count;
    m_views->view_change();
    if (scroll_to != 0)
        m_views->set_value(scroll_to);

    QCOMPARE(shown(), expected_views);
    QCOMPARE(numbers(), expected_views);
    QCOMPARE(scroll(), expected_scroll);
}

void TestHistoryViews::view_count_changes_keep_newest_in_view()
{
    QList<QList<int>> mirrored;
    m_views->on_scroll_changed = [&] { mirrored.append(scroll()); };
    file_test_pictures(2);

    m_state.view_count = 5;
    m_views->view_change();
    QCOMPARE(shown(), (QList<int>{1, 2, 0, 0, 0}));
    QCOMPARE(scroll(), (QList<int>{5, 5, 5}));

    m_state.view_count = 1;
    m_views->view_change();
    QCOMPARE(shown(), QList<int>{2});
    QCOMPARE(scroll(), (QList<int>{1, 2, 2}));
    m_views->set_value(1);
    QCOMPARE(shown(), QList<int>{1});

    m_state.view_count = 5;
    m_views->view_change();
    QCOMPARE(shown(), (QList<int>{1, 2, 0, 0, 0}));
    QCOMPARE(scroll(), (QList<int>{5, 5, 5}));
    QCOMPARE(mirrored.last(), scroll());
}

void TestHistoryViews::unreplayable_picture_does_not_break_redraw()
{
    file_test_pictures(4);
    // A dot, then a segment whose colour digit D is not in the palette.
    m_state.pic_store.assign(2, view_probe::picture(2).chopped(1) + QStringLiteral("_D91040|"));
    m_state.view_count = 3;

    m_views->view_change();
    QCOMPARE(shown(), (QList<int>{2, 3, 4}));
    m_views->set_value(3);
    QCOMPARE(shown(), (QList<int>{1, 2, 3}));
}

void TestHistoryViews::histclear_blanks_views_and_keeps_pending()
{
    file_test_pictures(5);
    m_state.pending_pics.assign(QStringLiteral("bob"), QStringLiteral("_121020|"));
    m_state.view_count = 3;
    m_views->view_change();
    m_views->set_value(4);

    m_views->histclear();

    QCOMPARE(shown(), (QList<int>{0, 0, 0}));
    QCOMPARE(scroll(), (QList<int>{3, 3, 3}));
    QCOMPARE(m_state.pic_store.count(), 0);
    QCOMPARE(m_state.pic_sender.count(), 0);
    QCOMPARE(m_state.pic_time.count(), 0);
    QCOMPARE(m_state.pending_pics.value(QStringLiteral("bob")), QStringLiteral("_121020|"));
}

QTEST_MAIN(TestHistoryViews)
#include "test_history_views.moc"
