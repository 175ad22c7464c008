/*
 * Drives one process of the program through its X screen as a user would, with pointer, keys and
 * photographs, and checks its files on disk. start() prepares the screen, the program and its
 * settings, then launch() finds the connection window; wait_joined() records the main window's
 * place, on which the drawing and canvas photographs depend. Steps return false or a null image on
 * failure and leave the reason in m_failure, which failure() joins with the program's log.
 */
#include "tekuri_client.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Places in the windows' client areas, in pixels.
constexpr QPoint NICK_BOX{88 + 20, 52 + 9};
// Measured at scale 1 from the window's corner and multiplied by the scale when used: at scale 2
// this point lies (648, 122) screen pixels from the corner.
constexpr QPoint CHANNEL_BOX{304 + 20, 52 + 9};
constexpr QPoint SERVER_PASSWORD_BOX{120 + 20, 264 + 9};
constexpr QPoint CANVAS{2, 392};
constexpr int VIEW_LEFT = 2;
// View i begins at y = 130 * i, so view 1 covers rows 130 to 257 and two rows separate it from
// view 2.
constexpr int VIEW_STEP = 130;
constexpr QSize PICTURE{256, 128};
// The offset of bfSize, the whole file's length, in a BMP file.
constexpr int BMP_SIZE_FIELD = 2;

// Window searches take a pattern. Escaping keeps the dots of a version literal, and the anchors
// keep a longer title that contains this one from matching.
QString exact(const QString& title)
{
    return QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
}

// A picture counts once its file is whole: as long as its header says.
bool complete_bmp(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(BMP_SIZE_FIELD + 4);
    // Fewer than six bytes means the length field is not written yet, so the file counts as
    // incomplete.
    if (header.size() < BMP_SIZE_FIELD + 4 || !header.startsWith("BM"))
        return false;
    // The quint8 step keeps bytes above 127 from turning negative before they are widened.
    const auto byte = [&](int i) { return quint32(quint8(header.at(BMP_SIZE_FIELD + i))); };
    // The length is little-endian: bytes 36 80 01 00 (hex) give 0x18036, so the file must be
    // exactly 98358 bytes long.
    return file.size() == qint64(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
}

} // namespace

const QString TekuriClient::CONNECT_TITLE =
    QStringLiteral("テクリチャット接続画面　バージョン" TEKURICHAT_VERSION);
const QString TekuriClient::ENGLISH_CONNECT_TITLE =
    QStringLiteral("TekuriChat Connection  Version " TEKURICHAT_VERSION);

// The scale is read from m_setup, as the parameter has been moved from by then. This relies on
// m_setup being declared before m_screen, and m_screen before m_x.
TekuriClient::TekuriClient(ClientSetup setup)
    : m_setup(std::move(setup)), m_screen(m_setup.scale), m_x(m_screen)
{
    // Error output joins standard output, so both reach output.log and failure().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

TekuriClient::~TekuriClient()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // The destructor body runs before the members go, so the process has normally ended before its
    // folder and screen are taken away.
    m_process.waitForFinished(TIMEOUT_MS);
}

bool TekuriClient::start()
{
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    if (!m_screen.start())
        return fail(m_screen.failure());
    if (!m_x.add_to_keymap(m_setup.typed_extras))
        return fail(m_x.failure());
    // QFile::copy does not overwrite, so a second start() of the same client would fail here;
    // restart() goes straight to launch().
    if (m_setup.program.isEmpty() && !QFile::copy(QStringLiteral(TEKURICHAT_PATH), program()))
        return fail(QStringLiteral("cannot copy " TEKURICHAT_PATH));
    if (!write_settings())
        return fail(QStringLiteral("cannot write settei.ini"));
    return launch();
}

bool TekuriClient::quit()
{
    if (!m_x.close_window(m_connection_window))
        return fail(m_x.failure());
    if (!m_process.waitForFinished(TIMEOUT_MS))
        return fail(QStringLiteral("the program did not end"));
    // A crash and a non-zero exit code both count as failure.
    return (m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0) ||
           fail(QStringLiteral("the program ended with %1").arg(m_process.exitCode()));
}

