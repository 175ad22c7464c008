#include "at_once.h"
#include "busy_channel.h"
#include "filing_checks.h"
#include "picture_checks.h"
#include "raw_irc_client.h"
#include "seeded_drawing.h"

#include <QTest>

#include <algorithm>

namespace {

const QString WORD = QStringLiteral("hub");
const QString CHANNEL = QStringLiteral("#tekuri_hub");
// What ngircd tells its clients when it is shut down: ERROR :Server going down
const QString GOING_DOWN = QStringLiteral("サーバから切断されました: Server going down");
constexpr int HUB = 1;
// cat and dan are on the hub; cat's lines wait in its queue when the hub stops.
constexpr int CAT = 2;
constexpr int DAN = 3;
// Whatever the hub relayed before it stopped has reached the observer by then.
constexpr int DRAIN_MS = 1000;
// Several chunks a line a second, behind everybody's drawing.
constexpr int DELIVERY_TIMEOUT_MS = 90000;

QList<int> outside_the_hub()
{
    return BusyChannel::on_server(0) + BusyChannel::on_server(2);
}

bool from_cat(const IrcLine& line)
{
    return line.command == u"PRIVMSG" && line.nick == u"cat";
}

bool end_from_cat(const IrcLine& line)
{
    return from_cat(line) && line.trailing == u"!DRAW";
}

qsizetype ends_from_cat(const RawIrcClient& observer)
{
    const QStringList& lines = observer.lines();
    return std::count_if(lines.begin(), lines.end(),
                         [](const QString& text) { return end_from_cat(cut_line(text)); });
}

// Each of the users draws one seeded picture, all at the same time; it should reach the
// clients receivers(user) names.
QString round_at_once(BusyChannel& channel, const QList<int>& users, quint32 seed,
                      const std::function<QList<int>(int)>& receivers, QList<SentPicture>& sent)
{
    std::vector<QImage> canvases(BusyChannel::CLIENTS);
    QList<std::function<QString()>> jobs;
    for (int i : users)
        jobs << [&, i] {
            return draw_and_send(channel.client(i), seeded_drawing(seed + quint32(i)),
                                 &canvases[i]);
        };
    const QStringList failures = at_once(jobs);
    for (int i : users)
        sent << SentPicture{i, canvases[i], receivers(i)};
    return failures.join(u'\n');
}

} // namespace

// The hub of three linked servers is stopped while a picture is half sent: its two clients are
// told, the others go on, and once it is back the queued lines complete it for everybody.
class TestE2eBusyHubRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queued_pictures_survive_the_hub();

private:
    void stop_hub_with_lines_queued(BusyChannel& channel, QList<SentPicture>& sent);
    void lose_and_regain_the_hub(BusyChannel& channel, QList<SentPicture>& sent);
};

void TestE2eBusyHubRestart::initTestCase()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
}

// cat sends a small picture and one of many chunks, which pile up in its queue; the hub stops
// once the first of them has crossed to server 0, so that the picture spans the break.
void TestE2eBusyHubRestart::stop_hub_with_lines_queued(BusyChannel& channel,
                                                       QList<SentPicture>& sent)
{
    RawIrcClient observer;
    QVERIFY(observer.connect(channel.network().server(0).port()));
    QVERIFY(observer.register_nick(QStringLiteral("watcher")));
    QVERIFY(observer.join(CHANNEL));
    for (const Drawing& drawing : {seeded_drawing(CAT), dot_field()}) {
        QImage canvas;
        const QString failure = draw_and_send(channel.client(CAT), drawing, &canvas);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        sent << SentPicture{CAT, canvas, BusyChannel::everybody()};
    }
    QVERIFY(!observer.wait_for(end_from_cat).isEmpty());
    QVERIFY(!observer.wait_for(from_cat).isEmpty());
    NgircdServer& hub = channel.network().server(HUB);
    QVERIFY2(hub.stop(), qPrintable(hub.failure()));
    observer.wait_for([](const IrcLine&) { return false; }, DRAIN_MS);
    QVERIFY2(ends_from_cat(observer) == 1,
             "cat's second picture left whole before the hub stopped");
}

void TestE2eBusyHubRestart::lose_and_regain_the_hub(BusyChannel& channel, QList<SentPicture>& sent)
{
    for (int i : BusyChannel::on_server(HUB)) {
        TekuriClient& client = channel.client(i);
        const QImage box = client.wait_message_box();
        QVERIFY2(!box.isNull(), qPrintable(client.failure()));
        QCOMPARE(box, client.sample_message_box(GOING_DOWN));
        QVERIFY2(client.dismiss_message_box(), qPrintable(client.failure()));
        QVERIFY(client.x().is_viewable(client.connection_window()));
    }
    // Servers 0 and 2 only meet through the hub: each pair goes on by itself.
    const QString failure = round_at_once(
        channel, outside_the_hub(), 200,
        [](int i) { return BusyChannel::on_server(i / BusyChannel::PER_SERVER); }, sent);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QList<SentPicture> outage(sent.end() - outside_the_hub().size(), sent.end());
    QVERIFY(wait_filed(channel.clients(), outage, DELIVERY_TIMEOUT_MS));
    for (int i : outside_the_hub())
        QVERIFY2(channel.still_joined(i), qPrintable(channel.client(i).failure()));

    NgircdServer& hub = channel.network().server(HUB);
    QVERIFY2(hub.start(), qPrintable(hub.failure()));
    QVERIFY2(channel.network().wait_linked(), qPrintable(channel.network().failure()));
    // dan is back in the channel before cat's queued lines go out.
    for (int i : {DAN, CAT}) {
        TekuriClient& client = channel.client(i);
        QVERIFY2(client.press_connect() && client.wait_joined(), qPrintable(client.failure()));
    }
}

void TestE2eBusyHubRestart::queued_pictures_survive_the_hub()
{
    BusyChannel channel(WORD);
    QVERIFY2(channel.start(), qPrintable(channel.failure()));
    QList<SentPicture> sent;
    stop_hub_with_lines_queued(channel, sent);
    if (QTest::currentTestFailed())
        return;
    lose_and_regain_the_hub(channel, sent);
    if (QTest::currentTestFailed())
        return;

    const QString failure = round_at_once(
        channel, BusyChannel::everybody(), 300, [](int) { return BusyChannel::everybody(); }, sent);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const bool filed = wait_filed(channel.clients(), sent, DELIVERY_TIMEOUT_MS);
    QVERIFY(save_shot(QStringLiteral("busy_hub_restart"), channel.screens()));
    const QString fault = filing_fault(channel.clients(), sent);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(filed);
    for (int i : BusyChannel::everybody())
        QVERIFY2(channel.still_joined(i), qPrintable(channel.client(i).failure()));
    QCOMPARE(channel.wait_counts_agree(BusyChannel::everybody(), {}), channel.everybody_count());
}

QTEST_MAIN(TestE2eBusyHubRestart)
#include "test_e2e_busy_hub_restart.moc"
