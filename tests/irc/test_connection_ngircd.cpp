#include "connection.h"
#include "event_pump.h"
#include "ini_file.h"
#include "manual_clock.h"
#include "ngircd_server.h"
#include "raw_irc_client.h"
#include "recording_links.h"
#include "tcp_line_socket.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(NgircdOptions)

namespace {

constexpr int TIMEOUT_MS = 5000;
constexpr int CROWD = 40;

using Received = QList<std::pair<QString, QString>>;

// The client with its real socket and event loop; the clock moves only when told, so the
// pace of the queue is checked without measuring time.
struct LiveClient
{
    LiveClient()
    {
        window.nick_text = QStringLiteral("painter");
        window.word = QStringLiteral("live");
        window.interval = 1;
        connection.set_main_window(&main);
    }

    // Ticks until the channel is joined and the main window shown, or registration failed.
    bool join(quint16 port)
    {
        connection.start_connect(QStringLiteral("127.0.0.1"), QString::number(port));
        QTest::qWaitFor(
            [this] {
                connection.Timer1_Timer();
                return connection.stat() == Stage::InChannel || !window.messages.isEmpty();
            },
            TIMEOUT_MS);
        return connection.stat() == Stage::InChannel && window.messages.isEmpty();
    }

    QStringList journal;
    TcpLineSocket socket;
    ManualClock clock;
    QtEventPump pump;
    RecordingWindow window{journal};
    RecordingMain main{journal};
    QTemporaryDir folder;
    IniFile settings{folder.path()};
    SharedMap<int> member_list;
    Connection connection{socket, clock, pump, window, settings, member_list};
};

QString piece(int n)
{
    return QStringLiteral("0a1b2c3d|%1 あ:x").arg(n);
}

bool is_piece_from_painter(const IrcLine& line)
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
    void roster_counts_every_member();
};

void TestConnectionNgircd::init()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
}

void TestConnectionNgircd::joins_and_exchanges_lines_data()
{
    QTest::addColumn<NgircdOptions>("options");
    QTest::newRow("with a message of the day") << NgircdOptions{};
    QTest::newRow("without one (422)") << NgircdOptions{.motd = false};
    QTest::newRow("PING before registration") << NgircdOptions{.require_auth_ping = true};
}

void TestConnectionNgircd::joins_and_exchanges_lines()
{
    QFETCH(NgircdOptions, options);
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient watcher;
    QVERIFY(watcher.connect(server.port()));
    QVERIFY(watcher.register_nick(QStringLiteral("watcher")));
    QVERIFY(watcher.join(QStringLiteral("#tekuri_live")));

    LiveClient client;
    QVERIFY2(client.join(server.port()), qPrintable(client.window.messages.join('\n')));
    QVERIFY(!watcher.wait_for([](const IrcLine& l) { return l.command == u"JOIN"; }).isEmpty());

    for (int n = 1; n <= 3; ++n)
        client.connection.DataSend("PRIVMSG #tekuri_live :" + piece(n) + "\r\n", false);
    for (int n = 1; n <= 3; ++n) {
        if (n > 1) {
            client.connection.Timer1_Timer();
            QCOMPARE(client.connection.lstQueue().size(), 4 - n);
            client.clock.advance(1000);
        }
        client.connection.Timer1_Timer();
        QCOMPARE(cut_line(watcher.wait_for(is_piece_from_painter)).trailing, piece(n));
    }
    QCOMPARE(client.main.statuses.last(), QStringLiteral("データ送信完了"));

    watcher.send_line("PRIVMSG #tekuri_live :" + piece(9));
    QTRY_COMPARE_WITH_TIMEOUT(client.main.received, (Received{{"watcher", piece(9)}}),
                              TIMEOUT_MS);
}

void TestConnectionNgircd::roster_counts_every_member()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    std::vector<std::unique_ptr<RawIrcClient>> crowd;
    QSet<QString> expected{QStringLiteral("painter")};
    for (int i = 0; i < CROWD; ++i) {
        const QString nick = QStringLiteral("participant_%1").arg(i, 2, 10, QChar(u'0'));
        auto& member = crowd.emplace_back(std::make_unique<RawIrcClient>());
        QVERIFY(member->connect(server.port()));
        QVERIFY(member->register_nick(nick));
        QVERIFY(member->join(QStringLiteral("#tekuri_live")));
        expected.insert(nick);
    }

    LiveClient client;
    QVERIFY2(client.join(server.port()), qPrintable(client.window.messages.join('\n')));
    QTRY_COMPARE_WITH_TIMEOUT(client.member_list.count(), CROWD + 1, TIMEOUT_MS);
    QVERIFY2(client.main.roster_rebuilds > 1, "the names should fill more than one line");
    QSet<QString> names;
    for (int i = 0; i < client.member_list.count(); ++i)
        names.insert(client.member_list.value(i));
    QCOMPARE(names, expected);
}

QTEST_GUILESS_MAIN(TestConnectionNgircd)
#include "test_connection_ngircd.moc"
