#include "ngircd_server.h"
#include "picture_checks.h"
#include "tekuri_client.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace {

// As long as the connection window takes, both of them.
const QString NICK = QStringLiteral("abcdefghijklmno");
const QString WORD = QStringLiteral("longchannelword");
// ngircd shows a 30-character nickname with an 18-character user name; this host makes the
// prefix at least as long for the 15-character nickname the window takes.
const QString CLOAK_HOST = QStringLiteral("long-cloaked-host.test.local");
const QString JAPANESE = QStringLiteral("長い名前の絵もちゃんと届くかな？！");
// As long as the text box takes: 25 characters, 17 of them two bytes in code page 932.
const QString STAMP = QStringLiteral("LongName") + JAPANESE;
constexpr int STROKE_SAMPLES = 100;
constexpr int CLICK_COLUMNS = 10;
constexpr int CLICK_ROWS = 8;
// The label fits the nickname.
constexpr QSize NICK_LABEL{112, 18};
// Some chunks wait for their turn in the queue, one a second.
constexpr int DELIVERY_TIMEOUT_MS = 30000;

// A wave from the left edge to the right one, below the nickname label.
QList<QPoint> wave()
{
    QList<QPoint> points;
    for (int i = 0; i < STROKE_SAMPLES; ++i)
        points << QPoint(8 + i * 240 / (STROKE_SAMPLES - 1),
                         70 + int(std::lround(45 * std::sin(i * 0.19))));
    return points;
}

// Points far enough apart that no two clicks make a double click.
QList<QPoint> click_grid()
{
    QList<QPoint> points;
    for (int row = 0; row < CLICK_ROWS; ++row) {
        for (int column = 0; column < CLICK_COLUMNS; ++column)
            points << QPoint(20 + 24 * column, 24 + 13 * row);
    }
    return points;
}

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The main window shows, and neither the connection window nor a message box does.
bool still_joined(TekuriClient& client)
{
    const QString connect_title =
        u'^' + QRegularExpression::escape(TekuriClient::CONNECT_TITLE) + u'$';
    return client.x().is_viewable(client.main_window()) &&
           client.x().visible_windows(connect_title).isEmpty();
}

} // namespace

// The longest nickname and channel word, on a server whose prefix for them is long: a picture
// of many segments and a long text stamp still reaches everybody whole, and its sender stays.
class TestE2eLongNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void long_names_keep_the_picture_whole();
};

void TestE2eLongNames::initTestCase()
{
    if (!XvfbScreen::available())
        QSKIP("Xvfb, xdotool or imagemagick is not installed");
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
}

void TestE2eLongNames::long_names_keep_the_picture_whole()
{
    NgircdOptions options;
    options.cloak_host = CLOAK_HOST;
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.failure()));
    TekuriClient sender(
        {.nick = NICK, .word = WORD, .port = server.port(), .typed_extras = JAPANESE});
    TekuriClient receiver({.nick = QStringLiteral("bob"), .word = WORD, .port = server.port()});
    QVERIFY2(sender.join(), qPrintable(sender.failure()));
    QVERIFY2(receiver.join(), qPrintable(receiver.failure()));

    QVERIFY2(sender.draw_stroke(wave()), qPrintable(sender.failure()));
    for (const QPoint& point : click_grid())
        QVERIFY2(sender.x().click(sender.canvas_point(point.x(), point.y())),
                 qPrintable(sender.x().failure()));
    QVERIFY2(sender.stamp_text(STAMP), qPrintable(sender.failure()));
    const QImage canvas = sender.grab_canvas();
    QVERIFY2(sender.send_picture(), qPrintable(sender.failure()));

    // A sender the server has closed never sends "!DRAW": that shows long before a time-out.
    const bool delivered = QTest::qWaitFor(
        [&] { return !receiver.saved_pictures().isEmpty() || !still_joined(sender); },
        DELIVERY_TIMEOUT_MS);
    QVERIFY2(still_joined(sender), qPrintable(sender.failure()));
    QVERIFY2(delivered, "the receiver saved nothing");
    QVERIFY2(sender.wait_saved(1), qPrintable(sender.failure()));
    const QString saved_by_sender = sender.saved_pictures().constFirst();
    const QString saved_by_receiver = receiver.saved_pictures().constFirst();
    QVERIFY(saved_by_receiver.endsWith(u'_' + NICK + QStringLiteral(".bmp")));
    QCOMPARE(file_bytes(saved_by_receiver), file_bytes(saved_by_sender));

    const QImage picture(saved_by_receiver);
    for (const QPoint& point : click_grid() + wave())
        QVERIFY2(
            picture.pixel(point) == qRgb(0, 0, 0),
            qPrintable(QStringLiteral("nothing drawn at %1,%2").arg(point.x()).arg(point.y())));
    const QString canvas_fault = compare_under_label(canvas, picture, NICK_LABEL);
    QVERIFY2(canvas_fault.isEmpty(), qPrintable(canvas_fault));
    QVERIFY(
        save_shot(QStringLiteral("long_names"), {sender.grab_screen(), receiver.grab_screen()}));
}

QTEST_MAIN(TestE2eLongNames)
#include "test_e2e_long_names.moc"
