/*
 * Drives a connection through IRC registration over a scripted socket and checks what it sends
 * while capabilities and an account login are negotiated. The function open brings a rig as far as
 * USER; the server's lines are then fed in, and the record of sent lines, the granted capabilities
 * and the boxes shown give the outcome. Time moves when a test advances the rig's clock, and the
 * connection acts on it at the next tick. Where the server lets the user in, welcome_and_join
 * finishes the way to the channel.
 */
#include "cap_negotiation.h"
#include "connection_rig.h"
#include "main_window_link.h"
#include "recording_question.h"

#include <QTest>

namespace {

const QString NO_SASL =
    QStringLiteral("このサーバはアカウントのログイン (SASL) に対応していません。\n"
                   "アカウントのパスワードを空にして接続してください。");
// Ends in a blank line because the server's own words follow: the parameters of its numeric joined
// by spaces, without the colon, as in "me SASL authentication failed".
const QString LOGIN_FAILED = QStringLiteral(
    "アカウントにログインできませんでした。\nアカウントとパスワードを見直してください。\n\n");

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromUtf8(text) + "\r\n");
    return result;
}

// The connect button with a login, the socket connected, CAP LS, NICK and USER sent. The
// server is this machine unless said otherwise.
void open(ConnectionRig& rig, const Login& login, const QString& host = "127.0.0.1",
          bool tls = false)
{
    rig.connection.start_connect(host, QStringLiteral("6667"), tls, login);
    rig.socket.accept();
    // After these two ticks the record of sent lines ends with USER, so a test that clears it
    // afterwards sees only what the negotiation adds.
    rig.connection.tick();
    rig.connection.tick();
}

// The welcome, the end of the MOTD and the ticks to the channel.
void welcome_and_join(ConnectionRig& rig)
{
    rig.feed(":srv 001 me :Welcome\r\n:srv 376 me :End of MOTD command\r\n");
    // The first tick sends JOIN; the second takes the connection to InChannel without waiting for
    // the server's echo of the JOIN, which is not fed here.
    rig.connection.tick();
    rig.connection.tick();
}

} // namespace

class TestConnectionCaps : public QObject
{
    Q_OBJECT

private slots:
    void server_password_goes_first();
    void capabilities_are_negotiated_before_the_welcome();
    void offer_arriving_while_the_ask_goes_out_is_answered();
    void servers_without_cap_register_as_before_data();
    void servers_without_cap_register_as_before();
    void login_sends_the_account_and_password();
    void login_refused_stops_with_nothing_more_sent_data();
    void login_refused_stops_with_nothing_more_sent();
    void a_new_connection_starts_without_capabilities();
    void clear_password_needs_the_users_word_data();
    void clear_password_needs_the_users_word();
};

void TestConnectionCaps::server_password_goes_first()
{
    ConnectionRig rig;
    // The first member of Login is the server password; the account and its password come after
    // it. A password with a space must go as a trailing parameter, behind a colon, while "s3cret"
    // below goes without one.
    open(rig, {QStringLiteral("bouncer secret")});
    QCOMPARE(rig.socket.sent(),
             lines({"PASS :bouncer secret", "CAP LS 302", "NICK me", "USER me 0 * :tekuri"}));
    rig.connection.start_connect("127.0.0.1", "6667", false, {QStringLiteral("s3cret")});
    rig.socket.clear_sent();
    rig.socket.accept();
    rig.connection.tick();
    QCOMPARE(rig.socket.sent().first(), "PASS s3cret\r\n");
}

void TestConnectionCaps::capabilities_are_negotiated_before_the_welcome()
{
    ConnectionRig rig;
    open(rig, {});
    rig.socket.clear_sent();
    rig.feed(":srv CAP * LS * :multi-prefix sasl=PLAIN\r\n"
             ":srv CAP * LS :server-time echo-message\r\n");
    // One request answers both lines: the star after LS on the first says that more follows. sasl
    // is on offer but not asked for, as this login is empty, and the names come in the client's
    // order, not the server's.
    QCOMPARE(rig.socket.sent(), lines({"CAP REQ :echo-message multi-prefix server-time"}));
    rig.feed(":srv CAP me ACK :echo-message multi-prefix server-time\r\n");
    QCOMPARE(rig.socket.sent().last(), "CAP END\r\n");
    QCOMPARE(rig.connection.caps(), (QSet<QString>{"echo-message", "multi-prefix", "server-time"}));

    welcome_and_join(rig);
    QCOMPARE(rig.socket.sent().last(), "JOIN #tekuri_free\r\n");
    QCOMPARE(rig.connection.stat(), Stage::InChannel);
    QVERIFY(rig.window.messages.isEmpty());
}

