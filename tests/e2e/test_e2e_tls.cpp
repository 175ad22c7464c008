#include "certificate_trust.h"
#include "ngircd_server.h"
#include "picture_checks.h"
#include "tekuri_client.h"
#include "test_certificates.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

namespace {

const QString WORD = QStringLiteral("tls");
const QString CANNOT_CONNECT =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");
const QString SELF_SIGNED =
    QStringLiteral("自己署名の証明書で、信頼できる認証局の署名がありません。");
const QList<QPoint> ANNS_STROKE{{30, 40}, {120, 60}, {220, 40}, {200, 110}};
const QList<QPoint> BOBS_STROKE{{40, 110}, {130, 80}, {230, 115}};
// Places in the connection window, in pixels: the switch's box and the port box.
constexpr QPoint TLS_SWITCH{144 + 7, 84 + 8};
constexpr QRect PORT_BOX{312, 16, 57, 18};
// A point of the main window's lower panel, where the window menu opens.
constexpr QPoint PANEL_SPOT{270, 30};
constexpr quint16 USUAL_TLS_PORT = 6697;

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList settings_lines(const TekuriClient& client)
{
    return QString::fromLatin1(file_bytes(QDir(client.folder()).filePath("settei.ini")))
        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The program's message box, other than its connection window.
QString open_box(TekuriClient& client)
{
    const QString title =
        QLatin1Char('^') + QRegularExpression::escape(TekuriClient::CONNECT_TITLE) + u'$';
    for (const QString& window : client.x().visible_windows(title)) {
        if (window != client.connection_window())
            return window;
    }
    return {};
}

} // namespace

// An encrypted connection as the user makes it: the switch and its port, the refusal that
// says why, the certificate question, a picture each way with a plain client, the settings
// kept, and a second connection without a question.
class TestE2eTls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void encrypted_connection_as_the_user_makes_it();
};

void TestE2eTls::initTestCase()
{
    if (!XvfbScreen::available())
        QSKIP("Xvfb, xdotool or imagemagick is not installed");
    if (!NgircdServer::available() || !TestCertificates::available())
        QSKIP("ngircd or openssl is not installed");
}

