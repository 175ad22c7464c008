// A server that sends far faster than the client handles lines, once the client is in the
// channel: the client holds a bounded part of the flood, TCP holds the server back, every PING
// is answered before the flood goes on, and every line comes through.

#include "flood_client.h"
#include "flood_server.h"
#include "peak_growth.h"
#include "test_certificates.h"

#include <QTest>

namespace {

constexpr qsizetype MIB = 1024 * 1024;
constexpr qint64 MAX_GROWTH = 16 * MIB;
// 160 MiB in all, a PING after every 40 MiB: each stretch far more than the client may hold.
constexpr qsizetype PIECE_BYTES = 64 * 1024;
constexpr qsizetype PIECES = 160 * MIB / PIECE_BYTES;
constexpr qsizetype PIECES_PER_PING = 40 * MIB / PIECE_BYTES;
constexpr int JOIN_TIMEOUT_MS = 5000;
constexpr int FLOOD_TIMEOUT_MS = 30000;

const QByteArray NOTICE = ":srv NOTICE painter :" + QByteArray(400, 'n') + "\r\n";
const QByteArray CHAT_TEXT = QByteArray("hello ").repeated(66);
const QByteArray CHAT = ":chat!c@127.0.0.1 PRIVMSG #tekuri_live :" + CHAT_TEXT + "\r\n";

// Plain, or over TLS with a self-signed certificate, which the client is asked about and trusts.
bool listen(FloodServer& server, TestCertificates& certificates, bool tls)
{
    if (!tls)
        return server.listen();
    const std::optional<CertificateFiles> files = certificates.self_signed("flood");
    return files && server.listen(*files);
}

} // namespace

class TestReceiveFlood : public QObject
{
    Q_OBJECT

private slots:
    void bounded_with_pings_answered_data();
    void bounded_with_pings_answered();
};

void TestReceiveFlood::bounded_with_pings_answered_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<qsizetype>("chat_lines");

    const qsizetype all_chat = PIECES * (PIECE_BYTES / CHAT.size());
    QTest::newRow("NOTICE flood after the join") << NOTICE << false << qsizetype(0);
    QTest::newRow("channel chat flood") << CHAT << false << all_chat;
    QTest::newRow("NOTICE flood over TLS") << NOTICE << true << qsizetype(0);
}

void TestReceiveFlood::bounded_with_pings_answered()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, tls);
    QFETCH(qsizetype, chat_lines);
    if (tls && (!QSslSocket::supportsSsl() || !TestCertificates::available()))
        QSKIP("no TLS backend or no openssl here");

    TestCertificates certificates;
    FloodServer server;
    QVERIFY2(listen(server, certificates, tls), qPrintable(certificates.failure()));
    FloodClient client;
    QVERIFY2(client.join(server.port(), tls, JOIN_TIMEOUT_MS),
             qPrintable(client.window.warnings.join('\n')));

    PeakGrowth growth;
    server.on_piece = [&] { growth.sample(); };
    server.flood({.piece = repeated_lines(line, PIECE_BYTES),
                  .pieces = PIECES,
                  .pieces_per_ping = PIECES_PER_PING,
                  .await_pong = true});

    QVERIFY2(client.wait_for([&] { return server.finished(); }, FLOOD_TIMEOUT_MS),
             qPrintable(QStringLiteral("%1 of %2 pieces written, %3 of %4 PINGs answered")
                            .arg(server.pieces_written())
                            .arg(PIECES)
                            .arg(server.answered())
                            .arg(server.pings())));
    QVERIFY2(growth.peak() < MAX_GROWTH,
             qPrintable(QStringLiteral("memory grew by %1 KiB").arg(growth.peak() / 1024)));
    qInfo("memory grew by %lld KiB", growth.peak() / 1024);
    QCOMPARE(server.answered(), PIECES / PIECES_PER_PING);
    QCOMPARE(server.wrong_pongs(), 0);
    if (chat_lines > 0)
        QCOMPARE(
            client.main.received.value(QStringLiteral("chat ") + QString::fromLatin1(CHAT_TEXT)),
            chat_lines);
    QCOMPARE(client.main.received.size(), chat_lines > 0 ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestReceiveFlood)
#include "test_receive_flood.moc"
