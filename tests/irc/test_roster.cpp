/*
 * Plays names lines, end marks and names requests into a Roster and compares what it leaves in the
 * shared member list. Kept names sit under the indexes from 0 up, and the static kept() and
 * member_count() read the list back without a Roster. An answer may span several lines; the first
 * line after an end or a new request replaces the answer before it. Names past the cap or the byte
 * limit are counted but not kept.
 */
#include "roster.h"

#include "memory_budget.h"

#include <QTest>

namespace {

constexpr int CAP = memory_budget::ROSTER_NAMES;
constexpr qsizetype LONGEST = memory_budget::NICK_BYTES;

// Reads only as far as kept() says, because the map may hold one more entry that stands for the
// names not kept.
QStringList names_of(SharedMap<int>& member_list)
{
    QStringList names;
    for (int i = 0; i < Roster::kept(member_list); ++i)
        names.append(member_list.value(i));
    return names;
}

// count names from first on: p<first>, p<first + 1>, ...
QStringList numbered(int first, int count)
{
    QStringList names;
    for (int i = first; i < first + count; ++i)
        names.append(QStringLiteral("p%1").arg(i));
    return names;
}

// Each step is one names line, "366" for the end of a names answer or "NAMES" for a names
// request sent.
void take_steps(Roster& roster, const QStringList& steps)
{
    for (const QString& step : steps) {
        if (step == u"366")
            roster.end_of_names();
        else if (step == u"NAMES")
            roster.names_requested();
        else
            roster.names_reply(step);
    }
}

} // namespace

class TestRoster : public QObject
{
    Q_OBJECT

private slots:
    void names_reply_data();
    void names_reply();
    void names_over_several_lines_data();
    void names_over_several_lines();
    void kept_within_bounds_counted_whole_data();
    void kept_within_bounds_counted_whole();
};

void TestRoster::names_reply_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("roster");

    QTest::newRow("operator mark dropped, voice mark kept")
        << "@alice bob +carol" << QStringList{"alice", "bob", "+carol"};
    QTest::newRow("blank at the end") << "alice bob " << QStringList{"alice", "bob"};
    QTest::newRow("doubled blanks") << "  alice  bob" << QStringList{"alice", "bob"};
    QTest::newRow("only one @ dropped") << "@@op" << QStringList{"@op"};
    QTest::newRow("no names") << "" << QStringList{};
}

void TestRoster::names_reply()
{
    QFETCH(QString, names);
    QFETCH(QStringList, roster);
    SharedMap<int> member_list;
    // The first line a new Roster gets must clear this entry, even when that line holds no names,
    // as in the last row.
    member_list.assign(0, "stale from an earlier connection");
    Roster(member_list).names_reply(names);
    QCOMPARE(names_of(member_list), roster);
}

void TestRoster::names_over_several_lines_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("roster");

    QTest::newRow("one answer over three lines")
        << QStringList{"@alice bob", "carol dave", "+erin", "366"}
        << QStringList{"alice", "bob", "carol", "dave", "+erin"};
    // The entries of c and d must go too; overwriting indexes 0 and 1 alone would leave x, y, c,
    // d.
    QTest::newRow("shorter answer replaces a longer one")
        << QStringList{"a b c d", "366", "x y", "366"} << QStringList{"x", "y"};
    QTest::newRow("longer answer replaces a shorter one")
        << QStringList{"x", "366", "a b", "c d", "366"} << QStringList{"a", "b", "c", "d"};
    // A new answer replaces the old one with its first line, not at its end, so a half-received
    // answer already shows.
    QTest::newRow("answer still coming")
        << QStringList{"a", "366", "b c", "d"} << QStringList{"b", "c", "d"};
    // No end mark came, so only the request tells that x begins a new answer; otherwise a, b and c
    // would stay in front of it.
    QTest::newRow("answer to a request replaces one that never ended")
        << QStringList{"a b", "c", "NAMES", "x", "y", "366"} << QStringList{"x", "y"};
    QTest::newRow("unended answers do not pile up over requests")
        << QStringList{"a", "NAMES", "b", "NAMES", "c d"} << QStringList{"c", "d"};
    QTest::newRow("request between ended answers")
        << QStringList{"a b", "366", "NAMES", "c", "366"} << QStringList{"c"};
}

