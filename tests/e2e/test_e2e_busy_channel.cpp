/*
 * Has the clients of one channel draw and send several pictures each through at_once(), then
 * checks that they were filed as expected. Each job keeps its canvas photographs in its own slot
 * of a vector, and the list of expected deliveries is built from these once at_once() has
 * returned.
 */
#include "at_once.h"
#include "busy_channel.h"
#include "filing_checks.h"
#include "picture_checks.h"
#include "seeded_drawing.h"

#include <QTest>

namespace {

constexpr int PICTURES_EACH = 3;
// Each client's three pictures wait in its queue, a line a second, behind the others' drawing.
constexpr int DELIVERY_TIMEOUT_MS = 60000;

} // namespace

// Six users on three linked servers draw and send at the same time: every picture reaches
// everybody whole, under its sender, and nobody is thrown out.
class TestE2eBusyChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictures_drawn_at_once_reach_everybody();
};

void TestE2eBusyChannel::initTestCase()
{
    // QSKIP in initTestCase() skips the test functions of the class as well.
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
}

void TestE2eBusyChannel::pictures_drawn_at_once_reach_everybody()
{
    BusyChannel channel(QStringLiteral("busy"));
    QVERIFY2(channel.start(), qPrintable(channel.failure()));

    std::vector<QList<QImage>> canvases(BusyChannel::CLIENTS);
    QList<std::function<QString()>> users;
    // i is captured by value, because the loop variable is gone by the time the jobs run.
    for (int i = 0; i < BusyChannel::CLIENTS; ++i)
        users << [&, i] {
            for (int p = 0; p < PICTURES_EACH; ++p) {
                QImage canvas;
                // No two pictures share a seed: client 0 uses 0 to 2, client 1 uses 3 to 5.
                const QString failure = draw_and_send(
                    channel.client(i), seeded_drawing(quint32(i * PICTURES_EACH + p)), &canvas);
                if (!failure.isEmpty())
                    return failure;
                canvases[i] << canvas;
            }
            return QString();
        };
    const QStringList failures = at_once(users);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));

    QList<SentPicture> sent;
    for (int i = 0; i < BusyChannel::CLIENTS; ++i) {
        for (const QImage& canvas : canvases[i])
            sent << SentPicture{i, canvas, BusyChannel::everybody()};
    }
    // The outcome is only checked further down, so that a time-out still leaves the screenshot and
    // the more exact description of the fault.
    const bool filed = wait_filed(channel.clients(), sent, DELIVERY_TIMEOUT_MS);
    QVERIFY(save_shot(QStringLiteral("busy_channel"), channel.screens()));
    const QString fault = filing_fault(channel.clients(), sent);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(filed);
    for (int i = 0; i < BusyChannel::CLIENTS; ++i) {
        QVERIFY2(channel.still_joined(i), qPrintable(channel.client(i).failure()));
        QCOMPARE(channel.count_label(i), channel.everybody_count());
    }
}

QTEST_MAIN(TestE2eBusyChannel)
#include "test_e2e_busy_channel.moc"
