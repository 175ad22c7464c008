/*
 * Runs TcpLineSocket over TLS against a loopback QSslServer with certificates made during the run.
 * A connection goes through one more stage than a plain one: ConnectEncrypted leads to
 * certificateReceived, and only TrustCertificate leads to connected and lets lines pass.
 * TrustedConnection takes a test past that stage, while ShownCertificate stops it there. Other
 * tests meet plain servers that fail the handshake, or switch one client between plain and
 * encrypted connections. Signals are counted in Events, and the helpers wait for exact counts, so
 * a test that connects again has to clear them or do its own waiting.
 */
#include "line_socket_checks.h"
#include "memory_budget.h"
#include "tcp_line_socket.h"
#include "test_certificates.h"

#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTest>

namespace {

using line_socket_checks::Events;
using line_socket_checks::numbered_lines;
using line_socket_checks::take_parts;
using line_socket_checks::TIMEOUT_MS;
// Long enough for bytes the server wrote to reach the client over loopback.
constexpr int SETTLE_MS = 200;
// The most one TLS record holds.
constexpr qsizetype TLS_RECORD = 16 * 1024;

// The expected problem texts are compared whole with what the socket reports, so a change of
// wording there has to be made here too.
const QString SELF_SIGNED =
    QStringLiteral("自己署名の証明書で、信頼できる認証局の署名がありません。");
const QString UNKNOWN_AUTHORITY = QStringLiteral("証明書を発行した認証局が信頼されていません。");
const QString OTHER_NAME = QStringLiteral("証明書が、接続先のサーバ名のものではありません。");

// Selects the certificate a data row is run with; Certificates::make turns it into files.
enum class Kind
{
    SelfSigned,
    SignedByAuthority,
    SignedForAnotherName,
};

// A loopback TLS server with a certificate made for the test.
struct TlsServer
{
    // Loads key and certificate, then listens on a free loopback port. False means that a file
    // could not be read or used, or that listening failed.
    bool listen(const CertificateFiles& files)
    {
        QFile key_file(files.key);
        if (!key_file.open(QIODevice::ReadOnly))
            return false;
        const QList<QSslCertificate> chain = QSslCertificate::fromPath(files.certificate);
        // The key type is fixed: a file holding a key of another algorithm, such as RSA, gives a
        // null key and ends in the check below.
        const QSslKey key(&key_file, QSsl::Ec);
        if (chain.isEmpty() || key.isNull())
            return false;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(chain);
        configuration.setPrivateKey(key);
        // Set before listen(), so that the first connection already finds the certificate and key.
        server.setSslConfiguration(configuration);
        return server.listen(QHostAddress::LocalHost);
    }

    // The server's end of the next connection, once its handshake is done.
    QSslSocket* accept()
    {
        if (!QTest::qWaitFor([this] { return server.hasPendingConnections(); }, TIMEOUT_MS))
            return nullptr;
        // nextPendingConnection() returns a QTcpSocket pointer, so the cast is needed to ask about
        // encryption. The server keeps ownership of the socket.
        auto* peer = qobject_cast<QSslSocket*>(server.nextPendingConnection());
        if (!peer || !QTest::qWaitFor([peer] { return peer->isEncrypted(); }, TIMEOUT_MS))
            return nullptr;
        return peer;
    }

    QSslServer server;
};

// The certificates of the test: one made anew for each kind.
struct Certificates
{
    // Makes the files for one kind. An empty result means failure, and made.failure() then has the
    // text the tests print.
    std::optional<CertificateFiles> make(Kind kind)
    {
        switch (kind) {
        case Kind::SelfSigned:
            return made.self_signed(QStringLiteral("self"));
        case Kind::SignedByAuthority:
            return made.signed_by_authority(QStringLiteral("signed"));
        // Signed by the same authority as the kind above but made out to another name, so that
        // with the authority trusted only the name is wrong.
        case Kind::SignedForAnotherName:
            return made.signed_by_authority(QStringLiteral("other"),
                                            QStringLiteral("irc.other.example"));
        }
        // Reached only by a value outside the enum; each named kind returns in the switch.
        return std::nullopt;
    }
    // The authority's own certificate, in the form trust_authorities takes.
    QList<QSslCertificate> authority() const { return QSslCertificate::fromPath(made.authority()); }

