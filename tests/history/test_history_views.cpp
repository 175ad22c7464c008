/*
 * Checks what the history views show, where their scroll range stands and how many replays a
 * change costs. A test fills the stores in m_state by hand or sends pieces through Reception,
 * moves the views with view_change(), set_value() or draw_all(), and compares images and picture
 * numbers with expected lists or with a replay made from nothing. The views, the reception and the
 * tests all work on the same m_state, so a test that edits it by hand has to tell the views
 * afterwards.
 */
#include "fresh_view.h"
#include "history_views.h"
#include "manual_clock.h"
#include "reception.h"
#include "view_probe.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using history::HistoryViews;
using history::PictureSaver;
using history::Reception;

namespace {
constexpr int WALK_STEPS = 400;
const QStringList NICKS = {"alice", "bob", "carol"};
// Room for a few pictures only, so that a walk keeps losing the oldest.
constexpr qsizetype SMALL_HISTORY = 1500;
} // namespace

class TestHistoryViews : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and every data row, so no row sees pictures, folders or
    // scroll positions left by another.
    void init();
    void views_show_consecutive_pictures_data();
    void views_show_consecutive_pictures();
    void view_count_changes_keep_newest_in_view();
    void unreplayable_picture_does_not_break_redraw();
    void histclear_blanks_views_and_keeps_pending();
    void replays_only_pictures_entering_the_views_data();
    void replays_only_pictures_entering_the_views();
    void views_match_fresh_replays_on_a_random_walk_data();
    void views_match_fresh_replays_on_a_random_walk();

private:
    // Views and reception anew, keeping history_bytes of filed pictures.
    void use_history_bytes(qsizetype history_bytes);
    // Writes the three stores directly and leaves the views alone; callers follow it with
    // view_change().
    void file_test_pictures(int count);
    // Files a picture through reception, as received; saved when asked.
    void receive(const QStringList& pieces, const QString& nick, bool saved);
    // One random step of a walk through the history; says what it did.
    QString walk_step(QRandomGenerator& random);
    // Per view: 0 blank, k test picture k with its caption, -1 anything else.
    QList<int> shown();
    // Per view: the stored picture number it stands for, 0 when blank.
    QList<int> numbers() const;
    QList<int> scroll() const { return {m_views->min(), m_views->max(), m_views->value()}; }

    ModMain m_state;
    std::unique_ptr<HistoryViews> m_views;
    std::unique_ptr<QTemporaryDir> m_folder;
    ManualClock m_clock;
    std::unique_ptr<PictureSaver> m_saver;
    // Read through a lambda whenever reception asks, so receive() can change it without building a
    // new Reception.
    bool m_save = false;
    // Declared last and so destroyed first, before the views, saver and clock it was built on.
    std::unique_ptr<Reception> m_reception;
};

void TestHistoryViews::init()
{
    m_state = ModMain{};
    startup(m_state, [] {});
    m_folder = std::make_unique<QTemporaryDir>();
    m_saver = std::make_unique<PictureSaver>(m_folder->path(), m_clock);
    // Comes last, because the Reception built in there takes *m_saver and m_state.
    use_history_bytes(memory_budget::HISTORY_BYTES);
}

void TestHistoryViews::use_history_bytes(qsizetype history_bytes)
{
    // The old reception was built on the old views, so it has to go before they are replaced.
    m_reception.reset();
    m_views = std::make_unique<HistoryViews>(m_state, history_bytes);
    m_reception = std::make_unique<Reception>(
        m_state, *m_views, *m_saver, m_clock, [this] { return m_save; }, [](const QString&) {});
}

void TestHistoryViews::receive(const QStringList& pieces, const QString& nick, bool saved)
{
    m_save = saved;
    for (const QString& piece : pieces)
        m_reception->recv(nick, piece);
    // The marker ends the picture; the pieces before it only pile up as pending under the
    // nickname.
    m_reception->recv(nick, QStringLiteral("!DRAW"));
}

