#include "ngircd_server.h"
#include "tekuri_client.h"

#include <QFile>
#include <QTest>

namespace {

const QString PASSWORD = QStringLiteral("hirake-goma");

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
    QVERIFY2(ann.restart() && ann.press_connect() && ann.wait_joined(), qPrintable(ann.failure()));
    QFile settings(ann.folder() + "/settei.ini");
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains(PASSWORD.toLatin1()));
}

QTEST_MAIN(TestE2eKeyring)
#include "test_e2e_keyring.moc"
