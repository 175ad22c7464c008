#pragma once

#include "connection.h"
#include "connection_window_link.h"
#include "file_places.h"
#include "history_keeping.h"
#include "history_views.h"
#include "image_surface.h"
#include "ini_file.h"
#include "main_window_link.h"
#include "mod_main.h"
#include "picture_outlet.h"
#include "picture_saver.h"
#include "reception.h"
#include "reconnect_policy.h"
#include "session_views.h"
#include "stroke_capture.h"
#include "text_stamp.h"

class Clock;
class EventPump;
class LineSocket;

// What the connect button hands the session: the connection window's inputs.
struct ConnectRequest
{
    QString host;
    QString port;
    bool tls = false;
    QString nick;
    QString channel_word;
    // Whole seconds between two queued lines once in the channel.
    int interval = 6;
    // A drop in the channel is mended by connecting again, the drawing window open meanwhile.
    bool reconnect = true;
    // The server password and the account to log in to; never written to the settings.
    Login login = {};
};

// The program without its windows: the connection, the history and its views' images, the
// saver, the canvas with its stroke capture and text stamps. It is the one implementation of
// what that logic asks from outside; the windows forward input to it and repaint from what
// it tells their views.
class ChatSession : private ConnectionWindowLink, private MainWindowLink, private PictureOutlet
{
public:
    // Settings in places.settings ("settei.ini") beside the history store, saved pictures
    // under places.pictures.
    ChatSession(ModMain& state, LineSocket& socket, const Clock& clock, EventPump& pump,
                const FilePlaces& places);

    // Where the session shows what it has to say; until set, nobody is told.
    void set_connection_view(ConnectionView& view);
    void set_channel_view(ChannelView& view);

    // The connect button: the inputs are used from now until the connection ends.
    void connect(const ConnectRequest& request);
    // The 500 ms tick: one registration step or one queue step.
    void tick();
    // The save switch: every picture filed from now is saved, or not.
    void set_save(bool on);
    // Gives up a connection attempt or a registration in progress.
    void cancel();
    // The disconnect command: back to the connection window without QUIT.
    void disconnect();
    // The program ends: the socket is simply dropped.
    void end();
    // Writes the pictures filed since the last call into the history store: the window calls
    // it every 100 ms or so; the session's end writes the rest.
    void flush_history();
    // 履歴クリア: memory and the channel's stored history; saved pictures stay.
    void clear_history();
    // Opens the history store now rather than at its first use.
    void open_history() { m_keeping.open(); }
    // How the history store opened, or that it stopped writing.
    const history::StoreOutcome& history_outcome() { return m_keeping.outcome(); }

    // Lines waiting in the send queue.
    int queued_lines() const;
    // Registration stage, the queue and its pace.
    Connection& connection() { return m_connection; }
    const Connection& connection() const { return m_connection; }
    // When a drop is mended; tests fix its jitter.
    ReconnectPolicy& reconnect_policy() { return m_reconnect; }
    // The settings file.
    IniFile& settings() { return m_settings; }
    const IniFile& settings() const { return m_settings; }

    // Hands one channel message text to the history, as arrived now; the own drawing's lines
    // come here too as they are queued, and wait for the server's echo where it gives one.
    void recv(const QString& nick, const QString& str) override;
    // Hands one channel message text from the server to the history: a picture is filed under
    // the server's time sent_at where it gave one, under the arrival time otherwise.
    void recv(const QString& nick, const QString& str, const QDateTime& sent_at) override;
    // A sender's new nickname: its picture under way goes on under it.
    void rename_sender(const QString& old_nick, const QString& new_nick) override;
    // The own nickname and the channel of the current connection.
    QString own_nick() const override;
    QString channel_name() const override;

    // The canvas and its input.
    ImageSurface& canvas() { return m_canvas; }
    const ImageSurface& canvas() const { return m_canvas; }
    StrokeCapture& capture() { return m_capture; }
    TextStamp& text_stamp() { return m_text_stamp; }
    // The history views' images and scroll position.
    history::HistoryViews& views() { return m_views; }
    const history::HistoryViews& views() const { return m_views; }

    // A blank canvas and an empty drawing.
    void start_drawing();
    // Draw-over: erases the own drawing, sends the picture of view as the own, and puts it on
    // the canvas to draw on. False when the view shows no picture.
    bool draw_over(int view);

private:
    // ConnectionWindowLink
    void show_warning(const QString& text) override;
    void enable_change(bool ena) override;
    void set_window_visible(bool visible) override;
    void append_log(const QString& line) override;
    void stop_timer() override;
    void ask_for_nick() override;
    bool save_checked() const override;
    int selected_interval() const override;
    QString nick() const override;
    QString channel_head() const override;
    QString channel_word() const override;
    bool reconnects() const override;
    void reconnect_after(const QString& reason) override;

    // MainWindowLink
    void set_status(const QString& text) override;
    void sankasya_list() override;
    void show_member_count() override;
    void show_main() override;
    void hide_main() override;
    void identity_changed() override;
    void line_refused() override;

    // Whether the server sends the own lines back.
    bool echoes() const;
    bool file_line(const QString& nick, const QString& str, const QDateTime& sent_at);
    void own_line_echoed(const QString& str, bool filed);
    void rejoin();
    void tell_reconnect(const QString& text);

    // PictureOutlet
    void DataSend(const QString& line) override;
    int line_room() const override;

    ModMain& m_state;
    const Clock& m_clock;
    IniFile m_settings;
    history::PictureSaver m_saver;
    ImageSurface m_canvas;
    history::HistoryViews m_views;
    HistoryKeeping m_keeping;
    history::Reception m_reception;
    TextStamp m_text_stamp;
    StrokeCapture m_capture;
    Connection m_connection;
    ConnectRequest m_request;
    ReconnectPolicy m_reconnect;
    bool m_save = false;
    // The server refused a line of the own picture whose echo is coming in.
    bool m_own_refused = false;
    ConnectionView* m_connection_view;
    ChannelView* m_channel_view;
};
