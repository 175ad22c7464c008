/*
 * Runs the client against a real ngircd on this machine, with a raw IRC client watching the
 * channel. Both register, the client's queued lines are sent tick by tick and read back by the
 * watcher, and then one line goes the other way. The client's clock is moved by hand, while the
 * answers of the server are waited for in real time.
 */
#include "live_client.h"
#include "ngircd_server.h"
#include "raw_irc_client.h"

#include <QTest>

Q_DECLARE_METATYPE(NgircdOptions)

namespace {

using Received = QList<std::pair<QString, QString>>;

NgircdOptions options_with(bool motd, bool require_auth_ping)
{
    NgircdOptions options;
    options.motd = motd;
    options.require_auth_ping = require_auth_ping;
    return options;
}

QString piece(int n)
{
    // The space, the colon and the character outside ASCII show that a trailing parameter crosses
    // the server unchanged; piece(1) is "0a1b2c3d|1 あ:x".
    return QStringLiteral("0a1b2c3d|%1 あ:x").arg(n);
}

constexpr int LINES = 2;

bool ends_registration(const IrcLine& line)
{
    // A server without a message of the day sends 422 in place of 376, so either one ends the
    // wait.
    return line.command == u"376" || line.command == u"422";
}

bool is_painters_privmsg(const IrcLine& line)
{
    return line.command == u"PRIVMSG" && line.nick == u"painter";
}

} // namespace

class TestConnectionNgircd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void joins_and_exchanges_lines_data();
    void joins_and_exchanges_lines();
};

void TestConnectionNgircd::init()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
}

void TestConnectionNgircd::joins_and_exchanges_lines_data()
{
    QTest::addColumn<NgircdOptions>("options");
    QTest::newRow("with a message of the day") << options_with(true, false);
    QTest::newRow("without one (422)") << options_with(false, false);
    QTest::newRow("PING before registration") << options_with(true, true);
}

void TestConnectionNgircd::joins_and_exchanges_lines()
{
    QFETCH(NgircdOptions, options);
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.failure()));
    // The server delays each client's commands, so the two register side by side.
    RawIrcClient watcher;
    QVERIFY(watcher.connect(server.port()));
    watcher.send_line(QStringLiteral("NICK watcher"));
    watcher.send_line(QStringLiteral("USER watcher 0 * :watcher"));
    LiveClient client;
    QVERIFY2(client.join(server.port()), qPrintable(client.window.messages.join('\n')));
    QVERIFY(!watcher.wait_for(ends_registration).isEmpty());
    QVERIFY(watcher.join(QStringLiteral("#tekuri_live")));

    for (int n = 1; n <= LINES; ++n)
        client.connection.DataSend("PRIVMSG #tekuri_live :" + piece(n) + "\r\n", false);
    for (int n = 1; n <= LINES; ++n) {
        if (n > 1) {
            client.connection.tick();
            // This tick comes too early for the next line: with n = 2, 2 + 1 - 2 = 1 line is still
            // queued. It goes out at the tick after the clock has moved on by a second.
            QCOMPARE(client.connection.lstQueue().size(), LINES + 1 - n);
            client.clock.advance(1000);
        }
        client.connection.tick();
        const QString line = watcher.wait_for(is_painters_privmsg);
        QCOMPARE(cut_line(line).trailing, piece(n));
    }
    QCOMPARE(client.main.statuses.last(), QStringLiteral("データ送信完了"));

    watcher.send_line("PRIVMSG #tekuri_live :" + piece(9));
    QTRY_COMPARE_WITH_TIMEOUT(client.main.received, (Received{{"watcher", piece(9)}}),
                              LiveClient::TIMEOUT_MS);
}

QTEST_GUILESS_MAIN(TestConnectionNgircd)
#include "test_connection_ngircd.moc"
