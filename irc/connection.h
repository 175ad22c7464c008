#pragma once

#include "certificate_trust.h"
#include "idle_watch.h"
#include "line_handler.h"
#include "line_splitter.h"
#include "login.h"
#include "shared_map.h"
#include "stage.h"

#include <QObject>
#include <QStringList>

#include <optional>

class CertificateQuestion;
class Clock;
class ConnectionWindowLink;
class EventPump;
class IniFile;
class LineSocket;
class MainWindowLink;

// The IRC connection of the connection window: registration stages, the paced send queue,
// the socket's events and the reading of server lines.
class Connection : public QObject
{
    Q_OBJECT

public:
    // While lines are handled, the events (input, paints) run at most this long apart.
    static constexpr qint64 EVENTS_EVERY_MS = 8;

    Connection(LineSocket& socket, const Clock& clock, EventPump& pump,
               ConnectionWindowLink& window, const IniFile& settings, SharedMap<int>& member_list);

    // The main window that stage 5 shows and the lines feed; null until it exists.
    void set_main_window(MainWindowLink* main_window);
    // The main window, or null.
    MainWindowLink* main_window() const { return m_main; }

    // Who is asked about certificates the system does not vouch for; without anyone to ask,
    // they are refused.
    void set_certificate_question(CertificateQuestion* question);

    // The connect button's part: stage 1, flagconnect cleared, connecting, wait_time 0. An
    // unusable host or port fails like a refused connection once the click has finished.
    // With tls the connection is encrypted, and used once its certificate is trusted. The
    // login's passwords are used for this and every later attempt to reconnect.
    void start_connect(const QString& host, const QString& port_text, bool tls = false,
                       const Login& login = {});
    // After a drop: connects to the same server again and rejoins the channel, the main window
    // open meanwhile. A nickname still held by the server is stood in for by one with "_".
    void reconnect();
    // Sends a complete line at once and waits for it (early), or queues it.
    void DataSend(const QString& str, bool early);
    // The 500 ms tick: one registration step or one queue step.
    void tick();
    // The disconnect command: drops the socket and returns to the connection window.
    void disconnect_server();

    // The registration stage.
    Stage stat() const { return m_stat; }
    // The nickname in use: the window's, unless the server holds it and a stand-in is used.
    QString nick() const;
    // The IRCv3 capabilities the server acknowledged for this connection.
    const QSet<QString>& caps() const { return m_caps; }
    // Whether the TCP connection is up.
    bool flagconnect() const { return m_flagconnect; }
    // Whole seconds between two queued lines; 0 until the main window opens.
    int wait_time() const { return m_wait_time; }
    // The send queue: complete lines, oldest first.
    const QStringList& lstQueue() const { return m_queue; }
    // Bytes a picture payload may take so that the server relays its line to the channel whole.
    int line_room() const;
    // The server's echo of our JOIN shows the prefix it relays our lines with.
    void set_own_prefix(const QString& prefix);

    // Stage 4, on the end of the message of the day.
    void set_registered();
    // Drops the socket; a send awaited meanwhile ends without a message.
    void close_socket();
    // Stops the timer, closes the socket, enables the inputs, shows this window and hides the
    // main window. The send queue stays.
    void return_to_window();
    // Returns to the window, then tells the user once per attempt that the connection failed
    // or is gone, in the log with the time and in a box; ask_for_nick then asks for another
    // nickname.
    void tell_loss(const QString& text, bool ask_for_nick = false);
    // A drop the window may mend by connecting again: then the channel stays open, the socket
    // is closed and the loss logged; otherwise as tell_loss.
    void tell_drop(const QString& text);

private:
    enum class SendEnd
    {
        Complete,
        Failed,
        ClosedHere,
    };
    enum class Loss
    {
        None,
        Failed,
        ClosedHere,
    };

    void begin_connect(const QString& host, const QString& port_text, bool tls);
    bool mends_drops() const;
    bool lose(const line_action::LoseConnection& loss);
    bool stand_in_nick();
    void own_nick_changed(const QString& nick);
    bool watch_idle();
    void Winsock1_Connect();
    void Winsock1_Close();
    void Winsock1_Error(int number, const QString& description);
    void Winsock1_DataArrival();
    void Winsock1_SendComplete();
    void Winsock1_Certificate(const QStringList& problems, const QString& fingerprint);

    void read_lines();
    bool hold_back(const IrcLine& line, qsizetype bytes);
    void handle_held();
    void run_events(qint64& ran_ms);
    LineContext line_context() const;
    bool carry_out(const LineActions& actions);
    void open_registration();
    bool patience_kept();
    void send_registration_line(const QString& line, Stage next);
    bool send_login();
    bool password_may_go();
    void open_main_window();
    void queue_step();
    void show_queue();
    void note_not_sent(const QString& status);
    void log_with_time(const QString& text);
    SendEnd send_and_wait(const QString& line);
    bool ask_trust(const QString& question);
    QString refusal(const QString& description) const;
    void lose_link(Loss loss, const QString& description);
    qint64 now_seconds() const;

    LineSocket& m_socket;
    const Clock& m_clock;
    EventPump& m_pump;
    ConnectionWindowLink& m_window;
    const IniFile& m_settings;
    MainWindowLink* m_main = nullptr;
    LineHandler m_handler;
    LineSplitter m_splitter;
    CertificateTrust m_trust;
    CertificateQuestion* m_question = nullptr;

    Stage m_stat = Stage::NeverConnected;
    bool m_flagconnect = false;
    int m_wait_time = 0;
    bool m_send_done = false;
    // Whole seconds; nothing means far in the past.
    std::optional<qint64> m_last_send;
    QStringList m_queue;
    // The status telling that the server refused a line of the picture being sent.
    QString m_not_sent;
    // nick!user@host as the server shows us; empty until our JOIN comes back.
    QString m_own_prefix;
    // The server of the current attempt, and whether it is encrypted.
    QString m_host;
    int m_port = 0;
    bool m_tls = false;
    Login m_login;
    QSet<QString> m_caps;
    // host:port of the servers the user let have the account password unencrypted, this run.
    QSet<QString> m_clear_password_ok;
    // The user is being asked about a certificate; the connect timeout waits.
    bool m_asking = false;

    int m_sends_awaited = 0;
    bool m_queue_send_awaited = false;
    bool m_loss_told = false;
    qint64 m_connect_started_ms = 0;
    Loss m_loss = Loss::None;
    QString m_loss_description;
    QString m_failure_description;
    bool m_reading = false;
    // Channel lines that came before we were in the channel, as a bouncer replays them at once
    // after the welcome; handled once in. Their bytes, and whether some did not fit.
    QList<IrcLine> m_held;
    qsizetype m_held_bytes = 0;
    bool m_held_overflowed = false;
    // This attempt connects again after a drop.
    bool m_rejoin = false;
    // A stand-in while the server holds the window's nickname; empty otherwise.
    QString m_stand_in;
    IdleWatch m_idle;
};
