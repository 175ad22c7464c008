// The history keeps at most its cap in memory: the oldest pictures leave, the numbers stay
// without a gap, and the views and the scroll range show only what is kept.

#include "fresh_view.h"
#include "history_views.h"
#include "manual_clock.h"
#include "reception.h"
#include "view_probe.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using history::HistoryViews;
using history::PictureSaver;
using history::Reception;

namespace {
constexpr int CAP_STEPS = 400;
const QStringList NICKS = {"alice", "bob", "carol"};
// A test picture received from alice: "_19XXYY|", the sender and "hh:mm".
constexpr qsizetype TEST_PICTURE_COST = 8 + 5 + 5 + history::FILED_PICTURE_OVERHEAD;

// The history's own count of what a filing holds, made from what was filed.
qsizetype cost_of(const QString& picture, const QString& nick)
{
    return picture.toUtf8().size() + nick.toUtf8().size() + 5 + history::FILED_PICTURE_OVERHEAD;
}
} // namespace

class TestHistoryCap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void history_cap_lets_the_oldest_go_data();
    void history_cap_lets_the_oldest_go();
    void shortened_history_follows_view_changes_and_clear();
    void history_stays_within_its_cap_on_random_filings_data();
    void history_stays_within_its_cap_on_random_filings();

private:
    // Views and reception anew, keeping history_bytes of filed pictures.
    void use_history_bytes(qsizetype history_bytes);
    // Files a picture through reception, as received.
    void receive(const QStringList& pieces, const QString& nick);
    // Files test pictures first to last from alice.
    void receive_test_pictures(int first, int last);
    // One random step of the capped history; the costs of the pictures filed since the last
    // clear, oldest first, follow it.
    QString cap_step(QRandomGenerator& random, QList<qsizetype>& costs);
    void check_cap(const QList<qsizetype>& costs, qsizetype cap, const QString& where);
    // Per view: 0 blank, k test picture k with its caption, -1 anything else.
    QList<int> shown();
    // Per view: the stored picture number it stands for, 0 when blank.
    QList<int> numbers() const;
    QList<int> scroll() const { return {m_views->min(), m_views->max(), m_views->value()}; }

    ModMain m_state;
    std::unique_ptr<HistoryViews> m_views;
    QTemporaryDir m_folder;
    ManualClock m_clock;
    std::unique_ptr<PictureSaver> m_saver;
    std::unique_ptr<Reception> m_reception;
    QString m_newest_filed;
};

void TestHistoryCap::init()
{
    m_state = ModMain{};
    startup(m_state, [] {});
    m_saver = std::make_unique<PictureSaver>(m_folder.path(), m_clock);
}

void TestHistoryCap::use_history_bytes(qsizetype history_bytes)
{
    m_reception.reset();
    m_views = std::make_unique<HistoryViews>(m_state, history_bytes);
    m_reception = std::make_unique<Reception>(
        m_state, *m_views, *m_saver, m_clock, [] { return false; }, [](const QString&) {});
}

void TestHistoryCap::receive(const QStringList& pieces, const QString& nick)
{
    for (const QString& piece : pieces)
        m_reception->recv(nick, piece);
    m_reception->recv(nick, QStringLiteral("!DRAW"));
}

void TestHistoryCap::receive_test_pictures(int first, int last)
{
    for (int k = first; k <= last; ++k)
        receive({view_probe::picture(k).chopped(1)}, QStringLiteral("alice"));
}

QList<int> TestHistoryCap::shown()
{
    return view_probe::shown(*m_views, m_state.view_count);
}

QList<int> TestHistoryCap::numbers() const
{
    return view_probe::numbers(*m_views, m_state.view_count);
}

void TestHistoryCap::history_cap_lets_the_oldest_go_data()
{
    QTest::addColumn<int>("kept"); // pictures the cap has room for
    QTest::addColumn<int>("view_count");
    QTest::addColumn<int>("filed");
    QTest::addColumn<int>("scroll_to"); // 0: stay at the newest
    QTest::addColumn<QList<int>>("expected_views");
    QTest::addColumn<QList<int>>("expected_scroll"); // min, max, value

    using L = QList<int>;
    QTest::newRow("within the cap nothing leaves") << 5 << 3 << 4 << 0 << L{2, 3, 4} << L{3, 4, 4};
    QTest::newRow("past the cap the oldest leave") << 3 << 3 << 7 << 0 << L{5, 6, 7} << L{7, 7, 7};
    QTest::newRow("scrolling back stops at the oldest kept")
        << 4 << 3 << 8 << 1 << L{5, 6, 7} << L{7, 8, 7};
    QTest::newRow("scrolling past max stops at max") << 3 << 2 << 6 << 9 << L{5, 6} << L{5, 6, 6};
    QTest::newRow("fewer kept than views fill from the top")
        << 2 << 5 << 6 << 0 << L{5, 6, 0, 0, 0} << L{9, 9, 9};
    QTest::newRow("one view, one picture kept") << 1 << 1 << 4 << 0 << L{4} << L{4, 4, 4};
    QTest::newRow("a cap smaller than one picture keeps the newest")
        << 0 << 3 << 3 << 0 << L{3, 0, 0} << L{5, 5, 5};
}

