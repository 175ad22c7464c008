/*
 * Runs the client against a real ngircd with so many members in one channel that the names answer
 * takes several lines, and checks that the roster ends up complete. The crowd joins first and the
 * client last, so the names sent at its own join already cover everyone.
 */
#include "live_client.h"
#include "ngircd_server.h"
#include "raw_irc_client.h"

#include <QSet>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr int CROWD = 40;

} // namespace

class TestRosterNgircd : public QObject
{
    Q_OBJECT

private slots:
    void counts_every_member_of_a_crowd();
};

void TestRosterNgircd::counts_every_member_of_a_crowd()
{
    if (!NgircdServer::available())
        QSKIP("ngircd is not installed");
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));

    // The server delays each client's commands, so the crowd registers side by side.
    std::vector<std::unique_ptr<RawIrcClient>> crowd;
    QSet<QString> expected{QStringLiteral("painter")};
    for (int i = 0; i < CROWD; ++i) {
        // Two digits with zero fill give participant_00 to participant_39, 14 characters each.
        // With blanks between them that is 599 characters, more than a 512-byte IRC line can hold.
        const QString nick = QStringLiteral("participant_%1").arg(i, 2, 10, QChar(u'0'));
        auto& member = crowd.emplace_back(std::make_unique<RawIrcClient>());
        QVERIFY(member->connect(server.port()));
        member->send_line("NICK " + nick);
        member->send_line("USER " + nick + " 0 * :" + nick);
        member->send_line(QStringLiteral("JOIN #tekuri_live"));
        expected.insert(nick);
    }
    // 366 ends the names answer to a member's own join, so after this loop the whole crowd is in
    // the channel.
    for (auto& member : crowd)
        QVERIFY(!member->wait_for([](const IrcLine& l) { return l.command == u"366"; }).isEmpty());

    LiveClient client;
    QVERIFY2(client.join(server.port()), qPrintable(client.window.messages.join('\n')));
    QTRY_COMPARE_WITH_TIMEOUT(client.member_list.count(), CROWD + 1, LiveClient::TIMEOUT_MS);
    QVERIFY2(client.main.count_updates > 1, "the names should take more than one line");
    QSet<QString> names;
    for (int i = 0; i < client.member_list.count(); ++i)
        names.insert(client.member_list.value(i));
    QCOMPARE(names, expected);
}

QTEST_GUILESS_MAIN(TestRosterNgircd)
#include "test_roster_ngircd.moc"
