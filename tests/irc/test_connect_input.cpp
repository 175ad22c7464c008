/*
 * Checks the connect_input functions that judge and tidy what a user types or has stored:
 * nickname, channel word, port, single-line text and two settings. Each test function is fed by
 * the _data function of the same name, whose rows QFETCH reads by column name, and the tests share
 * nothing but the three messages. Optional results are flattened before comparing, so an empty
 * message means accepted and -1 means no port.
 */
#include "connect_input.h"

#include <QTest>

namespace {

// Expected when the nickname is empty or all spaces, and also when it holds CR, LF or NUL. These
// cases come before the rule message, although "me\nx" breaks the character rule as well.
const QString NICK_MESSAGE =
    QStringLiteral("ニックネームを入力してください。\n（半角英数字で、先頭に数字は不可）");
const QString NICK_RULE_MESSAGE = QStringLiteral(
    "このニックネームは使えません。\n（半角英数字と記号 [ ] \\ ` _ ^ { | } - で15文字まで、"
    "先頭に数字と - は不可）");
// One text for each channel refusal tested here: spaces alone, a line break, a blank inside or at
// the end, and a comma.
const QString CHANNEL_MESSAGE = QStringLiteral("チャンネルを入力してください。\n（半角英数字で）");

} // namespace

class TestConnectInput : public QObject
{
    Q_OBJECT

private slots:
    void nickname_data();
    void nickname();
    void refusal_data();
    void refusal();
    void port_number_data();
    void port_number();
    void port_while_typed_data();
    void port_while_typed();
    void without_line_breaks_data();
    void without_line_breaks();
    void port_for_tls_data();
    void port_for_tls();
    void stored_settings_data();
    void stored_settings();
};

// The nickname alone, with a channel word that passes.
void TestConnectInput::nickname_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("message");

    QTest::newRow("ASCII letters") << "Alice"
                                   << "";
    QTest::newRow("digits and - after the first") << "a1-b2-"
                                                  << "";
    QTest::newRow("digit first") << "9ab" << NICK_RULE_MESSAGE;
    // The hyphen is allowed later in the name but not first, so it is missing from the loop below,
    // whose characters may all start a nickname.
    QTest::newRow("- first") << "-ab" << NICK_RULE_MESSAGE;
    // Makes one row per character, with the character in the row's name so a failure tells which
    // one. The cast to char loses nothing, as they are all ASCII.
    for (const QChar special : QStringView(u"[]\\`_^{|}"))
        QTest::addRow("special %c first", char(special.unicode())) << QString(special) + "a"
                                                                   << "";
    QTest::newRow("every special inside") << "a[]\\`_^{|}-"
                                          << "";
    QTest::newRow("15 characters") << "abcdefghijklmno"
                                   << "";
    // One letter more than the accepted row above, which fixes the limit at 15.
    QTest::newRow("16 characters") << "abcdefghijklmnop" << NICK_RULE_MESSAGE;
    QTest::newRow("Japanese") << "たろう" << NICK_RULE_MESSAGE;
    // These and the accented letter count as letters in Unicode, so a check built on
    // QChar::isLetter() would let them through. The full-width digit below does the same for
    // isDigit().
    QTest::newRow("full-width letters") << "ａｂｃ" << NICK_RULE_MESSAGE;
    QTest::newRow("accented letter") << "josé" << NICK_RULE_MESSAGE;
    QTest::newRow("full-width digit after a letter") << "a１" << NICK_RULE_MESSAGE;
    QTest::newRow("inner space") << "ta ro" << NICK_RULE_MESSAGE;
    QTest::newRow("leading space") << " alice" << NICK_RULE_MESSAGE;
    // Blanks around a nickname are not trimmed away but refused, and with the rule message, unlike
    // a nickname of nothing but spaces.
    QTest::newRow("trailing space") << "alice " << NICK_RULE_MESSAGE;
    QTest::newRow("TAB") << "ta\tro" << NICK_RULE_MESSAGE;
    QTest::newRow("other ASCII symbols") << "a.b" << NICK_RULE_MESSAGE;
    QTest::newRow("the prefix's separators") << "a!b@c" << NICK_RULE_MESSAGE;
    // A line break ends an IRC command, so the server would read "QUIT" as a command of its own.
    QTest::newRow("CR LF") << "me\r\nQUIT" << NICK_MESSAGE;
    QTest::newRow("lone LF") << "me\nx" << NICK_MESSAGE;
    QTest::newRow("lone CR") << "me\rx" << NICK_MESSAGE;
    // The NUL is appended as a QChar because a plain string literal would end at it, leaving just
    // "me".
    QTest::newRow("NUL") << QString("me") + QChar(u'\0') << NICK_MESSAGE;
    QTest::newRow("spaces only") << "   " << NICK_MESSAGE;
    QTest::newRow("empty") << "" << NICK_MESSAGE;
}

