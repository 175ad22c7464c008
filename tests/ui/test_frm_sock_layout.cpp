/*
 * Checks the connection window as it stands once built, with no connection made. The rig is
 * created with or without settings text, and the tests read the finished controls: place, text,
 * tool tip, limits and loaded values. One table describes the controls, and a second one the way
 * odd settings fall back. The last test inspects a warning box without opening it.
 */
#include "sock_rig.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

using namespace sock_rig;

// The connection window as loaded: controls, frame and settings.
class TestFrmSockLayout : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void window_frame();
    void defaults_without_settings_file();
    void settings_read_data();
    void settings_read();
    void warning_box_shows_plain_text();
};

// One row for a control, with its text as it is without a settings file; the name is looked up in
// the map in controls().
void TestFrmSockLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    // Pixels relative to the parent. A twip is 1/1440 inch, so at 96 dpi 15 of them make one
    // pixel: a width of 65 was 975.
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tool_tip");

    // Twips divided by 15.
    QTest::newRow("Label1") << "Label1" << QRect(16, 20, 65, 13) << "IRCサーバ"
                            << "";
    QTest::newRow("txtServer") << "txtServer" << QRect(88, 16, 153, 18) << "localhost"
                               << "";
    QTest::newRow("Label3") << "Label3" << QRect(272, 20, 41, 13) << "ポート"
                            << "";
    QTest::newRow("txtPort") << "txtPort" << QRect(312, 16, 57, 18) << "6667"
                             << "";
    QTest::newRow("Label2") << "Label2" << QRect(16, 56, 73, 13) << "ニックネーム"
                            << "";
    QTest::newRow("txtNick") << "txtNick" << QRect(88, 52, 85, 18) << ""
                             << "先頭に数字は不可、半角英数字のみ有効";
    QTest::newRow("Label5") << "Label5" << QRect(192, 56, 61, 13) << "チャンネル"
                            << "";
    QTest::newRow("txtChHead") << "txtChHead" << QRect(252, 52, 53, 18) << "#tekuri_"
                               << "チャンネルの先頭文字は固定です";
    // Holds just the part after the fixed head, so the default channel reads #tekuri_free across
    // the two boxes.
    QTest::newRow("txtChannel") << "txtChannel" << QRect(304, 52, 93, 18) << "free"
                                << "半角英数字のみ有効";
    QTest::newRow("Label6") << "Label6" << QRect(280, 86, 53, 13) << "送信間隔"
                            << "";
    QTest::newRow("cmbBetween")
        << "cmbBetween" << QRect(334, 82, 49, 20) << "6"
        << "データ大量送信による強制切断を防ぐためには、値を大きくしてください。";
    QTest::newRow("Label7") << "Label7" << QRect(386, 86, 17, 13) << "秒"
                            << "";
    QTest::newRow("Label4") << "Label4" << QRect(8, 96, 121, 13) << "サーバメッセージ"
                            << "";
    QTest::newRow("Text1") << "Text1" << QRect(8, 112, 409, 113) << ""
                           << "";
    QTest::newRow("chkSave") << "chkSave" << QRect(8, 232, 149, 17) << "絵をファイルに保存する"
                             << "表示した絵をすべてBMP形式で保存します";
    // The caption has a full-width space between its two characters, and the comparison is exact.
    QTest::newRow("Command1") << "Command1" << QRect(312, 228, 105, 25) << "接　続"
                              << "";
    QTest::newRow("lblServerPassword")
        << "lblServerPassword" << QRect(16, 268, 97, 13) << "サーバパスワード"
        << "";
    QTest::newRow("txtServerPassword")
        << "txtServerPassword" << QRect(120, 264, 121, 18) << ""
        << "サーバやバウンサ (ZNC など) のパスワード。なければ空のまま";
    QTest::newRow("lblAccount") << "lblAccount" << QRect(16, 296, 73, 13) << "アカウント"
                                << "";
    QTest::newRow("txtAccount") << "txtAccount" << QRect(88, 292, 85, 18) << ""
                                << "空ならニックネームをアカウントにします";
    QTest::newRow("lblAccountPassword")
        << "lblAccountPassword" << QRect(192, 296, 61, 13) << "パスワード"
        << "";
    QTest::newRow("txtAccountPassword")
        << "txtAccountPassword" << QRect(252, 292, 145, 18) << ""
        << "アカウントのパスワード (SASL でログインします)。なければ空のまま";
}

