/*
 * Runs the IRC connection against fakes and checks what becomes of the certificate a TLS server
 * shows: accepted silently, asked about, or refused. A test builds a TrustRig, sets up the kept
 * trust and the coming answer, starts to connect and then lets the fake socket show a certificate.
 * Trust and answer have to be in place by then, because the verdict falls inside that call. The
 * outcome is read from the shared journal of calls, the fake window, the recorded questions and
 * the settings.
 */
#include "connection_rig.h"
#include "recording_question.h"

#include <QFile>
#include <QTest>

namespace {

const QString HOST = QStringLiteral("irc.test");
const QString PORT = QStringLiteral("6697");
const QString SELF_SIGNED = QStringLiteral("自己署名の証明書です。");
const QString FIRST = QStringLiteral("AA:01");
const QString SECOND = QStringLiteral("BB:02");
// failed_connection_tells_why compares this text whole, so its wording and its inner line break
// both count.
const QString CANNOT_CONNECT =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");
const QString GIVEN_UP = QStringLiteral("接続を取りやめました。");
// Longer than the connect timeout.
constexpr qint64 LONG_THOUGHT_MS = 60000;

// Whether the text shows part, over line breaks.
bool shows(const QString& text, const QString& part)
{
    // Taking the breaks out joins a fingerprint that was split after a colon: "AA:01:" and "BB:02"
    // on two lines are found as "AA:01:BB:02". A part that itself holds a line break would never
    // be found.
    return QString(text).remove(u'\n').contains(part);
}

// A SHA-256 fingerprint as the socket reports it, 32 pairs from seed on.
QString fingerprint_from(int seed)
{
    QStringList pairs;
    // Seed 1 gives 1, 8, 15 and so on, hence "01:08:0F:...". The remainder by 256 keeps each pair
    // at two digits. Seeds 1 and 2 differ in every pair, so one fingerprint can't be taken for the
    // other.
    for (int i = 0; i < 32; ++i)
        pairs.append(QStringLiteral("%1").arg((seed + i * 7) % 256, 2, 16, QChar(u'0')).toUpper());
    return pairs.join(u':');
}

// The connection over fakes, connecting over TLS to irc.test:6697 and asking the recording
// question.
struct TrustRig
{
    // Both members are built before this body runs, though question is declared after rig, so the
    // connection is handed a finished object.
    TrustRig() { rig.connection.set_certificate_question(&question); }

    void trust_before(const QString& port, const QString& fingerprint)
    {
        // The key is host and port together, "irc.test:6697". With the port as a parameter a row
        // can keep trust for 6698 and then connect to 6697.
        rig.settings.with_section(QStringLiteral("trusted"))
            .ini_write(HOST + u':' + port, fingerprint);
    }
    QString trusted() const
    {
        // Looks under PORT whatever port trust_before wrote to; an empty string means that nothing
        // is kept for the server the tests connect to.
        return rig.settings.with_section(QStringLiteral("trusted"))
            .ini_read(HOST + u':' + PORT, QString());
    }
    void connect_and_show(const QStringList& problems, const QString& fingerprint)
    {
        // The connection has to be under way before the socket can show anything. The last
        // argument chooses TLS. A question, if there is one, is asked and answered before
        // show_certificate returns.
        rig.connection.start_connect(HOST, PORT, true);
        rig.socket.show_certificate(problems, fingerprint);
    }
    // The journal holds whole entries, so this is true only if the connection told the socket to
    // accept the certificate, not merely if some entry mentions trust.
    bool trusted_by_socket() const { return rig.journal.contains(QStringLiteral("socket trust")); }

    ConnectionRig rig;
    RecordingQuestion question;
};

} // namespace

// What becomes of the certificate an encrypted connection shows, and how the rest of the
// connection goes along.
class TestConnectionTrust : public QObject
{
    Q_OBJECT

private slots:
    void certificate_verdicts_data();
    void certificate_verdicts();
    void question_names_server_problems_and_fingerprint();
    void changed_certificate_warning_says_where_the_trust_is_kept_data();
    void changed_certificate_warning_says_where_the_trust_is_kept();
    void trusted_connection_registers_as_plain();
    void answering_takes_no_time_from_the_server();
    void server_giving_up_while_asked_is_told_once();
    void failed_connection_tells_why_data();
    void failed_connection_tells_why();
};

