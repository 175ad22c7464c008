#include "ngircd_server.h"
#include "picture_checks.h"
#include "raw_irc_client.h"
#include "tekuri_client.h"

#include <QTest>

#include <memory>

namespace {

const QString WORD = QStringLiteral("tools");
const QString CHANNEL = QStringLiteral("#tekuri_tools");
const QList<QPoint> STROKE{{60, 50}, {140, 70}, {220, 50}, {200, 110}};
constexpr QRgb BLACK = qRgb(0, 0, 0);
constexpr QRgb RED = qRgb(255, 0, 0);
constexpr QSize NICK_LABEL{64, 18};
constexpr QSize CAPTION{120, 18};
// A point of the lower panel right of the canvas, above the buttons.
constexpr QPoint PANEL_SPOT{270, 30};

// The same size as the picture area, so it can stand for an erased canvas or an empty view.
QImage white_picture()
{
    QImage image(256, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// In a freshly opened menu the first Down marks the first item, so downs(n) reaches item n.
QStringList downs(int count)
{
    return QStringList(count, QStringLiteral("Down"));
}

} // namespace

// The main window's keys and menus, used as a user would, with one client and an observer
// in the channel.
class TestE2eTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs the slots in the order of their declaration, and the order matters here.
    // escape_erases expects an empty history, so it has to come before a picture is sent; the last
    // slot needs the picture that the second one saved.
    void escape_erases();
    void tool_menu_picks_colour_and_width();
    void window_menu_lists_and_disconnects();

private:
    // The pop-up menus open now: the program's visible windows besides its two windows.
    int open_menus();
    bool open_window_menu();

    // Created in initTestCase in this order, since the observer and ann both need the running
    // server's port.
    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<RawIrcClient> m_observer;
    std::unique_ptr<TekuriClient> m_ann;
};

void TestE2eTools::initTestCase()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->failure()));
    m_observer = std::make_unique<RawIrcClient>();
    QVERIFY(m_observer->connect(m_server->port()));
    QVERIFY(m_observer->register_nick(QStringLiteral("watcher")));
    QVERIFY(m_observer->join(CHANNEL));
    m_ann = std::make_unique<TekuriClient>(
        ClientSetup{.nick = QStringLiteral("ann"), .word = WORD, .port = m_server->port()});
    QVERIFY2(m_ann->join(), qPrintable(m_ann->failure()));
}

// Runs even if initTestCase skipped or failed, in which case m_ann may still be null and there is
// no screen to grab.
void TestE2eTools::cleanupTestCase()
{
    if (m_ann)
        save_shot(QStringLiteral("tools"), {m_ann->grab_screen()});
    // The clients go before the server, so that neither is still running when its connection is
    // cut.
    m_ann.reset();
    m_observer.reset();
    m_server.reset();
}

// Each comparison adds 0 or 1 to the count. A submenu is a window of its own, so a menu with its
// submenu open counts as 2.
int TestE2eTools::open_menus()
{
    int count = 0;
    for (const QString& window : m_ann->x().visible_windows_of_class(QStringLiteral("tekurichat")))
        count += window != m_ann->main_window() && window != m_ann->connection_window();
    return count;
}

// A right-click soon after Escape closed the menus is now and then not taken by the panel
// (seen about one run in four); a second click opens the menu, as it would for a user.
bool TestE2eTools::open_window_menu()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!m_ann->x().click(m_ann->panel_point(PANEL_SPOT.x(), PANEL_SPOT.y()), 3))
            return false;
        if (QTest::qWaitFor([this] { return open_menus() == 1; }, TekuriClient::TIMEOUT_MS / 3))
            return true;
    }
    return false;
}

void TestE2eTools::escape_erases()
{
    QVERIFY2(m_ann->draw_stroke(STROKE), qPrintable(m_ann->failure()));
    QVERIFY(count_pixels(m_ann->grab_canvas(), BLACK) > 50);
    QVERIFY2(m_ann->erase_picture(), qPrintable(m_ann->failure()));

    const IrcLine line = cut_line(m_observer->wait_for(privmsg_from(QStringLiteral("ann"))));
    QCOMPARE(line.trailing, QStringLiteral("!CLS"));
    const QString canvas_fault =
        compare_under_label(m_ann->grab_canvas(), white_picture(), NICK_LABEL);
    QVERIFY2(canvas_fault.isEmpty(), qPrintable(canvas_fault));
    // No caption either: nothing was filed.
    const QString view_fault = compare_under_label(m_ann->grab_view(0), white_picture(), {0, 0});
    QVERIFY2(view_fault.isEmpty(), qPrintable(view_fault));
}

