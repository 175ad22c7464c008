/*
 * Drives the connection window from the press of Command1 to registration, failure, Esc or close,
 * against a socket the test controls. A test fills the boxes, clicks, lets the server side accept
 * or speak through rig.socket, and moves the connection on with rig.tick(). It then compares what
 * went out on the socket, the recorded warnings, the journal of socket calls and the lines of the
 * settings file. Where a real modal box opens, its answer has to be arranged before the call that
 * opens it, because that call returns after the box is closed.
 */
#include "box_answer.h"
#include "sock_rig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace sock_rig;

namespace {

// The refusal for a nickname that has text but breaks the character rule. A blank nickname gets
// NICK_MESSAGE instead, so the rows below can tell which of the two checks spoke.
const QString NICK_RULE_MESSAGE = QStringLiteral(
    "このニックネームは使えません。\n（半角英数字と記号 [ ] \\ ` _ ^ { | } - で15文字まで、"
    "先頭に数字と - は不可）");

// Ctrl+V in the box with text on the clipboard, as a user pastes.
void paste_into(QLineEdit* box, const QString& text)
{
    // The clipboard outlives the test that filled it, so it is set anew right before the key goes
    // out.
    QApplication::clipboard()->setText(text);
    box->setFocus();
    // The key takes the box's own paste path, the one a user's text goes through.
    // QLineEdit::setText would put the text in without asking a validator.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

// The connect button, its checks and what follows it.
class TestFrmSockConnect : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared, and the two notes below depend on
    // that. A slot whose name ends in _data fills the table for the slot it is named after.
    void passwords_go_to_the_server_and_never_to_the_file();
    // Before any close: it asks in a box.
    void clear_password_asked_once_per_server();
    // Then: a close that ends the program calls QCoreApplication::exit, after which every
    // modal box of this process returns at once.
    void enter_in_the_quit_question_keeps_the_lines();
    // The row with nothing queued really closes its window, so a new test that needs an open modal
    // box belongs above this one.
    void quitting_tells_the_lines_left_unsent_data();
    void quitting_tells_the_lines_left_unsent();
    void connect_checks_data();
    void connect_checks();
    void nickname_with_line_break_from_settings_refused();
    void pasted_line_breaks_never_reach_the_file_data();
    void pasted_line_breaks_never_reach_the_file();
    void port_box_takes_digits_only_data();
    void port_box_takes_digits_only();
    void settings_written_in_order_even_when_connection_fails();
    void unusable_port_fails_like_refused_connection_data();
    void unusable_port_fails_like_refused_connection();
    void enter_presses_connect_data();
    void enter_presses_connect();
    void registration_shows_log_and_hides_window();
    void closing_drops_socket_without_quit();
    void esc_gives_up_connecting_data();
    void esc_gives_up_connecting();
};

// An empty warnings list marks a nickname and channel word that pass; connect_checks derives from
// it whether a connection and a settings file are expected. An empty nick_sent means that nothing
// at all may go out.
void TestFrmSockConnect::connect_checks_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("nick_sent");

    // Blanks count as no nickname, so this gives the message for an empty box and not the one
    // about characters.
    QTest::newRow("nickname of spaces") << "   "
                                        << "free" << QStringList{NICK_MESSAGE} << "";
    // The nickname is checked first and its failure ends the press; a second message for the
    // channel word would make the list two entries long.
    QTest::newRow("both empty shows only the nickname message")
        << ""
        << "" << QStringList{NICK_MESSAGE} << "";
    QTest::newRow("channel of spaces") << "me"
                                       << "  " << QStringList{CHANNEL_MESSAGE} << "";
    // A comma separates channels in an IRC JOIN, so "a,#b" after the fixed head would ask for two
    // channels.
    QTest::newRow("channel naming two channels") << "me"
                                                 << "a,#b" << QStringList{CHANNEL_MESSAGE} << "";
    // The space is not trimmed away: " me" is refused, where a trimmed "me" would have connected.
    QTest::newRow("leading space refused") << " me"
                                           << "free" << QStringList{NICK_RULE_MESSAGE} << "";
    QTest::newRow("Japanese refused before the server can")
        << "たろう"
        << "free" << QStringList{NICK_RULE_MESSAGE} << "";
    // Brackets, underscore and a digit that is not in front pass, and the nickname goes out
    // unchanged.
    QTest::newRow("specials and digits taken") << "[me]_2"
                                               << "free" << QStringList{} << "NICK [me]_2\r\n";
}

