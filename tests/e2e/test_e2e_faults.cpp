/*
 * Drives the real chat client on X screens into three failures: a port nobody listens on, a
 * nickname already taken, and a server stopped between the lines of a picture. Each expected
 * message box is compared as an image with a sample made from the expected text, then dismissed,
 * and the connection window must be viewable again. Raw IRC connections supply what the client
 * cannot show: the server's own refusal text and the order of lines in the channel. The last test
 * needs its steps in strict order, since it relies on which lines have left the queue when the
 * server stops.
 */
#include "inspircd_server.h"
#include "ngircd_server.h"
#include "picture_checks.h"
#include "raw_irc_client.h"
#include "tekuri_client.h"

#include <QFile>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

const QString WORD = QStringLiteral("fault");
// The clients are given WORD while the observer joins by full channel name, so the two constants
// must change together or the observer sees none of the pictures.
const QString CHANNEL = QStringLiteral("#tekuri_fault");
const QString REFUSED =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。\n\n"
                   "接続を断られました。そのポートで待っているサーバがありません。");
// Ends in an empty line because the server's own words are appended before the comparison.
const QString NICK_IN_USE = QStringLiteral(
    "そのニックネームはいま使われています。\n別のニックネームを入力してください。\n\n");
// Each stroke has to fit in a single piece, as the queue test counts on one "_" line and one
// "!DRAW" per picture. The strokes differ, so swapped pictures would not compare equal.
const QList<QPoint> FIRST_STROKE{{30, 40}, {120, 60}, {220, 40}};
const QList<QPoint> SECOND_STROKE{{40, 110}, {130, 80}, {230, 115}};
// Long enough between two of ann's queued lines for the test to stop the server in between.
constexpr int SLOW_INTERVAL = 3;

QByteArray file_bytes(const QString& path)
{
    // A file that cannot be opened reads the same as an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A loopback port on which nothing listens.
quint16 closed_port()
{
    QTcpServer server;
    // With no port given the system picks a free one. The listener closes when the function
    // returns, after its port has been read, so a later connection is refused.
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// An observer in the channel, made anew for each connection.
std::unique_ptr<RawIrcClient> join_observer(quint16 port)
{
    auto observer = std::make_unique<RawIrcClient>();
    // The steps stop at the first failure and give a null pointer, which callers check before use.
    if (!observer->connect(port) || !observer->register_nick(QStringLiteral("watcher")) ||
        !observer->join(CHANNEL))
        return nullptr;
    return observer;
}

} // namespace

// Failures as the user sees them: the message boxes, the way back to the connection window,
// and the send queue that survives a lost server.
class TestE2eFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connection_refused();
    void nickname_in_use();
    void server_stopped_with_lines_queued();
};

void TestE2eFaults::initTestCase()
{
    // Only the screen tools are required by every test; the tests that need an IRC server check
    // for it themselves and skip alone.
    if (!XvfbScreen::available())
        QSKIP("Xvfb, xdotool or imagemagick is not installed");
}

void TestE2eFaults::connection_refused()
{
    TekuriClient ann({.nick = QStringLiteral("ann"), .word = WORD, .port = closed_port()});
    QVERIFY2(ann.start(), qPrintable(ann.failure()));
    QVERIFY2(ann.type_in_and_connect(), qPrintable(ann.failure()));
    const QImage box = ann.wait_message_box();
    QVERIFY2(!box.isNull(), qPrintable(ann.failure()));
    // The shot is taken before the box is dismissed, so that it shows the box.
    QVERIFY(save_shot(QStringLiteral("fault_connection_refused"), {ann.grab_screen()}));
    QCOMPARE(box, ann.sample_message_box(REFUSED));
    QVERIFY2(ann.dismiss_message_box(), qPrintable(ann.failure()));

    // Back at the connection window with the connect button usable again.
    QVERIFY(ann.x().is_viewable(ann.connection_window()));
    QVERIFY2(ann.press_connect(), qPrintable(ann.failure()));
    // A second box shows that the button really started another attempt; its text was already
    // compared above.
    QVERIFY2(!ann.wait_message_box().isNull(), qPrintable(ann.failure()));
    QVERIFY2(ann.dismiss_message_box(), qPrintable(ann.failure()));
}

void TestE2eFaults::nickname_in_use()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    // Stays in scope to the end of the test, which keeps the nickname taken while the client tries
    // it.
    RawIrcClient holder;
    QVERIFY(holder.connect(server.port()));
    QVERIFY(holder.register_nick(QStringLiteral("ann")));
    // The server's refusal, as a second registration under the same nickname receives it.
    RawIrcClient probe;
    QVERIFY(probe.connect(server.port()));
    probe.send_line(QStringLiteral("NICK ann"));
    const IrcLine refusal =
        cut_line(probe.wait_for([](const IrcLine& line) { return line.command == u"433"; }));
    // Also catches a wait that ended without a 433, before its text is used below.
    QCOMPARE(refusal.command, QStringLiteral("433"));

    TekuriClient ann({.nick = QStringLiteral("ann"), .word = WORD, .port = server.port()});
    QVERIFY2(ann.start(), qPrintable(ann.failure()));
    QVERIFY2(ann.type_in_and_connect(), qPrintable(ann.failure()));
    const QImage box = ann.wait_message_box();
    QVERIFY2(!box.isNull(), qPrintable(ann.failure()));
    QVERIFY(save_shot(QStringLiteral("fault_nickname_in_use"), {ann.grab_screen()}));
    // Taking the text from the probe's refusal avoids fixing the server's wording here. The trim
    // drops the blank that cut_line leaves at the end of middle, and exactly one space then joins
    // it to the trailing text.
    QCOMPARE(box, ann.sample_message_box(NICK_IN_USE + refusal.middle.trimmed() + QLatin1Char(' ') +
                                         refusal.trailing));
    QVERIFY2(ann.dismiss_message_box(), qPrintable(ann.failure()));
    QVERIFY(ann.x().is_viewable(ann.connection_window()));
}