void TestRoster::names_over_several_lines()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, roster);
    SharedMap<int> member_list;
    Roster collector(member_list);
    take_steps(collector, steps);
    QCOMPARE(names_of(member_list), roster);
}

void TestRoster::kept_within_bounds_counted_whole_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<qint64>("count");

    const QString over_cap = numbered(0, CAP + 5).join(u' ');
    QTest::newRow("cap reached in one line")
        << QStringList{over_cap} << numbered(0, CAP) << qint64(CAP + 5);
    // The lines carry p0 to p11999. The cap applies to the answer as a whole, and the count must
    // be right even before the 366.
    QTest::newRow("cap reached over several lines, the end still coming")
        << QStringList{numbered(0, 4000).join(u' '), numbered(4000, 4000).join(u' '),
                       numbered(8000, 4000).join(u' ')}
        << numbered(0, CAP) << qint64(12000);
    QTest::newRow("exactly the cap")
        << QStringList{numbered(0, CAP).join(u' '), "366"} << numbered(0, CAP) << qint64(CAP);
    const QString longest(LONGEST, u'a');
    const QString too_long(LONGEST + 1, u'b');
    // Four names are counted and three kept. The one skipped leaves no gap: bob takes index 1,
    // right after alice.
    QTest::newRow("names past the nickname limit counted, not kept")
        << QStringList{"alice " + too_long + " bob " + longest, "366"}
        << QStringList{"alice", "bob", longest} << qint64(4);
    // Three bytes a character in UTF-8.
    const QString wide_fits(LONGEST / 3, u'あ');
    // One character more adds three bytes, which exceeds LONGEST whatever the division left over.
    // A limit in characters would let both names through.
    const QString wide_too_long(LONGEST / 3 + 1, u'あ');
    QTest::newRow("the limit is in bytes")
        << QStringList{wide_too_long + u' ' + wide_fits} << QStringList{wide_fits} << qint64(2);
    // With its mark the name is LONGEST + 1 characters, so the mark has to go before the length is
    // checked.
    QTest::newRow("operator mark not part of the name")
        << QStringList{u'@' + longest} << QStringList{longest} << qint64(1);
    QTest::newRow("only names too long")
        << QStringList{too_long + u' ' + too_long, "366"} << QStringList{} << qint64(2);
    // Names lost to the cap and names too long both add to the first count, and neither may carry
    // over into the 2 of the next answer.
    QTest::newRow("next answer after an end starts afresh")
        << QStringList{over_cap, too_long, "366", "x y", "366"} << QStringList{"x", "y"}
        << qint64(2);
    QTest::newRow("second answer over the cap counts alone")
        << QStringList{over_cap, "366", over_cap, "366"} << numbered(0, CAP) << qint64(CAP + 5);
    QTest::newRow("answer to a request starts afresh")
        << QStringList{over_cap, "NAMES", "x"} << QStringList{"x"} << qint64(1);
}

void TestRoster::kept_within_bounds_counted_whole()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, kept);
    QFETCH(qint64, count);
    SharedMap<int> member_list;
    Roster roster(member_list);
    take_steps(roster, steps);
    QCOMPARE(names_of(member_list), kept);
    // The count comes out of the map alone. For five names over the cap, CAP names are kept, the
    // count is CAP + 5 and the map has CAP + 1 entries.
    QCOMPARE(Roster::member_count(member_list), count);
    // What is not kept takes one entry, whatever its number.
    QCOMPARE(member_list.count(), kept.size() + (count > kept.size() ? 1 : 0));
}

QTEST_GUILESS_MAIN(TestRoster)
#include "test_roster.moc"