// Runs the same steps for good and bad input. A refused press still gets the accept and the tick,
// which shows that nothing is left waiting to be sent later.
void TestFrmSockConnect::connect_checks()
{
    QFETCH(QString, nick);
    QFETCH(QString, word);
    QFETCH(QStringList, warnings);
    QFETCH(QString, nick_sent);
    SockRig rig;
    rig.sock->txtNick->setText(nick);
    rig.sock->txtChannel->setText(word);

    rig.sock->Command1->click();
    rig.socket.accept();
    rig.tick();

    QCOMPARE(rig.sock->warnings, warnings);
    // One tick after the accept gets as far as NICK, with the capability request in front of it;
    // USER is not out yet and so is not expected here.
    const QStringList sent =
        nick_sent.isEmpty() ? QStringList{} : QStringList{"CAP LS 302\r\n", nick_sent};
    QCOMPARE(rig.socket.sent(), sent);
    QCOMPARE(rig.socket.connects(), warnings.isEmpty() ? 1 : 0);
    // The press writes the file once the checks have passed. The rig starts without one, so a
    // refused press must leave none behind.
    QCOMPARE(QFile::exists(rig.settings_path()), warnings.isEmpty());
    if (warnings.isEmpty())
        QVERIFY(rig.settings_lines().contains("NICK=" + nick));
}

// Text loaded from the file does not pass through a paste, so the check at the press has to catch
// the line break. Sent as it stands, "NICK me" would end at the CR LF and QUIT would reach the
// server as a command of its own.
void TestFrmSockConnect::nickname_with_line_break_from_settings_refused()
{
    // A TAB in the file reads back as CR LF.
    SockRig rig("[settei]\r\nNICK=me\tQUIT\r\n");
    QCOMPARE(rig.sock->txtNick->text(), "me\r\nQUIT");
    rig.sock->Command1->click();
    // A line break gets the message of the empty nickname, not NICK_RULE_MESSAGE.
    QCOMPARE(rig.sock->warnings, QStringList{NICK_MESSAGE});
    QCOMPARE(rig.socket.connects(), 0);
    QVERIFY(rig.socket.sent().isEmpty());
}

// A row sets before, puts the cursor at that index and pastes there; after and cursor_after are
// the box's state following the paste, and stored is the full line expected in the settings file.
void TestFrmSockConnect::pasted_line_breaks_never_reach_the_file_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor_after");
    QTest::addColumn<QString>("stored");

    // Written with its LF, the second part would stand on a line of its own and read as the
    // section [x]. With the LF dropped, 15 characters and 3 more leave the cursor at 18.
    QTest::newRow("server: a section header after LF")
        << "txtServer"
        << "" << 0 << "irc.example.net\n[x]"
        << "irc.example.net[x]" << 18 << "SERVER=irc.example.net[x]";
    QTest::newRow("server: trailing CR LF") << "txtServer"
                                            << "" << 0 << "irc.example.net\r\n"
                                            << "irc.example.net" << 15 << "SERVER=irc.example.net";
    QTest::newRow("port: trailing LF") << "txtPort"
                                       << "" << 0 << "6697\n"
                                       << "6697" << 4 << "PORT=6697";
    // Pasting at index 1 of "mo" keeps just the "a" of the four pasted characters: "m", "a", "o",
    // with the cursor at 2, behind what was inserted.
    QTest::newRow("nickname: into the middle") << "txtNick"
                                               << "mo" << 1 << "\na\r\n"
                                               << "mao" << 2 << "NICK=mao";
    // A CR without LF counts as a line break too.
    QTest::newRow("channel word: lone CR") << "txtChannel"
                                           << "" << 0 << "free\r"
                                           << "free" << 4 << "CHANNEL=free";
}

