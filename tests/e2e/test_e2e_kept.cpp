#include "filing_checks.h"
#include "ngircd_server.h"
#include "picture_checks.h"
#include "raw_irc_client.h"
#include "tekuri_client.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

const QString WORD = QStringLiteral("kept");
const QString CHANNEL = QStringLiteral("#tekuri_kept");
const QString DROPPED = QStringLiteral("接続が切れました。再接続します (5 秒後)");
const QString REJOINED = QStringLiteral("再接続しました");
const QList<QPoint> BOB_STROKE{{20, 100}, {128, 20}, {236, 100}};
const QList<QPoint> FIRST_STROKE{{30, 40}, {120, 60}, {220, 40}};
const QList<QPoint> SECOND_STROKE{{40, 110}, {130, 80}, {230, 115}};
constexpr QSize CAPTION{120, 18};
constexpr int VIEWS = 3;
constexpr int DRAIN_MS = 500;
// Long enough between two of ann's queued lines for the test to kill the server in between.
constexpr int SLOW_INTERVAL = 3;
// The first try comes after 5 s; registering and the queue take a few more.
constexpr int REJOIN_TIMEOUT_MS = 40000;
// Places in the windows' client areas: the log of the connection window, the lower panel.
constexpr QPoint LOG_SPOT{200, 160};
constexpr QPoint PANEL_SPOT{270, 30};

bool from_ann(const IrcLine& line)
{
    return line.command == u"PRIVMSG" && line.nick == u"ann";
}

bool end_from_ann(const IrcLine& line)
{
    return from_ann(line) && line.trailing == u"!DRAW";
}

qsizetype chunks_from_ann(const RawIrcClient& observer)
{
    const QStringList& lines = observer.lines();
    return std::count_if(lines.begin(), lines.end(), [](const QString& text) {
        const IrcLine line = cut_line(text);
        return from_ann(line) && line.trailing.startsWith(u'_');
    });
}

// A box would be the one window titled like the hidden connection window.
bool shows_box(TekuriClient& client)
{
    const QString title =
        QLatin1Char('^') + QRegularExpression::escape(TekuriClient::CONNECT_TITLE) + u'$';
    return !client.x().visible_windows(title).isEmpty();
}

// Draws the stroke and sends it, returning the canvas as photographed before Enter.
QImage draw_and_send(TekuriClient& client, const QList<QPoint>& stroke)
{
    if (!client.draw_stroke(stroke))
        return {};
    const QImage canvas = client.grab_canvas();
    return client.send_picture() ? canvas : QImage();
}

// For each history view, the saved picture it shows (outside its caption), or nothing.
QStringList pictures_in_views(TekuriClient& client)
{
    QStringList shown;
    for (int view = 0; view < VIEWS; ++view) {
        const QImage photo = client.grab_view(view);
        QString match;
        for (const QString& path : client.saved_pictures()) {
            if (compare_under_label(photo, QImage(path), CAPTION).isEmpty())
                match = path;
        }
        shown << match;
    }
    return shown;
}

int open_menus(TekuriClient& client)
{
    int count = 0;
    for (const QString& window : client.x().visible_windows_of_class(QStringLiteral("tekurichat")))
        count += window != client.main_window() && window != client.connection_window();
    return count;
}

// 切断, the window menu's last item. A right-click is now and then not taken by the panel; a
// second one opens the menu, as it would for a user.
bool disconnect_by_menu(TekuriClient& client)
{
    XDriver& x = client.x();
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!x.click(client.panel_point(PANEL_SPOT.x(), PANEL_SPOT.y()), 3))
            return false;
        if (QTest::qWaitFor([&] { return open_menus(client) == 1; }, TekuriClient::TIMEOUT_MS / 3))
            return x.key({QStringLiteral("Up"), QStringLiteral("Return")}) &&
                   x.wait_hidden(client.main_window());
    }
    return false;
}

// The connection window's log, copied as a user would, once it tells of the rejoin; empty
// without it.
QString copied_log(TekuriClient& client)
{
    XDriver& x = client.x();
    const QPoint log = x.geometry(client.connection_window()).topLeft() + LOG_SPOT;
    if (!x.click(log) || !x.key({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}))
        return {};
    QString text;
    const bool copied = QTest::qWaitFor(
        [&] { return (text = x.clipboard_text().value_or(QString())).contains(REJOINED); },
        TekuriClient::TIMEOUT_MS);
    return copied ? text : QString();
}

} // namespace

