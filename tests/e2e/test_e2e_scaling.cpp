#include "ngircd_server.h"
#include "picture_checks.h"
#include "raw_irc_client.h"
#include "tekuri_client.h"

#include <QFile>
#include <QTest>

namespace {

const QString WORD = QStringLiteral("scale");
const QString CHANNEL = QStringLiteral("#tekuri_scale");
const QString JAPANESE = QStringLiteral("\u3042\u6F22");
const QString STAMP = QStringLiteral("Hi") + JAPANESE;
// Out to the last pixel, which a stroke at scale 2 must still reach.
const QList<QPoint> STROKE{{41, 37}, {93, 61}, {151, 45}, {203, 99}, {127, 113}, {255, 127}};
constexpr QSize NICK_LABEL{64, 18};

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of the nick's channel messages up to its "!DRAW", which ends the picture.
QStringList picture_lines(RawIrcClient& observer, const QString& nick)
{
    QStringList texts;
    while (texts.isEmpty() || texts.constLast() != u"!DRAW") {
        const QString line = observer.wait_for(
            [&](const IrcLine& l) { return l.command == u"PRIVMSG" && l.nick == nick; });
        if (line.isEmpty())
            break;
        texts << cut_line(line).trailing;
    }
    return texts;
}

} // namespace

// A screen with scaling changes nothing about pictures: the same drag and stamp made at
// scale 1 and at scale 2 send the same lines and save the same file, and the scaled canvas
// shows every picture pixel as a block of 2 x 2 screen pixels.
class TestE2eScaling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scaled_screen_sends_and_saves_the_same();
};

void TestE2eScaling::initTestCase()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
}

void TestE2eScaling::scaled_screen_sends_and_saves_the_same()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient observer;
    QVERIFY(observer.connect(server.port()));
    QVERIFY(observer.register_nick(QStringLiteral("watcher")));
    QVERIFY(observer.join(CHANNEL));

    QList<QStringList> sent;
    QList<QByteArray> saved;
    QList<QImage> screens;
    for (const int scale : {1, 2}) {
        TekuriClient client({.nick = scale == 1 ? QStringLiteral("ann") : QStringLiteral("bob"),
                             .word = WORD,
                             .port = server.port(),
                             .typed_extras = JAPANESE,
                             .scale = scale});
        QVERIFY2(client.join(), qPrintable(client.failure()));
        QVERIFY2(client.draw_stroke(STROKE) && client.stamp_text(STAMP),
                 qPrintable(client.failure()));
        const QImage canvas = client.grab_canvas();
        QVERIFY2(client.send_picture(), qPrintable(client.failure()));
        sent << picture_lines(observer, client.setup().nick);
        QVERIFY2(client.wait_saved(1), qPrintable(client.failure()));
        const QString path = client.saved_pictures().constFirst();
        saved << file_bytes(path);

        const QImage picture(path);
        const QImage blocks =
            picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString fault = compare_under_label(canvas, blocks, NICK_LABEL * scale);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("scale %1: ").arg(scale) + fault));
        screens << client.grab_screen();
    }
    QVERIFY2(sent[0].size() >= 2, qPrintable(sent[0].join(u'\n')));
    QCOMPARE(sent[1], sent[0]);
    QVERIFY(saved[1] == saved[0]);
    QVERIFY(save_shot(QStringLiteral("scaling"), screens));
}

QTEST_MAIN(TestE2eScaling)
#include "test_e2e_scaling.moc"