// Dropped as pasted, so that what the box shows is what is stored and sent.
void TestFrmSockConnect::pasted_line_breaks_never_reach_the_file()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(int, cursor_after);
    QFETCH(QString, stored);
    SockRig rig;
    // The press needs a nickname to get past its checks; the nickname row replaces this one with
    // its own.
    rig.sock->txtNick->setText("me");
    rig.sock->show();
    const QHash<QString, QLineEdit*> boxes{{"txtServer", rig.sock->txtServer},
                                           {"txtPort", rig.sock->txtPort},
                                           {"txtNick", rig.sock->txtNick},
                                           {"txtChannel", rig.sock->txtChannel}};
    QLineEdit* target = boxes.value(box);
    target->setText(before);
    // Has to follow setText, which moves the cursor to the end of the new text.
    target->setCursorPosition(cursor);

    paste_into(target, pasted);
    QCOMPARE(target->text(), after);
    QCOMPARE(target->cursorPosition(), cursor_after);
    rig.sock->Command1->click();

    const QStringList lines = rig.settings_lines();
    // On failure the message shows the stored lines joined with bars, which makes a line split in
    // two easy to spot.
    QVERIFY2(lines.contains(stored), qPrintable(lines.join(u'|')));
    // Looks for lines that begin with a bracket: a pasted "[x]" that got a line to itself would
    // appear here as a second section.
    QCOMPARE(lines.filter(QRegularExpression("^\\[")), QStringList{"[settei]"});
}

// A row either types or pastes and leaves the other column empty. Typed characters are judged one
// by one, while a paste is taken or refused as a whole, apart from its line breaks.
void TestFrmSockConnect::port_box_takes_digits_only_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("port");
    // After the SSL/TLS switch is ticked.
    QTest::addColumn<QString>("tls_port");

    QTest::newRow("digits") << "6667"
                            << ""
                            << "6667"
                            << "6697";
    // Each letter is dropped as it is typed and the digits around it stay, so "6a6b6c7" leaves
    // 6667.
    QTest::newRow("letters do nothing") << "6a6b6c7"
                                        << ""
                                        << "6667"
                                        << "6697";
    // 7000 is not the usual plain port, so ticking the switch leaves it alone.
    QTest::newRow("blank and signs do nothing") << " -+7000"
                                                << ""
                                                << "7000"
                                                << "7000";
    // 6553 is accepted digit by digit; the last 6 would make 65536, one past the highest port, so
    // the box stays at 6553.
    QTest::newRow("a digit past 65535 does nothing") << "65536"
                                                     << ""
                                                     << "6553"
                                                     << "6553";
    QTest::newRow("65535 is taken") << "65535"
                                    << ""
                                    << "65535"
                                    << "65535";
    // The line break goes before the digits are judged; otherwise the whole paste would be
    // refused.
    QTest::newRow("pasted with a line break") << ""
                                              << "6667\r\n"
                                              << "6667"
                                              << "6697";
    // Unicode counts these characters as digits, so a check that asks merely for "a digit" would
    // let them in. The box takes ASCII digits.
    QTest::newRow("pasted full-width digits do nothing") << ""
                                                         << "６６６７"
                                                         << ""
                                                         << "";
    // The 6697 at the end is not picked out of the text: one bad character refuses the paste and
    // the box stays empty.
    QTest::newRow("pasted host and port do nothing") << ""
                                                     << "irc.example.net:6697"
                                                     << ""
                                                     << "";
}

