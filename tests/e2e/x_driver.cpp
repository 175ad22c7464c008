/*
 * Turns each user action into a call of an outside program on one X screen, and talks to Xlib
 * directly for closing a window and extending the keymap. Most actions build an argument list and
 * pass it through xdotool() to run(), which starts the process in the screen's environment, waits
 * for it within a time limit and hands back its output or nothing. Window searches run their own
 * process, because there a non-zero exit is a normal answer. Callers get a bool, an empty value or
 * a null image on failure, and the reason stays in m_failure until a later failure replaces it.
 */
#include "x_driver.h"

#include "xvfb_screen.h"

#include <QProcess>
#include <QTest>

#include <X11/Xlib.h>

namespace {

// Longer than one 20 ms tick of the canvas sampling, so that every point of a drag counts.
const QString MOVE_PAUSE_S = QStringLiteral("0.045");
constexpr int KEY_DELAY_MS = 40;
// Between two taps made of mousedown and mouseup: "click" would wait 100 ms after each.
const QString TAP_PAUSE_S = QStringLiteral("0.01");

// Absolute screen coordinates. The result is a list so that it can be chained with further
// commands into one xdotool run.
QStringList mousemove(QPoint at)
{
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
}

// Reads one NAME=value line of xdotool's --shell output: for "WIDTH" the line "WIDTH=300" gives
// 300. Matching the name together with '=' keeps a longer name with the same start from matching;
// without such a line the result is -1.
int shell_value(const QByteArray& output, const char* name)
{
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(QByteArray(name) + '='))
            return line.mid(qstrlen(name) + 1).toInt();
    }
    return -1;
}

} // namespace

// Only the reference is kept, so the screen must outlive the driver. Its display is read anew on
// each call, so the screen has to be started before the first action, not before construction.
XDriver::XDriver(const XvfbScreen& screen) : m_screen(screen) {}

QString XDriver::wait_window(const QString& title, int timeout_ms)
{
    // Polled rather than "search --sync", so that the test's own event loop keeps running.
    QString found;
    const bool seen = QTest::qWaitFor(
        [&] {
            // Each poll overwrites the last result, so after a time-out the returned string is
            // empty.
            found = visible_windows(title).value(0);
            return !found.isEmpty();
        },
        timeout_ms);
    if (!seen)
        m_failure = QStringLiteral("no visible window titled ") + title;
    return found;
}

QStringList XDriver::visible_windows(const QString& title)
{
    return search({QStringLiteral("--name"), title});
}

QStringList XDriver::visible_windows_of_class(const QString& window_class)
{
    return search({QStringLiteral("--class"), window_class});
}

QStringList XDriver::search(const QStringList& criteria)
{
    QProcess process;
    process.setProcessEnvironment(m_screen.environment());
    process.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} +
                      criteria);
    // A search that finds nothing exits with 1; that is an answer, not a failure.
    if (!process.waitForFinished(TIMEOUT_MS)) {
        process.kill();
        process.waitForFinished();
        m_failure = QStringLiteral("xdotool search timed out");
        return {};
    }
    return QString::fromLatin1(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool XDriver::is_viewable(const QString& window)
{
    const auto output = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    // xwininfo fails for a window that no longer exists, which counts as not viewable;
    // wait_hidden() therefore also ends when the window is destroyed.
    return output && output->contains("Map State: IsViewable");
}

bool XDriver::wait_hidden(const QString& window, int timeout_ms)
{
    return QTest::qWaitFor([&] { return !is_viewable(window); }, timeout_ms);
}

QRect XDriver::geometry(const QString& window)
{
    const auto output =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    if (!output)
        return {};
    return {shell_value(*output, "X"), shell_value(*output, "Y"), shell_value(*output, "WIDTH"),
            shell_value(*output, "HEIGHT")};
}

bool XDriver::focus(const QString& window)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value();
}

bool XDriver::click(QPoint at, int button)
{
    return xdotool(mousemove(at) << QStringLiteral("click") << QString::number(button)).has_value();
}

// The whole stroke is one xdotool run, so no process start falls between two points. It sleeps
// once more than there are points: three points take 4 x 45 = 180 ms. All of it must fit into
// TIMEOUT_MS, which limits a stroke to roughly 220 points. A single point becomes a press and
// release in place.
bool XDriver::drag(const QList<QPoint>& points)
{
    if (points.isEmpty())
        return true;
    QStringList chain = mousemove(points.first());
    chain << QStringLiteral("sleep") << MOVE_PAUSE_S << QStringLiteral("mousedown")
          << QStringLiteral("1");
    for (qsizetype i = 1; i < points.size(); ++i)
        chain << QStringLiteral("sleep") << MOVE_PAUSE_S << mousemove(points.at(i));
    chain << QStringLiteral("sleep") << MOVE_PAUSE_S << QStringLiteral("mouseup")
          << QStringLiteral("1");
    return xdotool(chain).has_value();
}

