#pragma once

#include "caption_font.h"
#include "certificate_question.h"
#include "connection.h"
#include "connection_window.h"
#include "connection_window_link.h"
#include "ini_file.h"

#include <QDialog>

#include <memory>

class Clock;
class EventPump;
class LineSocket;
class MainWindowLink;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The connection window: server, port, nickname, channel and interval inputs, the server
// messages during registration, and the owner of the IRC connection and its 500 ms timer.
class frmSock : public QDialog,
                public ConnectionWindowLink,
                public ConnectionWindow,
                public CertificateQuestion
{
    Q_OBJECT

public:
    // Loads the window from the settings file "settei.ini" in settings_folder.
    frmSock(const QString& settings_folder, LineSocket& socket, const Clock& clock, EventPump& pump,
            MainWindowLink* main_window, QWidget* parent = nullptr);

    // The main window shown once the channel is joined.
    void set_main_window(MainWindowLink* main_window);
    // Sends a complete line at once (early) or queues it.
    void DataSend(const QString& str, bool early);
    // stat, flagconnect, wait_time and the send queue.
    const Connection& connection() const { return m_connection; }
    // The warning box of this window for text.
    std::unique_ptr<QMessageBox> make_warning_box(const QString& text);

    // What the connection logic asks of this window.
    void show_warning(const QString& text) override;
    void enable_change(bool ena) override;
    void set_window_visible(bool visible) override;
    void append_log(const QString& line) override;
    void stop_timer() override;
    bool save_checked() const override;
    int selected_interval() const override;
    QString nick() const override;
    QString channel_head() const override;
    QString channel_word() const override;
    QString channel_name() const override;

    // What the main window asks of this window.
    QString own_nick() const override;
    void queue_line(const QString& line) override;
    int line_room() const override;
    int queued_lines() const override;
    // The disconnect command: back to this window without QUIT.
    void disconnect() override;
    QWidget* widget() override;

    // Asks the user in a box of this window whether to trust a server's certificate.
    bool trust_certificate(const QString& question) override;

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
    QLabel* Label4;
    QPlainTextEdit* Text1;
    QCheckBox* chkSave;
    QPushButton* Command1;
    QTimer* Timer1;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape does not close the window.
    void reject() override;

private:
    void build_controls();
    void place_controls();
    QList<Caption> fixed_captions() const;
    void Form_Load();
    void Command1_Click();
    void write_settings();

    IniFile m_settings;
    Connection m_connection;
};
