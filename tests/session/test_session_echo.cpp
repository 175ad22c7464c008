#include "session_rig.h"

#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace {

const QString DELIVERED = QStringLiteral("絵がチャンネルに届きました");
const QString NOT_SENT = QStringLiteral("送信できませんでした");
const QString ECHO = QStringLiteral(":me!m@h PRIVMSG #tekuri_free :");

// The server's echo of the own lines, each with the time tag of 12:00 UTC.
QByteArray echoed(const QStringList& texts)
{
    QString lines;
    for (const QString& text : texts)
        lines += "@time=2027-01-01T12:00:00.000Z " + ECHO + text + "\r\n";
    return lines.toUtf8();
}

// The send button with data drawn, then ticks at the queue's pace until it is empty.
void send_picture(FakeSessionRig& rig, const QString& data)
{
    rig.state.draw_data = data;
    rig.session.capture().send();
    for (int i = 0; i < 10 && !rig.session.connection().lstQueue().isEmpty(); ++i) {
        rig.clock.advance(6000);
        rig.session.tick();
    }
}

bool told(const FakeSessionRig& rig, const QString& text)
{
    return !rig.channel.statuses.filter(text).isEmpty();
}

} // namespace

// Where the server echoes our lines, the own picture is filed at its echo and told as
// delivered; where not, it is filed as sent and never told so.
class TestSessionEcho : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void the_own_picture_is_filed_at_the_echo();
    void without_echo_the_own_picture_is_filed_as_sent();
    void a_refused_picture_is_never_told_delivered();
};

void TestSessionEcho::initTestCase()
{
    qputenv("TZ", "JST-9");
    tzset();
}

void TestSessionEcho::the_own_picture_is_filed_at_the_echo()
{
    QTemporaryDir pictures;
    FakeSessionRig rig(pictures.path());
    QVERIFY(rig.join(QStringLiteral("free"), QStringLiteral("echo-message server-time")));
    int arrivals = 0;
    rig.channel.on_arrival = [&arrivals] { ++arrivals; };
    send_picture(rig, QStringLiteral("_121020"));
    QCOMPARE(rig.socket.sent().filter(QStringLiteral("PRIVMSG")).size(), 2);
    QCOMPARE(rig.session.views().newest(), 0);
    QVERIFY(!told(rig, DELIVERED));

    rig.socket.feed(echoed({QStringLiteral("_121020"), QStringLiteral("!DRAW")}));
    QCOMPARE(rig.session.views().newest(), 1);
    QCOMPARE(rig.state.pic_sender.value(1), QStringLiteral("me"));
    QCOMPARE(rig.state.pic_store.value(1), QStringLiteral("_121020|"));
    QCOMPARE(rig.state.pic_time.value(1), QStringLiteral("21:00"));
    QVERIFY(rig.channel.statuses.last().endsWith(DELIVERED));
    QCOMPARE(arrivals, 0);
}

void TestSessionEcho::without_echo_the_own_picture_is_filed_as_sent()
{
    QTemporaryDir pictures;
    FakeSessionRig rig(pictures.path());
    QVERIFY(rig.join(QStringLiteral("free"), QStringLiteral("server-time")));
    rig.state.draw_data = QStringLiteral("_121020");
    rig.session.capture().send();
    QCOMPARE(rig.session.views().newest(), 1);
    QCOMPARE(rig.state.pic_time.value(1), QStringLiteral("09:30"));
    send_picture(rig, QString());
    QVERIFY(!told(rig, DELIVERED));
}

// A line the server answered with 404 never reached the channel: the echo of the rest files
// what the channel got, the refusal stays told, and the next picture is told delivered again.
void TestSessionEcho::a_refused_picture_is_never_told_delivered()
{
    QTemporaryDir pictures;
    FakeSessionRig rig(pictures.path());
    QVERIFY(rig.join(QStringLiteral("free"), QStringLiteral("echo-message server-time")));
    // After the echo of our JOIN an error naming the channel answers a line to it.
    rig.socket.feed(":me!m@h JOIN :#tekuri_free\r\n");
    send_picture(rig, QStringLiteral("_121020"));
    rig.socket.feed(":srv 404 me #tekuri_free :Cannot send to channel\r\n");
    rig.socket.feed(echoed({QStringLiteral("_131428"), QStringLiteral("!DRAW")}));
    QCOMPARE(rig.session.views().newest(), 1);
    QVERIFY(!told(rig, DELIVERED));
    QVERIFY(rig.channel.statuses.last().contains(NOT_SENT));

    send_picture(rig, QStringLiteral("_141020"));
    rig.socket.feed(echoed({QStringLiteral("_141020"), QStringLiteral("!DRAW")}));
    QCOMPARE(rig.session.views().newest(), 2);
    QVERIFY(rig.channel.statuses.last().endsWith(DELIVERED));
}

QTEST_MAIN(TestSessionEcho)
#include "test_session_echo.moc"