void TestConnectionTrust::certificate_verdicts_data()
{
    QTest::addColumn<QString>("trusted_port");
    QTest::addColumn<QString>("trusted_before");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("trusted_after");

    const QStringList self_signed{SELF_SIGNED};
    // With no trusted port nothing is written beforehand. The answer is false, so a needless
    // question would also end the connection and show in the connected column.
    QTest::newRow("the system vouches: silent, nothing kept")
        << ""
        << "" << QStringList{} << FIRST << false << false << true << "";
    QTest::newRow("the system does not: asked, trusted and kept")
        << ""
        << "" << self_signed << FIRST << true << true << true << FIRST;
    QTest::newRow("asked and cancelled: nothing kept")
        << ""
        << "" << self_signed << FIRST << false << true << false << "";
    QTest::newRow("the one trusted before: silent")
        << PORT << FIRST << self_signed << FIRST << false << false << true << FIRST;
    // The answer would be yes: if the user were asked after all, the connection would go through
    // and SECOND could replace FIRST, which the last two columns would reveal.
    QTest::newRow("another than the one trusted: refused")
        << PORT << FIRST << self_signed << SECOND << true << false << false << FIRST;
    // A kept fingerprint outranks the system's approval: an empty problem list doesn't help a
    // certificate that differs from the kept one.
    QTest::newRow("another, though the system vouches for it: refused")
        << PORT << FIRST << QStringList{} << SECOND << true << false << false << FIRST;
    // Trust for 6698 says nothing about 6697, so even the same fingerprint is asked about, and
    // after the yes it is kept under 6697 as well.
    QTest::newRow("trusted on another port only: asked")
        << "6698" << FIRST << self_signed << FIRST << true << true << true << FIRST;
}

void TestConnectionTrust::certificate_verdicts()
{
    QFETCH(QString, trusted_port);
    QFETCH(QString, trusted_before);
    QFETCH(QStringList, problems);
    QFETCH(QString, shown);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, connected);
    QFETCH(QString, trusted_after);
    TrustRig trust;
    if (!trusted_port.isEmpty())
        trust.trust_before(trusted_port, trusted_before);
    trust.question.answer = answer;

    trust.connect_and_show(problems, shown);

    // The first journal entry also shows that the TLS flag, host and port reached the socket
    // unchanged.
    QCOMPARE(trust.rig.journal.first(), QStringLiteral("socket connect tls irc.test:6697"));
    QCOMPARE(trust.question.questions.size(), asked ? 1 : 0);
    QCOMPARE(trust.trusted_by_socket(), connected);
    QCOMPARE(trust.rig.connection.flagconnect(), connected);
    QCOMPARE(trust.trusted(), trusted_after);
    // Neither connected nor asked leaves only the refusal. SECOND against a kept FIRST gives true
    // and one warning; a cancelled question was asked, and a silent success is connected, so both
    // expect no message.
    const bool refused = !connected && !asked;
    QCOMPARE(trust.rig.window.messages.size(), refused ? 1 : 0);
    if (refused) {
        const QString& warning = trust.rig.window.messages.first();
        QVERIFY2(shows(warning, trusted_before) && shows(warning, shown), qPrintable(warning));
        QVERIFY(warning.contains(QStringLiteral("irc.test:6697")));
        // Where the trust is kept: the section and the start of the server's line.
        QVERIFY2(warning.contains(QStringLiteral("[trusted]")) &&
                     warning.contains(QStringLiteral("irc.test:6697=")),
                 qPrintable(warning));
        // Comparing whole lines demands that the path stand alone on its line, with no words
        // around it.
        QVERIFY2(
            warning.split(u'\n').contains(trust.rig.folder.filePath(QStringLiteral("settei.ini"))),
            qPrintable(warning));
    }
    // Refused or cancelled, the window is back as after a refused connection.
    QCOMPARE(trust.rig.journal.contains(QStringLiteral("enable_change true")), !connected);
    // The log ends with this line only when the user said no; a refusal has its warning box
    // instead.
    QCOMPARE(trust.rig.window.log.endsWith(GIVEN_UP), asked && !connected);
    // The timer stops before a box says why: the box's event loop would run it.
    if (!connected) {
        const qsizetype stopped = trust.rig.journal.indexOf(QStringLiteral("timer stopped"));
        // Without this check a missing entry would give -1, mid would take the whole journal, and
        // the two counts below would agree for nothing.
        QVERIFY(stopped >= 0);
        // As many messages from the stop onwards as in the whole journal means that none came
        // before it.
        QVERIFY(trust.rig.journal.filter(QStringLiteral("message ")).size() ==
                trust.rig.journal.mid(stopped).filter(QStringLiteral("message ")).size());
    }
}