bool TekuriClient::restart()
{
    // The earlier run must have ended, by quit() for one, because a QProcess that is still running
    // does not start again. Neither the copy nor settei.ini is renewed.
    return launch();
}

QString TekuriClient::program() const
{
    return m_setup.program.isEmpty() ? QDir(m_dir.path()).filePath(QStringLiteral("tekurichat"))
                                     : m_setup.program;
}

bool TekuriClient::launch()
{
    QProcessEnvironment environment = m_screen.environment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(m_setup.scale));
    if (m_setup.english)
        environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    // Inserted last, so the test's variables win over those of the screen, the scale and the
    // language.
    environment.insert(m_setup.environment);
    m_process.setProcessEnvironment(environment);
    // Appended, so that failure() shows every run's output.
    m_process.setStandardOutputFile(QDir(m_dir.path()).filePath(QStringLiteral("output.log")),
                                    QIODevice::Append);
    m_process.setWorkingDirectory(m_dir.path());
    m_process.start(program(), {});
    if (!m_process.waitForStarted(TIMEOUT_MS))
        return fail(QStringLiteral("cannot run the program: ") + m_process.errorString());
    // Every launch stores a new window id; m_main_window keeps the old run's until wait_joined()
    // is called again.
    m_connection_window = m_x.wait_window(exact(connect_title()), TIMEOUT_MS);
    if (m_connection_window.isEmpty())
        return fail(m_x.failure());
    return true;
}

bool TekuriClient::join()
{
    return start() && type_in_and_connect() && wait_joined();
}

bool TekuriClient::write_settings()
{
    QFile file(QDir(settings_folder()).filePath(QStringLiteral("settei.ini")));
    // The folder is made first, since opening a file does not create its folders.
    if (!QDir().mkpath(settings_folder()) || !file.open(QIODevice::WriteOnly))
        return false;
    // The nickname and the channel word are left for the test to type.
    const QString text = QStringLiteral("[settei]\r\nSERVER=%1\r\nPORT=%2\r\nSAVE=%3\r\n"
                                        "BETWEEN=%4\r\nRECONNECT=%5\r\n")
                             .arg(m_setup.server)
                             .arg(m_setup.port)
                             .arg(m_setup.save ? 1 : 0)
                             .arg(m_setup.interval)
                             .arg(m_setup.reconnect ? 1 : 0);
    return file.write(text.toLatin1()) > 0;
}

QString TekuriClient::settings_folder() const
{
    return m_setup.settings_folder.isEmpty() ? m_dir.path() : m_setup.settings_folder;
}

QString TekuriClient::pictures_folder() const
{
    return m_setup.pictures_folder.isEmpty() ? m_dir.path() : m_setup.pictures_folder;
}

bool TekuriClient::type_in_and_connect()
{
    const QPoint origin = m_x.geometry(m_connection_window).topLeft();
    const int scale = m_setup.scale;
    // The chain stops at the first step that fails, so later text is not typed into the wrong box.
    // Ctrl+A selects what a box holds, so that typing replaces it.
    const bool typed = m_x.focus(m_connection_window) && m_x.click(origin + NICK_BOX * scale) &&
                       m_x.key({QStringLiteral("ctrl+a")}) && m_x.type(m_setup.nick) &&
                       m_x.click(origin + CHANNEL_BOX * scale) &&
                       m_x.key({QStringLiteral("ctrl+a")}) && m_x.type(m_setup.word) &&
                       m_x.key({QStringLiteral("Return")});
    return typed || fail(m_x.failure());
}

// No Return is sent here, so call it before type_in_and_connect() or press_connect(), which do
// send it.
bool TekuriClient::type_server_password(const QString& password)
{
    const QPoint origin = m_x.geometry(m_connection_window).topLeft();
    const bool typed = m_x.focus(m_connection_window) &&
                       m_x.click(origin + SERVER_PASSWORD_BOX * m_setup.scale) &&
                       m_x.key({QStringLiteral("ctrl+a")}) && m_x.type(password);
    return typed || fail(m_x.failure());
}