// The window is not shown here, so places and texts must be final once the rig is built.
void TestFrmSockLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, tool_tip);
    SockRig rig;
    // value() gives a null pointer for an unknown name, and the next lines would follow it; a new
    // row needs its entry here.
    const QHash<QString, QWidget*> controls{{"Label1", rig.sock->Label1},
                                            {"txtServer", rig.sock->txtServer},
                                            {"Label3", rig.sock->Label3},
                                            {"txtPort", rig.sock->txtPort},
                                            {"Label2", rig.sock->Label2},
                                            {"txtNick", rig.sock->txtNick},
                                            {"Label5", rig.sock->Label5},
                                            {"txtChHead", rig.sock->txtChHead},
                                            {"txtChannel", rig.sock->txtChannel},
                                            {"Label6", rig.sock->Label6},
                                            {"cmbBetween", rig.sock->cmbBetween},
                                            {"Label7", rig.sock->Label7},
                                            {"Label4", rig.sock->Label4},
                                            {"Text1", rig.sock->Text1},
                                            {"chkSave", rig.sock->chkSave},
                                            {"Command1", rig.sock->Command1},
                                            {"lblServerPassword", rig.sock->lblServerPassword},
                                            {"txtServerPassword", rig.sock->txtServerPassword},
                                            {"lblAccount", rig.sock->lblAccount},
                                            {"txtAccount", rig.sock->txtAccount},
                                            {"lblAccountPassword", rig.sock->lblAccountPassword},
                                            {"txtAccountPassword", rig.sock->txtAccountPassword}};
    QWidget* control = controls.value(name);
    QCOMPARE(control->geometry(), place);
    // The text sits under a different property depending on the class: currentText for the list,
    // plainText for the log, and text for labels, line edits, check boxes and buttons. Asking for
    // a wrong name would give an empty string and not an error.
    const char* text_property = qobject_cast<QComboBox*>(control)        ? "currentText"
                                : qobject_cast<QPlainTextEdit*>(control) ? "plainText"
                                                                         : "text";
    QCOMPARE(control->property(text_property).toString(), text);
    QCOMPARE(control->toolTip(), tool_tip);
}

