/*
 * Drives a connection window built by SockRig and reads the effects of its chkReconnect box from
 * the window, the settings lines and the session. One test starts from various settings, connects
 * and looks at the line that was stored. Another compares the box's rectangle with its siblings.
 * The last brings the session into the channel, lets the server close and looks at what the window
 * does next.
 */
#include "sock_rig.h"

#include <QCheckBox>
#include <QTest>

using namespace sock_rig;

// The 自動再接続 switch of the connection window: kept in settei.ini, on unless switched off,
// and what it decides about a drop in the channel.
class TestFrmSockReconnect : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first to build the table, then runs the slot of the
    // same name once for each row.
    void switch_is_kept_data();
    void switch_is_kept();
    void switch_takes_free_room();
    void switch_decides_the_drop_data();
    void switch_decides_the_drop();
};

void TestFrmSockReconnect::switch_is_kept_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("click");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("stored");
    // With no key in the file the box is ticked, and the connect still writes RECONNECT=1 out.
    QTest::newRow("no key: on") << QByteArray() << false << true << "RECONNECT=1";
    QTest::newRow("kept off") << QByteArray("[settei]\r\nRECONNECT=0\r\n") << false << false
                              << "RECONNECT=0";
    QTest::newRow("kept on") << QByteArray("[settei]\r\nRECONNECT=1\r\n") << false << true
                             << "RECONNECT=1";
    QTest::newRow("kept off, switched on")
        << QByteArray("[settei]\r\nRECONNECT=0\r\n") << true << true << "RECONNECT=1";
    QTest::newRow("no key, switched off") << QByteArray() << true << false << "RECONNECT=0";
}

void TestFrmSockReconnect::switch_is_kept()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, click);
    QFETCH(bool, ticked);
    QFETCH(QString, stored);
    SockRig rig(settings);
    rig.sock->show();
    QCOMPARE(rig.sock->chkReconnect->text(), QStringLiteral("自動再接続"));
    if (click)
        QTest::mouseClick(rig.sock->chkReconnect, Qt::LeftButton);
    QCOMPARE(rig.sock->chkReconnect->isChecked(), ticked);
    // None of the rows' settings holds a nick, so one is filled in before connecting.
    rig.sock->txtNick->setText("me");
    rig.sock->Command1->click();

    QVERIFY(rig.settings_lines().contains(stored));
    // Once connecting has begun the box is locked.
    QVERIFY(!rig.sock->chkReconnect->isEnabled());
}

// Beside the other controls, over none of them, inside the window.
void TestFrmSockReconnect::switch_takes_free_room()
{
    SockRig rig;
    const QRect room = rig.sock->chkReconnect->geometry();
    QVERIFY(rig.sock->rect().contains(room));
    for (const QWidget* other : rig.sock->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The box would intersect itself, and a child that is a window has its geometry in screen
        // coordinates, so both are passed over.
        if (other != rig.sock->chkReconnect && !other->isWindow())
            QVERIFY2(!other->geometry().intersects(room),
                     qPrintable(other->metaObject()->className()));
    }
}

void TestFrmSockReconnect::switch_decides_the_drop_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("on: no box, the timer goes on") << true;
    QTest::newRow("off: a box, back to the window") << false;
}

void TestFrmSockReconnect::switch_decides_the_drop()
{
    QFETCH(bool, ticked);
    SockRig rig;
    rig.sock->chkReconnect->setChecked(ticked);
    rig.register_as_me();
    // The 376 reply and the two ticks after it bring the session to InChannel, which is checked
    // before the drop so that the close really happens there.
    rig.socket.feed(":srv 376 me :End of MOTD command\r\n");
    rig.tick();
    rig.tick();
    QCOMPARE(rig.session->connection().stat(), Stage::InChannel);

    rig.socket.server_close();

    // Ticked means no warning, a running timer and Command1 still disabled; unticked means the
    // reverse of all three.
    QCOMPARE(rig.sock->warnings.isEmpty(), ticked);
    QCOMPARE(rig.sock->Timer1->isActive(), ticked);
    QCOMPARE(rig.sock->Command1->isEnabled(), !ticked);
}

QTEST_MAIN(TestFrmSockReconnect)
#include "test_frm_sock_reconnect.moc"
