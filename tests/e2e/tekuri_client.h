#pragma once

#include "x_driver.h"
#include "xvfb_screen.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What a client's settings file holds before its first start.
struct ClientSetup
{
    QString nick;
    QString word;
    quint16 port = 0;
    int interval = 1;
    bool save = true;
    // 自動再接続; off, a lost connection ends in a box as the user reconnects by hand.
    bool reconnect = true;
    QString server = QStringLiteral("127.0.0.1");
    // Characters beyond the keyboard's that the test types.
    QString typed_extras = {};
    // The program runs with LANG=en_US.UTF-8 and shows its English texts; otherwise with
    // LANG=C.UTF-8, in Japanese.
    bool english = false;
    // The screen's scaling: the program runs with QT_SCALE_FACTOR set to it.
    int scale = 1;
    // Variables added to the program's environment, an input method's for one.
    QProcessEnvironment environment = {};
    // An installed program to run where it lies instead of a copy of the build's, and the
    // folders it keeps its settings and pictures in; the client's own folder when empty.
    QString program = {};
    QString settings_folder = {};
    QString pictures_folder = {};
};

// One テクリチャット process on its own X screen, run from a temporary folder that holds a
// copy of the program and its settei.ini; pictures are saved there. Killed on destruction.
class TekuriClient
{
public:
    static const QString CONNECT_TITLE;
    static const QString ENGLISH_CONNECT_TITLE;
    static constexpr int TIMEOUT_MS = 15000;

    explicit TekuriClient(ClientSetup setup);
    ~TekuriClient();
    TekuriClient(const TekuriClient&) = delete;
    TekuriClient& operator=(const TekuriClient&) = delete;

    // Starts the screen and the program and waits for the connection window.
    bool start();
    // Closes the connection window, as a user ends the program there, and waits for the
    // program to end by itself.
    bool quit();
    // Starts the program again in its folder, with the settings and history it left there,
    // and waits for the connection window.
    bool restart();
    // start(), type_in_and_connect() and wait_joined(): a user joining the channel.
    bool join();
    // Types the nickname and the channel word into their boxes and presses Enter.
    bool type_in_and_connect();
    // Types the server password into its box.
    bool type_server_password(const QString& password);
    // Presses Enter on the connection window, whose boxes are already filled.
    bool press_connect();
    // The connection window's title in the client's language.
    QString connect_title() const;
    // Waits for the main window "#tekuri_<word> - テクリチャット" (or "- TekuriChat").
    bool wait_joined(int timeout_ms = TIMEOUT_MS);
    // Waits for a message box titled like the connection window and photographs it once its
    // pixels have settled; a null image on time-out. The box stays open.
    QImage wait_message_box(int timeout_ms = TIMEOUT_MS);
    // Closes the open message box with its OK button (Enter).
    bool dismiss_message_box();
    // A photograph of the warning box with this text, as Qt draws it on this screen; the
    // program's box must look exactly like it. With trust_box, the certificate question's.
    QImage sample_message_box(const QString& text, bool trust_box = false);

    // The top-left screen pixel of canvas pixel (x, y); panel points likewise. Qt on X11
    // rounds pointer positions to whole logical pixels, so at a scale of 2 the other three
    // screen pixels of a canvas pixel may be reported as its neighbours.
    QPoint canvas_point(int x, int y) const;
    QPoint panel_point(int x, int y) const;
    // A left-button stroke through the canvas points.
    bool draw_stroke(const QList<QPoint>& canvas_points);
    // Left clicks at the canvas points, a dot each.
    bool click_dots(const QList<QPoint>& canvas_points);
    // Space, the text, Enter: a text stamp at the next text position.
    bool stamp_text(const QString& text);
    // Enter and Esc on the main window: send and erase.
    bool send_picture();
    bool erase_picture();
    // Photographs of the canvas, the history view i and the whole screen, in screen pixels.
    QImage grab_canvas();
    QImage grab_view(int index);
    QImage grab_screen() { return m_x.grab(); }
    // The saved pictures whose files are written whole, oldest first by name.
    QStringList saved_pictures() const;
    // Waits until at least count pictures are saved.
    bool wait_saved(int count, int timeout_ms = TIMEOUT_MS);

    XDriver& x() { return m_x; }
    // The client's own temporary folder.
    QString folder() const { return m_dir.path(); }
    const ClientSetup& setup() const { return m_setup; }
    const QString& connection_window() const { return m_connection_window; }
    const QString& main_window() const { return m_main_window; }
    // Why the last step failed, with the program's own output.
    QString failure() const;

private:
    QString main_title() const;
    // A point of the main window's client area in screen pixels.
    QPoint on_screen(QPoint in_window) const;
    bool fail(const QString& why);
    QString program() const;
    bool launch();
    bool write_settings();
    QString settings_folder() const;
    QString pictures_folder() const;
    QString message_box();
    QImage settled_grab(const QString& window);

    ClientSetup m_setup;
    XvfbScreen m_screen;
    XDriver m_x;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_connection_window;
    QString m_main_window;
    QRect m_main_geometry;
    QString m_failure;
};
