/*
 * Checks what a user meets before and during a first connection: the box that has the focus, the
 * log of the server's welcome, and the notice about a settings file that is refused. The settings
 * text goes into the SockRig constructor, so the window has loaded it before a test touches a
 * control. The welcome is fed as raw bytes, in two reads if need be, and the log is compared as a
 * whole.
 */
#include "sock_rig.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

using namespace sock_rig;

// The connection window as a newcomer meets it: where typing starts, and the server's
// welcome in the log of the first connection.
class TestFrmSockFirstUse : public QObject
{
    Q_OBJECT

private slots:
    void typing_starts_in_the_first_empty_box_data();
    void typing_starts_in_the_first_empty_box();
    void welcome_shows_in_the_log_data();
    void welcome_shows_in_the_log();
    void refused_settings_file_is_told_and_left_alone();
};

// A key missing from the file gets its default, localhost or free, and so leaves no empty box. A
// key that is present with no value does empty its box.
void TestFrmSockFirstUse::typing_starts_in_the_first_empty_box_data()
{
    QTest::addColumn<QByteArray>("settings"); // null: no settings file
    QTest::addColumn<QString>("focus");

    QTest::newRow("first start: the nickname") << QByteArray() << "txtNick";
    // With nothing left to fill in, typing starts in the server box.
    QTest::newRow("all filled: the server")
        << QByteArray("[settei]\r\nSERVER=irc.example\r\nNICK=ann\r\nCHANNEL=demo\r\n")
        << "txtServer";
    QTest::newRow("server emptied")
        << QByteArray("[settei]\r\nSERVER=\r\nNICK=ann\r\nCHANNEL=demo\r\n") << "txtServer";
    // CHANNEL is missing and falls back to its default; of the two empty boxes the server comes
    // first.
    QTest::newRow("server and nickname empty")
        << QByteArray("[settei]\r\nSERVER=\r\nNICK=\r\n") << "txtServer";
    QTest::newRow("channel word emptied")
        << QByteArray("[settei]\r\nNICK=ann\r\nCHANNEL=\r\n") << "txtChannel";
    QTest::newRow("nickname before the channel word")
        << QByteArray("[settei]\r\nNICK=\r\nCHANNEL=\r\n") << "txtNick";
}

void TestFrmSockFirstUse::typing_starts_in_the_first_empty_box()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, focus);
    SockRig rig(settings);
    const QHash<QString, QWidget*> boxes{{"txtServer", rig.sock->txtServer},
                                         {"txtNick", rig.sock->txtNick},
                                         {"txtChannel", rig.sock->txtChannel}};
    rig.sock->show();
    // QApplication::focusWidget is null until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(rig.sock.get()));
    QCOMPARE(QApplication::focusWidget(), boxes.value(focus));
}

// cut counts bytes into motd, not characters; 0 sends the welcome in one piece.
void TestFrmSockFirstUse::welcome_shows_in_the_log_data()
{
    QTest::addColumn<QByteArray>("motd"); // the bytes after ":srv 372 me :- "
    QTest::addColumn<int>("cut");         // the welcome arrives in two reads, cut here
    QTest::addColumn<QString>("shown");

    const QString japanese = QStringLiteral("テクリチャットのサーバへようこそ");
    QTest::newRow("ASCII") << QByteArray("Welcome to the local server.") << 0
                           << "Welcome to the local server.";
    QTest::newRow("code page 932") << cp932::encode(japanese) << 0 << japanese;
    // Seven bytes for seven characters: high bytes that stand alone and must not be paired up as
    // double-byte characters.
    QTest::newRow("half-width katakana")
        << QByteArray("\xC3\xB8\xD8\xC1\xAC\xAF\xC4") << 0 << QStringLiteral("ﾃｸﾘﾁｬｯﾄ");
    // The first read ends after one byte of the first character, so that byte has to be kept until
    // the second read brings its partner.
    QTest::newRow("cut inside a double-byte character") << cp932::encode(japanese) << 1 << japanese;
    QTest::newRow("mixed, cut between characters")
        << QByteArray("Hi ") + cp932::encode(QStringLiteral("皆さん")) << 4
        << QStringLiteral("Hi 皆さん");
}

void TestFrmSockFirstUse::welcome_shows_in_the_log()
{
    QFETCH(QByteArray, motd);
    QFETCH(int, cut);
    QFETCH(QString, shown);
    SockRig rig;
    rig.register_as_me();
    const QByteArray head = ":srv 001 me :Welcome to the Internet Relay Network me\r\n"
                            ":srv 375 me :- srv message of the day\r\n"
                            ":srv 372 me :- ";
    const QByteArray welcome = head + motd + "\r\n:srv 376 me :End of MOTD command\r\n";
    // Adds the length of head, since cut starts at the message text. With cut 0 this is the full
    // length and the second feed gets no bytes.
    const int at = cut > 0 ? int(head.size()) + cut : int(welcome.size());
    rig.socket.feed(welcome.left(at));
    rig.socket.feed(welcome.mid(at));

    // Each line as prefix, command, middle parameters (with their space) and text.
    const QStringList log = rig.sock->Text1->toPlainText().split(u'\n');
    const QStringList expected{"接続中: localhost:6667",
                               "srv 001 me  Welcome to the Internet Relay Network me",
                               "srv 375 me  - srv message of the day", "srv 372 me  - " + shown,
                               "srv 376 me  End of MOTD command"};
    // Comparing the full list also catches a line logged twice or split where the read was cut.
    QCOMPARE(log, expected);
}

// A settings file larger than any the program writes is neither read nor replaced.
void TestFrmSockFirstUse::refused_settings_file_is_told_and_left_alone()
{
    // Two MiB of filler follow a valid nickname, so an "ann" in the box would show that the file
    // had been read after all.
    const QByteArray settings =
        "[settei]\r\nNICK=ann\r\n" + QByteArray(2 * 1024 * 1024, ';') + "\r\n";
    SockRig rig(settings);
    QCOMPARE(rig.sock->txtNick->text(), QString());
    const QString log = rig.sock->Text1->toPlainText();
    // The notice ends with the path, which tells the user which file is meant.
    QVERIFY2(log.startsWith(QStringLiteral("設定ファイルが大きすぎるか")) &&
                 log.endsWith(rig.settings_path()),
             qPrintable(log));
    // A usable nickname lets the press pass its checks and reach the point where settings are
    // normally written.
    rig.sock->txtNick->setText(QStringLiteral("bob"));
    rig.sock->show();
    rig.sock->Command1->click();
    QFile file(rig.settings_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even a rewrite with the same keys would be noticed.
    QCOMPARE(file.readAll(), settings);
}

QTEST_MAIN(TestFrmSockFirstUse)
#include "test_frm_sock_first_use.moc"
