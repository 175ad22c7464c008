// A TLS server that floods the client right after the handshake, while the user is still asked
// about its certificate: the client takes nothing before the answer and holds no more than its
// socket's bounded buffers, TCP holds the server back, and once the certificate is trusted
// every line sent meanwhile comes through and the registration goes on.

#include "flood_client.h"
#include "flood_server.h"
#include "peak_growth.h"
#include "test_certificates.h"

#include <QTest>

#include <functional>
#include <optional>

namespace {

constexpr qsizetype MIB = 1024 * 1024;
constexpr qint64 MAX_GROWTH = 16 * MIB;
// The server tries 256 MiB.
constexpr qsizetype PIECE_BYTES = 64 * 1024;
constexpr qsizetype PIECES = 256 * MIB / PIECE_BYTES;
// Once the server could write nothing for this long, TCP's buffers are full.
constexpr int QUIET_MS = 500;
constexpr int ASKED_TIMEOUT_MS = 15000;
constexpr int JOIN_TIMEOUT_MS = 20000;

const QByteArray NOTICE = ":srv NOTICE * :*** " + QByteArray(400, 'n') + "\r\n";
// The connection window's log line for NOTICE.
const QString NOTICE_LOGGED = QStringLiteral("srv NOTICE *  *** ") + QString(400, u'n');

// The question is open: the server floods the client until TCP holds it back, or until all
// of the flood is out.
struct FloodWhileAsked
{
    void operator()()
    {
        // The server's end of the handshake may still be going on.
        if (!QTest::qWaitFor([this] { return server.has_client(); }, ASKED_TIMEOUT_MS))
            return;
        growth.emplace();
        server.on_piece = [this] { growth->sample(); };
        server.flood({.piece = repeated_lines(NOTICE, PIECE_BYTES), .pieces = PIECES});
        const bool ended = QTest::qWaitFor(
            [this] { return server.quiet_ms() >= QUIET_MS || server.pieces_written() == PIECES; },
            ASKED_TIMEOUT_MS);
        written = server.pieces_written();
        held_back = ended && written < PIECES;
        server.stop();
        growth->sample();
        growth_while_asked = growth->peak();
        logged_while_asked = window.logged.value(NOTICE_LOGGED);
    }

    FloodServer& server;
    const CountingWindow& window;
    std::optional<PeakGrowth> growth{};
    // Pieces the server got out before the answer.
    qsizetype written = -1;
    // The server's flood stood still before all of it was out.
    bool held_back = false;
    qint64 growth_while_asked = -1;
    qsizetype logged_while_asked = -1;
};

} // namespace

class TestFloodBeforeTrust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nothing_taken_until_trusted();
};

void TestFloodBeforeTrust::initTestCase()
{
    if (!QSslSocket::supportsSsl() || !TestCertificates::available())
        QSKIP("no TLS backend or no openssl here");
}

void TestFloodBeforeTrust::nothing_taken_until_trusted()
{
    TestCertificates certificates;
    const std::optional<CertificateFiles> files = certificates.self_signed("flood");
    QVERIFY2(files, qPrintable(certificates.failure()));
    FloodServer server;
    QVERIFY(server.listen(*files));
    FloodClient client;
    FloodWhileAsked asked{server, client.window};
    client.question.while_asked = std::ref(asked);

    QVERIFY2(client.join(server.port(), true, JOIN_TIMEOUT_MS),
             qPrintable(client.window.warnings.join('\n')));

    QCOMPARE(client.question.questions.size(), 1);
    QVERIFY2(asked.written > 0, "the server's end of the handshake did not end while asked");
    QVERIFY2(asked.held_back, "the client took the flood before the answer");
    QCOMPARE(asked.logged_while_asked, 0);
    QVERIFY2(asked.growth->peak() < MAX_GROWTH,
             qPrintable(QStringLiteral("memory grew by %1 KiB").arg(asked.growth->peak() / 1024)));
    qInfo("the server got %lld MiB out before the answer; memory grew by %lld KiB meanwhile, "
          "%lld KiB in all",
          asked.written * PIECE_BYTES / MIB, asked.growth_while_asked / 1024,
          asked.growth->peak() / 1024);
    // Every line sent meanwhile comes through, before the registration ends.
    QCOMPARE(client.window.logged.value(NOTICE_LOGGED),
             asked.written * (PIECE_BYTES / NOTICE.size()));

    server.flood({.piece = NOTICE, .pieces = 1, .pieces_per_ping = 1, .await_pong = true});
    QVERIFY(client.wait_for([&] { return server.finished(); }, JOIN_TIMEOUT_MS));
}

QTEST_GUILESS_MAIN(TestFloodBeforeTrust)
#include "test_flood_before_trust.moc"