// Typed into the emptied box; the switch still turns the usual port into the TLS one.
void TestFrmSockConnect::port_box_takes_digits_only()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, port);
    QFETCH(QString, tls_port);
    SockRig rig;
    rig.sock->show();
    // The box starts with 6667, and typing behind that would test a different number.
    rig.sock->txtPort->clear();
    rig.sock->txtPort->setFocus();
    QTest::keyClicks(rig.sock->txtPort, typed);
    if (!pasted.isEmpty())
        paste_into(rig.sock->txtPort, pasted);
    QCOMPARE(rig.sock->txtPort->text(), port);

    // The switch starts unticked, so one click turns it on. It changes 6667 to 6697 and nothing
    // else: 6553, 7000, 65535 and an empty box stay as they are.
    QTest::mouseClick(rig.sock->chkTLS, Qt::LeftButton);
    QCOMPARE(rig.sock->txtPort->text(), tls_port);
}

// Follows one press through both halves: the state right after the click, before the server has
// answered, and the state after the socket reports an error.
void TestFrmSockConnect::settings_written_in_order_even_when_connection_fails()
{
    SockRig rig;
    rig.sock->txtServer->setText("irc.example");
    rig.sock->txtNick->setText("me");
    rig.sock->cmbBetween->setCurrentText("3");
    // Left over from an earlier connection as it were; the press must replace it, not add to it.
    rig.sock->Text1->setPlainText("old log");

    rig.sock->Command1->click();

    QCOMPARE(rig.journal, QStringList{"socket connect irc.example:6667"});
    // The order is part of the check, since whole lists are compared. The file is complete before
    // the connection is known to work, so a failed attempt keeps what the user entered.
    QCOMPARE(rig.settings_lines(),
             (QStringList{"[settei]", "SERVER=irc.example", "PORT=6667", "NICK=me", "CHANNEL=free",
                          "SAVE=0", "BETWEEN=3", "TLS=0", "RECONNECT=1"}));
    QCOMPARE(input_states(*rig.sock), CONNECTING);
    QCOMPARE(rig.sock->Text1->toPlainText(), "接続中: irc.example:6667");
    QCOMPARE(rig.sock->Timer1->interval(), 500);
    QVERIFY(rig.sock->Timer1->isActive());

    // Shown now so that the isVisible check below proves that the failure leaves the window open.
    rig.sock->show();
    // The warning carries the socket's text after a blank line; the error number does not appear
    // in it.
    rig.socket.raise_error(10061, "Connection refused");
    QCOMPARE(rig.sock->warnings, QStringList{CANNOT_CONNECT + "\n\nConnection refused"});
    QCOMPARE(input_states(*rig.sock), ALL_ENABLED);
    QVERIFY(rig.sock->isVisible());
    // The header and eight keys, as before: the failure neither adds nor drops a line.
    QCOMPARE(rig.settings_lines().size(), 9);
}

void TestFrmSockConnect::unusable_port_fails_like_refused_connection_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("letters") << "irc";
    QTest::newRow("zero") << "0";
    QTest::newRow("above 65535") << "70000";
    QTest::newRow("empty") << "";
}

void TestFrmSockConnect::unusable_port_fails_like_refused_connection()
{
    QFETCH(QString, port);
    SockRig rig;
    rig.sock->txtNick->setText("me");
    // setText gets past the filter that guards typing and pasting, which is how the box comes to
    // hold "irc" or 70000.
    rig.sock->txtPort->setText(port);
    rig.sock->Command1->click();
    // Waits up to a second with events running, so the test holds whether the warning comes during
    // the click or after it. The text has no second part because no socket error lies behind it.
    QTRY_COMPARE_WITH_TIMEOUT(rig.sock->warnings, QStringList{CANNOT_CONNECT}, 1000);
    // The port is judged before the socket is asked, yet the file below has it just as entered,
    // even as a bare "PORT=".
    QCOMPARE(rig.socket.connects(), 0);
    QCOMPARE(input_states(*rig.sock), ALL_ENABLED);
    QVERIFY(rig.settings_lines().contains("PORT=" + port));
}

