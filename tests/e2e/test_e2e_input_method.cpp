#include "ibus_session.h"
#include "ngircd_server.h"
#include "picture_checks.h"
#include "raw_irc_client.h"
#include "tekuri_client.h"

#include <QTest>

#include <memory>

namespace {

const QString WORD = QStringLiteral("ime");
const QString CHANNEL = QStringLiteral("#tekuri_ime");

} // namespace

// Japanese typed on the canvas through a real input method, ibus with anthy, as a user types
// it: the composition that opens the text box goes on in it, every letter of it.
class TestE2eInputMethod : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void compositions_on_the_canvas_become_stamps();

private:
    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<RawIrcClient> m_observer;
    std::unique_ptr<IbusSession> m_ibus;
    std::unique_ptr<TekuriClient> m_ann;
};

void TestE2eInputMethod::initTestCase()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
    if (!IbusSession::available())
        QSKIP("dbus-daemon, ibus or ibus-anthy is not installed");
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->failure()));
    m_observer = std::make_unique<RawIrcClient>();
    QVERIFY(m_observer->connect(m_server->port()));
    QVERIFY(m_observer->register_nick(QStringLiteral("watcher")));
    QVERIFY(m_observer->join(CHANNEL));
    m_ibus = std::make_unique<IbusSession>();
    QVERIFY2(m_ibus->start(), qPrintable(m_ibus->failure()));
    m_ann =
        std::make_unique<TekuriClient>(ClientSetup{.nick = QStringLiteral("ann"),
                                                   .word = WORD,
                                                   .port = m_server->port(),
                                                   .environment = m_ibus->client_environment()});
    // The nickname and the channel word are typed with the input method off.
    QVERIFY2(m_ann->join(), qPrintable(m_ann->failure()));
    QVERIFY2(m_ibus->switch_on(), qPrintable(m_ibus->failure()));
}

void TestE2eInputMethod::cleanupTestCase()
{
    if (m_ann)
        save_shot(QStringLiteral("input_method"), {m_ann->grab_screen()});
    m_ann.reset();
    m_ibus.reset();
    m_observer.reset();
    m_server.reset();
}

// Each first letter starts a composition on the canvas and opens the box; Enter ends the
// composition in hiragana and the next Enter stamps it. The canvas holds the focus from the
// window's start for the first stamp and gets it back when the box closes for the second;
// Enter on the canvas sends both, black さくら (code page 932 82B3 82AD 82E7) at (0, 16) and
// (0, 32).
void TestE2eInputMethod::compositions_on_the_canvas_become_stamps()
{
    XDriver& x = m_ann->x();
    const QStringList enter_twice{QStringLiteral("Return"), QStringLiteral("Return")};
    for (int stamp = 0; stamp < 2; ++stamp) {
        QVERIFY2(x.type(QStringLiteral("sakura")), qPrintable(x.failure()));
        QVERIFY2(x.key(enter_twice), qPrintable(x.failure()));
    }
    QVERIFY2(m_ann->send_picture(), qPrintable(m_ann->failure()));
    QCOMPARE(cut_line(m_observer->wait_for(privmsg_from(QStringLiteral("ann")))).trailing,
             QStringLiteral("_10001082B382AD82E7_10002082B382AD82E7"));
    QCOMPARE(cut_line(m_observer->wait_for(privmsg_from(QStringLiteral("ann")))).trailing,
             QStringLiteral("!DRAW"));
}

QTEST_MAIN(TestE2eInputMethod)
#include "test_e2e_input_method.moc"