bool XDriver::clicks(const QList<QPoint>& points)
{
    QStringList chain;
    for (const QPoint& point : points)
        chain << mousemove(point) << QStringLiteral("mousedown") << QStringLiteral("1")
              << QStringLiteral("mouseup") << QStringLiteral("1") << QStringLiteral("sleep")
              << TAP_PAUSE_S;
    // With no points there is nothing to run, and that counts as success.
    return points.isEmpty() || xdotool(chain).has_value();
}

bool XDriver::key(const QStringList& keys)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                               QString::number(KEY_DELAY_MS)} +
                   keys)
        .has_value();
}

bool XDriver::type(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                    QString::number(KEY_DELAY_MS), text})
        .has_value();
}

// The id must be decimal, as xdotool prints it, because toULong() reads base 10. True means the
// request was sent, not that the window has closed: the program may still ask or refuse.
bool XDriver::close_window(const QString& window)
{
    Display* display = XOpenDisplay(m_screen.display().toLatin1().constData());
    if (!display) {
        m_failure = QStringLiteral("cannot open the display");
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window.toULong());
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 goes with data.l, whose items are longs even where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    if (!sent)
        m_failure = QStringLiteral("cannot ask window %1 to close").arg(window);
    return sent;
}

// Fills unused keycodes from the highest down, one per character, and leaves keys that already
// have a symbol alone. Characters are not looked up first, so a repeated one takes another key. If
// the free keys run out the result is false, but the mappings made until then stay.
bool XDriver::add_to_keymap(const QString& characters)
{
    Display* display = XOpenDisplay(m_screen.display().toLatin1().constData());
    if (!display) {
        m_failure = QStringLiteral("cannot open the display");
        return false;
    }
    int min_code = 0;
    int max_code = 0;
    XDisplayKeycodes(display, &min_code, &max_code);
    int per_code = 0;
    KeySym* map =
        XGetKeyboardMapping(display, KeyCode(min_code), max_code - min_code + 1, &per_code);
    // UCS-4, so that a character outside the BMP counts once and not as two surrogates.
    const QList<uint> codes = characters.toUcs4();
    qsizetype next = 0;
    for (int code = max_code; code >= min_code && next < codes.size(); --code) {
        // The map is flat, with per_code symbols for each keycode: with min_code 8 and per_code 7,
        // code 10 starts at index 14.
        const KeySym* current = map + (code - min_code) * per_code;
        if (std::any_of(current, current + per_code, [](KeySym k) { return k != NoSymbol; }))
            continue;
        const uint c = codes.at(next++);
        KeySym symbols[2];
        // Latin-1 characters are their own keysyms, others are the code point with 0x01000000
        // added: é (U+00E9) gives 0xE9, あ (U+3042) gives 0x01003042. The same symbol on both
        // levels makes Shift irrelevant.
        symbols[0] = symbols[1] = c < 0x100 ? KeySym(c) : KeySym(0x01000000 | c);
        XChangeKeyboardMapping(display, code, 2, symbols, 1);
    }
    XFree(map);
    XSync(display, False);
    XCloseDisplay(display);
    if (next < codes.size())
        m_failure = QStringLiteral("no free keys for ") + characters;
    return next == codes.size();
}

QImage XDriver::grab()
{
    const auto output =
        run(QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    if (!output)
        return {};
    // One fixed pixel format for every grab, so that images compare by their pixels. Data that is
    // not a PNG gives a null image without setting m_failure.
    return QImage::fromData(*output, "PNG").convertToFormat(QImage::Format_RGB32);
}

std::optional<QString> XDriver::clipboard_text()
{
    const auto output = run(QStringLiteral(READ_CLIPBOARD_PATH), {});
    if (!output)
        return std::nullopt;
    return QString::fromUtf8(*output);
}

// Blocks without running the test's event loop. An empty byte array is a success without output;
// only nullopt means failure.
std::optional<QByteArray> XDriver::run(const QString& program, const QStringList& arguments,
                                       int timeout_ms)
{
    QProcess process;
    process.setProcessEnvironment(m_screen.environment());
    process.start(program, arguments);
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        // Reaps the killed process before the QProcess is destroyed.
        process.waitForFinished();
        m_failure = QStringLiteral("%1 %2: no answer in time").arg(program, arguments.join(u' '));
        return std::nullopt;
    }
    // The exit code means something only after a normal exit, so a crash is checked first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_failure = QStringLiteral("%1 %2 failed: %3")
                        .arg(program, arguments.join(u' '),
                             QString::fromLocal8Bit(process.readAllStandardError()));
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

std::optional<QByteArray> XDriver::xdotool(const QStringList& arguments, int timeout_ms)
{
    return run(QStringLiteral("xdotool"), arguments, timeout_ms);
}