void TestFrmSockConnect::enter_presses_connect_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("connect_first");
    QTest::addColumn<int>("connects");

    QTest::newRow("in the nickname box") << "txtNick" << false << 1;
    QTest::newRow("in the server box") << "txtServer" << false << 1;
    QTest::newRow("on the interval list") << "cmbBetween" << false << 1;
    QTest::newRow("on the save switch") << "chkSave" << false << 1;
    QTest::newRow("in the server messages") << "Text1" << false << 1;
    // The one connection counted is the click made beforehand; Enter must not add a second.
    QTest::newRow("while connecting the button is disabled") << "chkSave" << true << 1;
}

// Enter goes to a control and should end up at the default button, whatever kind of control has
// the focus.
void TestFrmSockConnect::enter_presses_connect()
{
    QFETCH(QString, focus);
    QFETCH(bool, connect_first);
    QFETCH(int, connects);
    SockRig rig;
    rig.sock->txtNick->setText("me");
    rig.sock->show();
    if (connect_first)
        rig.sock->Command1->click();
    const QHash<QString, QWidget*> controls{{"txtNick", rig.sock->txtNick},
                                            {"txtServer", rig.sock->txtServer},
                                            {"cmbBetween", rig.sock->cmbBetween},
                                            {"chkSave", rig.sock->chkSave},
                                            {"Text1", rig.sock->Text1}};
    QWidget* target = controls.value(focus);
    target->setFocus();
    // Sent to the control and not to the window, so a control that kept Enter for itself would
    // fail its row.
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(rig.socket.connects(), connects);
}

// Takes a connection from the press through registration into the channel, where the window hides
// itself.
void TestFrmSockConnect::registration_shows_log_and_hides_window()
{
    SockRig rig;
    rig.sock->txtNick->setText("me");
    rig.sock->show();
    rig.sock->Command1->click();
    // Ticked after the press, which has already stored SAVE=0. The SAVE=1 found at the end
    // therefore comes from a later write.
    rig.sock->chkSave->setChecked(true);
    rig.socket.accept();
    rig.tick();
    rig.tick();
    // Forty lines are more than the log box can show, which gives the scroll bar a range. The tags
    // check that server text stays plain.
    for (int i = 0; i < 40; ++i)
        rig.socket.feed(QByteArrayLiteral(":srv 372 me :- <b>line</b> ") + QByteArray::number(i) +
                        "\r\n");
    rig.socket.feed(":srv 376 me :End of MOTD command\r\n");

    QVERIFY(rig.sock->Text1->toPlainText().endsWith("srv 376 me  End of MOTD command"));
    QVERIFY(rig.sock->Text1->toPlainText().contains("srv 372 me  - <b>line</b> 0\n"));
    const QScrollBar* bar = rig.sock->Text1->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // The log follows its newest line; a bar left at the top would hide the end of the welcome.
    QCOMPARE(bar->value(), bar->maximum());

    // Two ticks after the end of the MOTD reach InChannel; the test feeds no echo of the JOIN.
    rig.tick();
    rig.tick();
    QCOMPARE(rig.session->connection().stat(), Stage::InChannel);
    QVERIFY(!rig.sock->isVisible());
    QVERIFY(rig.settings_lines().contains("SAVE=1"));
}

void TestFrmSockConnect::closing_drops_socket_without_quit()
{
    SockRig rig;
    rig.sock->txtNick->setText("me");
    rig.sock->show();
    rig.sock->Command1->click();
    rig.socket.accept();
    // Nothing is queued, so the close asks no question. No tick has run since the accept, so an
    // empty sent list also shows that closing writes no QUIT.
    rig.sock->close();
    QCOMPARE(rig.journal.last(), "socket close");
    QVERIFY(rig.socket.sent().isEmpty());
}

void TestFrmSockConnect::esc_gives_up_connecting_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("waiting for the server to answer") << false;
    QTest::newRow("registering") << true;
}

