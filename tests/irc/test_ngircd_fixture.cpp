/*
 * Starts real ngircd servers, alone and linked, and checks them with raw clients: how registration
 * ends under different options, and whether a channel message arrives on the same server, on a
 * neighbour and across a restarted middle server. Tests wait for a server line before a step that
 * depends on it, because joins and links take effect at their own pace. A message sent before the
 * receiver is in the channel would not reach it.
 */
#include "ngircd_server.h"
#include "raw_irc_client.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the options travel as a column of the test data; it has to stand outside any namespace.
Q_DECLARE_METATYPE(NgircdOptions)

namespace {

const QString CHANNEL = QStringLiteral("#tekuri_test");
// Built from CHANNEL at startup, so it has to stay below it.
const QString JOIN = QStringLiteral("JOIN ") + CHANNEL;

bool is_privmsg(const IrcLine& line)
{
    return line.command == u"PRIVMSG";
}

bool is_end_of_names(const IrcLine& line)
{
    // 366 ends the names list a server sends after a JOIN, so it shows that the join is done.
    return line.command == u"366";
}

// Once alice sees bob in the channel, her server forwards the channel to his.
bool sees_in_channel(RawIrcClient& alice, const QString& nick)
{
    // Matches the nick as a whole word with an optional @ or + before it: "bob" is found in "alice
    // @bob" but not in "bobby". The nick goes in unescaped, so it must hold no pattern characters.
    const QRegularExpression listed(u"(^| )[@+]?"_s + nick + u"( |$)"_s);
    return !alice
                .wait_for([&](const IrcLine& l) {
                    // A JOIN line shows that nick came after alice; if nick was there first, alice
                    // finds it in her names list.
                    return (l.command == u"JOIN" && l.nick == nick) ||
                           (l.command == u"353" && listed.match(l.trailing).hasMatch());
                })
                .isEmpty();
}

IrcLine relayed(RawIrcClient& from, RawIrcClient& to, const QString& text)
{
    from.send_line(QStringLiteral("PRIVMSG %1 :%2").arg(CHANNEL, text));
    return cut_line(to.wait_for(is_privmsg));
}

} // namespace

class TestNgircdFixture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void registers_with_options_data();
    void registers_with_options();
    void clients_in_one_channel_exchange_privmsg();
    void linked_servers_pass_channel_message();
    void line_of_servers_relinks_after_middle_restart();
};

// Qt Test calls this before each test and each data row, so the skip covers them all.
void TestNgircdFixture::init()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
}

void TestNgircdFixture::registers_with_options_data()
{
    QTest::addColumn<NgircdOptions>("options");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("end_command");
    QTest::addColumn<bool>("ping_before_welcome");

    NgircdOptions no_motd;
    no_motd.motd = false;
    NgircdOptions auth_ping;
    auth_ping.require_auth_ping = true;
    NgircdOptions short_nicks;
    short_nicks.max_nick_length = 9;

    QTest::newRow("message of the day ends in 376") << NgircdOptions{} << "alice"
                                                    << "376" << false;
    QTest::newRow("no message of the day gives 422") << no_motd << "alice"
                                                     << "422" << false;
    QTest::newRow("auth PING before 001 is answered") << auth_ping << "alice"
                                                      << "376" << true;
    // The nick has 10 characters, one more than the limit of 9 set above.
    QTest::newRow("nick over the length limit is refused") << short_nicks << "alice_long"
                                                           << "432" << false;
}

void TestNgircdFixture::registers_with_options()
{
    QFETCH(NgircdOptions, options);
    QFETCH(QString, nick);
    QFETCH(QString, end_command);
    QFETCH(bool, ping_before_welcome);

    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient client;
    QVERIFY(client.connect(server.port()));

    // Registration counts as done after 376 or 422; the refused nick of the 432 row must give
    // false.
    QCOMPARE(client.register_nick(nick), end_command == u"376" || end_command == u"422");
    const QStringList& lines = client.lines();
    const auto first_with = [&](QStringView command) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (cut_line(lines.at(i)).command == command)
                return i;
        }
        return qsizetype(-1);
    };
    QVERIFY2(first_with(end_command) >= 0, qPrintable(lines.join(u'\n')));
    const qsizetype ping = first_with(u"PING");
    // A missing line gives -1, so ping >= 0 is checked first; otherwise no PING at all would count
    // as one before 001.
    QCOMPARE(ping >= 0 && ping < first_with(u"001"), ping_before_welcome);
}

