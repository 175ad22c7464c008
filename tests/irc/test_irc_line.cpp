/*
 * Checks how a raw IRC line is cut into prefix, nick, command, middle and trailing, and how the
 * text of its message tags becomes a map. The rows pair a text with the full result, so a stray
 * blank counts as much as a wrong word. cuts_tagged_line joins the two halves: it cuts a line with
 * and without tags and expects the same fields.
 */
#include "irc_line.h"
#include "message_tags.h"

#include <QTest>

namespace QTest {
// Has to stand before the first QCOMPARE of two IrcLine values, which would otherwise use the
// general template. The caller frees the returned text. Passing the fields to one arg call fills
// the places in a single pass, so a "%2" inside a field stays text.
template <> char* toString(const IrcLine& line)
{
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
    void cuts_tagged_line();
    void parses_tags_data();
    void parses_tags();
};

void TestIrcLine::cuts_line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<IrcLine>("expected");

    QTest::newRow("empty line") << "" << IrcLine{};
    QTest::newRow("no prefix") << "PING :irc.test.local"
                               << IrcLine{"", "", "PING", "", "irc.test.local"};
    // The blank before the colon stays with the middle: "alice ", not "alice". Code that joins
    // middle and trailing counts on it.
    QTest::newRow("server prefix has no nick")
        << ":irc.test.local 376 alice :End of MOTD command"
        << IrcLine{"irc.test.local", "", "376", "alice ", "End of MOTD command"};
    QTest::newRow("PRIVMSG from nick!user@host")
        << ":alice!~alice@127.0.0.1 PRIVMSG #tekuri_x :00c1f2|!DRAW"
        << IrcLine{"alice!~alice@127.0.0.1", "alice", "PRIVMSG", "#tekuri_x ", "00c1f2|!DRAW"};
    QTest::newRow("nick ends at the first bang")
        << ":a!b!c JOIN :#tekuri_x" << IrcLine{"a!b!c", "a", "JOIN", "", "#tekuri_x"};
    // The command ends at a blank; with none in the line there is no command, and the whole text
    // is left as the middle.
    QTest::newRow("no blank at all") << "ABCDEF" << IrcLine{"", "", "", "ABCDEF", ""};
    // No blank ends the prefix, so the leading colon is taken for the start of the trailing, and
    // the second colon is part of it.
    QTest::newRow("prefix without blank stays in the remainder")
        << ":irc.test.local:x" << IrcLine{"", "", "", "", "irc.test.local:x"};
    // The first colon after the command decides, even within a word: "x:y" is cut into the
    // middle's "x" and the trailing's "y".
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
    // The second blank comes right where the command should start and ends it at zero length.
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

// A tagged line cuts as the same line without its tags, and they are kept beside it.
void TestIrcLine::cuts_tagged_line()
{
    const QString untagged = QStringLiteral(":bob!b@h PRIVMSG #tekuri_x :00c1f2|!DRAW");
    // Two blanks follow the tags and both are skipped, or the prefix would not be seen. The "\s"
    // in msgid becomes a blank.
    const IrcLine cut =
        cut_line(QStringLiteral("@time=2027-01-01T12:00:00.000Z;msgid=a\\sb  ") + untagged);
    IrcLine expected = cut_line(untagged);
    expected.tags = {{QStringLiteral("time"), QStringLiteral("2027-01-01T12:00:00.000Z")},
                     {QStringLiteral("msgid"), QStringLiteral("a b")}};
    QCOMPARE(cut, expected);
    // With no blank after the tags there is no line left to cut, and the result equals an empty
    // one.
    QCOMPARE(cut_line(QStringLiteral("@time=x")), IrcLine{});
}

using Tags = QMap<QString, QString>;

void TestIrcLine::parses_tags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Tags>("expected");

    QTest::newRow("nothing") << "" << Tags{};
    QTest::newRow("key and value") << "time=12:00" << Tags{{"time", "12:00"}};
    QTest::newRow("key without value or with an empty one") << "a;b=" << Tags{{"a", ""}, {"b", ""}};
    // Outside C++ quoting the value is \:\s\\\r\n, which gives a semicolon, a blank, a backslash,
    // CR and LF.
    QTest::newRow("every escape") << "k=\\:\\s\\\\\\r\\n" << Tags{{"k", "; \\\r\n"}};
    QTest::newRow("unknown escape keeps the letter, a final backslash goes")
        << "k=\\ab\\" << Tags{{"k", "ab"}};
    QTest::newRow("client tags and vendor keys as they are")
        << "+draft/x=1;example.com/y=2" << Tags{{"+draft/x", "1"}, {"example.com/y", "2"}};
    QTest::newRow("repeated key: the last wins") << "a=1;a=2" << Tags{{"a", "2"}};
    // Between the semicolons stand two empty pieces, "=v" without a key, "a=1" and a last empty
    // piece; only "a=1" counts.
    QTest::newRow("empty tags and empty keys are skipped") << ";;=v;a=1;" << Tags{{"a", "1"}};
}

void TestIrcLine::parses_tags()
{
    QFETCH(QString, text);
    // The macro needs the alias: the comma in QMap<QString, QString> would split its arguments.
    QFETCH(Tags, expected);
    QCOMPARE(parse_tags(text), expected);
}

QTEST_GUILESS_MAIN(TestIrcLine)
#include "test_irc_line.moc"