void TestFrmSockConnect::esc_gives_up_connecting()
{
    QFETCH(bool, accepted);
    SockRig rig;
    rig.sock->txtNick->setText("me");
    rig.sock->show();
    // The key goes to the window itself, so wait until it is active.
    QVERIFY(QTest::qWaitForWindowActive(rig.sock.get()));
    rig.sock->Command1->click();
    QVERIFY(rig.sock->Text1->toPlainText().startsWith("接続中: localhost:6667"));
    if (accepted) {
        rig.socket.accept();
        rig.tick();
    }
    // Drops the connect entry, so that the journal below holds just what Esc caused.
    rig.journal.clear();
    QTest::keyClick(rig.sock.get(), Qt::Key_Escape);

    QCOMPARE(input_states(*rig.sock), ALL_ENABLED);
    QVERIFY(!rig.sock->Timer1->isActive());
    QVERIFY(rig.sock->isVisible());
    QCOMPARE(rig.journal, QStringList{"socket close"});
    // Giving up is the user's own choice and is noted in the log, not shown as a failure.
    QVERIFY(rig.sock->warnings.isEmpty());
    QVERIFY(rig.sock->Text1->toPlainText().endsWith("接続を取りやめました。"));
    // With no attempt left to give up, a second Esc neither closes the window nor touches the
    // socket again.
    QTest::keyClick(rig.sock.get(), Qt::Key_Escape);
    QVERIFY(rig.sock->isVisible());
    QCOMPARE(rig.journal, QStringList{"socket close"});
}

// The server password first, the account password as SASL PLAIN; the file holds neither.
void TestFrmSockConnect::passwords_go_to_the_server_and_never_to_the_file()
{
    SockRig rig;
    // An address of this machine: an unencrypted password raises no question here, so no box stops
    // the feed below.
    rig.sock->txtServer->setText("127.0.0.1");
    rig.sock->txtNick->setText("me");
    rig.sock->txtServerPassword->setText("user/net:zncpass");
    // The blanks around the account name are trimmed before it is encoded.
    rig.sock->txtAccount->setText(" acct ");
    rig.sock->txtAccountPassword->setText("sesame");

    rig.sock->Command1->click();
    rig.socket.accept();
    rig.tick();
    // Three replies in one read, answered in turn: LS brings CAP REQ, ACK brings AUTHENTICATE
    // PLAIN, and the plus brings the encoded account and password.
    rig.socket.feed(":srv CAP * LS :sasl\r\n:srv CAP * ACK :sasl\r\nAUTHENTICATE +\r\n");

    QCOMPARE(rig.socket.sent(),
             (QStringList{"PASS user/net:zncpass\r\n", "CAP LS 302\r\n", "NICK me\r\n",
                          "CAP REQ :sasl\r\n", "AUTHENTICATE PLAIN\r\n",
                          // acct NUL acct NUL sesame
                          "AUTHENTICATE YWNjdABhY2N0AHNlc2FtZQ==\r\n"}));
    QCOMPARE(input_states(*rig.sock), CONNECTING);
    const QString file = rig.settings_lines().join(u'\n');
    QVERIFY(!file.contains("zncpass") && !file.contains("sesame") && !file.contains("acct"));
}