void TestConnectInput::nickname()
{
    QFETCH(QString, nick);
    QFETCH(QString, message);
    // "free" passes as a channel word, so any message here comes from the nickname.
    QCOMPARE(connect_input::refusal(nick, "free").value_or(QString()), message);
}

void TestConnectInput::refusal_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("message");

    QTest::newRow("both fine") << "alice"
                               << "free"
                               << "";
    QTest::newRow("both empty: nickname first") << ""
                                                << "" << NICK_MESSAGE;
    // Both fields would be refused, but one message is returned, and it is the nickname's.
    QTest::newRow("both refused: nickname first") << "9a"
                                                  << "a,#b" << NICK_RULE_MESSAGE;
    QTest::newRow("symbols in the channel word are not checked") << "alice"
                                                                 << "x.y"
                                                                 << "";
    QTest::newRow("channel of spaces") << "alice"
                                       << "  " << CHANNEL_MESSAGE;
    QTest::newRow("channel with CR") << "alice"
                                     << "free\rx" << CHANNEL_MESSAGE;
    // A blank ends a parameter in an IRC line, so the rest of the word would be taken for
    // something else.
    QTest::newRow("channel with inner blank") << "alice"
                                              << "fr ee" << CHANNEL_MESSAGE;
    QTest::newRow("channel with trailing blank") << "alice"
                                                 << "free " << CHANNEL_MESSAGE;
    // JOIN takes a comma-separated list, so this word would name two channels.
    QTest::newRow("channel with comma") << "alice"
                                        << "a,#b" << CHANNEL_MESSAGE;
}

void TestConnectInput::refusal()
{
    QFETCH(QString, nick);
    QFETCH(QString, word);
    QFETCH(QString, message);
    QCOMPARE(connect_input::refusal(nick, word).value_or(QString()), message);
}

void TestConnectInput::port_number_data()
{
    QTest::addColumn<QString>("text");
    // -1 stands for a refused text; it can't be mistaken for a result, since accepted ports run
    // from 1 to 65535.
    QTest::addColumn<int>("port");

    QTest::newRow("default") << "6667" << 6667;
    QTest::newRow("lowest") << "1" << 1;
    QTest::newRow("highest") << "65535" << 65535;
    // Blanks around the number are dropped here, while could_be_port() below refuses a blank as it
    // is typed.
    QTest::newRow("blanks around") << " 6697 " << 6697;
    QTest::newRow("leading zeros") << "06667" << 6667;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("too high") << "65536" << -1;
    // Too large for a 32-bit int, so it has to be refused rather than wrap round to some port.
    QTest::newRow("far too high") << "99999999999" << -1;
    QTest::newRow("negative") << "-1" << -1;
    // QString::toInt() reads "+80" as 80, so a successful conversion alone is not enough to accept
    // a port.
    QTest::newRow("plus sign") << "+80" << -1;
    QTest::newRow("letters") << "irc" << -1;
    QTest::newRow("digits then letters") << "66x" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestConnectInput::port_number()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(connect_input::port_number(text).value_or(-1), port);
}

// Text the port box keeps while typed; 0 and leading zeros are steps on the way.
void TestConnectInput::port_while_typed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("one digit") << "6" << true;
    // Kept while typing, though port_number() refuses it once it is the whole entry.
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("highest") << "65535" << true;
    QTest::newRow("leading zeros") << "06667" << true;
    QTest::newRow("above 65535") << "65536" << false;
    // Refused on either count: it has six digits, and its value 66670 is above 65535.
    QTest::newRow("six digits") << "066670" << false;
    QTest::newRow("letter") << "66a" << false;
    QTest::newRow("blank") << "66 67" << false;
    QTest::newRow("sign") << "+80" << false;
    // QChar::isDigit() is true for these and for the Arabic-Indic digits below, so the check has
    // to ask for 0 to 9 themselves.
    QTest::newRow("full-width digits") << "６６６７" << false;
    QTest::newRow("Arabic-Indic digits") << "٦٦٦٧" << false;
}

