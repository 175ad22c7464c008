/*
 * Checks the chkTLS box of the connection window and the question shown for a certificate. The
 * first tests cover the box's place, its effect on the port field, and what a connect sends to the
 * socket and stores. The later ones look at the message box from make_trust_box, first by itself
 * and then opened by a certificate arriving on the rig's socket. As that box is modal, a BoxAnswer
 * set up beforehand replies to it from a timer. The rig's journal and settings lines then show
 * which way the answer went.
 */
#include "caption_font.h"
#include "sock_rig.h"
#include "trust_box.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

using namespace sock_rig;

namespace {

const QString TRUST = QStringLiteral("この証明書を信頼して接続");
const QString CANCEL = QStringLiteral("キャンセル");
const QString FINGERPRINT = QStringLiteral("AA:BB:CC");

// Whether the text shows part, over line breaks.
bool shows(const QString& text, const QString& part)
{
    // QString::remove changes the string in place, so it works on a copy. Only the text loses its
    // line breaks; part must not contain one.
    return QString(text).remove(u'\n').contains(part);
}

// Answers the next modal box as a user would: a click on the button with this text, or a key.
class BoxAnswer : public QObject
{
public:
    BoxAnswer(const QString& button, Qt::Key key) : m_button(button), m_key(key)
    {
        // A zero timer fires once events are processed, which happens while the modal box is open.
        // The object must therefore exist before the call that opens the box, and it answers once
        // only.
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswer::answer);
        m_timer.start(0);
    }
    QString text;

private:
    void answer()
    {
        // With no message box open this yields null and text stays empty, so a later check for a
        // fingerprint in it fails.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The text is taken before the click or key, either of which can close the box.
        text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == m_button)
                button->click();
        }
        // An empty button text selects the key; otherwise the key is not used.
        if (m_button.isEmpty())
            QTest::keyClick(box, m_key);
    }

    QString m_button;
    Qt::Key m_key;
    QTimer m_timer;
};

} // namespace

// The SSL/TLS switch of the connection window and the box that asks about certificates.
class TestFrmSockTls : public QObject
{
    Q_OBJECT

private slots:
    void switch_sits_in_the_free_row();
    void switch_changes_the_usual_port_data();
    void switch_changes_the_usual_port();
    void connect_encrypts_and_keeps_the_switch_data();
    void connect_encrypts_and_keeps_the_switch();
    void trust_box_asks_plainly();
    void trust_box_answers_data();
    void trust_box_answers();
};

void TestFrmSockTls::switch_sits_in_the_free_row()
{
    SockRig rig;
    const QCheckBox& tls = *rig.sock->chkTLS;
    QCOMPARE(tls.text(), QStringLiteral("SSL/TLS"));
    QVERIFY(!tls.toolTip().isEmpty());
    // Left 2160, top 1260 and 255 high in twips; its text whole, short of the interval caption.
    QCOMPARE(tls.pos(), QPoint(144, 84));
    // At 15 twips to the pixel, 255 / 15 gives 17, just as 2160 and 1260 give 144 and 84.
    QCOMPARE(tls.height(), 17);
    QVERIFY(text_room(tls) >= tls.fontMetrics().horizontalAdvance(tls.text()));
    // QRect::right() is the last column inside the rectangle, so being less than the label's x
    // means that no column is shared.
    QVERIFY(tls.geometry().right() < rig.sock->Label6->x());
    for (const QWidget* other : rig.sock->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != &tls)
            QVERIFY2(!other->geometry().intersects(tls.geometry()),
                     qPrintable(other->metaObject()->className()));
    }
}

void TestFrmSockTls::switch_changes_the_usual_port_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QList<Qt::Key>>("presses");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("port");

    // Key_unknown stands for a mouse click in the presses column, so one list can mix clicks and
    // keys.
    const QList<Qt::Key> click{Qt::Key_unknown};
    // TLS=1 with port 6667 stays as stored: ticking the box while loading must not count as the
    // user's switch.
    QTest::newRow("loading switches nothing")
        << QByteArray("[settei]\r\nPORT=6667\r\nTLS=1\r\n") << QList<Qt::Key>{} << true << "6667";
    QTest::newRow("missing key reads as off")
        << QByteArray("[settei]\r\nPORT=6697\r\n") << QList<Qt::Key>{} << false << "6697";
    QTest::newRow("anything but 1 reads as off")
        << QByteArray("[settei]\r\nTLS=yes\r\n") << QList<Qt::Key>{} << false << "6667";
    QTest::newRow("ticked: 6667 becomes 6697") << QByteArray() << click << true << "6697";
    QTest::newRow("ticked with the space key")
        << QByteArray() << QList<Qt::Key>{Qt::Key_Space} << true << "6697";
    QTest::newRow("unticked: 6697 becomes 6667")
        << QByteArray("[settei]\r\nPORT=6697\r\nTLS=1\r\n") << click << false << "6667";
    // Adding the two lists gives two clicks: 6667 becomes 6697 and then 6667 again.
    QTest::newRow("ticked and unticked") << QByteArray() << click + click << false << "6667";
    // Only the two usual ports are exchanged, so 7000 is left as it is even though the box ends up
    // ticked.
    QTest::newRow("a port of the user's own stays")
        << QByteArray("[settei]\r\nPORT=7000\r\n") << click << true << "7000";
}