// A picture kept through a crashed server and through a restart of the program: the queue
// waits out the reconnect, and the history comes back from the folder.
class TestE2eKept : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictures_survive_crash_and_restart();

private:
    void crash_with_picture_queued(NgircdServer& server, TekuriClient& ann,
                                   QList<SentPicture>& sent);
};

void TestE2eKept::initTestCase()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
}

// ann's first picture leaves whole; the server dies with "!CLS" and her second picture in
// her queue. The "!CLS" goes first on her new connection, giving bob, who reconnects at the
// same moment, an interval to be back before the picture follows.
void TestE2eKept::crash_with_picture_queued(NgircdServer& server, TekuriClient& ann,
                                            QList<SentPicture>& sent)
{
    RawIrcClient observer;
    QVERIFY(observer.connect(server.port()));
    QVERIFY(observer.register_nick(QStringLiteral("watcher")));
    QVERIFY(observer.join(CHANNEL));
    const QImage first = draw_and_send(ann, FIRST_STROKE);
    QVERIFY2(!first.isNull(), qPrintable(ann.failure()));
    QVERIFY2(ann.erase_picture(), qPrintable(ann.failure()));
    const QImage second = draw_and_send(ann, SECOND_STROKE);
    QVERIFY2(!second.isNull(), qPrintable(ann.failure()));
    sent << SentPicture{0, first, {0, 1}} << SentPicture{0, second, {0, 1}};
    QVERIFY(!observer.wait_for(end_from_ann, 3 * SLOW_INTERVAL * 1000).isEmpty());
    server.kill();
    // What the server relayed before it died is read by then.
    observer.wait_for([](const IrcLine&) { return false; }, DRAIN_MS);
    QVERIFY2(chunks_from_ann(observer) == 1, "ann's second picture left before the kill");
    QVERIFY2(server.start(), qPrintable(server.failure()));
}

void TestE2eKept::pictures_survive_crash_and_restart()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    TekuriClient ann({.nick = QStringLiteral("ann"),
                      .word = WORD,
                      .port = server.port(),
                      .interval = SLOW_INTERVAL});
    TekuriClient bob({.nick = QStringLiteral("bob"), .word = WORD, .port = server.port()});
    QVERIFY2(ann.join(), qPrintable(ann.failure()));
    QVERIFY2(bob.join(), qPrintable(bob.failure()));
    const QList<TekuriClient*> clients{&ann, &bob};

    const QImage bobs = draw_and_send(bob, BOB_STROKE);
    QVERIFY2(!bobs.isNull(), qPrintable(bob.failure()));
    QList<SentPicture> sent{{1, bobs, {0, 1}}};
    QVERIFY(wait_filed(clients, sent, TekuriClient::TIMEOUT_MS));

    crash_with_picture_queued(server, ann, sent);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(ann.x().is_viewable(ann.main_window()));
    QVERIFY(!shows_box(ann));
    const bool filed = wait_filed(clients, sent, REJOIN_TIMEOUT_MS);
    QString fault = filing_fault(clients, sent);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(filed);
    QVERIFY(ann.x().is_viewable(ann.main_window()));
    QVERIFY(!shows_box(ann));

    const QStringList shown = pictures_in_views(ann);
    QVERIFY2(shown.contains(saved_by_sender(ann).value(QStringLiteral("bob")).value(0)),
             qPrintable(shown.join(u' ')));
    QVERIFY2(disconnect_by_menu(ann), qPrintable(ann.x().failure()));
    const QString log = copied_log(ann);
    QVERIFY2(log.contains(DROPPED) && log.contains(REJOINED), qPrintable(log));
    const QStringList saved = ann.saved_pictures();
    QVERIFY2(ann.quit(), qPrintable(ann.failure()));

    QVERIFY2(ann.restart(), qPrintable(ann.failure()));
    QVERIFY2(ann.press_connect() && ann.wait_joined(), qPrintable(ann.failure()));
    QVERIFY(save_shot(QStringLiteral("kept"), {ann.grab_screen(), bob.grab_screen()}));
    QCOMPARE(pictures_in_views(ann), shown);
    QCOMPARE(ann.saved_pictures(), saved);
    fault = filing_fault(clients, sent);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(TestE2eKept)
#include "test_e2e_kept.moc"
