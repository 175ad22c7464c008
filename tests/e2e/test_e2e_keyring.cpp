#include "ngircd_server.h"
#include "tekuri_client.h"

#include <QFile>
#include <QTest>

namespace {

const QString PASSWORD = QStringLiteral("hirake-goma");
// The inside of the server password box, in the connection window.
const QRect SERVER_PASSWORD_INSIDE{124, 268, 110, 10};

// Whether the server password box shows dots, as once the keyring has answered.
bool shows_password_dots(TekuriClient& client)
{
    const QRect inside = SERVER_PASSWORD_INSIDE.translated(
        client.x().geometry(client.connection_window()).topLeft());
    const QImage box = client.grab_screen().copy(inside);
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            if (qGray(box.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

} // namespace

// The server password in the desktop's keyring, on the private session bus and gnome-keyring
// keyring_session.sh makes: typed once and connected with, it is filled in at the next start.
class TestE2eKeyring : public QObject
{
    Q_OBJECT

private slots:
    void server_password_filled_at_the_next_start();
};

void TestE2eKeyring::server_password_filled_at_the_next_start()
{
    if (!NgircdServer::available() || !XvfbScreen::available())
        QSKIP("needs ngircd, Xvfb, xdotool and ImageMagick");
    NgircdServer server({.password = PASSWORD});
    QVERIFY2(server.start(), qPrintable(server.failure()));

    // Without the password the server refuses: the join below needs the filled box.
    TekuriClient bob({.nick = "bob", .word = "kagi", .port = server.port()});
    QVERIFY2(bob.start() && bob.type_in_and_connect(), qPrintable(bob.failure()));
    QVERIFY2(!bob.wait_message_box().isNull(), qPrintable(bob.failure()));

    // The first run types the password and connects while the server is away.
    QVERIFY2(server.stop(), qPrintable(server.failure()));
    QProcessEnvironment keyring_bus;
    keyring_bus.insert("DBUS_SESSION_BUS_ADDRESS",
                       qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    TekuriClient ann(
        {.nick = "ann", .word = "kagi", .port = server.port(), .environment = keyring_bus});
    QVERIFY2(ann.start() && ann.type_server_password(PASSWORD) && ann.type_in_and_connect(),
             qPrintable(ann.failure()));
    QVERIFY2(!ann.wait_message_box().isNull(), qPrintable(ann.failure()));
    QVERIFY2(ann.dismiss_message_box() && ann.quit(), qPrintable(ann.failure()));

    QVERIFY2(server.start(), qPrintable(server.failure()));
    QVERIFY2(ann.restart(), qPrintable(ann.failure()));
    QVERIFY(QTest::qWaitFor([&] { return shows_password_dots(ann); }, TekuriClient::TIMEOUT_MS));
    QVERIFY2(ann.press_connect() && ann.wait_joined(), qPrintable(ann.failure()));
    QFile settings(ann.folder() + "/settei.ini");
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains(PASSWORD.toLatin1()));
}

QTEST_MAIN(TestE2eKeyring)
#include "test_e2e_keyring.moc"
