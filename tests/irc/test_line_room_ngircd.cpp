/*
 * Runs the client against a real ngircd server, with a raw client watching the channel, to check
 * the room computed from the JOIN echo. It reads the room before and after joining, then sends one
 * payload that just fits and one that is a byte too long.
 */
#include "line_room.h"
#include "live_client.h"
#include "ngircd_server.h"
#include "raw_irc_client.h"

#include <QTest>

namespace {

bool is_painters_privmsg(const IrcLine& line)
{
    return line.command == u"PRIVMSG" && line.nick == u"painter";
}

} // namespace

// The room learned from the server's echo is exactly what the server relays whole.
class TestLineRoomNgircd : public QObject
{
    Q_OBJECT

private slots:
    void room_is_what_the_server_relays();
};

void TestLineRoomNgircd::room_is_what_the_server_relays()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient watcher;
    QVERIFY(watcher.connect(server.port()));
    QVERIFY(watcher.register_nick(QStringLiteral("watcher")));
    QVERIFY(watcher.join(QStringLiteral("#tekuri_live")));
    LiveClient client;
    const int assumed = client.connection.line_room();
    QVERIFY2(client.join(server.port()), qPrintable(client.window.messages.join('\n')));
    // The echo arrives in its own time, so poll until the room changes.
    QTRY_VERIFY_WITH_TIMEOUT(client.connection.line_room() != assumed, LiveClient::TIMEOUT_MS);
    const int room = client.connection.line_room();
    QVERIFY(room > assumed);

    // The server puts our prefix in front and cuts the relayed line at its limit, so room and room
    // + 1 letters both reach the watcher as room letters.
    for (const int length : {room, room + 1}) {
        client.connection.DataSend("PRIVMSG #tekuri_live :" + QString(length, u'A') + "\r\n", true);
        const QString line = watcher.wait_for(is_painters_privmsg);
        QCOMPARE(cut_line(line).trailing.size(), room);
    }
}

QTEST_GUILESS_MAIN(TestLineRoomNgircd)
#include "test_line_room_ngircd.moc"