bool TekuriClient::press_connect()
{
    return (m_x.focus(m_connection_window) && m_x.key({QStringLiteral("Return")})) ||
           fail(m_x.failure());
}

QString TekuriClient::connect_title() const
{
    return m_setup.english ? ENGLISH_CONNECT_TITLE : CONNECT_TITLE;
}

QString TekuriClient::main_title() const
{
    return QStringLiteral("#tekuri_") + m_setup.word +
           (m_setup.english ? QStringLiteral(" - TekuriChat")
                            : QStringLiteral(" - テクリチャット"));
}

bool TekuriClient::wait_joined(int timeout_ms)
{
    m_main_window = m_x.wait_window(exact(main_title()), timeout_ms);
    if (m_main_window.isEmpty())
        return fail(m_x.failure());
    // Read once: on_screen() counts from this place, so a window moved later would make clicks and
    // photographs miss. Before this call the origin is (0, 0).
    m_main_geometry = m_x.geometry(m_main_window);
    // Without a window manager the focus stays where it was; a user would click the window.
    return m_x.focus(m_main_window) || fail(m_x.failure());
}

QString TekuriClient::message_box()
{
    // Boxes share the connection window's title, so only the id tells them apart.
    for (const QString& window : m_x.visible_windows(exact(connect_title()))) {
        if (window != m_connection_window)
            return window;
    }
    return {};
}

QImage TekuriClient::wait_message_box(int timeout_ms)
{
    QString box;
    // The condition also stores the id it finds, so box is set once the wait succeeds.
    if (!QTest::qWaitFor([&] { return !(box = message_box()).isEmpty(); }, timeout_ms)) {
        fail(QStringLiteral("no message box"));
        return {};
    }
    return settled_grab(box);
}

bool TekuriClient::dismiss_message_box()
{
    const QString box = message_box();
    if (box.isEmpty())
        return fail(QStringLiteral("no message box to dismiss"));
    // Waiting until the box is hidden keeps a following message_box() from finding the same one
    // again.
    return (m_x.focus(box) && m_x.key({QStringLiteral("Return")}) && m_x.wait_hidden(box)) ||
           fail(m_x.failure());
}

QImage TekuriClient::sample_message_box(const QString& text, bool trust_box)
{
    // The sample has the same title as windows already open, perhaps the program's own box; it is
    // recognised as the one missing from this list.
    const QStringList before = m_x.visible_windows(exact(connect_title()));
    QProcess sample;
    sample.setProcessEnvironment(m_screen.environment());
    QStringList arguments{connect_title(), text};
    if (trust_box)
        arguments << QStringLiteral("trust");
    sample.start(QStringLiteral(SAMPLE_MESSAGE_BOX_PATH), arguments);
    QString box;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (const QString& window : m_x.visible_windows(exact(connect_title()))) {
                if (!before.contains(window))
                    box = window;
            }
            return !box.isEmpty();
        },
        TIMEOUT_MS);
    const QImage image = shown ? settled_grab(box) : QImage();
    // Ended whether or not it showed, so that its box does not stay on the screen over the
    // program's windows.
    sample.kill();
    sample.waitForFinished(TIMEOUT_MS);
    // If the box showed but did not settle, settled_grab() has already given the reason.
    if (!shown)
        fail(QStringLiteral("the sample message box did not show"));
    return image;
}

// The box is photographed with the focus, as a user sees it, once two photographs agree:
// the focus change repaints it after a moment.
QImage TekuriClient::settled_grab(const QString& window)
{
    if (!m_x.focus(window)) {
        fail(m_x.failure());
        return {};
    }
    const QRect place = m_x.geometry(window);
    QImage previous;
    QImage current;
    const bool settled = QTest::qWaitFor(
        [&] {
            previous = current;
            current = m_x.grab().copy(place);
            // The first pass has no previous picture, so at least two photographs are taken.
            return !previous.isNull() && previous == current;
        },
        TIMEOUT_MS);
    if (!settled)
        fail(QStringLiteral("the window kept changing"));
    return settled ? current : QImage();
}