    TestCertificates made;
};

// Connects the client over TLS and trusts the certificate; the server's end, or null.
QSslSocket* connect_trusted(TlsServer& server, TcpLineSocket& client, Events& events)
{
    // The server has to be listening already; unlike its certificate, its port is not set up here.
    client.ConnectEncrypted(QStringLiteral("127.0.0.1"), server.server.serverPort());
    QSslSocket* peer = server.accept();
    // Exactly one certificate signal, so a caller that reuses Events has to clear certificate and
    // connected beforehand.
    if (!peer || !QTest::qWaitFor([&] { return events.certificate.count() == 1; }, TIMEOUT_MS))
        return nullptr;
    client.TrustCertificate();
    // No wait stands between the two lines: connected must come from within TrustCertificate(), as
    // the handshake is already done.
    return events.connected.count() == 1 ? peer : nullptr;
}

// A client connected over TLS to a loopback server with a self-signed certificate, trusted.
struct TrustedConnection
{
    // Listens and connects; the server's end, or null.
    QSslSocket* open()
    {
        // The files are made for each connection, so a test does not depend on what another left
        // behind.
        const std::optional<CertificateFiles> files = certificates.make(Kind::SelfSigned);
        if (!files || !server.listen(*files))
            return nullptr;
        return connect_trusted(server, client, events);
    }

    // The order of the members matters. Events is built from the client and so comes after it.
    // Destruction runs backwards, so the client goes before the server, and the server's end of
    // the connection stays valid as long as this struct.
    Certificates certificates;
    TlsServer server;
    TcpLineSocket client;
    Events events{client};
};

// A client whose TLS handshake with a self-signed loopback server is done, its certificate
// shown and not yet trusted.
struct ShownCertificate
{
    // Listens, connects and waits for the certificate; the server's end, or null.
    QSslSocket* open()
    {
        // Same start as TrustedConnection, but the caller decides what follows: trust, close or a
        // hang-up by the server.
        const std::optional<CertificateFiles> files = certificates.make(Kind::SelfSigned);
        if (!files || !server.listen(*files))
            return nullptr;
        client.ConnectEncrypted(QStringLiteral("127.0.0.1"), server.server.serverPort());
        QSslSocket* peer = server.accept();
        // A missing peer is checked first, so a failed accept returns at once instead of waiting
        // for a certificate too.
        if (!peer ||
            !QTest::qWaitFor([this] { return events.certificate.count() == 1; }, TIMEOUT_MS))
            return nullptr;
        return peer;
    }

    // Same order as in TrustedConnection, for the same reasons.
    Certificates certificates;
    TlsServer server;
    TcpLineSocket client;
    Events events{client};
};

// A loopback port nothing listens on.
quint16 refused_port()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // The port is read before the server is destroyed at the end of the function; its destructor
    // stops the listening, which leaves the port refusing connections.
    return server.serverPort();
}

} // namespace

// Lets Kind be stored in a QTest data column and fetched again. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

// The socket over TLS: the certificate waits for the client's word, then lines, closes and
// errors go as on a plain connection.
class TestTlsLineSocket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void certificate_waits_for_trust_data();
    void certificate_waits_for_trust();
    void server_handshake_ends_while_the_certificate_waits();
    void burst_before_trust_waits_in_tcp();
    void delivers_received_bytes_unchanged_data();
    void delivers_received_bytes_unchanged();
    void signals_send_complete_once_all_is_sent();
    void server_close_is_closed_not_error();
    void bytes_left_at_close_come_after_closed();
    void failed_handshake_is_error_data();
    void failed_handshake_is_error();
    void close_while_certificate_waits_silences();
    void plain_and_encrypted_connections_take_turns();
};

// A skip in initTestCase skips the whole class, so the other tests can rely on a TLS backend and
// on openssl for making certificates.
void TestTlsLineSocket::initTestCase()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS backend here");
    if (!TestCertificates::available())
        QSKIP("openssl is not installed");
}

void TestTlsLineSocket::certificate_waits_for_trust_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("authority_trusted");
    // The problems the client should be told about, in order; an empty list means the certificate
    // has no fault.
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("self-signed") << Kind::SelfSigned << false << QStringList{SELF_SIGNED};
    QTest::newRow("signed by an authority nobody trusts")
        << Kind::SignedByAuthority << false << QStringList{UNKNOWN_AUTHORITY};
    // Even a faultless certificate is shown and waits for trust, with an empty list of problems.
    QTest::newRow("signed by a trusted authority")
        << Kind::SignedByAuthority << true << QStringList{};
    QTest::newRow("trusted authority, another server's name")
        << Kind::SignedForAnotherName << true << QStringList{OTHER_NAME};
}

