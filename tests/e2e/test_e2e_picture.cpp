/*
 * Runs one drawing test per table row, where a row picks an IRC server and a screenshot name. A
 * wrapper hides which server class is behind the row, so the test body has no branch on it. A raw
 * client joins the channel before the drawing clients start and reads the wire while ann draws and
 * bob receives. What ann's canvas showed is then followed through the channel message, the files
 * both clients save and the history view of each.
 */
#include "inspircd_server.h"
#include "ngircd_server.h"
#include "picture_checks.h"
#include "raw_irc_client.h"
#include "tekuri_client.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {

enum class Server
{
    Ngircd,
    NgircdAuthPing,
    InspircdWaitPong,
};

// Whichever server a row asks for, on a free loopback port.
class AnyServer
{
public:
    explicit AnyServer(Server kind)
    {
        // Creates just one of the two servers; the methods below choose by whether m_ngircd is
        // set.
        if (kind == Server::InspircdWaitPong)
            m_inspircd = std::make_unique<InspircdServer>(InspircdOptions{.wait_pong = true});
        else
            m_ngircd = std::make_unique<NgircdServer>(options(kind));
    }
    bool available() const
    {
        return m_ngircd ? NgircdServer::available() : InspircdServer::available();
    }
    bool start() { return m_ngircd ? m_ngircd->start() : m_inspircd->start(); }
    quint16 port() const { return m_ngircd ? m_ngircd->port() : m_inspircd->port(); }
    QString failure() const { return m_ngircd ? m_ngircd->failure() : m_inspircd->failure(); }

private:
    static NgircdOptions options(Server kind)
    {
        NgircdOptions options;
        options.require_auth_ping = kind == Server::NgircdAuthPing;
        return options;
    }

    // One pointer is set for the object's whole life and the other stays null, so a null m_ngircd
    // means m_inspircd can be used.
    std::unique_ptr<NgircdServer> m_ngircd;
    std::unique_ptr<InspircdServer> m_inspircd;
};

const QString WORD = QStringLiteral("pix");
// The observer joins this name directly, so it has to change together with WORD.
const QString CHANNEL = QStringLiteral("#tekuri_pix");
// Letters, hiragana, katakana and a kanji, typed through the keyboard.
const QString JAPANESE = QStringLiteral("\u3042\u30A2\u6F22");
const QString STAMP = QStringLiteral("Hi") + JAPANESE;
// The black text segment at (0, 16): H i あ ア 漢 in code page 932.
const QString STAMP_SEGMENT = QStringLiteral("_1000100048006982A083418ABF");
const QList<QPoint> STROKE{{40, 40}, {90, 50}, {150, 40}, {210, 60}, {200, 110}, {120, 100}};
constexpr QSize NICK_LABEL{64, 18};
// The offset of biBitCount in a BMP file.
constexpr int BMP_BIT_COUNT = 28;
constexpr QSize CAPTION{120, 18};

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets QtTest carry the enum in a table column; it has to stand at global scope, ahead of the
// addColumn and QFETCH that use it.
Q_DECLARE_METATYPE(Server)

// Two clients draw and receive through each kind of server: what one user drew is saved by
// both, byte for byte, and is exactly what the canvas showed.
class TestE2ePicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picture_is_identical_everywhere_data();
    void picture_is_identical_everywhere();
};

// A skip here drops every row, while a missing server skips only its own row in the test itself.
void TestE2ePicture::initTestCase()
{
    if (!XvfbScreen::available())
        QSKIP("Xvfb, xdotool or imagemagick is not installed");
}

void TestE2ePicture::picture_is_identical_everywhere_data()
{
    // QFETCH looks columns up by variable name, so these strings must match the names kind and
    // shot.
    QTest::addColumn<Server>("kind");
    QTest::addColumn<QString>("shot");
    QTest::newRow("ngircd, MaxNickLength 15") << Server::Ngircd << QStringLiteral("picture_ngircd");
    QTest::newRow("ngircd with RequireAuthPing")
        << Server::NgircdAuthPing << QStringLiteral("picture_ngircd_auth_ping");
    QTest::newRow("inspircd with conn_waitpong")
        << Server::InspircdWaitPong << QStringLiteral("picture_inspircd_waitpong");
}