void TestHistoryViews::file_test_pictures(int count)
{
    // Numbers start at 1 because 0 stands for a blank view in shown() and numbers().
    for (int k = 1; k <= count; ++k) {
        m_state.pic_store.add(k, view_probe::picture(k));
        m_state.pic_sender.assign(k, QStringLiteral("alice"));
        m_state.pic_time.assign(k, QStringLiteral("12:34"));
    }
}

QList<int> TestHistoryViews::shown()
{
    return view_probe::shown(*m_views, m_state.view_count);
}

QList<int> TestHistoryViews::numbers() const
{
    return view_probe::numbers(*m_views, m_state.view_count);
}

// The scroll value is the number of the picture in the bottom view. Its minimum is the view count,
// and its maximum is the newest number or the view count, whichever is larger.
void TestHistoryViews::views_show_consecutive_pictures_data()
{
    QTest::addColumn<int>("view_count");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("scroll_to"); // 0: stay at the newest
    QTest::addColumn<QList<int>>("expected_views");
    QTest::addColumn<QList<int>>("expected_scroll"); // min, max, value

    using L = QList<int>;
    QTest::newRow("empty history, all blank") << 3 << 0 << 0 << L{0, 0, 0} << L{3, 3, 3};
    // With two pictures in three views the range shrinks to 3..3; the bottom view stands for
    // picture 3, which does not exist, and stays blank.
    QTest::newRow("fewer pictures than views fill from the top")
        << 3 << 2 << 0 << L{1, 2, 0} << L{3, 3, 3};
    QTest::newRow("newest at the bottom") << 3 << 5 << 0 << L{3, 4, 5} << L{3, 5, 5};
    QTest::newRow("scrolled to min shows the first pictures")
        << 3 << 5 << 3 << L{1, 2, 3} << L{3, 5, 3};
    // The top view shows value - view_count + 1, here 6 - 5 + 1 = 2.
    QTest::newRow("scrolled into the middle") << 5 << 8 << 6 << L{2, 3, 4, 5, 6} << L{5, 8, 6};
    QTest::newRow("one view shows the newest alone") << 1 << 4 << 0 << L{4} << L{1, 4, 4};
    QTest::newRow("one view scrolled to min") << 1 << 4 << 1 << L{1} << L{1, 4, 1};
    QTest::newRow("scrolling past max stops at max") << 2 << 4 << 9 << L{3, 4} << L{2, 4, 4};
    // A negative target is used here because 0 in this column means no scrolling at all.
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
    // Test picture k is filed under number k, so one list serves for both the images and the
    // numbers.
    QCOMPARE(numbers(), expected_views);
    QCOMPARE(scroll(), expected_scroll);
}

void TestHistoryViews::view_count_changes_keep_newest_in_view()
{
    QList<QList<int>> mirrored;
    // Records the range at each callback, to compare the last report with the final state below.
    m_views->on_scroll_changed = [&] { mirrored.append(scroll()); };
    file_test_pictures(2);

    m_state.view_count = 5;
    m_views->view_change();
    QCOMPARE(shown(), (QList<int>{1, 2, 0, 0, 0}));
    QCOMPARE(scroll(), (QList<int>{5, 5, 5}));

    // Going from five views to one lowers the maximum from 5 to 2, so the value 5 has to come down
    // to 2, the newest picture.
    m_state.view_count = 1;
    m_views->view_change();
    QCOMPARE(shown(), QList<int>{2});
    QCOMPARE(scroll(), (QList<int>{1, 2, 2}));
    m_views->set_value(1);
    QCOMPARE(shown(), QList<int>{1});

    // Scrolled back to picture 1, then widened: minimum and maximum both become 5, which forces
    // the value to 5 as well.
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
    // Moves the broken picture from the top view to the middle one, so it is drawn both before and
    // after intact neighbours.
    m_views->set_value(3);
    QCOMPARE(shown(), (QList<int>{1, 2, 3}));
}