void TestE2eFaults::server_stopped_with_lines_queued()
{
    if (!InspircdServer::available())
        QSKIP("inspircd is not installed");
    InspircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    auto observer = join_observer(server.port());
    QVERIFY(observer);
    // Reconnecting by hand after the box.
    TekuriClient ann({.nick = QStringLiteral("ann"),
                      .word = WORD,
                      .port = server.port(),
                      .interval = SLOW_INTERVAL,
                      .reconnect = false});
    TekuriClient bob(
        {.nick = QStringLiteral("bob"), .word = WORD, .port = server.port(), .reconnect = false});
    QVERIFY2(ann.join(), qPrintable(ann.failure()));
    QVERIFY2(bob.join(), qPrintable(bob.failure()));

    // Two pictures, four lines; the first leaves at once, the others wait their turn.
    QVERIFY2(ann.draw_stroke(FIRST_STROKE) && ann.send_picture(), qPrintable(ann.failure()));
    QVERIFY2(ann.draw_stroke(SECOND_STROKE) && ann.send_picture(), qPrintable(ann.failure()));
    // Returns as soon as the first piece arrives, leaving about SLOW_INTERVAL seconds to stop the
    // server before that picture's "!DRAW" is due.
    const IrcLine first = cut_line(observer->wait_for(privmsg_from(QStringLiteral("ann"))));
    QVERIFY(first.trailing.startsWith(u'_'));
    QVERIFY2(server.stop(), qPrintable(server.failure()));

    for (TekuriClient* client : {&ann, &bob}) {
        const QImage box = client->wait_message_box();
        QVERIFY2(!box.isNull(), qPrintable(client->failure()));
        const QString closing =
            QStringLiteral("サーバから切断されました: Closing link: (%1@127.0.0.1) [Server "
                           "shutting down]")
                .arg(client->setup().nick);
        QCOMPARE(box, client->sample_message_box(closing));
        QVERIFY2(client->dismiss_message_box(), qPrintable(client->failure()));
        QVERIFY(client->x().is_viewable(client->connection_window()));
        QVERIFY(!client->x().is_viewable(client->main_window()));
    }

    QVERIFY2(server.start(), qPrintable(server.failure()));
    // The old observer's connection ended with the server. The new observer and bob must both be
    // in the channel before ann reconnects, because her queue starts to move then and IRC does not
    // replay missed lines.
    observer = join_observer(server.port());
    QVERIFY(observer);
    QVERIFY2(bob.press_connect() && bob.wait_joined(), qPrintable(bob.failure()));
    QVERIFY2(ann.press_connect() && ann.wait_joined(), qPrintable(ann.failure()));

    // The three lines left go out in order on the new connection.
    QStringList rest;
    // Four lines less the one already seen leaves three. Each wait allows three intervals, 3 * 3 *
    // 1000 = 9000 ms.
    for (int i = 0; i < 3; ++i)
        rest << cut_line(observer->wait_for(privmsg_from(QStringLiteral("ann")),
                                            3 * SLOW_INTERVAL * 1000))
                    .trailing;
    // This "!DRAW" ends the picture whose piece went out before the stop; the next two lines are
    // the whole second picture.
    QCOMPARE(rest.at(0), QStringLiteral("!DRAW"));
    QVERIFY(rest.at(1).startsWith(u'_'));
    QCOMPARE(rest.at(2), QStringLiteral("!DRAW"));

    // bob files both pictures whole, the first from pieces of two connections.
    QVERIFY2(bob.wait_saved(2), qPrintable(bob.failure()));
    QVERIFY2(ann.wait_saved(2), qPrintable(ann.failure()));
    QVERIFY(
        save_shot(QStringLiteral("fault_server_stopped"), {ann.grab_screen(), bob.grab_screen()}));
    const QStringList by_ann = ann.saved_pictures();
    const QStringList by_bob = bob.saved_pictures();
    QCOMPARE(by_bob.size(), 2);
    // Pairs the files by position, so both lists must come in the same order. Equal bytes mean bob
    // lost nothing of the picture split by the stop.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(file_bytes(by_bob.at(i)), file_bytes(by_ann.at(i)));
}

QTEST_MAIN(TestE2eFaults)
#include "test_e2e_faults.moc"
