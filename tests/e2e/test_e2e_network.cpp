/*
 * Checks that a picture crosses from one ngircd to another that is linked to it. The network
 * starts first, then ann joins through one server and bob through the other, both with the same
 * channel word. Before anything is drawn, a raw client on each server confirms that both users are
 * listed in the channel. ann then draws and sends, and the files saved on the two sides must match
 * byte for byte.
 */
#include "ngircd_server.h"
#include "picture_checks.h"
#include "raw_irc_client.h"
#include "tekuri_client.h"

#include <QFile>
#include <QTest>

namespace {

const QString WORD = QStringLiteral("net");
const QString CHANNEL = QStringLiteral("#tekuri_net");
const QList<QPoint> STROKE{{40, 100}, {100, 30}, {160, 100}, {220, 30}};
// The participant count lblNinzu on the lower panel.
constexpr QRect COUNT_LABEL{258, 130, 24, 13};

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The label's place is known relative to the panel, so it is turned into a screen position before
// being cut out of a grab of the whole screen.
QImage count_label(TekuriClient& client)
{
    const QPoint corner = client.panel_point(COUNT_LABEL.x(), COUNT_LABEL.y());
    return client.grab_screen().copy(QRect(corner, COUNT_LABEL.size()));
}

} // namespace

// Two ngircd linked into one network, one client on each.
class TestE2eNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picture_crosses_the_link();
};

void TestE2eNetwork::initTestCase()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
}

void TestE2eNetwork::picture_crosses_the_link()
{
    NgircdNetwork network;
    QVERIFY2(network.start(), qPrintable(network.failure()));
    NgircdServer& hub = network.server(0);
    NgircdServer& leaf = network.server(1);

    TekuriClient ann({.nick = QStringLiteral("ann"), .word = WORD, .port = hub.port()});
    TekuriClient bob({.nick = QStringLiteral("bob"), .word = WORD, .port = leaf.port()});
    QVERIFY2(ann.join(), qPrintable(ann.failure()));
    // Taken before bob connects, as the baseline that the later wait for a changed count compares
    // against.
    const QImage alone = count_label(ann);
    QVERIFY2(bob.join(), qPrintable(bob.failure()));

    // Both servers list both users in the channel, and ann's count changes to bob's.
    for (NgircdServer* server : {&hub, &leaf}) {
        // The counter registers but does not join the channel, so NAMES still gives exactly two
        // names.
        RawIrcClient counter;
        QVERIFY(counter.connect(server->port()));
        QVERIFY(
            counter.register_nick(QStringLiteral("count_") + server->name().section(u'.', 0, 0)));
        counter.send_line(QStringLiteral("NAMES ") + CHANNEL);
        // 353 is the NAMES reply, with the nicknames separated by spaces in its trailing part. A
        // name may carry a prefix such as @, so the check below looks for substrings.
        const QString names = cut_line(counter.wait_for([](const IrcLine& l) {
                                  return l.command == u"353";
                              })).trailing;
        QVERIFY2(names.split(u' ', Qt::SkipEmptyParts).size() == 2, qPrintable(names));
        QVERIFY2(names.contains(u"ann") && names.contains(u"bob"), qPrintable(names));
    }
    // Wait for the change first, then for equality with bob. Comparing pixels avoids having to
    // read the digits.
    QTRY_VERIFY_WITH_TIMEOUT(count_label(ann) != alone, TekuriClient::TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(count_label(ann), count_label(bob), TekuriClient::TIMEOUT_MS);

    QVERIFY2(ann.draw_stroke(STROKE) && ann.send_picture(), qPrintable(ann.failure()));
    QVERIFY2(ann.wait_saved(1), qPrintable(ann.failure()));
    QVERIFY2(bob.wait_saved(1), qPrintable(bob.failure()));
    QCOMPARE(file_bytes(bob.saved_pictures().constFirst()),
             file_bytes(ann.saved_pictures().constFirst()));
    QVERIFY(save_shot(QStringLiteral("network"), {ann.grab_screen(), bob.grab_screen()}));
}

QTEST_MAIN(TestE2eNetwork)
#include "test_e2e_network.moc"
