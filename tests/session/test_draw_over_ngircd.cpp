#include "image_surface.h"
#include "live_session_rig.h"
#include "ngircd_server.h"
#include "picture_string.h"
#include "replay.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// As long as the host the garbled draw-over was measured with: 53 characters.
const QString CLOAK_HOST = QString(41, u'c') + QStringLiteral(".cloak.local");
// The rig's clock lets out a line a second at once; ngircd relays a burst at its own pace.
constexpr int RELAY_TIMEOUT_MS = 60'000;

// A stroke of that many points after its header, zigzagging over the whole canvas.
QString zigzag(int points)
{
    QString text = picture::stroke_header(4, 3, 3, 5);
    for (int k = 1; k <= points; ++k)
        text += picture::point_group(k * 37 % 256, k * 23 % 128);
    return text;
}

QImage replayed(const QString& data, const Palette& colors)
{
    ImageSurface surface;
    draw(surface, data, colors);
    return surface.image();
}

// The view showing picture number k; -1 when none does.
int view_of(LiveSessionRig& rig, int k)
{
    for (int view = 0; view < rig.state.view_count; ++view) {
        if (rig.session.views().has_picture(view) && rig.session.views().picture_at(view) == k)
            return view;
    }
    return -1;
}

} // namespace

// Draw-over through a real ngircd, which cuts every line past 512 bytes.
class TestDrawOverNgircd : public QObject
{
    Q_OBJECT

private slots:
    void long_piece_arrives_as_the_canvas_shows();
};

// A stored picture with a piece of 6,007 characters, far past any line, is drawn over by one
// client: the other receives it through the server and replays what the sender's canvas shows.
void TestDrawOverNgircd::long_piece_arrives_as_the_canvas_shows()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
    NgircdOptions options;
    options.cloak_host = CLOAK_HOST;
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.failure()));
    QTemporaryDir folder;
    LiveSessionRig sender(folder.path(), QStringLiteral("ann"));
    LiveSessionRig receiver(folder.path(), QStringLiteral("bob"));
    const int assumed = sender.session.connection().line_room();
    QVERIFY2(sender.join(server.port()), qPrintable(sender.window.warnings.join(u'\n')));
    QVERIFY2(receiver.join(server.port()), qPrintable(receiver.window.warnings.join(u'\n')));
    // The budget follows the room the server's echo of the JOIN shows.
    QVERIFY(sender.tick_until(
        [&sender, assumed] { return sender.session.connection().line_room() != assumed; }, 0));

    const QString stamp = picture::text_segment(2, 40, 60, QStringLiteral("長い線"));
    sender.file(QStringLiteral("carol"), {QStringLiteral("_121020"), zigzag(1500), stamp});
    const int view = view_of(sender, 1);
    QVERIFY(view >= 0);
    QVERIFY(sender.session.draw_over(view));
    const QImage canvas = sender.session.canvas().image();
    sender.session.capture().send();
    const bool ended = QTest::qWaitFor(
        [&] {
            sender.clock.advance(1000);
            sender.session.tick();
            return receiver.state.pic_store.count() == 1 || !sender.window.warnings.isEmpty();
        },
        RELAY_TIMEOUT_MS);
    QVERIFY2(sender.window.warnings.isEmpty(), qPrintable(sender.window.warnings.join(u'\n')));
    QVERIFY(ended);

    QCOMPARE(receiver.state.pic_sender.value(1), QStringLiteral("ann"));
    QCOMPARE(replayed(receiver.state.pic_store.value(1), receiver.state.pen_colors), canvas);
}

QTEST_MAIN(TestDrawOverNgircd)
#include "test_draw_over_ngircd.moc"
