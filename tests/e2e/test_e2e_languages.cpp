#include "ngircd_server.h"
#include "picture_checks.h"
#include "tekuri_client.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

const QString WORD = QStringLiteral("languages");
const QList<QPoint> STROKE{{40, 40}, {120, 90}, {200, 40}};
// The swatches of the colours the canvas menu lists first: nothing else on the screen has
// these colours.
const QList<QRgb> MENU_SWATCHES{qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0x00),
                                qRgb(0x00, 0xC0, 0x00), qRgb(0xF0, 0xE0, 0x00)};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A Japanese and an English user in one channel: each sees the windows in their language,
// the colour menu with its swatches, and the picture one draws reaches both as the same file.
class TestE2eLanguages : public QObject
{
    Q_OBJECT

private slots:
    void both_languages_draw_together();
};

void TestE2eLanguages::both_languages_draw_together()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    // The titles the clients wait for are those of their language.
    TekuriClient ann(
        ClientSetup{.nick = QStringLiteral("ann"), .word = WORD, .port = server.port()});
    TekuriClient eve(ClientSetup{
        .nick = QStringLiteral("eve"), .word = WORD, .port = server.port(), .english = true});
    for (TekuriClient* client : {&ann, &eve})
        QVERIFY2(client->start(), qPrintable(client->failure()));
    QVERIFY(
        save_shot(QStringLiteral("languages_connection"), {ann.grab_screen(), eve.grab_screen()}));
    for (TekuriClient* client : {&ann, &eve}) {
        QVERIFY2(client->type_in_and_connect() && client->wait_joined(),
                 qPrintable(client->failure()));
    }

    QVERIFY2(ann.draw_stroke(STROKE), qPrintable(ann.failure()));
    QVERIFY2(ann.send_picture(), qPrintable(ann.failure()));
    QVERIFY2(ann.wait_saved(1), qPrintable(ann.failure()));
    QVERIFY2(eve.wait_saved(1), qPrintable(eve.failure()));
    const QString ann_file = ann.saved_pictures().first();
    const QString eve_file = eve.saved_pictures().first();
    QVERIFY2(QFileInfo(eve_file).fileName().endsWith(u"_ann.bmp"), qPrintable(eve_file));
    QCOMPARE(QFileInfo(eve_file).fileName().size(), QFileInfo(ann_file).fileName().size());
    QCOMPARE(contents(eve_file), contents(ann_file));

    QList<QImage> shots;
    for (TekuriClient* client : {&ann, &eve}) {
        XDriver& x = client->x();
        QVERIFY2(x.click(client->canvas_point(150, 20), 3), qPrintable(x.failure()));
        QVERIFY(QTest::qWaitFor(
            [client] {
                const QImage screen = client->grab_screen();
                for (QRgb swatch : MENU_SWATCHES) {
                    if (count_pixels(screen, swatch) < 50)
                        return false;
                }
                return true;
            },
            TekuriClient::TIMEOUT_MS));
        shots.append(client->grab_screen());
    }
    // Side by side: the Japanese windows, then the English ones, the colour menu open.
    QVERIFY(save_shot(QStringLiteral("languages"), shots));
    for (TekuriClient* client : {&ann, &eve})
        QVERIFY2(client->x().key({QStringLiteral("Escape")}), qPrintable(client->x().failure()));
}

QTEST_MAIN(TestE2eLanguages)
#include "test_e2e_languages.moc"