void TestHistoryCap::history_cap_lets_the_oldest_go()
{
    QFETCH(int, kept);
    QFETCH(int, view_count);
    QFETCH(int, filed);
    QFETCH(int, scroll_to);
    QFETCH(QList<int>, expected_views);
    QFETCH(QList<int>, expected_scroll);
    use_history_bytes(std::max<qsizetype>(kept * TEST_PICTURE_COST, 1));
    m_state.view_count = view_count;
    m_views->view_change();

    receive_test_pictures(1, filed);
    if (scroll_to != 0)
        m_views->set_value(scroll_to);

    const int oldest = filed - std::clamp(kept, 1, filed) + 1;
    QCOMPARE(m_views->oldest(), oldest);
    QCOMPARE(m_views->newest(), filed);
    QCOMPARE(m_state.pic_store.count(), filed - oldest + 1);
    QVERIFY(!m_state.pic_store.contains(oldest - 1) && !m_state.pic_sender.contains(oldest - 1) &&
            !m_state.pic_time.contains(oldest - 1));
    QCOMPARE(shown(), expected_views);
    QCOMPARE(numbers(), expected_views);
    QCOMPARE(scroll(), expected_scroll);
}

void TestHistoryCap::shortened_history_follows_view_changes_and_clear()
{
    use_history_bytes(3 * TEST_PICTURE_COST);
    m_state.view_count = 3;
    m_views->view_change();
    receive_test_pictures(1, 7);

    m_state.view_count = 5;
    m_views->view_change();
    QCOMPARE(shown(), (QList<int>{5, 6, 7, 0, 0}));
    QCOMPARE(scroll(), (QList<int>{9, 9, 9}));
    m_state.view_count = 1;
    m_views->view_change();
    QCOMPARE(shown(), QList<int>{7});
    QCOMPARE(scroll(), (QList<int>{5, 7, 7}));
    m_views->set_value(1);
    QCOMPARE(shown(), QList<int>{5});

    m_views->histclear();
    QCOMPARE(scroll(), (QList<int>{1, 1, 1}));
    QCOMPARE(m_views->held_bytes(), 0);
    receive_test_pictures(1, 2);
    QCOMPARE(m_views->oldest(), 1);
    QCOMPARE(shown(), QList<int>{2});
    QCOMPARE(scroll(), (QList<int>{1, 2, 2}));
}

void TestHistoryCap::history_stays_within_its_cap_on_random_filings_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 10; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Whatever is filed, the history holds no more than its cap (but always the newest picture),
// lets only as many of the oldest go as it must, keeps the numbers without a gap, and the
// views and the scroll range show only what it keeps.
void TestHistoryCap::history_stays_within_its_cap_on_random_filings()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const qsizetype cap = random.bounded(8000);
    use_history_bytes(cap);
    m_state.view_count = random.bounded(1, history::MAX_VIEWS + 1);
    m_views->view_change();
    QList<qsizetype> costs;
    for (int step = 0; step < CAP_STEPS; ++step) {
        const QString action = cap_step(random, costs);
        check_cap(costs, cap,
                  QStringLiteral("seed %1, step %2 (%3)").arg(seed).arg(step).arg(action));
        QVERIFY(action != u"filing" || m_views->value() == m_views->max());
        if (QTest::currentTestFailed())
            return;
    }
}

QString TestHistoryCap::cap_step(QRandomGenerator& random, QList<qsizetype>& costs)
{
    const int roll = random.bounded(100);
    if (roll < 75) {
        QStringList pieces = fresh_view::random_pieces(random, false);
        if (random.bounded(3) == 0)
            pieces.append(QStringLiteral("_1") + QString(random.bounded(3000), u'0'));
        const QString nick = NICKS[random.bounded(3)];
        receive(pieces, nick);
        costs.append(cost_of(pieces.join(u'|') + u'|', nick));
        m_newest_filed = pieces.join(u'|') + u'|';
        return QStringLiteral("filing");
    }
    if (roll < 88) {
        m_views->set_value(random.bounded(m_views->min() - 2, m_views->max() + 3));
        return QStringLiteral("scroll");
    }
    if (roll < 95) {
        m_state.view_count = random.bounded(1, history::MAX_VIEWS + 1);
        m_views->view_change();
        return QStringLiteral("views");
    }
    m_views->histclear();
    costs.clear();
    return QStringLiteral("clear");
}

void TestHistoryCap::check_cap(const QList<qsizetype>& costs, qsizetype cap, const QString& where)
{
    const char* at = qPrintable(where);
    // The oldest kept: the first from which the rest fit, the newest whatever its size.
    const int filed = int(costs.size());
    int expected_oldest = std::max(filed, 1);
    qsizetype fitting = filed > 0 ? costs.last() : 0;
    while (expected_oldest > 1 && fitting + costs[expected_oldest - 2] <= cap)
        fitting += costs[--expected_oldest - 1];
    QVERIFY2(m_views->oldest() == expected_oldest && m_views->newest() == filed, at);
    QVERIFY2(filed == 0 || m_state.pic_store.value(filed) == m_newest_filed, at);
    qsizetype held = 0;
    for (int k = expected_oldest; k <= filed; ++k) {
        QVERIFY2(m_state.pic_store.contains(k) && m_state.pic_sender.contains(k) &&
                     m_state.pic_time.contains(k),
                 at);
        held += costs[k - 1];
    }
    const int kept = filed - expected_oldest + 1;
    QVERIFY2(m_state.pic_store.count() == kept && m_state.pic_sender.count() == kept &&
                 m_state.pic_time.count() == kept,
             at);
    QVERIFY2(m_views->held_bytes() == held && (held <= cap || kept == 1), at);
    const int min = expected_oldest + m_state.view_count - 1;
    QVERIFY2(m_views->min() == min && m_views->max() == std::max(min, filed), at);
    QVERIFY2(m_views->value() >= m_views->min() && m_views->value() <= m_views->max(), at);
    for (int i = 0; i < m_state.view_count; ++i) {
        const int k = m_views->picture_at(i);
        QVERIFY2(k >= expected_oldest && m_views->has_picture(i) == (k <= filed), at);
    }
}

QTEST_MAIN(TestHistoryCap)
#include "test_history_cap.moc"
