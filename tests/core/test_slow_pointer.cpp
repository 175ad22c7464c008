/*
 * Runs SlowPointer against a fake desktop that records its calls, and checks when the pointer is
 * slowed and when its speed comes back. Each row of rules_data() is a script of text steps;
 * rules() feeds them one by one to run(), which turns each into one SlowPointer call. The fake
 * both logs the calls and keeps a speed, so a row can tell a wrong order of calls from a wrong
 * final speed.
 */
#include "slow_pointer.h"

#include <QTest>

namespace {

constexpr int USER_SPEED = 10;
constexpr int SLOWEST = 1;

// A desktop pointer speed that logs every call.
class FakePointerSpeed : public PointerSpeed
{
public:
    void save_current() override
    {
        calls << "save";
        // Saves whatever the speed is now, even the lowered one, so the caller must not save while
        // slowed.
        saved = speed;
    }
    void set_slowest() override
    {
        calls << "slowest";
        speed = SLOWEST;
    }
    void restore_saved() override
    {
        calls << "restore";
        speed = saved;
    }

    QStringList calls;
    int speed = USER_SPEED;
    // Neither USER_SPEED nor SLOWEST, so a restore without an earlier save would leave speed 0 and
    // fail the row.
    int saved = 0;
};

// Steps: "activate", "shift <state>", "restore", "exit",
// "tick [inactive] [outside] [pen]" (active, inside and no stroke unless named).
void run(SlowPointer& slow, const QString& step)
{
    // The first word picks the call and the rest are its arguments. "tick outside pen" becomes
    // tick(true, false, true): active, not inside, stroke under way.
    const QStringList words = step.split(u' ');
    if (words[0] == "activate")
        slow.activate();
    else if (words[0] == "shift")
        slow.shift_rule(words[1].toInt());
    else if (words[0] == "restore")
        slow.restore();
    else if (words[0] == "exit")
        slow.at_exit();
    else if (words[0] == "tick")
        slow.tick(!words.contains("inactive"), !words.contains("outside"), words.contains("pen"));
    else
        QFAIL(qPrintable("unknown step " + step));
}

} // namespace

class TestSlowPointer : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
};

void TestSlowPointer::rules_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("speed");

    const QStringList slow_on = {"activate", "shift 1"};
    const QStringList saved_and_lowered = {"save", "slowest"};
    const QStringList round_trip = {"save", "slowest", "restore"};

    QTest::newRow("Shift alone lowers the speed once")
        << slow_on + QStringList{"shift 1", "shift 1"} << saved_and_lowered << true << SLOWEST;
    // The number after "shift" is the key state: the rows use 0 for released, 1 for Shift alone, 3
    // for Ctrl+Shift and 5 for Alt+Shift. Only 1 slows the pointer.
    QTest::newRow("Ctrl+Shift does not turn it on")
        << QStringList{"activate", "shift 3"} << QStringList{"save"} << false << USER_SPEED;
    QTest::newRow("Alt+Shift turns it off")
        << slow_on + QStringList{"shift 5"} << round_trip << false << USER_SPEED;
    QTest::newRow("releasing Shift turns it off")
        << slow_on + QStringList{"shift 0", "shift 0"} << round_trip << false << USER_SPEED;
    QTest::newRow("restore step turns it off once")
        << slow_on + QStringList{"restore", "restore"} << round_trip << false << USER_SPEED;
    QTest::newRow("restore step while off does nothing")
        << QStringList{"activate", "restore", "exit"} << QStringList{"save"} << false << USER_SPEED;
    QTest::newRow("Shift again after a restore lowers it again")
        << slow_on + QStringList{"restore", "shift 1"}
        << QStringList{"save", "slowest", "restore", "slowest"} << true << SLOWEST;
    QTest::newRow("tick inside the panel keeps it")
        << slow_on + QStringList{"tick", "tick pen"} << saved_and_lowered << true << SLOWEST;
    QTest::newRow("leaving the panel without a stroke restores")
        << slow_on + QStringList{"tick outside"} << round_trip << false << USER_SPEED;
    QTest::newRow("leaving the panel during a stroke keeps it")
        << slow_on + QStringList{"tick outside pen"} << saved_and_lowered << true << SLOWEST;
    QTest::newRow("deactivation restores, stroke or not")
        << slow_on + QStringList{"tick inactive pen"} << round_trip << false << USER_SPEED;
    // A second save here would store the lowered speed 1, and the restore would then bring back 1
    // instead of 10. So the expected calls hold a single "save".
    QTest::newRow("activation while on keeps the saved speed")
        << slow_on + QStringList{"activate", "restore"} << round_trip << false << USER_SPEED;
    QTest::newRow("activation while off saves again")
        << slow_on + QStringList{"restore", "activate"}
        << QStringList{"save", "slowest", "restore", "save"} << false << USER_SPEED;
    QTest::newRow("exit while on restores")
        << slow_on + QStringList{"exit"} << round_trip << false << USER_SPEED;
}

void TestSlowPointer::rules()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    QFETCH(bool, on);
    QFETCH(int, speed);

    FakePointerSpeed desktop;
    SlowPointer slow(desktop);
    for (const QString& step : steps)
        run(slow, step);

    // The whole list is compared in order, so a repeated "slowest" or "restore" fails the row even
    // when the final speed is right.
    QCOMPARE(desktop.calls, calls);
    QCOMPARE(slow.on(), on);
    QCOMPARE(desktop.speed, speed);
}

QTEST_APPLESS_MAIN(TestSlowPointer)
#include "test_slow_pointer.moc"
