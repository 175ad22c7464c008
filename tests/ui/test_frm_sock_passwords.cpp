#include "sock_rig.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace sock_rig;

namespace {

const QByteArray SETTINGS = "[settei]\r\nSERVER=irc.example\r\nPORT=6697\r\nNICK=ann\r\n";
const QString THIS_RUN_ONLY =
    QStringLiteral("キーリングが使えないため、パスワードはこの実行の間だけ保持します。");

// Lets every answer queued so far arrive.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

// Typed as a user types, which marks the box edited.
void type_into(QLineEdit* box, const QString& text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// The account typed and left, as a user moves on to the next box.
void type_account(QLineEdit* box, const QString& account)
{
    type_into(box, account);
    emit box->editingFinished();
}

// A keyring that never answers, as without a session bus or a Secret Service.
class AbsentVault : public PasswordVault
{
public:
    void read(const VaultKey&, Done done) override { fail(std::move(done)); }
    void write(const VaultKey&, const QString&, Done done) override { fail(std::move(done)); }
    void forget(const VaultKey&, Done done) override { fail(std::move(done)); }

private:
    static void fail(Done done)
    {
        QTimer::singleShot(0, [done = std::move(done)] {
            done({false, std::nullopt, QStringLiteral("no keyring")});
        });
    }
};

} // namespace

// The password boxes over the password keeper: filled from the keyring for the server and
// account shown, kept at connect, never in settei.ini.
class TestFrmSockPasswords : public QObject
{
    Q_OBJECT

private slots:
    void kept_passwords_fill_a_fresh_window();
    void a_late_answer_leaves_an_edited_box();
    void without_keyring_the_window_says_so_once();
    void a_window_gone_hears_no_more();
};

// What was typed and connected with comes back in the next run's window, for the same server
// and account only; the file holds none of it.
void TestFrmSockPasswords::kept_passwords_fill_a_fresh_window()
{
    MemoryVault keyring;
    SockRig rig(SETTINGS, &keyring);
    settle();
    type_into(rig.sock->txtServerPassword, "user/net:zncpass");
    type_into(rig.sock->txtAccount, " acct ");
    type_into(rig.sock->txtAccountPassword, "sesame");
    rig.sock->show();
    rig.sock->Command1->click();
    settle();

    PasswordKeeper next_run(keyring);
    RecordingSock fresh(*rig.session, next_run);
    settle();
    QCOMPARE(fresh.txtServerPassword->text(), "user/net:zncpass");
    QCOMPARE(fresh.txtAccountPassword->text(), "");
    type_account(fresh.txtAccount, "acct");
    settle();
    QCOMPARE(fresh.txtAccountPassword->text(), "sesame");
    type_account(fresh.txtAccount, "other");
    settle();
    QCOMPARE(fresh.txtAccountPassword->text(), "");
    QCOMPARE(fresh.txtServerPassword->text(), "user/net:zncpass");
    fresh.txtServer->setText("irc.elsewhere");
    emit fresh.txtServer->editingFinished();
    settle();
    QCOMPARE(fresh.txtServerPassword->text(), "");

    const QString file = rig.settings_lines().join(u'\n');
    QVERIFY2(rig.settings_lines().contains("SERVER=irc.example"), qPrintable(file));
    QVERIFY2(!file.contains("zncpass") && !file.contains("sesame") && !file.contains("acct"),
             qPrintable(file));
}

// The user types before the keyring answers: the answer does not overwrite what was typed,
// while the box left alone is filled.
void TestFrmSockPasswords::a_late_answer_leaves_an_edited_box()
{
    MemoryVault keyring;
    const auto ignore = [](const VaultAnswer&) {};
    keyring.write({"irc.example", 6697, {}}, "kept server", ignore);
    keyring.write({"irc.example", 6697, "ann"}, "kept account", ignore);
    settle();

    SockRig rig(SETTINGS, &keyring);
    type_into(rig.sock->txtServerPassword, "typed");
    settle();
    QCOMPARE(rig.sock->txtServerPassword->text(), "typed");
    QCOMPARE(rig.sock->txtAccountPassword->text(), "kept account");
}

// No keyring: the window tells it beside the boxes and in the server messages, once however
// often it looks up, and the passwords still come back within the run.
void TestFrmSockPasswords::without_keyring_the_window_says_so_once()
{
    AbsentVault keyring;
    SockRig rig(SETTINGS, &keyring);
    settle();
    type_account(rig.sock->txtAccount, "acct");
    settle();
    QCOMPARE(rig.sock->Text1->toPlainText(), THIS_RUN_ONLY);
    for (QLineEdit* box : {rig.sock->txtServerPassword, rig.sock->txtAccountPassword})
        QVERIFY2(box->toolTip().endsWith("\n" + THIS_RUN_ONLY), qPrintable(box->toolTip()));

    type_into(rig.sock->txtAccountPassword, "sesame");
    rig.sock->show();
    rig.sock->Command1->click();
    settle();
    QTest::keyClick(rig.sock.get(), Qt::Key_Escape);
    type_account(rig.sock->txtAccount, "other");
    settle();
    QCOMPARE(rig.sock->txtAccountPassword->text(), "");
    type_account(rig.sock->txtAccount, "acct");
    settle();
    QCOMPARE(rig.sock->txtAccountPassword->text(), "sesame");
    // The connect cleared the messages; later look-ups do not say it again.
    QVERIFY(!rig.sock->Text1->toPlainText().contains(THIS_RUN_ONLY));
    QCOMPARE(rig.sock->txtAccountPassword->toolTip().count(THIS_RUN_ONLY), 1);
    QVERIFY(!rig.settings_lines().join(u'\n').contains("sesame"));
}

// The window goes with a box in focus and the keyring's answers still on their way: neither
// the focus leaving the box nor the answers reach the window (the sanitizer build sees any
// touch of it), and the keeper still serves the next window.
void TestFrmSockPasswords::a_window_gone_hears_no_more()
{
    MemoryVault keyring;
    keyring.write({"irc.example", 6697, {}}, "kept server", [](const VaultAnswer&) {});
    settle();
    SockRig rig(SETTINGS, &keyring);
    rig.sock->show();
    rig.sock->activateWindow();
    rig.sock->txtAccount->setFocus();
    emit rig.sock->txtAccount->editingFinished();
    rig.sock.reset();
    settle();

    RecordingSock next(*rig.session, rig.keeper);
    settle();
    QCOMPARE(next.txtServerPassword->text(), "kept server");
}

QTEST_MAIN(TestFrmSockPasswords)
#include "test_frm_sock_passwords.moc"
