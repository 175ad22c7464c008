#include "inspircd_server.h"
#include "raw_irc_client.h"

#include <QTest>

// The InspIRCd fixture the scenarios run on: it starts as configured and registers clients.
class TestE2eServers : public QObject
{
    Q_OBJECT

private slots:
    void inspircd_registers_data();
    void inspircd_registers();
};

void TestE2eServers::inspircd_registers_data()
{
    QTest::addColumn<bool>("wait_pong");
    QTest::newRow("plain") << false;
    QTest::newRow("conn_waitpong") << true;
}

void TestE2eServers::inspircd_registers()
{
    QFETCH(bool, wait_pong);
    if (!InspircdServer::available())
        QSKIP("inspircd is not installed");
    InspircdServer server({.wait_pong = wait_pong});
    QVERIFY2(server.start(), qPrintable(server.failure()));

    RawIrcClient client;
    QVERIFY(client.connect(server.port()));
    QVERIFY(client.register_nick(QStringLiteral("probe")));
    QVERIFY(client.join(QStringLiteral("#tekuri_probe")));

    const QStringList& lines = client.lines();
    const auto index_of = [&](const QString& command) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (cut_line(lines.at(i)).command == command)
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype ping = index_of(QStringLiteral("PING"));
    const qsizetype welcome = index_of(QStringLiteral("001"));
    QVERIFY(welcome >= 0);
    // With the module the welcome comes only after the answered PING; without it there is
    // no PING before the welcome.
    QCOMPARE(ping >= 0 && ping < welcome, wait_pong);
}

QTEST_GUILESS_MAIN(TestE2eServers)
#include "test_e2e_servers.moc"