void TestConnectionTrust::question_names_server_problems_and_fingerprint()
{
    TrustRig trust;
    // Two problems, so that a question naming only the first is noticed.
    const QStringList problems{SELF_SIGNED, QStringLiteral("証明書の有効期限が切れています。")};
    QStringList pairs;
    for (int i = 0; i < 32; ++i)
        pairs.append(QStringLiteral("%1").arg(i * 7, 2, 16, QChar(u'0')).toUpper());
    // 32 pairs and 31 colons make 95 characters. The limit below is 95 / 2 + 2 = 49, so a line may
    // have at most 48: sixteen pairs, each with its colon.
    const QString fingerprint = pairs.join(u':');
    trust.connect_and_show(problems, fingerprint);
    // A failing QCOMPARE leaves the test function, so first() below isn't reached with an empty
    // list.
    QCOMPARE(trust.question.questions.size(), 1);
    const QString& question = trust.question.questions.first();
    for (const QString& part :
         {QStringLiteral("irc.test:6697"), problems[0], problems[1], fingerprint})
        QVERIFY2(shows(question, part), qPrintable(question));
    // No line as long as the whole fingerprint, which a box would break anywhere.
    for (const QString& line : question.split(u'\n'))
        QVERIFY2(line.size() < fingerprint.size() / 2 + 2, qPrintable(line));

    // The file keeps it in a section of its own, beside the settings.
    QFile file(trust.rig.folder.filePath(QStringLiteral("settei.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is compared, so nothing else may have been written on the way. This test sets
    // no answer: the entry is there because the recording question says yes unless told otherwise.
    QCOMPARE(file.readAll(), "[trusted]\r\nirc.test:6697=" + fingerprint.toLatin1() + "\r\n");
    // Read outside the section the key isn't found and the default comes back, so a server's entry
    // can't be mistaken for a setting.
    QCOMPARE(trust.rig.settings.ini_read(QStringLiteral("irc.test:6697"), QStringLiteral("none")),
             QStringLiteral("none"));
}

void TestConnectionTrust::changed_certificate_warning_says_where_the_trust_is_kept_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("settings_file");

    QTest::newRow("an installed program's file")
        << "irc.example.net" << 6697 << "/home/ann/.config/tekurichat/settei.ini";
    QTest::newRow("beside the program, blanks and Japanese in the folder")
        << "127.0.0.1" << 16697 << "/home/ann/お絵かき チャット/build/settei.ini";
    // The path's own "%1" and "%3" stay as they are, not places for the server or a fingerprint.
    QTest::newRow("a percent sign and a digit in the folder")
        << "irc.test" << 6697 << "/tmp/100%1 %3/settei.ini";
}

void TestConnectionTrust::changed_certificate_warning_says_where_the_trust_is_kept()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, settings_file);
    const QString trusted = fingerprint_from(1);
    const QString shown = fingerprint_from(2);
    const QString server = host + u':' + QString::number(port);

    // Called directly, without a connection: server, fingerprints and path come in as plain
    // values, and the warning is only text.
    const QString warning = changed_certificate_warning(host, port, trusted, shown, settings_file);

    const QStringList lines = warning.split(u'\n');
    QVERIFY2(lines.contains(settings_file), qPrintable(warning));
    // Here the line breaks are ignored, while the loop below looks at single lines. Together they
    // demand that each fingerprint be complete but split.
    for (const QString& part : {server, trusted, shown})
        QVERIFY2(shows(warning, part), qPrintable(part + u'\n' + warning));
    // The fingerprints in halves: a box would break them anywhere.
    for (const QString& line : lines)
        QVERIFY2(!line.contains(trusted) && !line.contains(shown), qPrintable(line));
    // The section and the line the fingerprint is kept in, as the file writes them.
    QVERIFY2(warning.contains(QStringLiteral("[trusted]")), qPrintable(warning));
    QVERIFY2(warning.contains(server + u'='), qPrintable(warning));
    // What removing the line does, and when not to.
    QVERIFY2(warning.contains(QStringLiteral("その行を消して")), qPrintable(warning));
    QVERIFY2(warning.contains(QStringLiteral("次の接続では")), qPrintable(warning));
    QVERIFY2(warning.contains(QStringLiteral("盗み見られるおそれ")), qPrintable(warning));
}

