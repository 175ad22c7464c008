/*
 * Checks the waits between reconnect attempts by handing ReconnectPolicy its times as plain
 * numbers, so no test really waits. lost() starts a wait and returns its length in seconds, and
 * due() is polled until it reports that the wait is over, which begins an attempt. Another lost()
 * then doubles the wait, while joined() or cancel() returns it to the start.
 */
#include "reconnect_policy.h"

#include <QTest>

// When the session connects again after a drop, on the manual clock's milliseconds.
class TestReconnectPolicy : public QObject
{
    Q_OBJECT

private slots:
    void waits_double_up_to_five_minutes();
    void due_once_at_its_time();
    void jitter_shortens_by_at_most_a_tenth_data();
    void jitter_shortens_by_at_most_a_tenth();
    void random_jitter_stays_bounded();
    void joining_or_cancelling_starts_over_data();
    void joining_or_cancelling_starts_over();
};

namespace {

double no_jitter()
{
    return 0.0;
}

} // namespace

void TestReconnectPolicy::waits_double_up_to_five_minutes()
{
    ReconnectPolicy policy(no_jitter);
    QList<int> waits;
    qint64 now = 0;
    for (int attempt = 0; attempt < 9; ++attempt) {
        waits.append(policy.lost(now));
        // Moves to the exact end of the wait: 5000, 15000, 35000 and so on. The seventh wait would
        // be 320 seconds and is held to 300.
        now += qint64(waits.last()) * 1000;
        QVERIFY(policy.due(now));
    }
    QCOMPARE(waits, (QList<int>{5, 10, 20, 40, 80, 160, 300, 300, 300}));
}

void TestReconnectPolicy::due_once_at_its_time()
{
    ReconnectPolicy policy(no_jitter);
    QVERIFY(!policy.due(1000000));
    policy.lost(1000);
    QVERIFY(!policy.due(5999));
    QVERIFY(!policy.attempting());
    // Lost at 1000 with a wait of 5000, so due at 6000 and not at 5999. This answer uses up the
    // wait, so the later call at 60000 gets false.
    QVERIFY(policy.due(6000));
    QVERIFY(policy.attempting());
    QVERIFY(!policy.due(60000));
}

void TestReconnectPolicy::jitter_shortens_by_at_most_a_tenth_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<qint64>("wait_ms");
    QTest::newRow("none") << 0.0 << qint64(5000);
    // A tenth of 5000 is 500, and half of that is taken off: 5000 - 250 = 4750.
    QTest::newRow("half") << 0.5 << qint64(4750);
    QTest::newRow("almost all") << 0.999 << qint64(4501);
    QTest::newRow("a source past 1 is held to a tenth") << 7.0 << qint64(4500);
    QTest::newRow("a source below 0 adds nothing") << -3.0 << qint64(5000);
}

void TestReconnectPolicy::jitter_shortens_by_at_most_a_tenth()
{
    QFETCH(double, fraction);
    QFETCH(qint64, wait_ms);
    ReconnectPolicy policy([fraction] { return fraction; });
    // The returned seconds leave the jitter out; only the moment due() turns true is shortened.
    QCOMPARE(policy.lost(0), 5);
    QVERIFY(!policy.due(wait_ms - 1));
    QVERIFY(policy.due(wait_ms));
}

void TestReconnectPolicy::random_jitter_stays_bounded()
{
    ReconnectPolicy policy;
    qint64 now = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const qint64 full =
            std::min(ReconnectPolicy::LONGEST_DELAY_MS, ReconnectPolicy::FIRST_DELAY_MS << attempt);
        policy.lost(now);
        // The earliest moment allowed is nine tenths of the wait: for 5000 that is 4500, so 4499
        // must be too soon.
        QVERIFY(!policy.due(now + full * 9 / 10 - 1));
        now += full;
        QVERIFY(policy.due(now));
    }
}

void TestReconnectPolicy::joining_or_cancelling_starts_over_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("back in the channel") << false;
    QTest::newRow("the user gave up") << true;
}

void TestReconnectPolicy::joining_or_cancelling_starts_over()
{
    QFETCH(bool, cancel);
    ReconnectPolicy policy(no_jitter);
    policy.lost(0);
    QVERIFY(policy.due(5000));
    // Losing the connection again without having joined goes on doubling, so this wait ends at
    // 5000 + 10000 = 15000.
    QCOMPARE(policy.lost(5000), 10);
    if (cancel) {
        policy.cancel();
        // Cancelling drops the pending wait, so even a much later time is not due.
        QVERIFY(!policy.due(1000000));
    } else {
        QVERIFY(policy.due(15000));
        policy.joined();
    }
    QVERIFY(!policy.attempting());
    QCOMPARE(policy.lost(2000000), 5);
}

QTEST_GUILESS_MAIN(TestReconnectPolicy)
#include "test_reconnect_policy.moc"
