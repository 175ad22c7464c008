#include "inspircd_server.h"
#include "live_connection.h"
#include "ngircd_server.h"
#include "picture_string.h"
#include "raw_irc_client.h"
#include "test_certificates.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString CHANNEL = QStringLiteral("#tekuri_tls");
const QString CANNOT_CONNECT =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");
constexpr int TIMEOUT_MS = 10000;
// Past the connection's own time limit, for a server that never answers the handshake.
constexpr qint64 GIVE_UP_MS = 31000;
// How long a plain server may take to turn the handshake down before the client gives up.
constexpr int REFUSAL_MS = 1000;

enum class Kind
{
    Ngircd,
    Inspircd,
};

// A real server of either kind with a plain port and a TLS port.
class TlsServer
{
public:
    TlsServer(Kind kind, const ServerTls& tls)
    {
        if (kind == Kind::Ngircd)
            m_ngircd = std::make_unique<NgircdServer>(NgircdOptions{.tls = tls});
        else
            m_inspircd = std::make_unique<InspircdServer>(InspircdOptions{.tls = tls});
    }
    static bool available(Kind kind)
    {
        return kind == Kind::Ngircd ? NgircdServer::available() : InspircdServer::available();
    }
    bool start() { return m_ngircd ? m_ngircd->start() : m_inspircd->start(); }
    bool stop() { return m_ngircd ? m_ngircd->stop() : m_inspircd->stop(); }
    quint16 port() const { return m_ngircd ? m_ngircd->port() : m_inspircd->port(); }
    quint16 tls_port() const { return m_ngircd ? m_ngircd->tls_port() : m_inspircd->tls_port(); }
    QString failure() const { return m_ngircd ? m_ngircd->failure() : m_inspircd->failure(); }

private:
    std::unique_ptr<NgircdServer> m_ngircd;
    std::unique_ptr<InspircdServer> m_inspircd;
};

// The fingerprint the client's settings trust for the server's port, if any.
QString trusted(const LiveConnection& client, quint16 port)
{
    return client.settings.with_section(QStringLiteral("trusted"))
        .ini_read(QStringLiteral("127.0.0.1:%1").arg(port), QString());
}

// Whether the text shows part, over line breaks.
bool shows(const QString& text, const QString& part)
{
    return QString(text).remove(u'\n').contains(part);
}

bool is_quit_of_ann(const IrcLine& line)
{
    return line.command == u"QUIT" && line.nick == u"ann";
}

} // namespace

Q_DECLARE_METATYPE(Kind)

// Encrypted connections to real servers: the certificate the system does not know is asked
// about once and remembered, a picture crosses between an encrypted and a plain client, a
// replaced certificate is refused, an authority the client trusts makes the question
// unneeded, and the plain port turns an encrypted client down cleanly.
class TestConnectionTlsServers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void self_signed_certificate_is_asked_about_once_data();
    void self_signed_certificate_is_asked_about_once();
    void certificate_of_a_trusted_authority_needs_no_question_data();
    void certificate_of_a_trusted_authority_needs_no_question();
};

void TestConnectionTlsServers::initTestCase()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS backend here");
    if (!TestCertificates::available())
        QSKIP("openssl is not installed");
}

void TestConnectionTlsServers::self_signed_certificate_is_asked_about_once_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("ngircd") << Kind::Ngircd;
    QTest::newRow("InspIRCd") << Kind::Inspircd;
}