void TestFrmSockTls::switch_changes_the_usual_port()
{
    QFETCH(QByteArray, settings);
    QFETCH(QList<Qt::Key>, presses);
    QFETCH(bool, ticked);
    QFETCH(QString, port);
    SockRig rig(settings);
    rig.sock->show();
    for (Qt::Key key : presses) {
        if (key == Qt::Key_unknown)
            QTest::mouseClick(rig.sock->chkTLS, Qt::LeftButton);
        else
            QTest::keyClick(rig.sock->chkTLS, key);
    }
    QCOMPARE(rig.sock->chkTLS->isChecked(), ticked);
    QCOMPARE(rig.sock->txtPort->text(), port);
}

void TestFrmSockTls::connect_encrypts_and_keeps_the_switch_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("stored");

    // The rig starts without settings, at localhost and 6667. The click moves the port to 6697, so
    // the expected line shows both the tls word and the new port.
    QTest::newRow("ticked") << true << "socket connect tls localhost:6697"
                            << "TLS=1";
    QTest::newRow("not ticked") << false << "socket connect localhost:6667"
                                << "TLS=0";
}

void TestFrmSockTls::connect_encrypts_and_keeps_the_switch()
{
    QFETCH(bool, tls);
    QFETCH(QString, connect);
    QFETCH(QString, stored);
    SockRig rig;
    rig.sock->show();
    rig.sock->txtNick->setText("me");
    if (tls)
        QTest::mouseClick(rig.sock->chkTLS, Qt::LeftButton);
    rig.sock->Command1->click();

    // The whole journal is compared, so a second connect or any other entry would fail too.
    QCOMPARE(rig.journal, QStringList{connect});
    QVERIFY(rig.settings_lines().contains(stored));
    QVERIFY(!rig.sock->chkTLS->isEnabled());
    // The switch comes back with the window's other inputs.
    rig.socket.raise_error(13, "Error during SSL handshake");
    QVERIFY(rig.sock->chkTLS->isEnabled());
}

void TestFrmSockTls::trust_box_asks_plainly()
{
    // The tags are there to show that the question is taken as plain text, with <b> visible
    // instead of making the word bold.
    const QString question = QStringLiteral("<b>サーバ</b>\n") + FINGERPRINT;
    const auto box = make_trust_box(nullptr, TITLE, question);
    QCOMPARE(box->windowTitle(), TITLE);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->text(), question);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // A set leaves the order of the buttons open, since that can differ with the platform's style.
    QSet<QString> buttons;
    for (const QAbstractButton* button : box->buttons())
        buttons.insert(button->text());
    QCOMPARE(buttons, (QSet<QString>{TRUST, CANCEL}));
    // Enter and Esc both lead to the cancel button, so trusting takes a deliberate choice.
    QCOMPARE(box->defaultButton()->text(), CANCEL);
    QCOMPARE(box->escapeButton()->text(), CANCEL);
}

void TestFrmSockTls::trust_box_answers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("trusted");

    // Rows with a button text give 0 as the key, and rows with a key give an empty button text,
    // which is how BoxAnswer tells them apart.
    QTest::newRow("trust button") << TRUST << 0 << true;
    QTest::newRow("cancel button") << CANCEL << 0 << false;
    QTest::newRow("Enter: cancel is the default") << QString() << int(Qt::Key_Return) << false;
    QTest::newRow("Esc") << QString() << int(Qt::Key_Escape) << false;
}

// The connection's question reaches the user in the window's box, and the answer goes back.
void TestFrmSockTls::trust_box_answers()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, trusted);
    // Port and switch are both given, because a stored 6667 would not follow TLS=1 at load and the
    // fingerprint is looked for under localhost:6697.
    SockRig rig("[settei]\r\nPORT=6697\r\nTLS=1\r\n");
    rig.sock->show();
    rig.sock->txtNick->setText("me");
    rig.sock->Command1->click();

    // Set up before the certificate is shown, as that call opens the modal box.
    const BoxAnswer answer(button, Qt::Key(key));
    rig.socket.show_certificate({QStringLiteral("自己署名の証明書です。")}, FINGERPRINT);

    QVERIFY2(shows(answer.text, FINGERPRINT), qPrintable(answer.text));
    // Trusting sends "socket trust", stores the fingerprint under host and port, and leaves
    // Command1 disabled. Refusing does neither and makes Command1 available again.
    QCOMPARE(rig.journal.contains("socket trust"), trusted);
    QCOMPARE(rig.settings_lines().contains("localhost:6697=" + FINGERPRINT), trusted);
    QCOMPARE(rig.sock->Command1->isEnabled(), !trusted);
}

QTEST_MAIN(TestFrmSockTls)
#include "test_frm_sock_tls.moc"