void TestNgircdFixture::clients_in_one_channel_exchange_privmsg()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient alice;
    RawIrcClient bob;
    QVERIFY(alice.connect(server.port()));
    QVERIFY(alice.register_nick(QStringLiteral("alice")));
    QVERIFY(bob.connect(server.port()));
    QVERIFY(bob.register_nick(QStringLiteral("bob")));
    // ngircd holds back each client's first command for a second, so both join at once.
    alice.send_line(JOIN);
    bob.send_line(JOIN);
    // Alice may speak only once bob is in the channel, or her message would pass him by.
    QVERIFY(!alice.wait_for(is_end_of_names).isEmpty());
    QVERIFY(!bob.wait_for(is_end_of_names).isEmpty());

    const QString text = QString::fromUtf8("00a1b2|テクリ");
    alice.send_line(QStringLiteral("PRIVMSG %1 :%2").arg(CHANNEL, text));
    const IrcLine line = cut_line(bob.wait_for(is_privmsg));
    QCOMPARE(line.nick, QStringLiteral("alice"));
    QCOMPARE(line.middle, CHANNEL + u' ');
    QCOMPARE(line.trailing, text);
}

void TestNgircdFixture::linked_servers_pass_channel_message()
{
    NgircdNetwork network;
    QVERIFY2(network.start(), qPrintable(network.failure()));

    RawIrcClient alice;
    RawIrcClient bob;
    QVERIFY(alice.connect(network.server(0).port()));
    QVERIFY(alice.register_nick(QStringLiteral("alice")));
    QVERIFY(bob.connect(network.server(1).port()));
    QVERIFY(bob.register_nick(QStringLiteral("bob")));
    alice.send_line(JOIN);
    bob.send_line(JOIN);
    // Linked servers learn of a join at different times. Alice's server must hear of bob before it
    // forwards her message, and bob's own 366 does not tell that.
    QVERIFY(sees_in_channel(alice, QStringLiteral("bob")));
    QVERIFY(!bob.wait_for(is_end_of_names).isEmpty());

    const IrcLine line = relayed(alice, bob, QStringLiteral("!DRAW"));
    QCOMPARE(line.nick, QStringLiteral("alice"));
    QCOMPARE(line.trailing, QStringLiteral("!DRAW"));
}

void TestNgircdFixture::line_of_servers_relinks_after_middle_restart()
{
    NgircdNetwork network(3);
    QVERIFY2(network.start(), qPrintable(network.failure()));
    QCOMPARE(network.size(), 3);

    // The two ends only meet through the middle server.
    RawIrcClient alice;
    RawIrcClient carol;
    QVERIFY(alice.connect(network.server(0).port()));
    QVERIFY(alice.register_nick(QStringLiteral("alice")));
    QVERIFY(carol.connect(network.server(2).port()));
    QVERIFY(carol.register_nick(QStringLiteral("carol")));
    alice.send_line(JOIN);
    carol.send_line(JOIN);
    QVERIFY(sees_in_channel(alice, QStringLiteral("carol")));
    QVERIFY(!carol.wait_for(is_end_of_names).isEmpty());
    QCOMPARE(relayed(alice, carol, QStringLiteral("before")).trailing, QStringLiteral("before"));

    NgircdServer& middle = network.server(1);
    QVERIFY2(middle.stop(), qPrintable(middle.failure()));
    // With the middle gone each end is a network of one server. Waiting for that keeps the old
    // links from being taken for new ones after the restart.
    QVERIFY(network.server(0).wait_for_servers(1, RawIrcClient::TIMEOUT_MS));
    QVERIFY(network.server(2).wait_for_servers(1, RawIrcClient::TIMEOUT_MS));

    const quint16 port = middle.port();
    QVERIFY2(middle.start(), qPrintable(middle.failure()));
    QCOMPARE(middle.port(), port);
    QVERIFY2(network.wait_linked(), qPrintable(network.failure()));
    // The split removed carol from alice's view, so she has to show up again before the second
    // message is sent.
    QVERIFY(sees_in_channel(alice, QStringLiteral("carol")));
    QCOMPARE(relayed(alice, carol, QStringLiteral("after")).trailing, QStringLiteral("after"));
}

QTEST_GUILESS_MAIN(TestNgircdFixture)
#include "test_ngircd_fixture.moc"
