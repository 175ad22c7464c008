#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class XvfbScreen;

// Drives one X screen as a user would, through xdotool, and photographs it with import.
// Every call is bounded in time; a call that fails or times out leaves why in failure().
class XDriver
{
public:
    static constexpr int TIMEOUT_MS = 10000;

    explicit XDriver(const XvfbScreen& screen);

    // The first visible window whose title matches the regular expression, waiting for it;
    // empty on time-out.
    QString wait_window(const QString& title, int timeout_ms = TIMEOUT_MS);
    // Every visible window whose title matches, now.
    QStringList visible_windows(const QString& title);
    // Every visible window of the program with this WM_CLASS, pop-up menus included.
    QStringList visible_windows_of_class(const QString& window_class);
    // Whether the window is mapped and viewable.
    bool is_viewable(const QString& window);
    // Waits until the window is no longer viewable.
    bool wait_hidden(const QString& window, int timeout_ms = TIMEOUT_MS);
    // The window's client area in screen pixels.
    QRect geometry(const QString& window);
    // Asks the window to close (WM_DELETE_WINDOW), as a window manager's close button does.
    bool close_window(const QString& window);
    // Gives the window the keyboard focus.
    bool focus(const QString& window);
    // Moves the pointer to the screen point and clicks the button there (1 left, 3 right).
    bool click(QPoint at, int button = 1);
    // A left-button stroke through the screen points, paced so that every point is sampled.
    bool drag(const QList<QPoint>& points);
    // Left clicks at the screen points one after the other, 10 ms apart.
    bool clicks(const QList<QPoint>& points);
    // Presses the keys one after the other (xdotool key names: Return, Escape, space, ctrl+a).
    bool key(const QStringList& keys);
    // Types the text as key strokes; characters missing from the keymap are mapped on the fly.
    bool type(const QString& text);
    // Gives each character a key of its own in the screen's keymap, before a program starts:
    // a key mapped on the fly while typing races with the program reading the new keymap,
    // and under load a character gets lost.
    bool add_to_keymap(const QString& characters);
    // A photograph of the whole screen; a null image on failure.
    QImage grab();
    // The text a program on this screen put on the clipboard; nothing on failure.
    std::optional<QString> clipboard_text();
    const QString& failure() const { return m_failure; }

private:
    QStringList search(const QStringList& criteria);
    std::optional<QByteArray> run(const QString& program, const QStringList& arguments,
                                  int timeout_ms = TIMEOUT_MS);
    std::optional<QByteArray> xdotool(const QStringList& arguments, int timeout_ms = TIMEOUT_MS);

    const XvfbScreen& m_screen;
    QString m_failure;
};