void TestHistoryViews::histclear_blanks_views_and_keeps_pending()
{
    file_test_pictures(5);
    // Stands for a picture bob is still sending; it is not history yet, so clearing must leave it
    // alone.
    m_state.pending_pics.assign(QStringLiteral("bob"), QStringLiteral("_121020|"));
    m_state.view_count = 3;
    m_views->view_change();
    // Clears from a scrolled position, so that the reset of the value to 3 is tested too.
    m_views->set_value(4);

    m_views->histclear();

    QCOMPARE(shown(), (QList<int>{0, 0, 0}));
    QCOMPARE(scroll(), (QList<int>{3, 3, 3}));
    QCOMPARE(m_state.pic_store.count(), 0);
    QCOMPARE(m_state.pic_sender.count(), 0);
    QCOMPARE(m_state.pic_time.count(), 0);
    QCOMPARE(m_state.pending_pics.value(QStringLiteral("bob")), QStringLiteral("_121020|"));
}

// Twelve pictures in five views, at the newest (8 to 12 in view).
void TestHistoryViews::replays_only_pictures_entering_the_views_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("replays");

    using L = QStringList;
    QTest::newRow("a redraw replays nothing") << L{"redraw"} << 0;
    // Views go from 8..12 to 7..11, and 7 alone is new.
    QTest::newRow("a step replays the picture entering") << L{"value 11"} << 1;
    // Picture 12 left the views by one step only, and its rendering is still at hand when it
    // returns.
    QTest::newRow("a step back replays nothing") << L{"value 11", "value 12"} << 1;
    // Value 10 brings in 6 and 7, value 9 brings in 5, values 11 and 12 bring back renderings
    // still kept, and value 8 brings in 4: four in all.
    QTest::newRow("steps within a page either way")
        << L{"value 10", "value 9", "value 11", "value 12", "value 8"} << 4;
    QTest::newRow("a jump to the oldest replays every view") << L{"value 5"} << 5;
    // Pictures 1 to 5 cost five replays; coming back to 8..12 costs two more, so three of those
    // renderings had been kept.
    QTest::newRow("pictures left far behind are replayed again") << L{"value 5", "value 12"} << 7;
    // view_change() replays what it shows even when the count is unchanged, unlike draw_all().
    QTest::newRow("the same number of views again replays them") << L{"views 5"} << 5;
    QTest::newRow("fewer views replay what they show") << L{"views 2"} << 2;
    QTest::newRow("a clear replays nothing") << L{"clear"} << 0;
    // A kept rendering must not be matched by number alone: the drawing under 11 changes while its
    // number stays.
    QTest::newRow("a picture replaced under its number") << L{"replace 11"} << 1;
    QTest::newRow("a filing replays the new picture alone") << L{"file"} << 1;
    QTest::newRow("a saved filing takes its view's rendering back")
        << L{"file saved", "redraw"} << 1;
    // Value 6 brings in 2 to 6 for five replays, and the filing adds two.
    QTest::newRow("a filing while scrolled back") << L{"value 6", "file"} << 7;
}

void TestHistoryViews::replays_only_pictures_entering_the_views()
{
    QFETCH(QStringList, actions);
    QFETCH(int, replays);
    file_test_pictures(12);
    m_state.view_count = 5;
    m_views->view_change();
    // The view_change() above has replays of its own, which must not count towards the row.
    const int before = m_views->replays();

    for (const QString& action : actions) {
        const QStringList words = action.split(u' ');
        // value(1) is an empty string for a one-word action, which makes n 0 instead of reading
        // past the list.
        const int n = words.value(1).toInt();
        if (words[0] == "value") {
            m_views->set_value(n);
        } else if (words[0] == "views") {
            m_state.view_count = n;
            m_views->view_change();
        } else if (words[0] == "replace") {
            m_state.pic_store.assign(n, view_probe::picture(n + 1));
            m_views->draw_all();
        } else if (words[0] == "file") {
            // The closing bar is cut off because reception adds one after each piece.
            receive({view_probe::picture(13).chopped(1)}, "dave", words.value(1) == "saved");
        } else if (words[0] == "clear") {
            m_views->histclear();
        } else {
            m_views->draw_all();
        }
    }
    QCOMPARE(m_views->replays() - before, replays);
}

