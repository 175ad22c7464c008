/*
 * Checks how Roster turns names lines into entries of a SharedMap. One test gives a single line to
 * a new Roster whose map already holds something; the other plays a list of steps on one Roster,
 * so what it remembers between calls decides whether a line adds to the list or replaces it. Both
 * read the map back by index, so the order of the names counts as well as the names.
 */
#include "roster.h"

#include <QTest>

namespace {

QStringList names_of(SharedMap<int>& member_list)
{
    QStringList names;
    for (int i = 0; i < member_list.count(); ++i)
        names.append(member_list.value(i));
    return names;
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
    // The map is older than the Roster put on it, so the first names line has to clear an entry
    // that this Roster never wrote. The "no names" row shows that an empty line clears it too.
    member_list.assign(0, "stale from an earlier connection");
    Roster(member_list).names_reply(names);
    QCOMPARE(names_of(member_list), roster);
}

void TestRoster::names_over_several_lines_data()
{
    // Each step is one names line, "366" for the end of a names answer or "NAMES" for a
    // names request sent.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("roster");

    QTest::newRow("one answer over three lines")
        << QStringList{"@alice bob", "carol dave", "+erin", "366"}
        << QStringList{"alice", "bob", "carol", "dave", "+erin"};
    QTest::newRow("shorter answer replaces a longer one")
        << QStringList{"a b c d", "366", "x y", "366"} << QStringList{"x", "y"};
    QTest::newRow("longer answer replaces a shorter one")
        << QStringList{"x", "366", "a b", "c d", "366"} << QStringList{"a", "b", "c", "d"};
    // The list can be read before its 366: "b c" replaces a at once and d is added to it.
    QTest::newRow("answer still coming")
        << QStringList{"a", "366", "b c", "d"} << QStringList{"b", "c", "d"};
    QTest::newRow("answer to a request replaces one that never ended")
        << QStringList{"a b", "c", "NAMES", "x", "y", "366"} << QStringList{"x", "y"};
    // No 366 comes here, so the request itself has to make the next line start afresh: b replaces
    // a, then "c d" replaces b.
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
    for (const QString& step : steps) {
        if (step == u"366")
            collector.end_of_names();
        else if (step == u"NAMES")
            collector.names_requested();
        else
            collector.names_reply(step);
    }
    QCOMPARE(names_of(member_list), roster);
}

QTEST_GUILESS_MAIN(TestRoster)
#include "test_roster.moc"