void TestConnectionTrust::trusted_connection_registers_as_plain()
{
    TrustRig trust;
    // Ticks before the certificate is trusted send nothing.
    trust.rig.connection.start_connect(HOST, PORT, true);
    // The connection has started but its certificate is still open, so this tick must not begin
    // the registration.
    trust.rig.connection.tick();
    QVERIFY(trust.rig.socket.sent().isEmpty());
    trust.rig.socket.show_certificate({SELF_SIGNED}, FIRST);

    // Registration moves on tick by tick. The 376 is fed only after two of them, when the
    // connection waits for the end of the MOTD, and the ticks after it carry on to the JOIN and
    // into the channel.
    trust.rig.connection.tick();
    trust.rig.connection.tick();
    trust.rig.feed(":srv 376 me :End of MOTD command\r\n");
    trust.rig.connection.tick();
    trust.rig.connection.tick();
    // The full list in its order also shows that no line went out twice and that nothing was sent
    // ahead of CAP LS.
    QCOMPARE(trust.rig.socket.sent(),
             (QStringList{"CAP LS 302\r\n", "NICK me\r\n", "USER me 0 * :tekuri\r\n",
                          "JOIN #tekuri_free\r\n"}));
    QCOMPARE(trust.rig.connection.stat(), Stage::InChannel);
}

void TestConnectionTrust::answering_takes_no_time_from_the_server()
{
    TrustRig trust;
    // Runs while the question is open and does what a box's own event loop would: time passes,
    // beyond the connect timeout, and the connection's timer ticks.
    trust.question.while_asked = [&trust] {
        trust.rig.clock.advance(LONG_THOUGHT_MS);
        trust.rig.connection.tick();
    };
    trust.connect_and_show({SELF_SIGNED}, FIRST);
    trust.rig.connection.tick();

    // No message means that the minute of thinking wasn't counted as a connect timeout. What has
    // been sent is just the start of the registration.
    QVERIFY(trust.rig.window.messages.isEmpty());
    QCOMPARE(trust.rig.socket.sent(), (QStringList{"CAP LS 302\r\n", "NICK me\r\n"}));
}

void TestConnectionTrust::server_giving_up_while_asked_is_told_once()
{
    TrustRig trust;
    // The connection fails while the question is still open; the yes comes back afterwards and is
    // too late to count.
    trust.question.while_asked = [&trust] { trust.rig.socket.raise_error(13, "handshake ended"); };
    trust.connect_and_show({SELF_SIGNED}, FIRST);

    // The one message is for the socket's error. The late answer adds no second one, gives the
    // socket no trust and keeps no fingerprint.
    QCOMPARE(trust.rig.window.messages.size(), 1);
    QVERIFY(!trust.trusted_by_socket());
    QCOMPARE(trust.trusted(), QString());
    QVERIFY(trust.rig.window.enabled);
    // The server ended this connection, not the user, so the log doesn't say that it was given up.
    QVERIFY(!trust.rig.window.log.contains(GIVEN_UP));
}

void TestConnectionTrust::failed_connection_tells_why_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");

    const QString reason = QStringLiteral("Error during SSL handshake: wrong version number");
    QTest::newRow("plain: with the socket's reason")
        << false << PORT << CANNOT_CONNECT + QStringLiteral("\n\n") + reason;
    QTest::newRow("TLS: with the socket's reason")
        << true << PORT
        << CANNOT_CONNECT + QStringLiteral("\n\nSSL/TLS接続に失敗しました: ") + reason;
    // Port 0 never gets as far as the socket, so there is no reason to add and the plain message
    // stands alone, even with TLS.
    QTest::newRow("TLS, unusable port: as ever") << true << "0" << CANNOT_CONNECT;
}

void TestConnectionTrust::failed_connection_tells_why()
{
    QFETCH(bool, tls);
    QFETCH(QString, port);
    QFETCH(QString, message);
    TrustRig trust;
    trust.rig.connection.start_connect(HOST, port, tls);
    // The unusable port makes no connection attempt, and an error from a socket that was never
    // used would falsify that row.
    if (trust.rig.socket.connects() > 0)
        trust.rig.socket.raise_error(13, "Error during SSL handshake: wrong version number");
    // Waits up to a second with events running, so the message may also come later than the call
    // that caused it.
    QTRY_COMPARE_WITH_TIMEOUT(trust.rig.window.messages, QStringList{message}, 1000);
    QVERIFY(trust.question.questions.isEmpty());
}

// Needs no display, since the windows and boxes are fakes. The include below brings in the meta
// object code for the class declared in this file.
QTEST_GUILESS_MAIN(TestConnectionTrust)
#include "test_connection_trust.moc"