void TestHistoryViews::views_match_fresh_replays_on_a_random_walk_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<qsizetype>("history_bytes");
    for (quint32 seed = 1; seed <= 8; ++seed) {
        QTest::addRow("seed %u", seed) << seed << memory_budget::HISTORY_BYTES;
        QTest::addRow("seed %u, a few pictures kept", seed) << seed << SMALL_HISTORY;
    }
}

// Whatever came before, every view shows what a fresh replay of its picture shows, and a
// replay that failed is marked.
void TestHistoryViews::views_match_fresh_replays_on_a_random_walk()
{
    QFETCH(quint32, seed);
    QFETCH(qsizetype, history_bytes);
    QRandomGenerator random(seed);
    // Has to come before view_change(), since it replaces the views.
    use_history_bytes(history_bytes);
    m_state.view_count = 3;
    m_views->view_change();
    for (int step = 0; step < WALK_STEPS; ++step) {
        const QString action = walk_step(random);
        for (int i = 0; i < m_state.view_count; ++i) {
            // Expected image and failure mark are worked out from the stores alone, so a stale
            // rendering shows up at the step that first displays it.
            const int k = m_views->picture_at(i);
            const fresh_view::Shown expected = fresh_view::of(m_state, k);
            const QString where = QStringLiteral("step %1 (%2), view %3 showing %4")
                                      .arg(step)
                                      .arg(action)
                                      .arg(i)
                                      .arg(k);
            QVERIFY2(m_views->image(i) == expected.image, qPrintable(where));
            QVERIFY2(m_views->replay_failed(k) == expected.failed, qPrintable(where));
        }
    }
}

QString TestHistoryViews::walk_step(QRandomGenerator& random)
{
    // Out of 100 rolls: 40 single steps, 10 jumps, 30 filings, 4 clears, 8 view count changes, 5
    // refilings and 3 plain redraws. A refiling with an empty store turns into a redraw.
    const int roll = random.bounded(100);
    const int value = m_views->value();
    if (roll < 40) {
        const int step = random.bounded(2) ? 1 : -1;
        m_views->set_value(value + step);
        return QStringLiteral("step %1").arg(step);
    }
    if (roll < 50) {
        // The upper bound is exclusive, so targets run from one below the minimum to one above the
        // maximum; a range of 3..7 gives 2..8.
        const int to = random.bounded(m_views->min() - 1, m_views->max() + 2);
        m_views->set_value(to);
        return QStringLiteral("jump to %1").arg(to);
    }
    if (roll < 80) {
        const bool broken = random.bounded(8) == 0;
        // Saving a broken picture fails and leaves the scratch replay in view.
        const bool saved = !broken && random.bounded(4) == 0;
        // Advances by 0 or 60000, so some pictures share their filing time with the one before.
        m_clock.advance(random.bounded(2) * 60000);
        receive(fresh_view::random_pieces(random, broken), NICKS[random.bounded(3)], saved);
        return saved ? QStringLiteral("saved filing") : QStringLiteral("filing");
    }
    if (roll < 84) {
        m_views->histclear();
        return QStringLiteral("clear");
    }
    if (roll < 92) {
        // Gives 1 to MAX_VIEWS, as the upper bound is exclusive.
        m_state.view_count = random.bounded(1, history::MAX_VIEWS + 1);
        m_views->view_change();
        return QStringLiteral("%1 views").arg(m_state.view_count);
    }
    if (roll < 97 && m_state.pic_store.count() > 0) {
        // Another picture from the same sender, or the same one from someone else.
        const int k = random.bounded(m_views->oldest(), m_views->newest() + 1);
        const bool drawing = random.bounded(2);
        if (drawing)
            m_state.pic_store.assign(k, fresh_view::random_pieces(random, false).join(u'|') + u'|');
        else
            m_state.pic_sender.assign(k, m_state.pic_sender.value(k) + u'2');
        // The stores were changed behind the views' back, so they must be told to look again.
        m_views->draw_all();
        return QStringLiteral("picture %1 refiled, %2").arg(k).arg(drawing ? "drawing" : "sender");
    }
    m_views->draw_all();
    return QStringLiteral("redraw");
}

QTEST_MAIN(TestHistoryViews)
#include "test_history_views.moc"
