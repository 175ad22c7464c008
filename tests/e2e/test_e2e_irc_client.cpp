#include "image_surface.h"
#include "mod_main.h"
#include "ngircd_server.h"
#include "picture_checks.h"
#include "raw_irc_client.h"
#include "replay.h"
#include "tekuri_client.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString WORD = QStringLiteral("chat");
const QString CHANNEL = QStringLiteral("#tekuri_chat");
const QList<QPoint> STROKE{{50, 40}, {150, 90}, {230, 30}};
constexpr QSize CAPTION{120, 18};

// The picture a picture string gives, drawn by the program's own replay.
QImage rendered(const QString& data)
{
    ModMain state;
    startup(state, [] {});
    ImageSurface surface;
    draw(surface, data, state.pen_colors);
    return surface.image().convertToFormat(QImage::Format_RGB32);
}

QImage loaded(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// An ordinary IRC client in the channel: it sees the pictures as text, and its own chat
// lines change the client's history exactly as the rules say.
class TestE2eIrcClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chat_client_and_pictures_meet();
};

void TestE2eIrcClient::initTestCase()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
}

void TestE2eIrcClient::chat_client_and_pictures_meet()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient rex;
    QVERIFY(rex.connect(server.port()));
    QVERIFY(rex.register_nick(QStringLiteral("rex")));
    QVERIFY(rex.join(CHANNEL));
    TekuriClient ann({.nick = QStringLiteral("ann"), .word = WORD, .port = server.port()});
    QVERIFY2(ann.join(), qPrintable(ann.failure()));

    // ann's picture reaches rex as two ordinary channel messages.
    QVERIFY2(ann.draw_stroke(STROKE) && ann.send_picture(), qPrintable(ann.failure()));
    const IrcLine chunk = cut_line(rex.wait_for(privmsg_from(QStringLiteral("ann"))));
    QCOMPARE(chunk.middle, CHANNEL + QLatin1Char(' '));
    QVERIFY2(QRegularExpression(QStringLiteral("^_[0-9A-F]{7,}$")).match(chunk.trailing).hasMatch(),
             qPrintable(chunk.trailing));
    QCOMPARE(cut_line(rex.wait_for(privmsg_from(QStringLiteral("ann")))).trailing,
             QStringLiteral("!DRAW"));
    QVERIFY2(ann.wait_saved(1), qPrintable(ann.failure()));

    // Chat text and a marker in the wrong case are ignored; pieces from rex gather until his
    // "!DRAW". A lone "_" is a piece too. His second picture marks the end of the lines.
    const QString line = QStringLiteral("_1220204040");
    for (const QString& text :
         {QStringLiteral("hello"), line, QStringLiteral("!draw"), QStringLiteral("_"),
          QStringLiteral("!DRAW"), QStringLiteral("_1260206060"), QStringLiteral("!DRAW")})
        rex.send_line(QStringLiteral("PRIVMSG ") + CHANNEL + QStringLiteral(" :") + text);
    QVERIFY2(ann.wait_saved(3), qPrintable(ann.failure()));

    const QStringList saved = ann.saved_pictures();
    QCOMPARE(saved.size(), 3);
    QStringList from_rex;
    for (const QString& path : saved) {
        if (QFileInfo(path).fileName().contains(QStringLiteral("_rex")))
            from_rex << path;
    }
    QCOMPARE(from_rex.size(), 2);
    QCOMPARE(loaded(from_rex.at(0)), rendered(line + QStringLiteral("|_|")));
    QCOMPARE(loaded(from_rex.at(1)), rendered(QStringLiteral("_1260206060|")));

    // The three views show the three pictures, oldest at the top.
    for (int i = 0; i < 3; ++i) {
        const QString fault = compare_under_label(
            ann.grab_view(i), loaded(i == 0 ? saved.at(0) : from_rex.at(i - 1)), CAPTION);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("view %1: ").arg(i) + fault));
    }
    QVERIFY(save_shot(QStringLiteral("irc_client"), {ann.grab_screen()}));
}

QTEST_MAIN(TestE2eIrcClient)
#include "test_e2e_irc_client.moc"