// Covers what the table of controls has no column for: the frame, input limits, echo modes and the
// state of the timer.
void TestFrmSockLayout::window_frame()
{
    SockRig rig;
    frmSock& sock = *rig.sock;
    QCOMPARE(sock.windowTitle(), TITLE);
    // Leaves a margin around the controls: the log and the button end at 8 + 409 = 312 + 105 =
    // 417, and the lowest box ends at 292 + 18 = 310.
    QCOMPARE(sock.size(), QSize(422, 325));
    // Equal limits are what keep the user from resizing the window; the controls have fixed places
    // and would not follow.
    QCOMPARE(sock.minimumSize(), sock.maximumSize());
    QVERIFY(!(sock.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!sock.isVisible());
    // Enter in another control reaches the connect button through this.
    QVERIFY(sock.Command1->isDefault());
    // The limit stops the typing at 15 characters, the same length that the message about unusable
    // nicknames names.
    QCOMPARE(sock.txtNick->maxLength(), 15);
    QCOMPARE(sock.txtChannel->maxLength(), 15);
    // Both passwords are masked, while the account name stays readable.
    QCOMPARE(sock.txtServerPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(sock.txtAccountPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(sock.txtAccount->echoMode(), QLineEdit::Normal);
    QVERIFY(sock.txtChHead->isReadOnly() && !sock.txtChHead->isEnabled());
    QVERIFY(sock.Text1->isReadOnly());
    // A fixed list means that currentText is one of the ten entries compared below and needs no
    // check of its own.
    QVERIFY(!sock.cmbBetween->isEditable());
    QStringList intervals;
    for (int i = 0; i < sock.cmbBetween->count(); ++i)
        intervals.append(sock.cmbBetween->itemText(i));
    QCOMPARE(intervals, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // Compares the area inside the frame, not the frame with its title bar, with the screen space
    // that is free of task bars.
    QCOMPARE(sock.geometry().center(), sock.screen()->availableGeometry().center());
    // The timer belongs to a running connection and stays off until connect is pressed.
    QVERIFY(!rig.sock->Timer1->isActive());
}

void TestFrmSockLayout::defaults_without_settings_file()
{
    SockRig rig;
    QCOMPARE(rig.sock->txtServer->text(), "localhost");
    QCOMPARE(rig.sock->txtPort->text(), "6667");
    QCOMPARE(rig.sock->txtNick->text(), "");
    QCOMPARE(rig.sock->txtChannel->text(), "free");
    QVERIFY(!rig.sock->chkSave->isChecked());
    QCOMPARE(rig.sock->cmbBetween->currentText(), "6");
    // Building the window reads settings but writes none; the file first appears when connect is
    // pressed.
    QVERIFY(!QFile::exists(rig.settings_path()));
}

// The expected values are what the controls show after loading, whether a value was taken from the
// file or replaced by its default.
void TestFrmSockLayout::settings_read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("between");

    QTest::newRow("stored values")
        << QByteArray("[settei]\r\nSERVER=irc.example\r\nNICK=alice\r\nSAVE=1\r\nBETWEEN=10\r\n")
        << "alice" << true << "10";
    // A key with no value is kept as empty; just a missing key, or a value that cannot be used,
    // gets the default.
    QTest::newRow("empty nickname is not the default")
        << QByteArray("[settei]\r\nNICK=\r\nSAVE=0\r\nBETWEEN=1\r\n") << "" << false << "1";
    // 2 is neither on nor off and leaves the switch unticked; 11 is one past the end of the list
    // and gives 6.
    QTest::newRow("hand-edited switch and interval fall back")
        << QByteArray("[settei]\r\nNICK=bob\r\nSAVE=2\r\nBETWEEN=11\r\n") << "bob" << false << "6";
    // Text where a number belongs ends in the same defaults. NICK is missing here, and its default
    // is empty.
    QTest::newRow("words instead of numbers")
        << QByteArray("[settei]\r\nSAVE=yes\r\nBETWEEN=six\r\n") << "" << false << "6";
}

void TestFrmSockLayout::settings_read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, nick);
    QFETCH(bool, save);
    QFETCH(QString, between);
    // The file has to be in place when the window is built, since that is when it is read.
    SockRig rig(file);
    QCOMPARE(rig.sock->txtNick->text(), nick);
    QCOMPARE(rig.sock->chkSave->isChecked(), save);
    QCOMPARE(rig.sock->cmbBetween->currentText(), between);
}

// A warning can carry text from outside, such as the socket's error message, so markup in it must
// appear as typed.
void TestFrmSockLayout::warning_box_shows_plain_text()
{
    SockRig rig;
    // Builds the box without running it, so the test can read its properties and no event loop
    // starts.
    const auto box = rig.sock->make_warning_box("<b>Closing</b>\nLink");
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->windowTitle(), TITLE);
    QCOMPARE(box->text(), "<b>Closing</b>\nLink");
    // The text check above would pass either way, because text() returns the raw string; the
    // format decides how it is drawn. Left to detect the format itself, Qt could take the tags for
    // rich text.
    QCOMPARE(box->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TestFrmSockLayout)
#include "test_frm_sock_layout.moc"