void TestTlsLineSocket::certificate_waits_for_trust()
{
    QFETCH(Kind, kind);
    QFETCH(bool, authority_trusted);
    QFETCH(QStringList, problems);
    Certificates certificates;
    const std::optional<CertificateFiles> files = certificates.make(kind);
    // Prints why the certificate could not be made, which a bare null check would hide.
    QVERIFY2(files, qPrintable(certificates.made.failure()));
    TlsServer server;
    QVERIFY(server.listen(*files));
    TcpLineSocket client;
    // Done before connecting, so that the authority is known when the handshake checks the chain.
    if (authority_trusted)
        client.trust_authorities(certificates.authority());
    Events events(client);

    client.ConnectEncrypted(QStringLiteral("127.0.0.1"), server.server.serverPort());
    QSslSocket* peer = server.accept();
    QVERIFY(peer);
    QTRY_COMPARE_WITH_TIMEOUT(events.certificate.count(), 1, TIMEOUT_MS);
    QCOMPARE(events.certificate.at(0).at(0).toStringList(), problems);
    // The second argument is the fingerprint. It is compared with one taken from the file the
    // server uses, so it must describe the certificate actually presented.
    QCOMPARE(events.certificate.at(0).at(1).toString(),
             certificates.made.fingerprint(files->certificate));

    // Until the certificate is trusted nothing goes either way.
    peer->write("NOTICE * :early\r\n");
    // Gives the early line time to arrive, so that the silence checked next is the socket holding
    // back and not mere delay.
    QTest::qWait(SETTLE_MS);
    // The one signal is the certificate: neither connected nor dataArrival has come, though the
    // server has written.
    QCOMPARE(events.total(), 1);
    QCOMPARE(client.GetData(), QByteArray());
    // Sending is refused, not queued, so nothing goes out later when the certificate is trusted.
    QVERIFY(client.SendData(QStringLiteral("NICK a\r\n")).has_value());
    QCOMPARE(peer->bytesAvailable(), qint64(0));

    client.TrustCertificate();
    // Checked without a wait: connected is signalled before TrustCertificate() returns.
    QCOMPARE(events.connected.count(), 1);
    QByteArray received;
    QVERIFY(QTest::qWaitFor(
        [&] {
            received += client.GetData();
            // "NOTICE * :early\r\n" is 17 bytes; the line may come in more than one piece.
            return received.size() >= 17;
        },
        TIMEOUT_MS));
    QCOMPARE(received, QByteArray("NOTICE * :early\r\n"));
    // The held line must also be announced. A client that reads only on dataArrival would
    // otherwise leave it lying until the server sent more.
    QVERIFY(events.data_arrival.count() >= 1);
}

// The user may take long over the certificate: the server's end of the handshake is done
// meanwhile, or the server might give up.
void TestTlsLineSocket::server_handshake_ends_while_the_certificate_waits()
{
    Certificates certificates;
    const std::optional<CertificateFiles> files = certificates.make(Kind::SelfSigned);
    QVERIFY2(files, qPrintable(certificates.made.failure()));
    TlsServer server;
    QVERIFY(server.listen(*files));
    TcpLineSocket client;
    // Three states: empty while the handler has not run, then true or false for whether the server
    // finished in time.
    std::optional<bool> server_done_while_shown;
    // The wait inside the handler runs a nested event loop, so the client's socket has to keep
    // working while its own signal is still being handled. TrustCertificate() is not called in
    // this test, so the server cannot owe its finished handshake to that.
    connect(&client, &LineSocket::certificateReceived, this, [&] {
        // Events run while the question is open, as in its box.
        server_done_while_shown =
            QTest::qWaitFor([&] { return server.server.hasPendingConnections(); }, TIMEOUT_MS);
    });

    client.ConnectEncrypted(QStringLiteral("127.0.0.1"), server.server.serverPort());

    QTRY_VERIFY_WITH_TIMEOUT(server_done_while_shown.has_value(), TIMEOUT_MS);
    // A pending connection on the server means that its side of the handshake is done, although
    // the client has given no answer.
    QVERIFY(*server_done_while_shown);
}