QPoint TekuriClient::on_screen(QPoint in_window) const
{
    // With the window at (0, 0) and scale 2, canvas point (10, 20) is window point (12, 412) and
    // screen pixel (24, 824).
    return m_main_geometry.topLeft() + in_window * m_setup.scale;
}

QPoint TekuriClient::canvas_point(int x, int y) const
{
    return on_screen(CANVAS + QPoint(x, y));
}

QPoint TekuriClient::panel_point(int x, int y) const
{
    return canvas_point(x, y);
}

bool TekuriClient::draw_stroke(const QList<QPoint>& canvas_points)
{
    QList<QPoint> path;
    for (const QPoint& point : canvas_points)
        path << canvas_point(point.x(), point.y());
    return m_x.drag(path) || fail(m_x.failure());
}

bool TekuriClient::click_dots(const QList<QPoint>& canvas_points)
{
    QList<QPoint> taps;
    for (const QPoint& point : canvas_points)
        taps << canvas_point(point.x(), point.y());
    return m_x.clicks(taps) || fail(m_x.failure());
}

bool TekuriClient::stamp_text(const QString& text)
{
    // This Return ends the stamp; sending the picture takes another one, from send_picture().
    return (m_x.key({QStringLiteral("space")}) && m_x.type(text) &&
            m_x.key({QStringLiteral("Return")})) ||
           fail(m_x.failure());
}

bool TekuriClient::send_picture()
{
    // Keys go to the window that has the focus, which wait_joined() gave to the main window.
    return m_x.key({QStringLiteral("Return")}) || fail(m_x.failure());
}

bool TekuriClient::erase_picture()
{
    return m_x.key({QStringLiteral("Escape")}) || fail(m_x.failure());
}

QImage TekuriClient::grab_canvas()
{
    // Cut out of the whole screen, so a window lying over the canvas would be in the picture. At
    // scale 2 the image is 512 by 256.
    return m_x.grab().copy(QRect(on_screen(CANVAS), PICTURE * m_setup.scale));
}

QImage TekuriClient::grab_view(int index)
{
    const QPoint view = on_screen(QPoint(VIEW_LEFT, VIEW_STEP * index));
    return m_x.grab().copy(QRect(view, PICTURE * m_setup.scale));
}

QStringList TekuriClient::saved_pictures() const
{
    QStringList found;
    const QDir dir(pictures_folder());
    // Pictures are looked for exactly one folder level down. Sorting folders and then files by
    // name gives the list its order.
    for (const QString& day : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(dir.filePath(day));
        for (const QString& file :
             folder.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name)) {
            if (complete_bmp(folder.filePath(file)))
                found << folder.filePath(file);
        }
    }
    return found;
}

bool TekuriClient::wait_saved(int count, int timeout_ms)
{
    // Counts every whole picture in the folder, including those of runs before a restart(), so
    // count is a total and not an increase.
    return QTest::qWaitFor([&] { return saved_pictures().size() >= count; }, timeout_ms) ||
           fail(QStringLiteral("%1 of %2 pictures saved").arg(saved_pictures().size()).arg(count));
}

QString TekuriClient::failure() const
{
    QFile output(QDir(m_dir.path()).filePath(QStringLiteral("output.log")));
    output.open(QIODevice::ReadOnly);
    // One arg() call with three strings fills the places in a single pass, so a percent sign in
    // the reason or the log is not taken for a place. Without a log, as before the first launch,
    // that part stays empty.
    return QStringLiteral("%1: %2\nprogram output:\n%3")
        .arg(m_setup.nick, m_failure, QString::fromLocal8Bit(output.readAll()));
}

bool TekuriClient::fail(const QString& why)
{
    // Replaces any earlier reason. The constant false lets callers write "step || fail(why)".
    m_failure = why;
    return false;
}
