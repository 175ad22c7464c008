// A server that sends names lines without end over a real connection: the client keeps only
// as many names as its roster holds, counts the others, keeps its memory bounded, answers
// every PING meanwhile, and shows the whole count and the first names once the list ends.

#include "frm_main.h"
#include "frm_menu.h"
#include "live_session_rig.h"
#include "memory_budget.h"
#include "memory_in_use.h"
#include "pointer_speed.h"
#include "roster.h"

#include <QAction>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 MEGABYTE = 1024 * 1024;
// 500,000 names in all, fifty times what the roster keeps, a PING after every 50,000.
constexpr int ROUNDS = 10;
constexpr int LINES_PER_ROUND = 25;
constexpr int NAMES_PER_LINE = 2000;
constexpr int NAMES = ROUNDS * LINES_PER_ROUND * NAMES_PER_LINE;
constexpr qint64 MAX_GROWTH = 6 * MEGABYTE;
constexpr int PONG_TIMEOUT_MS = 30'000;
// What the server keeps queued in its socket: enough to keep the client busy.
constexpr qint64 SERVER_BUFFER = MEGABYTE;

QString name(int i)
{
    return QStringLiteral("n%1").arg(i, 7, 10, QChar(u'0'));
}

// A server that registers one client, then streams it names lines, each stretch followed by
// a line of the test's, and keeps what the client sends.
class NamesServer : public QObject
{
public:
    NamesServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_client = m_server.nextPendingConnection();
            connect(m_client, &QTcpSocket::readyRead, this, &NamesServer::read);
            connect(m_client, &QTcpSocket::bytesWritten, this, &NamesServer::write_more);
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }

    // Streams lines of names, numbered on from the last, then the given lines.
    void stream(int lines, const QByteArray& then)
    {
        m_lines_left = lines;
        m_then = then;
        write_more();
    }
    bool answered(const QByteArray& token) const
    {
        return m_received.contains("PONG " + token + "\r\n");
    }
    bool asked_for_names() const { return m_received.contains("NAMES #tekuri_live\r\n"); }

private:
    void read()
    {
        m_received += m_client->readAll();
        if (!m_registered && m_received.contains("USER ")) {
            m_registered = true;
            m_client->write(":srv 376 painter :End of MOTD command\r\n");
        }
    }
    // Writes as the socket drains, so that the server's own buffers stay small.
    void write_more()
    {
        for (; m_lines_left > 0 && m_client->bytesToWrite() < SERVER_BUFFER; --m_lines_left)
            m_client->write(names_line());
        if (m_lines_left == 0 && !m_then.isEmpty())
            m_client->write(std::exchange(m_then, QByteArray()));
    }
    QByteArray names_line()
    {
        QByteArray line = ":srv 353 painter = #tekuri_live :";
        for (const int end = m_next_name + NAMES_PER_LINE; m_next_name < end; ++m_next_name)
            line += name(m_next_name).toLatin1() + ' ';
        return line + "\r\n";
    }

    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_received;
    QByteArray m_then;
    int m_lines_left = 0;
    int m_next_name = 0;
    bool m_registered = false;
};

class StillPointer : public PointerSpeed
{
public:
    void save_current() override {}
    void set_slowest() override {}
    void restore_saved() override {}
};

QStringList captions(const QList<QAction*>& entries)
{
    QStringList out;
    for (const QAction* entry : entries)
        out.append(entry->text());
    return out;
}

} // namespace

class TestEndlessNames : public QObject
{
    Q_OBJECT

private slots:
    void only_the_count_grows_and_pings_are_answered();
};

void TestEndlessNames::only_the_count_grows_and_pings_are_answered()
{
    NamesServer server;
    QVERIFY(server.listen());
    QTemporaryDir folder;
    LiveSessionRig rig(folder.path());
    QWidget owner;
    StillPointer pointer;
    FrmMain main(rig.state, rig.session, owner, pointer, [] {});
    rig.session.set_channel_view(main);
    QVERIFY2(rig.join(server.port()), qPrintable(rig.window.warnings.join('\n')));
    // The client answers a PING with a NAMES; while that waits for its answer, later PINGs
    // ask for nothing more, and the names that stream on are all one answer.
    server.stream(0, "PING :start\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(server.answered("start"), PONG_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(server.asked_for_names(), PONG_TIMEOUT_MS);

    const qint64 before = memory_in_use();
    for (int round = 0; round < ROUNDS; ++round) {
        const QByteArray token = "round" + QByteArray::number(round);
        server.stream(LINES_PER_ROUND, "PING :" + token + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(server.answered(token), PONG_TIMEOUT_MS);
        const qint64 growth = memory_in_use() - before;
        QVERIFY2(growth < MAX_GROWTH,
                 qPrintable(QStringLiteral("memory grew by %1 KB after %2 names")
                                .arg(growth / 1024)
                                .arg((round + 1) * LINES_PER_ROUND * NAMES_PER_LINE)));
        QCOMPARE(main.lblNinzu->text(),
                 QString::number((round + 1) * LINES_PER_ROUND * NAMES_PER_LINE));
    }

    server.stream(0, ":srv 366 painter #tekuri_live :End of NAMES list\r\nPING :end\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(server.answered("end"), PONG_TIMEOUT_MS);
    QCOMPARE(main.lblNinzu->text(), QString::number(NAMES));
    QStringList entries;
    for (int i = 0; i < memory_budget::ROSTER_MENU_NAMES; ++i)
        entries.append(name(i));
    entries.append(QStringLiteral("ほか %1 人").arg(NAMES - memory_budget::ROSTER_MENU_NAMES));
    QCOMPARE(captions(main.menu()->sankasya_ary), entries);
    QCOMPARE(Roster::kept(rig.state.member_list), memory_budget::ROSTER_NAMES);
    QCOMPARE(rig.state.member_list.value(memory_budget::ROSTER_NAMES - 1),
             name(memory_budget::ROSTER_NAMES - 1));
}

QTEST_MAIN(TestEndlessNames)
#include "test_endless_names.moc"
