/*
 * Checks how many payload bytes fit into a PRIVMSG once the server has put the sender's prefix in
 * front, within IRC's 512-byte line. The arithmetic is tested alone first, then through a
 * connection, which works with an assumed prefix until the echo of its own JOIN shows the real
 * one, and returns to the assumption on a new connection.
 */
#include "connection_rig.h"
#include "line_room.h"

#include <QTest>

class TestLineRoom : public QObject
{
    Q_OBJECT

private slots:
    void payload_room_data();
    void payload_room();
    void learned_from_the_join_echo_data();
    void learned_from_the_join_echo();
    void a_new_connection_assumes_again();
};

void TestLineRoom::payload_room_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("room");
    // ":" prefix " PRIVMSG " channel " :" and CR LF around the payload.
    QTest::newRow("short names") << "me!~me@host"
                                 << "#tekuri_abc" << 512 - 36;
    QTest::newRow("double-byte channel word counts its bytes") << "me!~me@host"
                                                               << "#tekuri_絵" << 512 - 35;
    // 151 less 14 and 11 makes the assumed prefix 126 bytes, 96 more than the nick.
    QTest::newRow("the assumed prefix of a 30-character nick")
        << relayed_line::assumed_prefix(QString(30, u'n')) << "#tekuri_abc" << 512 - 151;
}

void TestLineRoom::payload_room()
{
    QFETCH(QString, prefix);
    QFETCH(QString, channel);
    QFETCH(int, room);
    QCOMPARE(relayed_line::payload_room(prefix, channel), room);
}

void TestLineRoom::learned_from_the_join_echo_data()
{
    QTest::addColumn<QByteArray>("echo");
    QTest::addColumn<QString>("prefix");
    const QString assumed = relayed_line::assumed_prefix(QStringLiteral("me"));
    QTest::newRow("our JOIN, channel as trailing")
        << QByteArray(":me!~me@127.0.0.1 JOIN :#tekuri_free\r\n") << "me!~me@127.0.0.1";
    QTest::newRow("our JOIN, nick in other letter case")
        << QByteArray(":ME!me@a.long.host.example JOIN #tekuri_free\r\n")
        << "ME!me@a.long.host.example";
    // This nick starts with ours, so comparing only the beginning would learn a stranger's prefix.
    QTest::newRow("someone else's JOIN")
        << QByteArray(":mel!~m@h JOIN :#tekuri_free\r\n") << assumed;
    QTest::newRow("no echo yet") << QByteArray() << assumed;
}

void TestLineRoom::learned_from_the_join_echo()
{
    QFETCH(QByteArray, echo);
    QFETCH(QString, prefix);
    ConnectionRig rig;
    rig.register_up_to_motd();
    rig.feed(":srv 376 me :End\r\n");
    rig.connection.tick();
    rig.socket.feed(echo);
    QCOMPARE(rig.connection.line_room(),
             relayed_line::payload_room(prefix, QStringLiteral("#tekuri_free")));
}

void TestLineRoom::a_new_connection_assumes_again()
{
    ConnectionRig rig;
    rig.join();
    rig.feed(":me!~me@h JOIN :#tekuri_free\r\n");
    const int learned = rig.connection.line_room();
    rig.connection.disconnect_server();
    // Set before start_connect, so the new room must also reflect a channel name 7 bytes longer.
    rig.window.word = QStringLiteral("longer_word");
    rig.connection.start_connect(QStringLiteral("irc.test"), QStringLiteral("6667"));
    const int assumed = rig.connection.line_room();
    QCOMPARE(assumed, relayed_line::payload_room(relayed_line::assumed_prefix("me"),
                                                 QStringLiteral("#tekuri_longer_word")));
    // Shows that the learned prefix had made a difference, so the comparison above cannot pass on
    // an unchanged value.
    QVERIFY(assumed < learned);
}

QTEST_GUILESS_MAIN(TestLineRoom)
#include "test_line_room.moc"
