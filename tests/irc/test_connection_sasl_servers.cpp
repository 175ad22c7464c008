/*
 * Logs the client in to a real InspIRCd with atheme services and checks that a picture reaches the
 * channel, or that a wrong password stops everything. One network is started for the whole class
 * and shared by the tests, so each nickname has to be free again before another client takes it.
 * LiveConnection is the client under test, and bob, a raw client in the channel, is the witness
 * for what others see. Sending is paced by the client's own clock, but bob waits in real time.
 */
#include "atheme_services.h"
#include "inspircd_server.h"
#include "live_connection.h"
#include "raw_irc_client.h"
#include "test_certificates.h"

#include <QSslSocket>
#include <QTest>

namespace {

const QString CHANNEL = QStringLiteral("#tekuri_sasl");
const QString PASSWORD = QStringLiteral("sesame-7");
const QString LOGIN_FAILED = QStringLiteral(
    "アカウントにログインできませんでした。\nアカウントとパスワードを見直してください。\n\n");

// InspIRCd over TLS with atheme linked as its services, an account "ann" registered with
// NickServ, and "bob" in the channel to watch.
struct ServicesNetwork
{
    // The order matters: the server needs the certificate files, the services need the running
    // server, and the account can only be registered once the services answer. The first step that
    // fails leaves its reason in failure and ends the start.
    bool start()
    {
        const std::optional<CertificateFiles> files =
            certificates.self_signed(QStringLiteral("srv"));
        const std::optional<QString> dh = certificates.dh_parameters();
        if (!files || !dh)
            return fail(certificates.failure());
        server = std::make_unique<InspircdServer>(
            InspircdOptions{.tls = ServerTls{*files, *dh}, .ircv3 = true, .services = true});
        if (!server->start())
            return fail(server->failure());
        services = std::make_unique<AthemeServices>(*server);
        if (!services->start())
            return fail(services->failure());
        return register_account(QStringLiteral("ann")) && watch();
    }
    // A raw client registers its nickname as the account, then leaves it free.
    bool register_account(const QString& nick)
    {
        RawIrcClient owner;
        if (!owner.connect(server->port()) || !owner.register_nick(nick))
            return fail(QStringLiteral("the account's owner did not get in"));
        owner.send_line("PRIVMSG NickServ :REGISTER " + PASSWORD + " " + nick + "@test.local");
        const QString answer = owner.wait_for([](const IrcLine& line) {
            return line.nick == u"NickServ" && line.trailing.contains(u"registered");
        });
        owner.send_line(QStringLiteral("QUIT"));
        // The server's ERROR confirms the QUIT. Without this wait a test could ask for the
        // nickname while the owner still holds it.
        owner.wait_for([](const IrcLine& line) { return line.command == u"ERROR"; });
        return !answer.isEmpty() || fail(QStringLiteral("NickServ did not register ") + nick);
    }
    bool watch()
    {
        return (bob.connect(server->port()) && bob.register_nick(QStringLiteral("bob")) &&
                bob.join(CHANNEL)) ||
               fail(QStringLiteral("bob did not get into the channel"));
    }
    bool fail(const QString& why)
    {
        failure = why;
        return false;
    }

    // Members are destroyed from the bottom up, so bob and the services go before the server, and
    // the certificates last. Keep that order when adding one.
    TestCertificates certificates;
    std::unique_ptr<InspircdServer> server;
    std::unique_ptr<AthemeServices> services;
    RawIrcClient bob;
    QString failure;
};

} // namespace

// Account login with SASL PLAIN over TLS against real services: the right password gets
// into the channel and the picture to the others; a wrong one is told and goes no further.
class TestConnectionSaslServers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void logs_in_and_draws_data();
    void logs_in_and_draws();
    void wrong_password_is_told_and_nothing_follows();

private:
    ServicesNetwork m_network;
};

void TestConnectionSaslServers::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class, so none runs with the network not
    // started.
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS backend here");
    if (!TestCertificates::available() || !InspircdServer::available() ||
        !AthemeServices::available())
        QSKIP("openssl, inspircd or atheme-services is not installed");
    QVERIFY2(m_network.start(), qPrintable(m_network.failure));
}

void TestConnectionSaslServers::logs_in_and_draws_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("account");
    QTest::newRow("the account is the nickname") << "ann"
                                                 << "";
    QTest::newRow("an account of another name") << "painter"
                                                << "ann";
}

void TestConnectionSaslServers::logs_in_and_draws()
{
    QFETCH(QString, nick);
    QFETCH(QString, account);
    LiveConnection client(nick, QStringLiteral("sasl"));

    QVERIFY2(
        client.join(m_network.server->tls_port(), true, {QString(), account, PASSWORD}),
        qPrintable(client.window.messages.join(u'\n') + u'\n' + client.window.log.join(u'\n')));
    QVERIFY(client.connection.caps().contains(QStringLiteral("sasl")));
    // Both rows expect ann here: the first sends no account and logs in under its nickname, while
    // the second, as painter, proves that the account given is the one used.
    QVERIFY(!client.window.log.filter(QStringLiteral("You are now logged in as ann")).isEmpty());
    QVERIFY(client.question.password_questions.isEmpty());

    const QStringList pieces{picture::stroke_header(3, 2, 10, 20) + picture::point_group(200, 100),
                             picture::END_MARKER};
    client.send(pieces);
    for (const QString& piece : pieces)
        QCOMPARE(cut_line(m_network.bob.wait_for(privmsg_from(nick))).trailing, piece);
    // Waiting until bob sees the QUIT keeps the next client from meeting a nickname still in use;
    // the wrong password test takes ann again.
    client.connection.disconnect_server();
    QVERIFY(!m_network.bob
                 .wait_for([&nick](const IrcLine& line) {
                     return line.command == u"QUIT" && line.nick == nick;
                 })
                 .isEmpty());
}

// Told once in a box with the server's words; the client never joins, and its line to the
// channel goes nowhere.
void TestConnectionSaslServers::wrong_password_is_told_and_nothing_follows()
{
    LiveConnection client(QStringLiteral("ann"), QStringLiteral("sasl"));
    // Queued before the connection exists, so a client that went on in spite of the refusal would
    // have something to send.
    client.connection.DataSend(picture::privmsg_line(CHANNEL, QStringLiteral("_121020")), false);

    QVERIFY(!client.join(m_network.server->tls_port(), true, {QString(), QString(), "wrong"}));
    QCOMPARE(client.window.messages,
             QStringList{LOGIN_FAILED + QStringLiteral("ann SASL authentication failed")});
    QVERIFY(client.window.enabled);
    QVERIFY(!client.main.visible);
    // Four seconds on the client's clock give a connection still alive the time to join and send
    // its line.
    for (int i = 0; i < 4; ++i) {
        client.clock.advance(1000);
        client.connection.tick();
    }
    QCOMPARE(client.window.messages.size(), 1);
    // An empty answer is the success here, so a passing run waits out the whole 2000 ms. Checking
    // the queue afterwards shows that the line was kept, not dropped.
    QVERIFY(m_network.bob
                .wait_for(
                    [](const IrcLine& line) {
                        return (line.command == u"JOIN" || line.command == u"PRIVMSG") &&
                               line.nick == u"ann";
                    },
                    2000)
                .isEmpty());
    QCOMPARE(client.connection.lstQueue().size(), 1);
}

QTEST_GUILESS_MAIN(TestConnectionSaslServers)
#include "test_connection_sasl_servers.moc"