void TestE2ePicture::picture_is_identical_everywhere()
{
    QFETCH(Server, kind);
    QFETCH(QString, shot);
    AnyServer server(kind);
    if (!server.available())
        QSKIP("the server is not installed");
    QVERIFY2(server.start(), qPrintable(server.failure()));

    // IRC does not replay channel messages to late joiners, so the observer must be in before ann
    // sends.
    RawIrcClient observer;
    QVERIFY(observer.connect(server.port()));
    QVERIFY(observer.register_nick(QStringLiteral("watcher")));
    QVERIFY(observer.join(CHANNEL));

    TekuriClient ann({.nick = QStringLiteral("ann"),
                      .word = WORD,
                      .port = server.port(),
                      .typed_extras = JAPANESE});
    TekuriClient bob({.nick = QStringLiteral("bob"), .word = WORD, .port = server.port()});
    QVERIFY2(ann.join(), qPrintable(ann.failure()));
    QVERIFY2(bob.join(), qPrintable(bob.failure()));

    QVERIFY2(ann.draw_stroke(STROKE), qPrintable(ann.failure()));
    QVERIFY2(ann.stamp_text(STAMP), qPrintable(ann.failure()));
    // Photographed before sending, to be compared with the saved file further down.
    const QImage canvas = ann.grab_canvas();
    QVERIFY2(ann.send_picture(), qPrintable(ann.failure()));

    // The stamp was made after the stroke, so its segment ends the message. The next message must
    // already be "!DRAW", so the drawing has to stay small enough for one chunk.
    const QString chunk = observer.wait_for(privmsg_from(QStringLiteral("ann")));
    QVERIFY2(cut_line(chunk).trailing.endsWith(STAMP_SEGMENT), qPrintable(chunk));
    const QString end = observer.wait_for(privmsg_from(QStringLiteral("ann")));
    QCOMPARE(cut_line(end).trailing, QStringLiteral("!DRAW"));

    QVERIFY2(ann.wait_saved(1), qPrintable(ann.failure()));
    QVERIFY2(bob.wait_saved(1), qPrintable(bob.failure()));
    const QString saved_by_ann = ann.saved_pictures().constFirst();
    const QString saved_by_bob = bob.saved_pictures().constFirst();
    QVERIFY(saved_by_ann.endsWith(QStringLiteral("_ann.bmp")));
    QVERIFY(saved_by_bob.endsWith(QStringLiteral("_ann.bmp")));
    QCOMPARE(file_bytes(saved_by_bob), file_bytes(saved_by_ann));

    const QImage picture(saved_by_ann);
    // An unreadable file gives a null image of size 0 x 0 and stops here, before the header byte
    // is indexed.
    QCOMPARE(picture.size(), QSize(256, 128));
    QCOMPARE(int(file_bytes(saved_by_ann).at(BMP_BIT_COUNT)), 24);
    // Two blank images would match each other below, so this first proves that something was
    // drawn.
    QVERIFY2(count_pixels(picture, qRgb(0, 0, 0)) > 200, "the stroke and the text are missing");
    const QString canvas_fault = compare_under_label(canvas, picture, NICK_LABEL);
    QVERIFY2(canvas_fault.isEmpty(), qPrintable(canvas_fault));
    for (TekuriClient* client : {&ann, &bob}) {
        const QString view_fault = compare_under_label(client->grab_view(0), picture, CAPTION);
        QVERIFY2(view_fault.isEmpty(),
                 qPrintable(client->setup().nick + QStringLiteral(": ") + view_fault));
    }

    QVERIFY(save_shot(shot, {ann.grab_screen(), bob.grab_screen()}));
}

QTEST_MAIN(TestE2ePicture)
#include "test_e2e_picture.moc"