void TestE2eTls::encrypted_connection_as_the_user_makes_it()
{
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, USUAL_TLS_PORT))
            QSKIP("port 6697 of this machine is taken");
    }
    TestCertificates certificates;
    const std::optional<CertificateFiles> files = certificates.self_signed(QStringLiteral("srv"));
    const std::optional<QString> dh = certificates.dh_parameters();
    QVERIFY2(files && dh, qPrintable(certificates.failure()));
    const QString fingerprint = certificates.fingerprint(files->certificate);
    NgircdServer server({.tls = ServerTls{*files, *dh}});
    QVERIFY2(server.start(), qPrintable(server.failure()));
    TekuriClient ann({.nick = QStringLiteral("ann"), .word = WORD, .port = 6667});
    TekuriClient bob({.nick = QStringLiteral("bob"), .word = WORD, .port = server.port()});
    QVERIFY2(ann.start(), qPrintable(ann.failure()));
    XDriver& x = ann.x();
    const QPoint origin = x.geometry(ann.connection_window()).topLeft();
    const auto port_box = [&] { return x.grab().copy(PORT_BOX.translated(origin)); };

    // Ticked, the usual port becomes the usual TLS port; unticked, it comes back.
    const QImage usual = port_box();
    QVERIFY2(x.click(origin + TLS_SWITCH), qPrintable(x.failure()));
    QTRY_VERIFY_WITH_TIMEOUT(port_box() != usual, TekuriClient::TIMEOUT_MS);
    const QImage switched = port_box();
    QVERIFY2(x.click(origin + TLS_SWITCH), qPrintable(x.failure()));
    QTRY_COMPARE_WITH_TIMEOUT(port_box(), usual, TekuriClient::TIMEOUT_MS);
    QVERIFY2(x.click(origin + TLS_SWITCH), qPrintable(x.failure()));
    QTRY_COMPARE_WITH_TIMEOUT(port_box(), switched, TekuriClient::TIMEOUT_MS);

    // Nothing listens on 6697 here: refused, with the reason, and the switch is kept.
    QVERIFY2(ann.type_in_and_connect(), qPrintable(ann.failure()));
    QImage box = ann.wait_message_box();
    QVERIFY2(!box.isNull(), qPrintable(ann.failure()));
    const QString refused =
        CANNOT_CONNECT + QStringLiteral("\n\nSSL/TLS接続に失敗しました: 接続を断られました。"
                                        "そのポートで待っているサーバがありません。");
    QCOMPARE(box, ann.sample_message_box(refused));
    QVERIFY2(ann.dismiss_message_box(), qPrintable(ann.failure()));
    QStringList settings = settings_lines(ann);
    QVERIFY2(settings.contains("PORT=6697") && settings.contains("TLS=1"),
             qPrintable(settings.join(u' ')));

    // The server's own TLS port: its certificate is asked about.
    QVERIFY2(x.click(origin + PORT_BOX.center()) && x.key({QStringLiteral("ctrl+a")}) &&
                 x.type(QString::number(server.tls_port())),
             qPrintable(x.failure()));
    QVERIFY2(ann.press_connect(), qPrintable(ann.failure()));
    box = ann.wait_message_box();
    QVERIFY2(!box.isNull(), qPrintable(ann.failure()));
    QVERIFY(save_shot(QStringLiteral("tls_question"), {ann.grab_screen()}));
    const QString question =
        trust_question(QStringLiteral("127.0.0.1"), server.tls_port(), {SELF_SIGNED}, fingerprint);
    QCOMPARE(box, ann.sample_message_box(question, true));
    // Cancel has the focus; the other button trusts.
    const QString trust_box = open_box(ann);
    QVERIFY(!trust_box.isEmpty());
    QVERIFY2(x.focus(trust_box) && x.key({QStringLiteral("Tab"), QStringLiteral("space")}),
             qPrintable(x.failure()));
    QVERIFY2(ann.wait_joined(), qPrintable(ann.failure()));
    QVERIFY2(bob.join(), qPrintable(bob.failure()));

    // A picture each way between the encrypted client and the plain one.
    QVERIFY2(ann.draw_stroke(ANNS_STROKE) && ann.send_picture(), qPrintable(ann.failure()));
    QVERIFY2(ann.wait_saved(1) && bob.wait_saved(1), qPrintable(ann.failure() + bob.failure()));
    QVERIFY2(bob.draw_stroke(BOBS_STROKE) && bob.send_picture(), qPrintable(bob.failure()));
    QVERIFY2(ann.wait_saved(2) && bob.wait_saved(2), qPrintable(ann.failure() + bob.failure()));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(file_bytes(bob.saved_pictures().at(i)), file_bytes(ann.saved_pictures().at(i)));

    // The trusted certificate is kept in a section of its own.
    settings = settings_lines(ann);
    const qsizetype trusted = settings.indexOf("[trusted]");
    QVERIFY2(trusted > settings.indexOf("TLS=1"), qPrintable(settings.join(u' ')));
    QCOMPARE(settings.value(trusted + 1),
             QStringLiteral("127.0.0.1:%1=%2").arg(server.tls_port()).arg(fingerprint));

    // Disconnected with the window menu's last item, ann connects again without a question.
    QVERIFY2(x.click(ann.panel_point(PANEL_SPOT.x(), PANEL_SPOT.y()), 3), qPrintable(x.failure()));
    QTRY_VERIFY_WITH_TIMEOUT(x.visible_windows_of_class(QStringLiteral("tekurichat")).size() > 1,
                             TekuriClient::TIMEOUT_MS);
    QVERIFY2(x.key({QStringLiteral("Up"), QStringLiteral("Return")}), qPrintable(x.failure()));
    QVERIFY(x.wait_hidden(ann.main_window()));
    QVERIFY2(ann.press_connect() && ann.wait_joined(), qPrintable(ann.failure()));
    QVERIFY(open_box(ann).isEmpty());
    QVERIFY(save_shot(QStringLiteral("tls"), {ann.grab_screen(), bob.grab_screen()}));
}

QTEST_MAIN(TestE2eTls)
#include "test_e2e_tls.moc"