// What the server sends before the certificate is trusted waits: the socket holds no more of
// it than its read buffers, encrypted and decrypted, and the rest stays in TCP. Trusted, all of
// it comes, in order.
void TestTlsLineSocket::burst_before_trust_waits_in_tcp()
{
    ShownCertificate shown;
    // The peer is encrypted and the certificate shown, but trust is still open, so the burst below
    // falls into the waiting time.
    QSslSocket* peer = shown.open();
    QVERIFY2(peer, qPrintable(shown.certificates.made.failure()));
    TcpLineSocket& client = shown.client;
    const QByteArray burst = numbered_lines(32 * memory_budget::SOCKET_READ_BUFFER);

    peer->write(burst);
    QTest::qWait(SETTLE_MS);
    // Trust and the first take follow each other without a wait, so what is taken is what the
    // socket had been holding.
    client.TrustCertificate();
    QByteArray received;
    QVERIFY(take_parts(client, received));
    QVERIFY(!received.isEmpty());
    // The bound adds one full buffer of encrypted bytes, one of decrypted bytes and one record of
    // 16384 bytes, because a record is decrypted as a whole and can overshoot a limit.
    QVERIFY2(received.size() <= 2 * memory_budget::SOCKET_READ_BUFFER + TLS_RECORD,
             qPrintable(QStringLiteral("%1 bytes held").arg(received.size())));

    bool parts_fit = true;
    connect(&client, &LineSocket::dataArrival, this,
            [&] { parts_fit = take_parts(client, received) && parts_fit; });
    QVERIFY(QTest::qWaitFor([&] { return received.size() >= burst.size(); }, TIMEOUT_MS));
    QVERIFY(parts_fit);
    // Covers the held part and the later ones together, so a byte lost or doubled at the moment of
    // trust would show here.
    QCOMPARE(received, burst);
}

void TestTlsLineSocket::delivers_received_bytes_unchanged_data()
{
    line_socket_checks::add_received_bytes_rows();
}

void TestTlsLineSocket::delivers_received_bytes_unchanged()
{
    QFETCH(QByteArrayList, writes);
    TrustedConnection connection;
    QSslSocket* peer = connection.open();
    QVERIFY2(peer, qPrintable(connection.certificates.made.failure()));
    TcpLineSocket& client = connection.client;
    Events& events = connection.events;

    // The same rows and the same helper as for a plain connection; only the way to the connected
    // pair differs.
    line_socket_checks::delivers_each_write_whole(client, events, *peer, writes);
    // The helper's failed checks do not end this function, so it is left here before the sending
    // half adds errors of its own.
    if (QTest::currentTestFailed())
        return;

    // The other direction: text goes out in code page 932 here as well, so the server decrypts 26
    // bytes with each kana as two.
    QCOMPARE(client.SendData(QString::fromUtf8("PRIVMSG #tekuri_あ :テク\r\n")), std::nullopt);
    const QByteArray expected = "PRIVMSG #tekuri_\x82\xa0 :\x83\x65\x83\x4e\r\n";
    QByteArray sent;
    // The line may be decrypted in several pieces, so they are added up until the length is
    // reached.
    QVERIFY(QTest::qWaitFor(
        [&] {
            sent += peer->readAll();
            return sent.size() >= expected.size();
        },
        TIMEOUT_MS));
    QCOMPARE(sent, expected);
    QCOMPARE(events.error.count(), 0);
}

void TestTlsLineSocket::signals_send_complete_once_all_is_sent()
{
    TrustedConnection connection;
    QSslSocket* peer = connection.open();
    QVERIFY2(peer, qPrintable(connection.certificates.made.failure()));
    TcpLineSocket& client = connection.client;
    Events& events = connection.events;

    // The helper gets the server's end too; QSslSocket is a QTcpSocket, so it serves both kinds of
    // connection.
    line_socket_checks::send_complete_once_all_is_sent(client, events, *peer);
}

void TestTlsLineSocket::server_close_is_closed_not_error()
{
    TrustedConnection connection;
    QSslSocket* peer = connection.open();
    QVERIFY2(peer, qPrintable(connection.certificates.made.failure()));
    TcpLineSocket& client = connection.client;
    Events& events = connection.events;

    // The last line may be announced by dataArrival or still be there at closed(), so both places
    // read and the test accepts either. Added in that order, the two parts have to make the line
    // exactly once.
    QByteArray read_in_handler;
    const auto handler =
        connect(&client, &LineSocket::closed, this, [&] { read_in_handler += client.GetData(); });
    QByteArray read_before;
    const auto reader =
        connect(&client, &LineSocket::dataArrival, this, [&] { read_before += client.GetData(); });
    peer->write("ERROR :Closing link\r\n");
    peer->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(events.closed.count(), 1, TIMEOUT_MS);
    // Both handlers write to locals that end before the connection struct, so they are cut off
    // before its client is destroyed and could signal again.
    disconnect(handler);
    disconnect(reader);
    QCOMPARE(events.error.count(), 0);
    QCOMPARE(read_before + read_in_handler, QByteArray("ERROR :Closing link\r\n"));
    // After the close a send is refused with a message, as on a plain connection.
    QVERIFY(client.SendData(QStringLiteral("PONG :x\r\n")).has_value());
}