// A busy machine reports the send of CAP LS complete only after the server's offer came in.
void TestConnectionCaps::offer_arriving_while_the_ask_goes_out_is_answered()
{
    ConnectionRig rig;
    // The hook runs while the connection waits for a send to finish. It feeds the offer first and
    // completes the send after it, so CAP REQ has to land between CAP LS and NICK.
    rig.pump.on_wait([&rig] {
        rig.feed(":srv CAP * LS :multi-prefix\r\n");
        rig.socket.complete_send();
    });
    open(rig, {});
    QCOMPARE(rig.socket.sent(),
             lines({"CAP LS 302", "CAP REQ :multi-prefix", "NICK me", "USER me 0 * :tekuri"}));
    rig.feed(":srv CAP me ACK :multi-prefix\r\n");
    QCOMPARE(rig.socket.sent().last(), "CAP END\r\n");
    welcome_and_join(rig);
    QCOMPARE(rig.connection.stat(), Stage::InChannel);
}

void TestConnectionCaps::servers_without_cap_register_as_before_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("silence_ms");
    // The lines expected after USER and before the welcome. A server that rejects CAP leaves no
    // negotiation to end, so nothing goes out; a silence of PATIENCE_MS is ended with CAP END.
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("CAP unknown") << QByteArray(":srv 421 * CAP :Unknown command\r\n") << qint64(0)
                                 << QStringList{};
    QTest::newRow("CAP unknown, as one not registered")
        << QByteArray(":srv 451 * CAP :You have not registered\r\n") << qint64(0) << QStringList{};
    QTest::newRow("no answer, the welcome at once") << QByteArray() << qint64(0) << QStringList{};
    // The tick gives up on the offer after a few seconds; the server then goes on.
    QTest::newRow("no answer for a while")
        << QByteArray() << CapNegotiation::PATIENCE_MS << lines({"CAP END"});
}

void TestConnectionCaps::servers_without_cap_register_as_before()
{
    QFETCH(QByteArray, answer);
    QFETCH(qint64, silence_ms);
    QFETCH(QStringList, sent);
    ConnectionRig rig;
    open(rig, {});
    rig.socket.clear_sent();
    rig.socket.feed(answer);
    rig.clock.advance(silence_ms);
    rig.connection.tick();
    QCOMPARE(rig.socket.sent(), sent);

    welcome_and_join(rig);
    QCOMPARE(rig.socket.sent(), sent + lines({"JOIN #tekuri_free"}));
    QCOMPARE(rig.connection.stat(), Stage::InChannel);
    QVERIFY(rig.connection.caps().isEmpty());
    QVERIFY(rig.window.messages.isEmpty());
}

// "me NUL me NUL pw" and "bob NUL bob NUL pw" in base64.
void TestConnectionCaps::login_sends_the_account_and_password()
{
    // With an empty account the nickname "me" stands in for it. The payload is account, NUL,
    // account, NUL, password: 3 + 3 + 2 = 8 bytes make 12 base64 characters for "me", and 4 + 4 +
    // 2 = 10 bytes make 16 for "bob".
    for (const auto& [account, payload] :
         {std::pair{"", "bWUAbWUAcHc="}, std::pair{"bob", "Ym9iAGJvYgBwdw=="}}) {
        ConnectionRig rig;
        open(rig, {QString(), QString::fromUtf8(account), QStringLiteral("pw")});
        rig.socket.clear_sent();
        rig.feed(":srv CAP * LS :sasl server-time\r\n");
        // Both lines come in one feed: the ACK is answered with AUTHENTICATE PLAIN, and the plus
        // sign then calls for the payload.
        rig.feed(":srv CAP me ACK :sasl server-time\r\nAUTHENTICATE +\r\n");
        rig.feed(":srv 900 me me!u@h me :You are now logged in\r\n"
                 ":srv 903 me :SASL authentication successful\r\n");
        QCOMPARE(rig.socket.sent(),
                 lines({"CAP REQ :server-time sasl", "AUTHENTICATE PLAIN"}) +
                     QStringList{"AUTHENTICATE " + QString::fromLatin1(payload) + "\r\n"} +
                     lines({"CAP END"}));
        welcome_and_join(rig);
        QCOMPARE(rig.connection.stat(), Stage::InChannel);
    }
}

void TestConnectionCaps::login_refused_stops_with_nothing_more_sent_data()
{
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<qint64>("silence_ms");
    QTest::addColumn<QString>("told");
    const QByteArray offered = ":srv CAP * LS :sasl\r\n:srv CAP * ACK :sasl\r\nAUTHENTICATE +\r\n";
    QTest::newRow("wrong password")
        << offered + ":srv 904 me :SASL authentication failed\r\n:srv 001 me :Welcome\r\n"
        << qint64(0) << LOGIN_FAILED + "me SASL authentication failed";
    QTest::newRow("nickname held by another account")
        << offered + ":srv 902 me :You must use a nick assigned to you\r\n"
        << qint64(0) << LOGIN_FAILED + "me You must use a nick assigned to you";
    QTest::newRow("no sasl on offer")
        << QByteArray(":srv CAP * LS :server-time\r\n") << qint64(0) << NO_SASL;
    QTest::newRow("CAP unknown") << QByteArray(":srv 421 * CAP :Unknown command\r\n") << qint64(0)
                                 << NO_SASL + "\n\n* CAP Unknown command";
    // The server lets the user in without having answered CAP LS. With an account password set
    // this counts as a failure, where an empty login would go on to the channel.
    QTest::newRow("the welcome without negotiation")
        << QByteArray(":srv 001 me :Welcome\r\n:srv 376 me :End\r\n") << qint64(0) << NO_SASL;
    QTest::newRow("no answer") << QByteArray() << CapNegotiation::PATIENCE_MS << NO_SASL;
}