// Unencrypted to another machine, the user is asked before the password goes; once per
// server and run.
void TestFrmSockConnect::clear_password_asked_once_per_server()
{
    // Three logins with one rig: refused, accepted, then not asked again. The rig has to be shared
    // because the consent is remembered between attempts.
    SockRig rig;
    rig.sock->txtServer->setText("irc.example");
    rig.sock->txtNick->setText("me");
    rig.sock->txtAccountPassword->setText("sesame");
    rig.sock->show();
    // Connects and answers the question with the button of role, if it comes.
    const auto login = [&rig](QMessageBox::ButtonRole role) {
        rig.sock->Command1->click();
        rig.socket.accept();
        rig.tick();
        // Forgets the opening lines, so what is counted later begins at CAP REQ.
        rig.socket.clear_sent();
        QString asked;
        // Local on purpose: if no box opens, the timer is gone when login returns, before it could
        // fire and touch a later box or the dead asked.
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&asked, role] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->text();
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == role)
                    button->click();
            }
        });
        // Started before the feed, which does not return while the question is open. The box's own
        // event loop fires the timer.
        answer.start(0);
        rig.socket.feed(":srv CAP * LS :sasl\r\n:srv CAP * ACK :sasl\r\nAUTHENTICATE +\r\n");
        return asked;
    };

    const QString asked = login(QMessageBox::RejectRole);
    QVERIFY2(asked.startsWith("irc.example:6667 への接続は暗号化されていません。"),
             qPrintable(asked));
    // The exchange stops before the third line, the one that would carry the password.
    QCOMPARE(rig.socket.sent(), (QStringList{"CAP REQ :sasl\r\n", "AUTHENTICATE PLAIN\r\n"}));
    QCOMPARE(input_states(*rig.sock), ALL_ENABLED);
    QVERIFY(rig.sock->Text1->toPlainText().endsWith("接続を取りやめました。"));
    QVERIFY(rig.sock->warnings.isEmpty());

    // The same server is asked about again, since a refusal is not remembered. After consent the
    // third line, with the password, goes out.
    QVERIFY(!login(QMessageBox::AcceptRole).isEmpty());
    QCOMPARE(rig.socket.sent().size(), 3);
    // Ends the running attempt, because Command1 is disabled while connecting and the next login
    // has to click it.
    QTest::keyClick(rig.sock.get(), Qt::Key_Escape);
    // An empty text means that no question came, while the password still went out as the third
    // line.
    QVERIFY(login(QMessageBox::AcceptRole).isEmpty());
    QCOMPARE(rig.socket.sent().size(), 3);
}

// Enter pressed in the question out of habit: Cancel is the default, the lines are kept.
void TestFrmSockConnect::enter_in_the_quit_question_keeps_the_lines()
{
    SockRig rig;
    rig.sock->show();
    for (int i = 0; i < 3; ++i)
        rig.session->capture().erase();
    QString asked;
    // Queued before close(), which blocks in the question; the box's event loop then runs this and
    // presses the key.
    QTimer::singleShot(0, [&asked] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    rig.sock->close();

    QVERIFY(asked.startsWith("終了してもよろしいですか？"));
    QVERIFY(rig.sock->isVisible());
    // Keeping the window is not enough: the queue must come through the question untouched.
    QCOMPARE(rig.session->queued_lines(), 3);
}

// The lines of a lost connection still wait in the queue: closing asks first and says how many.
void TestFrmSockConnect::quitting_tells_the_lines_left_unsent_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("question");
    // Stands before the empty row because its box must really open, and the other row closes the
    // window.
    QTest::newRow("three lines queued")
        << 3
        << "終了してもよろしいですか？\n\nまだ送信していない絵のデータが 3 "
           "行あります。終了すると失われます。";
    QTest::newRow("nothing queued: no question") << 0 << QString();
}

void TestFrmSockConnect::quitting_tells_the_lines_left_unsent()
{
    QFETCH(int, lines);
    QFETCH(QString, question);
    SockRig rig;
    rig.sock->show();
    // Each erase queues one line.
    for (int i = 0; i < lines; ++i)
        rig.session->capture().erase();
    // Must exist before close() opens the question. Its answer keeps the window open, as the last
    // check shows.
    BoxAnswer answer;
    rig.sock->close();
    QCOMPARE(answer.asked, question);
    // With lines waiting the window stays; with none it closes without asking.
    QCOMPARE(rig.sock->isVisible(), lines > 0);
}

// One QApplication serves the whole run, so the clipboard and the effect of an exit carry over
// from test to test.
QTEST_MAIN(TestFrmSockConnect)
#include "test_frm_sock_connect.moc"