// What the client has not taken when the server hangs up is still there once closed() has
// been handled, for a client still busy with earlier lines.
void TestTlsLineSocket::bytes_left_at_close_come_after_closed()
{
    TrustedConnection connection;
    QSslSocket* peer = connection.open();
    QVERIFY2(peer, qPrintable(connection.certificates.made.failure()));
    // Less than the read buffer, so that the socket sees the close behind it.
    const QByteArray burst = numbered_lines(memory_budget::SOCKET_READ_BUFFER / 2);

    // Nothing reads on dataArrival here, so the whole burst has to outlast both the close and its
    // signal.
    peer->write(burst);
    peer->disconnectFromHost();

    QTRY_COMPARE_WITH_TIMEOUT(connection.events.closed.count(), 1, TIMEOUT_MS);
    // Runs what is still queued after closed(), so the bytes are taken well after the signal and
    // not from inside it.
    QCoreApplication::processEvents();
    QByteArray received;
    QVERIFY(take_parts(connection.client, received));
    QCOMPARE(received, burst);
}

void TestTlsLineSocket::failed_handshake_is_error_data()
{
    // What the plain server writes in reply to the handshake; hang_up tells whether it then
    // closes.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("hang_up");

    QTest::newRow("plain server answering in text")
        << QByteArray(":irc.test 451 * :Connection not registered\r\n") << false;
    // Writing the empty answer sends nothing, so in this row the client meets only the close.
    QTest::newRow("plain server hanging up") << QByteArray() << true;
}

void TestTlsLineSocket::failed_handshake_is_error()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, hang_up);
    // A plain QTcpServer: it accepts the connection but knows nothing of TLS, so the handshake
    // cannot succeed.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    TcpLineSocket client;
    Events events(client);

    client.ConnectEncrypted(QStringLiteral("127.0.0.1"), server.serverPort());
    QVERIFY(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, TIMEOUT_MS));
    // The TCP connection does come about, so this is a failure of the handshake and not a refused
    // connection.
    QTcpSocket* peer = server.nextPendingConnection();
    // Plain servers answer the client's hello as a line of text, or hang up.
    QVERIFY(QTest::qWaitFor([&] { return peer->bytesAvailable() > 0; }, TIMEOUT_MS));
    peer->write(answer);
    if (hang_up)
        peer->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(events.error.count(), 1, TIMEOUT_MS);
    QVERIFY(!events.error.at(0).at(1).toString().isEmpty());
    // The error is the only signal: no certificate was shown, and no closed() follows for a
    // connection that was not reported as made.
    QCOMPARE(events.total(), 1);
    QVERIFY(client.SendData(QStringLiteral("NICK a\r\n")).has_value());

    // A refused TLS connection is an error like a refused plain one.
    client.ConnectEncrypted(QStringLiteral("127.0.0.1"), refused_port());
    // Two errors in all, since the same client and Events are used again. A failed handshake must
    // not keep the client from trying anew.
    QTRY_COMPARE_WITH_TIMEOUT(events.error.count(), 2, TIMEOUT_MS);
    QCOMPARE(events.error.at(1).at(0).toInt(), int(QAbstractSocket::ConnectionRefusedError));
    // The refused attempt adds its error and nothing else, just as the failed handshake did.
    QCOMPARE(events.total(), 2);
}

