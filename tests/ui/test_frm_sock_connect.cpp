#include "box_answer.h"
#include "sock_rig.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace sock_rig;

// The connect button, its checks and what follows it.
class TestFrmSockConnect : public QObject
{
    Q_OBJECT

private slots:
    // First: a close that ends the program calls QCoreApplication::exit, after which every
    // modal box of this process returns at once.
    void quitting_tells_the_lines_left_unsent_data();
    void quitting_tells_the_lines_left_unsent();
    void connect_checks_data();
    void connect_checks();
    void nickname_with_line_break_from_settings_refused();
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

void TestFrmSockConnect::connect_checks_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("nick_sent");

    QTest::newRow("nickname of spaces") << "   "
                                        << "free" << QStringList{NICK_MESSAGE} << "";
    QTest::newRow("both empty shows only the nickname message")
        << ""
        << "" << QStringList{NICK_MESSAGE} << "";
    QTest::newRow("channel of spaces") << "me"
                                       << "  " << QStringList{CHANNEL_MESSAGE} << "";
    QTest::newRow("channel naming two channels") << "me"
                                                 << "a,#b" << QStringList{CHANNEL_MESSAGE} << "";
    QTest::newRow("leading space kept") << " me"
                                        << "free" << QStringList{} << "NICK  me\r\n";
}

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
    QCOMPARE(rig.socket.sent(), nick_sent.isEmpty() ? QStringList{} : QStringList{nick_sent});
    QCOMPARE(rig.socket.connects(), warnings.isEmpty() ? 1 : 0);
    QCOMPARE(QFile::exists(rig.settings_path()), warnings.isEmpty());
    if (warnings.isEmpty())
        QVERIFY(rig.settings_lines().contains("NICK=" + nick));
}

void TestFrmSockConnect::nickname_with_line_break_from_settings_refused()
{
    // A TAB in the file reads back as CR LF.
    SockRig rig("[settei]\r\nNICK=me\tQUIT\r\n");
    QCOMPARE(rig.sock->txtNick->text(), "me\r\nQUIT");
    rig.sock->Command1->click();
    QCOMPARE(rig.sock->warnings, QStringList{NICK_MESSAGE});
    QCOMPARE(rig.socket.connects(), 0);
    QVERIFY(rig.socket.sent().isEmpty());
}

void TestFrmSockConnect::settings_written_in_order_even_when_connection_fails()
{
    SockRig rig;
    rig.sock->txtServer->setText("irc.example");
    rig.sock->txtNick->setText("me");
    rig.sock->cmbBetween->setCurrentText("3");
    rig.sock->Text1->setPlainText("old log");

    rig.sock->Command1->click();

    QCOMPARE(rig.journal, QStringList{"socket connect irc.example:6667"});
    QCOMPARE(rig.settings_lines(),
             (QStringList{"[settei]", "SERVER=irc.example", "PORT=6667", "NICK=me", "CHANNEL=free",
                          "SAVE=0", "BETWEEN=3", "TLS=0"}));
    QCOMPARE(input_states(*rig.sock), CONNECTING);
    QCOMPARE(rig.sock->Text1->toPlainText(), "接続中: irc.example:6667");
    QCOMPARE(rig.sock->Timer1->interval(), 500);
    QVERIFY(rig.sock->Timer1->isActive());

    rig.sock->show();
    rig.socket.raise_error(10061, "Connection refused");
    QCOMPARE(rig.sock->warnings, QStringList{CANNOT_CONNECT + "\n\nConnection refused"});
    QCOMPARE(input_states(*rig.sock), ALL_ENABLED);
    QVERIFY(rig.sock->isVisible());
    QCOMPARE(rig.settings_lines().size(), 8);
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
    rig.sock->txtPort->setText(port);
    rig.sock->Command1->click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.sock->warnings, QStringList{CANNOT_CONNECT}, 1000);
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
    QTest::newRow("while connecting the button is disabled") << "chkSave" << true << 1;
}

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
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(rig.socket.connects(), connects);
}

void TestFrmSockConnect::registration_shows_log_and_hides_window()
{
    SockRig rig;
    rig.sock->txtNick->setText("me");
    rig.sock->show();
    rig.sock->Command1->click();
    rig.sock->chkSave->setChecked(true);
    rig.socket.accept();
    rig.tick();
    rig.tick();
    for (int i = 0; i < 40; ++i)
        rig.socket.feed(QByteArrayLiteral(":srv 372 me :- <b>line</b> ") + QByteArray::number(i) +
                        "\r\n");
    rig.socket.feed(":srv 376 me :End of MOTD command\r\n");

    QVERIFY(rig.sock->Text1->toPlainText().endsWith("srv 376 me  End of MOTD command"));
    QVERIFY(rig.sock->Text1->toPlainText().contains("srv 372 me  - <b>line</b> 0\n"));
    const QScrollBar* bar = rig.sock->Text1->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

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
    QVERIFY(QTest::qWaitForWindowActive(rig.sock.get()));
    rig.sock->Command1->click();
    QVERIFY(rig.sock->Text1->toPlainText().startsWith("接続中: localhost:6667"));
    if (accepted) {
        rig.socket.accept();
        rig.tick();
    }
    rig.journal.clear();
    QTest::keyClick(rig.sock.get(), Qt::Key_Escape);

    QCOMPARE(input_states(*rig.sock), ALL_ENABLED);
    QVERIFY(!rig.sock->Timer1->isActive());
    QVERIFY(rig.sock->isVisible());
    QCOMPARE(rig.journal, QStringList{"socket close"});
    QVERIFY(rig.sock->warnings.isEmpty());
    QVERIFY(rig.sock->Text1->toPlainText().endsWith("接続を取りやめました。"));
    QTest::keyClick(rig.sock.get(), Qt::Key_Escape);
    QVERIFY(rig.sock->isVisible());
    QCOMPARE(rig.journal, QStringList{"socket close"});
}

// The lines of a lost connection still wait in the queue: closing asks first and says how many.
void TestFrmSockConnect::quitting_tells_the_lines_left_unsent_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("question");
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
    BoxAnswer answer;
    rig.sock->close();
    QCOMPARE(answer.asked, question);
    QCOMPARE(rig.sock->isVisible(), lines > 0);
}

QTEST_MAIN(TestFrmSockConnect)
#include "test_frm_sock_connect.moc"
