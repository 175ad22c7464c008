#include "ngircd_server.h"
#include "picture_checks.h"
#include "x_driver.h"
#include "xvfb_screen.h"

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

const QString CONNECT_TITLE = QStringLiteral("^テクリチャット接続画面");
const QString MAIN_TITLE = QStringLiteral("^#tekuri_demo - テクリチャット$");
const QString WELCOME = QStringLiteral("Welcome to the local テクリチャット server.");
// The building and starting of the demo, before its windows show.
constexpr int DEMO_START_MS = 60000;
constexpr int STOP_MS = 10000;
// Places in the windows' client areas: the lower panel right of the canvas above the
// buttons (three views), and the server log.
constexpr QPoint PANEL_SPOT{272, 422};
constexpr QPoint LOG_SPOT{200, 160};

// The characters of text that are neither ASCII nor in allowed: what a wrong decoding makes.
QString foreign_characters(const QString& text, const QString& allowed)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && !allowed.contains(c))
            out += c;
    }
    return out;
}

} // namespace

// ./dev demo as a newcomer runs it: the first connection's server messages read as the
// demo server wrote them.
class TestE2eDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void first_connection_log_reads_clean();

private:
    // The program's visible windows that are not the known ones: its pop-up menus.
    int open_menus(const QStringList& known);
    void stop_demo();

    std::unique_ptr<XvfbScreen> m_screen;
    std::unique_ptr<XDriver> m_x;
    QProcess m_demo;
};

void TestE2eDemo::initTestCase()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
    // Two connection windows side by side need a screen wider than one client's.
    m_screen = std::make_unique<XvfbScreen>(2);
    QVERIFY2(m_screen->start(), qPrintable(m_screen->failure()));
    m_x = std::make_unique<XDriver>(*m_screen);
    QProcessEnvironment environment = m_screen->environment();
    environment.insert(QStringLiteral("TEKURI_BUILD_DIR"), QStringLiteral(BUILD_DIR));
    m_demo.setProcessEnvironment(environment);
    m_demo.setWorkingDirectory(QStringLiteral(SOURCE_DIR));
    m_demo.setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own, so that its server and clients stop with it.
    m_demo.setChildProcessModifier([] { ::setsid(); });
    m_demo.start(QStringLiteral("bash"),
                 {QStringLiteral(SOURCE_DIR "/dev"), QStringLiteral("demo")});
    QVERIFY2(m_demo.waitForStarted(), qPrintable(m_demo.errorString()));
}

void TestE2eDemo::cleanupTestCase()
{
    if (m_x)
        save_shot(QStringLiteral("demo"), {m_x->grab()});
    stop_demo();
    m_x.reset();
    m_screen.reset();
}

void TestE2eDemo::stop_demo()
{
    if (m_demo.state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(m_demo.processId());
    ::kill(-group, SIGTERM);
    if (!m_demo.waitForFinished(STOP_MS)) {
        ::kill(-group, SIGKILL);
        m_demo.waitForFinished();
    }
}

int TestE2eDemo::open_menus(const QStringList& known)
{
    int count = 0;
    for (const QString& window : m_x->visible_windows_of_class(QStringLiteral("tekurichat")))
        count += !known.contains(window);
    return count;
}

void TestE2eDemo::first_connection_log_reads_clean()
{
    XDriver& x = *m_x;
    // Waited for by the clock: each look at the screen takes a while.
    const bool shown = QTest::qWaitFor(
        [&x] { return x.visible_windows(CONNECT_TITLE).size() == 2; }, DEMO_START_MS);
    QVERIFY2(shown, qPrintable(QString::fromLocal8Bit(m_demo.readAll())));
    // ann's window is the left one.
    QStringList connection = x.visible_windows(CONNECT_TITLE);
    std::sort(connection.begin(), connection.end(), [&x](const QString& a, const QString& b) {
        return x.geometry(a).x() < x.geometry(b).x();
    });
    const QString ann = connection.first();
    QVERIFY2(x.focus(ann) && x.key({QStringLiteral("Return")}), qPrintable(x.failure()));
    const QString main = x.wait_window(MAIN_TITLE, 15000);
    QVERIFY2(!main.isEmpty(), qPrintable(x.failure()));

    // 切断, the window menu's last item, brings back the connection window and its log.
    const QStringList known = connection << main;
    QVERIFY(x.click(x.geometry(main).topLeft() + PANEL_SPOT, 3));
    QTRY_COMPARE_WITH_TIMEOUT(open_menus(known), 1, STOP_MS);
    QVERIFY2(x.key({QStringLiteral("Up"), QStringLiteral("Return")}), qPrintable(x.failure()));
    QVERIFY(x.wait_hidden(main));

    QVERIFY(x.click(x.geometry(ann).topLeft() + LOG_SPOT));
    QVERIFY2(x.key({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}), qPrintable(x.failure()));
    QString log;
    QTRY_VERIFY_WITH_TIMEOUT((log = x.clipboard_text().value_or(QString())).contains(u" 376 "),
                             STOP_MS);
    QVERIFY2(log.contains(WELCOME), qPrintable(log));
    QVERIFY2(!log.contains(QChar::ReplacementCharacter), qPrintable(log));
    const QString foreign =
        foreign_characters(log, WELCOME + QStringLiteral("接続中切断しました。"));
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign));
}

QTEST_MAIN(TestE2eDemo)
#include "test_e2e_demo.moc"