// Told once in a box, back in the connection window; no CAP END, no JOIN, whatever follows.
void TestConnectionCaps::login_refused_stops_with_nothing_more_sent()
{
    QFETCH(QByteArray, answers);
    QFETCH(qint64, silence_ms);
    QFETCH(QString, told);
    ConnectionRig rig;
    // Shown beforehand, so that the check at the end proves the loss hides it.
    rig.main.visible = true;
    open(rig, {QString(), QString(), QStringLiteral("pw")});
    rig.socket.feed(answers);
    rig.clock.advance(silence_ms);
    rig.connection.tick();
    // Taken before the welcome and the further ticks, none of which may add a line to it.
    const QStringList sent = rig.socket.sent();

    welcome_and_join(rig);
    rig.connection.tick();
    QCOMPARE(rig.window.messages, QStringList{told});
    QVERIFY(!sent.contains("CAP END\r\n"));
    QCOMPARE(rig.socket.sent(), sent);
    QVERIFY(!rig.socket.is_open());
    QVERIFY(rig.window.visible);
    QVERIFY(rig.window.enabled);
    QVERIFY(!rig.main.visible);
}

void TestConnectionCaps::a_new_connection_starts_without_capabilities()
{
    ConnectionRig rig;
    open(rig, {});
    rig.feed(":srv CAP * LS :server-time\r\n:srv CAP * ACK :server-time\r\n");
    QCOMPARE(rig.connection.caps(), QSet<QString>{"server-time"});
    // Starting anew empties the set at once, before the new socket is accepted.
    rig.connection.start_connect("irc.test", "6667");
    QVERIFY(rig.connection.caps().isEmpty());
}

void TestConnectionCaps::clear_password_needs_the_users_word_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("asked");
    QTest::newRow("127.0.0.1") << "127.0.0.1" << false << false;
    QTest::newRow("another loopback address") << "127.4.5.6" << false << false;
    QTest::newRow("::1") << "::1" << false << false;
    QTest::newRow("localhost") << "localhost" << false << false;
    QTest::newRow("TLS") << "irc.test" << true << false;
    QTest::newRow("another machine") << "irc.test" << false << true;
    // Only a whole, valid loopback address or the name localhost may skip the question. This one
    // merely begins like an address, and 256 below does not fit an octet, so both count as another
    // machine.
    QTest::newRow("a name starting like loopback") << "127.0.0.1.example" << false << true;
    QTest::newRow("an address out of range") << "127.0.0.256" << false << true;
}

// Unencrypted to another machine, the account password waits for the user's word, asked once
// per server; a refusal sends nothing more.
void TestConnectionCaps::clear_password_needs_the_users_word()
{
    QFETCH(QString, host);
    QFETCH(bool, tls);
    QFETCH(bool, asked);
    for (const bool answer : {false, true}) {
        ConnectionRig rig;
        RecordingQuestion question;
        question.password_answer = answer;
        rig.connection.set_certificate_question(&question);
        // After a yes, a second connection to the same server must not ask again, so the count
        // below stays at 1. After a no, one round is enough.
        const int rounds = answer ? 2 : 1;
        for (int round = 0; round < rounds; ++round) {
            open(rig, {QString(), QString(), QStringLiteral("pw")}, host, tls);
            rig.socket.clear_sent();
            rig.feed(":srv CAP * LS :sasl\r\n:srv CAP * ACK :sasl\r\nAUTHENTICATE +\r\n");
        }
        QCOMPARE(question.password_questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(question.password_questions.first(),
                     host + ":6667 への接続は暗号化されていません。\n"
                            "アカウントのパスワードがそのままネットワークを流れます。\n\n"
                            "それでもパスワードを送って接続しますか？");
        const bool sent = !asked || answer;
        // Counted for the last round: CAP REQ, AUTHENTICATE PLAIN and the payload make 3. A
        // refusal leaves 2, because the question comes before the payload goes out, and the socket
        // is then closed.
        QCOMPARE(rig.socket.sent().size(), sent ? 3 : 2);
        QCOMPARE(rig.socket.is_open(), sent);
        if (!sent)
            QCOMPARE(rig.window.log.last(), "接続を取りやめました。");
        QVERIFY(rig.window.messages.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestConnectionCaps)
#include "test_connection_caps.moc"