void TestConnectionTlsServers::self_signed_certificate_is_asked_about_once()
{
    QFETCH(Kind, kind);
    if (!TlsServer::available(kind))
        QSKIP("the server is not installed");
    TestCertificates certificates;
    const std::optional<CertificateFiles> first = certificates.self_signed(QStringLiteral("srv"));
    const std::optional<QString> dh = certificates.dh_parameters();
    QVERIFY2(first && dh, qPrintable(certificates.failure()));
    const QString first_fingerprint = certificates.fingerprint(first->certificate);
    TlsServer server(kind, {*first, *dh});
    QVERIFY2(server.start(), qPrintable(server.failure()));
    RawIrcClient bob;
    QVERIFY(bob.connect(server.port()));
    QVERIFY(bob.register_nick(QStringLiteral("bob")));
    QVERIFY(bob.join(CHANNEL));
    QTemporaryDir folder;
    LiveConnection ann(QStringLiteral("ann"), QStringLiteral("tls"), folder.path());

    // The first connection asks; trusted, it joins and the fingerprint is kept.
    QVERIFY2(ann.join(server.tls_port(), true), qPrintable(ann.window.messages.join(u'\n')));
    QCOMPARE(ann.question.questions.size(), 1);
    QVERIFY(shows(ann.question.questions.first(), first_fingerprint));
    QCOMPARE(trusted(ann, server.tls_port()), first_fingerprint);

    // A picture each way between the encrypted and the plain client, unchanged.
    const QStringList anns = picture_pieces(3);
    ann.send(anns);
    for (const QString& piece : anns)
        QCOMPARE(cut_line(bob.wait_for(privmsg_from(QStringLiteral("ann")))).trailing, piece);
    const QStringList bobs = picture_pieces(5);
    QList<std::pair<QString, QString>> expected;
    for (const QString& piece : bobs) {
        bob.send_line("PRIVMSG " + CHANNEL + " :" + piece);
        expected.append({QStringLiteral("bob"), piece});
    }
    QTRY_COMPARE_WITH_TIMEOUT(ann.main.received, expected, TIMEOUT_MS);

    // The second connection is silent. The server must have seen the first go, or the
    // nickname would still be in use.
    ann.connection.disconnect_server();
    QVERIFY(!bob.wait_for(is_quit_of_ann).isEmpty());
    QVERIFY2(ann.join(server.tls_port(), true), qPrintable(ann.window.messages.join(u'\n')));
    QCOMPARE(ann.question.questions.size(), 1);
    ann.connection.disconnect_server();

    // A replaced certificate is refused, naming both.
    QVERIFY(server.stop());
    const std::optional<CertificateFiles> second = certificates.self_signed(QStringLiteral("srv"));
    QVERIFY2(second, qPrintable(certificates.failure()));
    const QString second_fingerprint = certificates.fingerprint(second->certificate);
    QVERIFY(second_fingerprint != first_fingerprint);
    QVERIFY2(server.start(), qPrintable(server.failure()));
    QVERIFY(!ann.join(server.tls_port(), true));
    QCOMPARE(ann.question.questions.size(), 1);
    QCOMPARE(ann.window.messages.size(), 1);
    const QString& warning = ann.window.messages.first();
    QVERIFY2(shows(warning, first_fingerprint) && shows(warning, second_fingerprint),
             qPrintable(warning));
    QCOMPARE(trusted(ann, server.tls_port()), first_fingerprint);
}

void TestConnectionTlsServers::certificate_of_a_trusted_authority_needs_no_question_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("ngircd") << Kind::Ngircd;
    QTest::newRow("InspIRCd") << Kind::Inspircd;
}

void TestConnectionTlsServers::certificate_of_a_trusted_authority_needs_no_question()
{
    QFETCH(Kind, kind);
    if (!TlsServer::available(kind))
        QSKIP("the server is not installed");
    TestCertificates certificates;
    const std::optional<CertificateFiles> files =
        certificates.signed_by_authority(QStringLiteral("srv"));
    const std::optional<QString> dh = certificates.dh_parameters();
    QVERIFY2(files && dh, qPrintable(certificates.failure()));
    TlsServer server(kind, {*files, *dh});
    QVERIFY2(server.start(), qPrintable(server.failure()));
    QTemporaryDir folder;
    LiveConnection ann(QStringLiteral("ann"), QStringLiteral("tls"), folder.path());
    ann.socket.trust_authorities(QSslCertificate::fromPath(certificates.authority()));

    QVERIFY2(ann.join(server.tls_port(), true), qPrintable(ann.window.messages.join(u'\n')));
    QVERIFY(ann.question.questions.isEmpty());
    QCOMPARE(trusted(ann, server.tls_port()), QString());
    ann.connection.disconnect_server();

    // The plain port turns the encrypted client down: at once, or by never answering.
    ann.connection.start_connect(QStringLiteral("127.0.0.1"), QString::number(server.port()), true);
    const bool at_once =
        QTest::qWaitFor([&] { return !ann.window.messages.isEmpty(); }, REFUSAL_MS);
    if (!at_once) {
        ann.clock.advance(GIVE_UP_MS);
        ann.connection.tick();
    }
    QCOMPARE(ann.window.messages.size(), 1);
    const QString& refusal = ann.window.messages.first();
    QVERIFY2(refusal.startsWith(CANNOT_CONNECT), qPrintable(refusal));
    // A refusal at once gives the socket's reason.
    QCOMPARE(refusal.contains(QStringLiteral("SSL/TLS接続に失敗しました: ")), at_once);
    QVERIFY(ann.question.questions.isEmpty());
    QVERIFY(ann.journal.contains(QStringLiteral("enable_change true")));

    // The server goes on serving.
    QVERIFY2(ann.join(server.tls_port(), true), qPrintable(ann.window.messages.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestConnectionTlsServers)
#include "test_connection_tls_servers.moc"