void TestE2eTools::tool_menu_picks_colour_and_width()
{
    XDriver& x = m_ann->x();
    // 文字入力, くろ, あお, あか
    QVERIFY(x.click(m_ann->canvas_point(128, 64), 3));
    QTRY_COMPARE_WITH_TIMEOUT(open_menus(), 1, TekuriClient::TIMEOUT_MS);
    QVERIFY2(x.key(downs(4) << QStringLiteral("Return")), qPrintable(x.failure()));
    QTRY_COMPARE_WITH_TIMEOUT(open_menus(), 0, TekuriClient::TIMEOUT_MS);
    // … きいろ, もっと, 細い, 普通, 太い
    QVERIFY(x.click(m_ann->canvas_point(128, 64), 3));
    QTRY_COMPARE_WITH_TIMEOUT(open_menus(), 1, TekuriClient::TIMEOUT_MS);
    QVERIFY2(x.key(downs(10) << QStringLiteral("Return")), qPrintable(x.failure()));
    QTRY_COMPARE_WITH_TIMEOUT(open_menus(), 0, TekuriClient::TIMEOUT_MS);

    QVERIFY2(m_ann->draw_stroke(STROKE), qPrintable(m_ann->failure()));
    const QImage canvas = m_ann->grab_canvas();
    QVERIFY(count_pixels(canvas, RED) > 100);
    QCOMPARE(count_pixels(canvas, BLACK), 0);
    QVERIFY2(m_ann->send_picture(), qPrintable(m_ann->failure()));

    // Red (3) and thick (4 pixels) from the header on.
    const IrcLine chunk = cut_line(m_observer->wait_for(privmsg_from(QStringLiteral("ann"))));
    QVERIFY2(chunk.trailing.startsWith(QStringLiteral("_34")), qPrintable(chunk.trailing));
    QCOMPARE(cut_line(m_observer->wait_for(privmsg_from(QStringLiteral("ann")))).trailing,
             QStringLiteral("!DRAW"));
    QVERIFY2(m_ann->wait_saved(1), qPrintable(m_ann->failure()));
    const QString view_fault = compare_under_label(
        m_ann->grab_view(0), QImage(m_ann->saved_pictures().constFirst()), CAPTION);
    QVERIFY2(view_fault.isEmpty(), qPrintable(view_fault));
}

void TestE2eTools::window_menu_lists_and_disconnects()
{
    XDriver& x = m_ann->x();
    // 常に最前面, 参加者一覧 and its submenu.
    QVERIFY(x.click(m_ann->panel_point(PANEL_SPOT.x(), PANEL_SPOT.y()), 3));
    QTRY_COMPARE_WITH_TIMEOUT(open_menus(), 1, TekuriClient::TIMEOUT_MS);
    QVERIFY2(x.key(downs(2) << QStringLiteral("Right")), qPrintable(x.failure()));
    QTRY_COMPARE_WITH_TIMEOUT(open_menus(), 2, TekuriClient::TIMEOUT_MS);
    QVERIFY(save_shot(QStringLiteral("tools_participants"), {m_ann->grab_screen()}));
    QVERIFY2(x.key({QStringLiteral("Escape"), QStringLiteral("Escape")}), qPrintable(x.failure()));
    QTRY_COMPARE_WITH_TIMEOUT(open_menus(), 0, TekuriClient::TIMEOUT_MS);

    // The last item, 切断.
    QVERIFY(open_window_menu());
    QVERIFY2(x.key({QStringLiteral("Up"), QStringLiteral("Return")}), qPrintable(x.failure()));
    QVERIFY(x.wait_hidden(m_ann->main_window()));
    QVERIFY(x.is_viewable(m_ann->connection_window()));

    // Connecting again brings back the same window with its history.
    const QString picture = m_ann->saved_pictures().value(0);
    QVERIFY2(m_ann->press_connect() && m_ann->wait_joined(), qPrintable(m_ann->failure()));
    const QString view_fault = compare_under_label(m_ann->grab_view(0), QImage(picture), CAPTION);
    QVERIFY2(view_fault.isEmpty(), qPrintable(view_fault));
}

QTEST_MAIN(TestE2eTools)
#include "test_e2e_tools.moc"
