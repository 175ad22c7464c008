/*
 * Checks the rules for what the user types before connecting and for settings read back from
 * storage. Four table-driven tests call free functions that work on strings: one refuses a
 * nickname or channel with a message, one reads a port number, one swaps the usual port when TLS
 * is switched, and two interpret stored settings. Optional results are flattened to a plain value,
 * so that accepted and refused input fit in the same column.
 */
#include "connect_input.h"

#include <QTest>

namespace {

// The tests compare the full text, line break included, so a change of wording in the program has
// to be made here too.
const QString NICK_MESSAGE =
    QStringLiteral("ニックネームを入力してください。\n（半角英数字で、先頭に数字は不可）");
const QString CHANNEL_MESSAGE = QStringLiteral("チャンネルを入力してください。\n（半角英数字で）");

} // namespace

class TestConnectInput : public QObject
{
    Q_OBJECT

private slots:
    void refusal_data();
    void refusal();
    void port_number_data();
    void port_number();
    void port_for_tls_data();
    void port_for_tls();
    void stored_settings_data();
    void stored_settings();
};

// An empty message means that the input is accepted.
void TestConnectInput::refusal_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("message");

    QTest::newRow("both fine") << "alice"
                               << "free"
                               << "";
    QTest::newRow("nickname of spaces") << "   "
                                        << "free" << NICK_MESSAGE;
    // Both fields are wrong here, but one message is returned, and the nickname is checked first.
    QTest::newRow("both empty: nickname first") << ""
                                                << "" << NICK_MESSAGE;
    QTest::newRow("leading space accepted") << " alice"
                                            << "free"
                                            << "";
    QTest::newRow("digit first and symbols are not checked") << "9a-b"
                                                             << "x.y"
                                                             << "";
    // IRC ends a command at a line break, so the text after it would go out as a command of its
    // own. A lone LF or CR has to be refused as well as the pair.
    QTest::newRow("nickname with CR LF") << "me\r\nQUIT"
                                         << "free" << NICK_MESSAGE;
    QTest::newRow("nickname with lone LF") << "me\nx"
                                           << "free" << NICK_MESSAGE;
    // The NUL is appended as a QChar because a plain string literal would be cut off at it.
    QTest::newRow("nickname with NUL") << QString("me") + QChar(u'\0') << "free" << NICK_MESSAGE;
    QTest::newRow("channel of spaces") << "alice"
                                       << "  " << CHANNEL_MESSAGE;
    QTest::newRow("channel with CR") << "alice"
                                     << "free\rx" << CHANNEL_MESSAGE;
    // A blank ends a parameter in IRC, so a channel may hold none, not even at the end, while a
    // nickname with a leading blank passes.
    QTest::newRow("channel with inner blank") << "alice"
                                              << "fr ee" << CHANNEL_MESSAGE;
    QTest::newRow("channel with trailing blank") << "alice"
                                                 << "free " << CHANNEL_MESSAGE;
    // JOIN takes a comma-separated list, so this text would name two channels.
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

// Ports from 1 to 65535 are valid; -1 lies outside that range and stands for no result.
void TestConnectInput::port_number_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");

    QTest::newRow("default") << "6667" << 6667;
    QTest::newRow("lowest") << "1" << 1;
    QTest::newRow("highest") << "65535" << 65535;
    QTest::newRow("blanks around") << " 6697 " << 6697;
    QTest::newRow("leading zeros") << "06667" << 6667;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("too high") << "65536" << -1;
    // This number does not fit into 32 bits, so it must be refused and not wrap round to some
    // valid port.
    QTest::newRow("far too high") << "99999999999" << -1;
    QTest::newRow("negative") << "-1" << -1;
    // QString's own number conversion accepts a plus sign, so the refusal needs a check beyond it.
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

// The port changes only when the text is exactly the usual one for the other mode. Switching on
// twice therefore leaves 6697 alone.
void TestConnectInput::port_for_tls_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("after");

    QTest::newRow("usual port, switched on") << "6667" << true << "6697";
    QTest::newRow("usual TLS port, switched off") << "6697" << false << "6667";
    QTest::newRow("usual TLS port, switched on") << "6697" << true << "6697";
    QTest::newRow("usual port, switched off") << "6667" << false << "6667";
    QTest::newRow("a port of the user's own stays") << "7000" << true << "7000";
    // port_number would read this text as 6667, but the swap compares the text as typed.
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

// Each stored text is read in two ways: as a switch, on for exactly "1", and as a number from 1 to
// 10, with "6" in place of anything else.
void TestConnectInput::stored_settings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("between");

    QTest::newRow("one") << "1" << true << "1";
    QTest::newRow("zero") << "0" << false << "6";
    QTest::newRow("ten") << "10" << false << "10";
    QTest::newRow("eleven") << "11" << false << "6";
    // Text that is not in its exact form counts as invalid, although " 1" and "01" could both be
    // read as 1.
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

QTEST_GUILESS_MAIN(TestConnectInput)
#include "test_connect_input.moc"