void TestConnectInput::port_while_typed()
{
    QFETCH(QString, text);
    QFETCH(bool, kept);
    QCOMPARE(connect_input::could_be_port(text), kept);
}

void TestConnectInput::without_line_breaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");

    QTest::newRow("nothing to drop") << "irc.example.net"
                                     << "irc.example.net";
    QTest::newRow("trailing LF") << "irc.example.net\n"
                                 << "irc.example.net";
    // With the LF gone, "[x]" stays on the same line as the host name and can't begin a line,
    // where it would look like a section header in a settings file.
    QTest::newRow("a section header after LF") << "irc.example.net\n[x]"
                                               << "irc.example.net[x]";
    // CR and LF are each removed, paired or alone, and nothing takes their place, so the parts
    // close up to "abc".
    QTest::newRow("CR LF and lone CR") << "a\r\nb\rc"
                                       << "abc";
    QTest::newRow("TAB and blanks stay") << " a\tb "
                                         << " a\tb ";
    QTest::newRow("only line breaks") << "\r\n\n"
                                      << "";
}

void TestConnectInput::without_line_breaks()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(connect_input::without_line_breaks(text), line);
}

void TestConnectInput::port_for_tls_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("after");

    // The two usual ports are exchanged to follow the switch: 6667 becomes 6697 with TLS on, and
    // the other way round with it off.
    QTest::newRow("usual port, switched on") << "6667" << true << "6697";
    QTest::newRow("usual TLS port, switched off") << "6697" << false << "6667";
    // A port that already suits the switch is left alone, so applying it twice changes nothing.
    QTest::newRow("usual TLS port, switched on") << "6697" << true << "6697";
    QTest::newRow("usual port, switched off") << "6667" << false << "6667";
    QTest::newRow("a port of the user's own stays") << "7000" << true << "7000";
    // The text is compared exactly as typed. port_number() would read " 6667" as 6667, but here
    // the blank makes it differ from the usual port, so it comes back unchanged.
    QTest::newRow("with blanks it is the user's own") << " 6667" << true << " 6667";
    QTest::newRow("empty stays empty") << "" << true << "";
}

void TestConnectInput::port_for_tls()
{
    QFETCH(QString, before);
    QFETCH(bool, tls);
    QFETCH(QString, after);
    QCOMPARE(connect_input::port_for_tls(before, tls), after);
}

void TestConnectInput::stored_settings_data()
{
    // The same stored text goes through both readers: save is what save_setting() makes of it,
    // between what between_setting() does.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("between");

    QTest::newRow("one") << "1" << true << "1";
    QTest::newRow("zero") << "0" << false << "6";
    // The upper end of the range: 10 is kept, while 11, like 0 below the lower end, falls back to
    // "6". For the save setting, 10 doesn't count as on, because that takes exactly "1".
    QTest::newRow("ten") << "10" << false << "10";
    QTest::newRow("eleven") << "11" << false << "6";
    // A number conversion would turn " 1" and "01" into 1. Both are refused, so the stored text
    // has to match in its plain form.
    QTest::newRow("padded") << " 1" << false << "6";
    QTest::newRow("leading zero") << "01" << false << "6";
    QTest::newRow("word") << "yes" << false << "6";
    QTest::newRow("empty") << "" << false << "6";
}

void TestConnectInput::stored_settings()
{
    QFETCH(QString, stored);
    QFETCH(bool, save);
    QFETCH(QString, between);
    QCOMPARE(connect_input::save_setting(stored), save);
    QCOMPARE(connect_input::between_setting(stored), between);
}

// Nothing here draws or opens a window, so a core application without a GUI is enough to run it.
QTEST_GUILESS_MAIN(TestConnectInput)
#include "test_connect_input.moc"
