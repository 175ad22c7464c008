/*
 * Checks how cut_line splits one IRC line into its parts, comparing the whole result for each row
 * of a table. The rows pin down exact blanks and odd input as well as ordinary lines. Code that
 * reads the middle must expect the blank before the trailing to be still there, as in "alice ".
 */
#include "irc_line.h"

#include <QTest>

namespace QTest {
// QCOMPARE picks this up to print both lines when they differ. It must be declared before the
// first such compare.
template <> char* toString(const IrcLine& line)
{
    // One arg call fills all five places at once, so a "%1" inside the line's own text is not
    // replaced.
    return QTest::toString(
        QStringLiteral("{prefix=\"%1\" nick=\"%2\" command=\"%3\" middle=\"%4\" "
                       "trailing=\"%5\"}")
            .arg(line.prefix, line.nick, line.command, line.middle, line.trailing));
}
} // namespace QTest

class TestIrcLine : public QObject
{
    Q_OBJECT

private slots:
    void cuts_line_data();
    void cuts_line();
};

void TestIrcLine::cuts_line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<IrcLine>("expected");

    QTest::newRow("empty line") << "" << IrcLine{};
    QTest::newRow("no prefix") << "PING :irc.test.local"
                               << IrcLine{"", "", "PING", "", "irc.test.local"};
    QTest::newRow("server prefix has no nick")
        << ":irc.test.local 376 alice :End of MOTD command"
        << IrcLine{"irc.test.local", "", "376", "alice ", "End of MOTD command"};
    QTest::newRow("PRIVMSG from nick!user@host")
        << ":alice!~alice@127.0.0.1 PRIVMSG #tekuri_x :00c1f2|!DRAW"
        << IrcLine{"alice!~alice@127.0.0.1", "alice", "PRIVMSG", "#tekuri_x ", "00c1f2|!DRAW"};
    QTest::newRow("nick ends at the first bang")
        << ":a!b!c JOIN :#tekuri_x" << IrcLine{"a!b!c", "a", "JOIN", "", "#tekuri_x"};
    // The command ends at a blank, so without one the whole text falls to the middle.
    QTest::newRow("no blank at all") << "ABCDEF" << IrcLine{"", "", "", "ABCDEF", ""};
    // With no blank to end the prefix, the leading colon counts as the start of the trailing,
    // which takes all the rest.
    QTest::newRow("prefix without blank stays in the remainder")
        << ":irc.test.local:x" << IrcLine{"", "", "", "", "irc.test.local:x"};
    // The first colon after the command is the one in "x:y", so the middle ends at "x" and the
    // later " :" is plain text.
    QTest::newRow("colon inside a middle parameter starts the trailing")
        << ":srv 005 alice PREFIX=(ov)@+ CHANTYPES=#&+ x:y :are supported"
        << IrcLine{"srv", "", "005", "alice PREFIX=(ov)@+ CHANTYPES=#&+ x", "y :are supported"};
    QTest::newRow("empty trailing")
        << ":bob!b@h PRIVMSG #tekuri_x :" << IrcLine{"bob!b@h", "bob", "PRIVMSG", "#tekuri_x ", ""};
    QTest::newRow("lone CR and LF stay inside the trailing")
        << ":bob!b@h PRIVMSG #tekuri_x :a\rb\nc"
        << IrcLine{"bob!b@h", "bob", "PRIVMSG", "#tekuri_x ", "a\rb\nc"};
    QTest::newRow("PING with its token in the middle")
        << "PING irc.test.local" << IrcLine{"", "", "PING", "irc.test.local", ""};
    QTest::newRow("433 keeps the final blank of the middle")
        << ":irc.test.local 433 * alice :Nickname already in use"
        << IrcLine{"irc.test.local", "", "433", "* alice ", "Nickname already in use"};
    // One blank ends the prefix, and the second at once ends an empty command, which leaves
    // "NOTICE x" as the middle.
    QTest::newRow("double blank after the prefix leaves the command empty")
        << ":srv  NOTICE x" << IrcLine{"srv", "", "", "NOTICE x", ""};
    QTest::newRow("trailing blanks stay in the middle")
        << "PING token  " << IrcLine{"", "", "PING", "token  ", ""};
}

void TestIrcLine::cuts_line()
{
    QFETCH(QString, line);
    QFETCH(IrcLine, expected);
    QCOMPARE(cut_line(line), expected);
}

QTEST_GUILESS_MAIN(TestIrcLine)
#include "test_irc_line.moc"