void TestTlsLineSocket::close_while_certificate_waits_silences()
{
    ShownCertificate shown;
    TcpLineSocket& client = shown.client;
    Events& events = shown.events;
    TlsServer& server = shown.server;

    // The server hanging up while the certificate waits ends the attempt.
    QSslSocket* peer = shown.open();
    QVERIFY2(peer, qPrintable(shown.certificates.made.failure()));
    peer->disconnectFromHost();
    // An error and not closed(): connected has not been signalled yet, so for the client there is
    // no connection that could close.
    QTRY_COMPARE_WITH_TIMEOUT(events.error.count(), 1, TIMEOUT_MS);
    QCOMPARE(events.closed.count(), 0);
    // The user may answer after the attempt is already over. Trusting then has to do nothing, and
    // above all must not report a connection.
    client.TrustCertificate();
    QCOMPARE(events.connected.count(), 0);

    // The client giving up silences it.
    client.ConnectEncrypted(QStringLiteral("127.0.0.1"), server.server.serverPort());
    peer = server.accept();
    QVERIFY(peer);
    // The second certificate signal: the count still holds the one from the first attempt, as it
    // was not cleared.
    QTRY_COMPARE_WITH_TIMEOUT(events.certificate.count(), 2, TIMEOUT_MS);
    // The baseline holds the signals of both attempts; from here on the number must not change.
    const qsizetype before = events.total();
    client.Close();
    // The answer comes after the client gave up. It must neither revive the connection nor signal
    // connected.
    client.TrustCertificate();
    peer->write("PING :late\r\n");
    // The server's end goes down because of Close(), which also shows that a connection waiting
    // for trust is really dropped.
    QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, TIMEOUT_MS);
    QCoreApplication::processEvents();
    QCOMPARE(events.total(), before);
    QCOMPARE(client.GetData(), QByteArray());
}

void TestTlsLineSocket::plain_and_encrypted_connections_take_turns()
{
    Certificates certificates;
    const std::optional<CertificateFiles> files = certificates.make(Kind::SelfSigned);
    QVERIFY2(files, qPrintable(certificates.made.failure()));
    TlsServer tls_server;
    QVERIFY(tls_server.listen(*files));
    QTcpServer plain_server;
    QVERIFY(plain_server.listen(QHostAddress::LocalHost));
    TcpLineSocket client;
    Events events(client);

    QSslSocket* tls_peer = connect_trusted(tls_server, client, events);
    QVERIFY(tls_peer);
    // Connects in plain without a Close() in between, so Connect itself has to end the encrypted
    // connection and leave its mode.
    client.Connect(QStringLiteral("127.0.0.1"), plain_server.serverPort());
    QVERIFY(QTest::qWaitFor([&] { return plain_server.hasPendingConnections(); }, TIMEOUT_MS));
    QTcpSocket* plain_peer = plain_server.nextPendingConnection();
    // One connected from the TLS connection and one from this plain one, as the count has not been
    // cleared.
    QTRY_COMPARE_WITH_TIMEOUT(events.connected.count(), 2, TIMEOUT_MS);
    // The TLS server sees the old connection end, while the client hears nothing of it, as the
    // next two checks confirm.
    QTRY_COMPARE_WITH_TIMEOUT(tls_peer->state(), QAbstractSocket::UnconnectedState, TIMEOUT_MS);
    QCOMPARE(events.closed.count(), 0);
    QCOMPARE(events.error.count(), 0);
    QCOMPARE(client.SendData(QStringLiteral("NICK a\r\n")), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(plain_peer->bytesAvailable(), qint64(8), TIMEOUT_MS);
    // The plain peer reads the text as it is. Had the client gone on encrypting, TLS records would
    // stand here instead.
    QCOMPARE(plain_peer->readAll(), QByteArray("NICK a\r\n"));

    events.certificate.clear();
    // Both counts go back to zero because connect_trusted waits for exactly one certificate and
    // then expects exactly one connected.
    events.connected.clear();
    // Back to TLS: the certificate is shown and trusted afresh, even though this client has
    // trusted the same one before.
    tls_peer = connect_trusted(tls_server, client, events);
    QVERIFY(tls_peer);
    QTRY_COMPARE_WITH_TIMEOUT(plain_peer->state(), QAbstractSocket::UnconnectedState, TIMEOUT_MS);
    QCOMPARE(client.SendData(QStringLiteral("NICK b\r\n")), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(tls_peer->bytesAvailable(), qint64(8), TIMEOUT_MS);
    // Another nick than before, so this line cannot be mistaken for a leftover of the plain
    // connection.
    QCOMPARE(tls_peer->readAll(), QByteArray("NICK b\r\n"));
    // These counts were not cleared, so they cover both changes: replacing a connection gives
    // neither closed() nor an error.
    QCOMPARE(events.closed.count(), 0);
    QCOMPARE(events.error.count(), 0);
}

// No GUI is needed, only the event loop of a QCoreApplication. The moc file included below belongs
// to the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestTlsLineSocket)
#include "test_tls_line_socket.moc"
