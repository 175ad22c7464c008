#pragma once

#include "caption_font.h"
#include "chat_session.h"
#include "password_keeper.h"
#include "session_views.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The connection window over the session: server, port, nickname, channel and interval
// inputs, the server messages during registration, and the 500 ms timer that drives the
// connection. Its password boxes are filled and kept by the password keeper.
class frmSock : public QDialog, public ConnectionView, public PasswordBoxesView
{
    Q_OBJECT

public:
    // Loads the window from the session's settings file, and asks the keeper for the passwords.
    frmSock(ChatSession& session, PasswordKeeper& keeper, QWidget* parent = nullptr);
    ~frmSock() override;

    // The warning box of this window for text.
    std::unique_ptr<QMessageBox> make_warning_box(const QString& text);

    // ConnectionView
    void show_warning(const QString& text) override;
    void enable_change(bool ena) override;
    void set_window_visible(bool visible) override;
    void append_log(const QString& line) override;
    void stop_timer() override;
    void ask_for_nick() override;
    // Asks the user in a box of this window whether to trust a server's certificate.
    bool trust_certificate(const QString& question) override;
    // Asks the user in a box of this window whether to send the account password unencrypted.
    bool send_password_in_clear(const QString& question) override;

    // PasswordBoxesView
    void fill_password(PasswordBox box, const QString& password) override;
    void show_password_note(const QString& text) override;

    QLabel* Label1;
    QLineEdit* txtServer;
    QLabel* Label3;
    QLineEdit* txtPort;
    QLabel* Label2;
    QLineEdit* txtNick;
    QLabel* Label5;
    QLineEdit* txtChHead;
    QLineEdit* txtChannel;
    QLabel* Label6;
    QComboBox* cmbBetween;
    QLabel* Label7;
    QCheckBox* chkTLS;
    QCheckBox* chkReconnect;
    QLabel* lblServerPassword;
    QLineEdit* txtServerPassword;
    QLabel* lblAccount;
    QLineEdit* txtAccount;
    QLabel* lblAccountPassword;
    QLineEdit* txtAccountPassword;
    QLabel* Label4;
    QPlainTextEdit* Text1;
    QCheckBox* chkSave;
    QPushButton* Command1;
    QTimer* Timer1;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Placed before its frame was known: the frame too must end on screen.
    void showEvent(QShowEvent* event) override;
    // Escape does not close the window.
    void reject() override;

private:
    void build_controls();
    void place_controls();
    QList<Caption> fixed_captions() const;
    void Form_Load();
    void Command1_Click();
    void Timer1_Timer();
    ConnectRequest request() const;
    PasswordPlace password_place() const;
    void look_up_passwords();
    void write_settings();

    ChatSession& m_session;
    PasswordKeeper& m_keeper;
};
