#include "inspircd_server.h"
#include "irc2_server.h"
#include "live_connection.h"
#include "ngircd_server.h"
#include "raw_irc_client.h"

#include <QTest>

#include <memory>

namespace {

const QString CHANNEL = QStringLiteral("#tekuri_caps");

enum class Kind
{
    Irc2,
    Ngircd,
    Inspircd,
};

// A real server of one kind on a plain port: ircd-irc2 knows no CAP, ngircd offers CAP
// without what the client uses, InspIRCd with its IRCv3 modules offers server-time and
// echo-message.
class AnyServer
{
public:
    explicit AnyServer(Kind kind)
    {
        if (kind == Kind::Irc2)
            m_irc2 = std::make_unique<Irc2Server>();
        else if (kind == Kind::Ngircd)
            m_ngircd = std::make_unique<NgircdServer>();
        else
            m_inspircd = std::make_unique<InspircdServer>(InspircdOptions{.ircv3 = true});
    }
    static bool available(Kind kind)
    {
        switch (kind) {
        case Kind::Irc2:
            return Irc2Server::available();
        case Kind::Ngircd:
            return NgircdServer::available();
        case Kind::Inspircd:
            return InspircdServer::available();
        }
        return false;
    }
    bool start()
    {
        return m_irc2 ? m_irc2->start() : m_ngircd ? m_ngircd->start() : m_inspircd->start();
    }
    quint16 port() const
    {
        return m_irc2 ? m_irc2->port() : m_ngircd ? m_ngircd->port() : m_inspircd->port();
    }
    QString failure() const
    {
        return m_irc2 ? m_irc2->failure() : m_ngircd ? m_ngircd->failure() : m_inspircd->failure();
    }

private:
    std::unique_ptr<Irc2Server> m_irc2;
    std::unique_ptr<NgircdServer> m_ngircd;
    std::unique_ptr<InspircdServer> m_inspircd;
};

} // namespace

Q_DECLARE_METATYPE(Kind)

// Registration negotiates capabilities where the server has them and goes on as always where
// it has not; a picture crosses both ways with a plain client on every kind of server.
class TestConnectionCapServers : public QObject
{
    Q_OBJECT

private slots:
    void registers_and_draws_data();
    void registers_and_draws();
};

void TestConnectionCapServers::registers_and_draws_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QSet<QString>>("caps");
    QTest::newRow("ircd-irc2: no CAP") << Kind::Irc2 << QSet<QString>{};
    QTest::newRow("ngircd: CAP, none of ours") << Kind::Ngircd << QSet<QString>{"multi-prefix"};
    QTest::newRow("InspIRCd with IRCv3")
        << Kind::Inspircd << QSet<QString>{"echo-message", "server-time"};
}

void TestConnectionCapServers::registers_and_draws()
{
    QFETCH(Kind, kind);
    QFETCH(QSet<QString>, caps);
    if (!AnyServer::available(kind))
        QSKIP("the server is not there (./dev test installs or unpacks it)");
    AnyServer server(kind);
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient bob;
    QVERIFY(bob.connect(server.port()) && bob.register_nick(QStringLiteral("bob")));
    QVERIFY(bob.join(CHANNEL));
    LiveConnection ann(QStringLiteral("ann"), QStringLiteral("caps"));

    QVERIFY2(ann.join(server.port()), qPrintable(ann.window.messages.join(u'\n')));
    QCOMPARE(ann.connection.caps(), caps);

    const QStringList anns = picture_pieces(3);
    ann.send(anns);
    for (const QString& piece : anns)
        QCOMPARE(cut_line(bob.wait_for(privmsg_from(QStringLiteral("ann")))).trailing, piece);
    const QStringList bobs = picture_pieces(5);
    QList<std::pair<QString, QString>> expected;
    // With echo-message our own lines come back first, for the session to file them then.
    if (caps.contains(QStringLiteral("echo-message"))) {
        for (const QString& piece : anns)
            expected.append({QStringLiteral("ann"), piece});
    }
    for (const QString& piece : bobs) {
        bob.send_line("PRIVMSG " + CHANNEL + " :" + piece);
        expected.append({QStringLiteral("bob"), piece});
    }
    QTRY_COMPARE_WITH_TIMEOUT(ann.main.received, expected, LiveConnection::TIMEOUT_MS);
    QVERIFY(ann.window.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestConnectionCapServers)
#include "test_connection_cap_servers.moc"
