#include "recording_views.h"
#include "sock_rig.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace sock_rig;

namespace {

// How long the user leaves the box open: several of the window's 500 ms ticks.
constexpr int BOX_OPEN_MS = 2000;
constexpr int STEP_MS = 200;

const QStringList PICTURE{"PRIVMSG #tekuri_free :_121020\r\n", "PRIVMSG #tekuri_free :_131428\r\n",
                          "PRIVMSG #tekuri_free :!DRAW\r\n"};

// While the box is open the server goes on: it welcomes us, echoes a JOIN, pings, and at last
// closes; the clock runs on as fast. Then the user closes the box.
void go_on_behind_the_box(SockRig& rig, int elapsed_ms)
{
    if (elapsed_ms >= BOX_OPEN_MS) {
        rig.socket.server_close();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
        return;
    }
    rig.clock.advance(5000);
    rig.socket.feed(":srv 376 me :End of MOTD command\r\n:me!~me@h JOIN :#tekuri_free\r\n"
                    "PING :srv\r\n");
    QTimer::singleShot(STEP_MS,
                       [&rig, elapsed_ms] { go_on_behind_the_box(rig, elapsed_ms + STEP_MS); });
}

} // namespace

// A real warning box runs an event loop for as long as it is open: the window's timer and the
// socket would go on behind it.
class TestFrmSockBoxes : public QObject
{
    Q_OBJECT

private slots:
    void nothing_goes_on_behind_an_open_box_data();
    void nothing_goes_on_behind_an_open_box();
};

void TestFrmSockBoxes::nothing_goes_on_behind_an_open_box_data()
{
    QTest::addColumn<bool>("join_sent");
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<bool>("nick_selected");
    QTest::newRow("433 before USER")
        << false << QByteArray(":srv 433 * me :Nickname already in use\r\n") << true;
    QTest::newRow("ERROR during registration")
        << false << QByteArray("ERROR :Closing Link: me (Throttled)\r\n") << false;
    QTest::newRow("474 answering the JOIN")
        << true << QByteArray(":srv 474 me #tekuri_free :Cannot join channel (+b)\r\n") << false;
}

void TestFrmSockBoxes::nothing_goes_on_behind_an_open_box()
{
    QFETCH(bool, join_sent);
    QFETCH(QByteArray, refusal);
    QFETCH(bool, nick_selected);
    SockRig rig;
    RecordingChannelView main;
    rig.session->set_channel_view(main);
    rig.sock->real_boxes = true;
    rig.sock->txtNick->setText(QStringLiteral("me"));
    rig.sock->show();
    rig.sock->Command1->click();
    rig.socket.accept();
    rig.tick();
    if (join_sent) {
        rig.tick();
        rig.socket.feed(":srv 376 me :End of MOTD command\r\n");
        rig.tick();
    }
    for (int i = 0; i < PICTURE.size(); ++i)
        rig.session->capture().erase();
    const QStringList queued = rig.session->connection().lstQueue();
    const QStringList sent = rig.socket.sent();

    QTimer::singleShot(STEP_MS, [&rig] { go_on_behind_the_box(rig, 0); });
    rig.socket.feed(refusal);

    QCOMPARE(rig.sock->warnings.size(), 1);
    QCOMPARE(rig.socket.sent(), sent);
    QVERIFY(!main.shown);
    QCOMPARE(rig.session->connection().lstQueue(), queued);
    QVERIFY(!rig.sock->Timer1->isActive());
    QVERIFY(rig.sock->Command1->isEnabled());
    QCOMPARE(rig.sock->txtNick->hasSelectedText(), nick_selected);
}

QTEST_MAIN(TestFrmSockBoxes)
#include "test_frm_sock_boxes.moc"
