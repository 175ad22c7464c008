// A participant who sends picture pieces without end over a real connection: the client drops
// that picture, keeps its memory bounded, answers every PING meanwhile, and takes the
// sender's next picture.

#include "live_session_rig.h"
#include "memory_in_use.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

constexpr qsizetype MEGABYTE = 1024 * 1024;
// 192 MiB of pieces in all, a PING after every 8 MiB.
constexpr int ROUNDS = 24;
constexpr qsizetype ROUND_BYTES = 8 * MEGABYTE;
constexpr qint64 MAX_GROWTH = 100 * MEGABYTE;
constexpr int PONG_TIMEOUT_MS = 60'000;
// What the server keeps queued in its socket: enough to keep the client busy.
constexpr qint64 SERVER_BUFFER = MEGABYTE;

const QByteArray FLOOD_PREFIX = ":flood!f@127.0.0.1 PRIVMSG #tekuri_live :";
const QByteArray PIECE_LINE = FLOOD_PREFIX + "_121020" + QByteArray("1020").repeated(98) + "\r\n";
const QByteArray BATCH = PIECE_LINE.repeated(128);

// A server that registers one client, then streams it pieces of one endless picture from
// "flood", each stretch followed by a line of the test's, and keeps what the client sends.
class FloodServer : public QObject
{
public:
    FloodServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_client = m_server.nextPendingConnection();
            connect(m_client, &QTcpSocket::readyRead, this, &FloodServer::read);
            connect(m_client, &QTcpSocket::bytesWritten, this, &FloodServer::write_more);
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }

    // Streams at least bytes of pieces, then the lines.
    void flood(qsizetype bytes, const QByteArray& then)
    {
        m_left = bytes;
        m_then = then;
        write_more();
    }
    bool answered(const QByteArray& token) const
    {
        return m_received.contains("PONG " + token + "\r\n");
    }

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
        while (m_left > 0 && m_client->bytesToWrite() < SERVER_BUFFER) {
            m_client->write(BATCH);
            m_left -= BATCH.size();
        }
        if (m_left <= 0 && !m_then.isEmpty())
            m_client->write(std::exchange(m_then, QByteArray()));
    }

    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_received;
    QByteArray m_then;
    qsizetype m_left = 0;
    bool m_registered = false;
};

QByteArray flood_line(const QByteArray& text)
{
    return FLOOD_PREFIX + text + "\r\n";
}

// A real socket and event loop.
} // namespace

class TestEndlessPicture : public QObject
{
    Q_OBJECT

private slots:
    void dropped_with_memory_bounded_and_pings_answered();
};

void TestEndlessPicture::dropped_with_memory_bounded_and_pings_answered()
{
    FloodServer server;
    QVERIFY(server.listen());
    QTemporaryDir folder;
    LiveSessionRig rig(folder.path());
    QVERIFY2(rig.join(server.port()), qPrintable(rig.window.warnings.join('\n')));

    const qint64 before = memory_in_use();
    for (int round = 0; round < ROUNDS; ++round) {
        const QByteArray token = "round" + QByteArray::number(round);
        server.flood(ROUND_BYTES, "PING :" + token + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(server.answered(token), PONG_TIMEOUT_MS);
        const qint64 growth = memory_in_use() - before;
        QVERIFY2(growth < MAX_GROWTH,
                 qPrintable(QStringLiteral("memory grew by %1 MB after %2 MB of pieces")
                                .arg(growth / MEGABYTE)
                                .arg((round + 1) * ROUND_BYTES / MEGABYTE)));
    }

    server.flood(0, flood_line("!DRAW") + flood_line("_121020") + flood_line("!DRAW") +
                        "PING :end\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(server.answered("end"), PONG_TIMEOUT_MS);
    QCOMPARE(
        rig.channel.statuses,
        QStringList{QStringLiteral("09:30 flood さんの絵が大きすぎるので受け取りませんでした")});
    QCOMPARE(rig.state.pic_store.count(), 1);
    QCOMPARE(rig.state.pic_store.value(1), QStringLiteral("_121020|"));
    QCOMPARE(rig.state.pic_sender.value(1), QStringLiteral("flood"));
}

QTEST_MAIN(TestEndlessPicture)
#include "test_endless_picture.moc"
