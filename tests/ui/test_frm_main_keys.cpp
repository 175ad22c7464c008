/*
 * Sends keys, mouse and input method events to a shown main window and checks what ends up in
 * draw_data and in the queue of outgoing messages. Text typed into the box counts as drawn once it
 * is committed as a stamp, and several tests step in at that moment or in the middle of a held
 * stroke. init() and cleanup() give each test function and each data row a new rig, so the box
 * position, the picture and the queue start afresh.
 */
#include "main_window_rig.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The main window's keys and text box, with the window shown and active so that focus moves
// as it does for a user.
class TestFrmMainKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void space_opens_the_box_at_the_next_position();
    void enter_in_the_box_stamps_once();
    void esc_in_the_box_cancels();
    void canvas_press_commits_and_starts_no_stroke();
    void send_while_the_box_is_shown_commits_first();
    void send_during_the_commit_waits_for_it();
    void enter_and_esc_send_and_erase();
    void input_method_composition_opens_the_box();
    void stroke_interrupted_data();
    void stroke_interrupted();
    void box_stays_open_while_the_focus_is_elsewhere_data();
    void box_stays_open_while_the_focus_is_elsewhere();
    void reuse_during_the_commit_waits_for_it();

private:
    void type_into_box(const QString& text);
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButtons held);
    void tick();
    std::unique_ptr<MainWindowRig> m_rig;
};

void TestFrmMainKeys::init()
{
    m_rig = std::make_unique<MainWindowRig>();
    m_rig->main.show_main();
    // Focus changes take effect in an active window only. A failure here makes QTest skip the test
    // body.
    QVERIFY(QTest::qWaitForWindowActive(&m_rig->main));
}

void TestFrmMainKeys::cleanup()
{
    m_rig.reset();
}

// Opens the box with Space and types text, leaving it open and uncommitted so that the caller
// chooses how it ends. A failed check in here leaves this helper only, not the calling test.
void TestFrmMainKeys::type_into_box(const QString& text)
{
    QTest::keyClick(&m_rig->main, Qt::Key_Space);
    QVERIFY(m_rig->main.txtDraw->isVisible());
    QTest::keyClicks(m_rig->main.txtDraw, text);
}

void TestFrmMainKeys::mouse(QEvent::Type type, QPoint p, Qt::MouseButtons held)
{
    QWidget* canvas = m_rig->main.picDraw;
    // A move names no button as its cause; the button still down is passed in held, as Qt does for
    // real drags.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, p, canvas->mapToGlobal(p), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &event);
}

// The 20 ms sampling tick, by hand.
void TestFrmMainKeys::tick()
{
    // Invoked by name, because QTimer's timeout is a private signal that other code cannot emit
    // directly.
    QMetaObject::invokeMethod(m_rig->main.Timer1, "timeout");
}

void TestFrmMainKeys::space_opens_the_box_at_the_next_position()
{
    FrmMain& main = m_rig->main;
    QTest::keyClick(&main, Qt::Key_Space);
    QVERIFY(main.txtDraw->isVisible());
    QVERIFY(main.txtDraw->hasFocus());
    QCOMPARE(main.txtDraw->pos(), QPoint(0, 16));
    QTest::keyClick(main.txtDraw, Qt::Key_Escape);
    QTest::keyClick(&main, Qt::Key_Space);
    // Opening the box is enough to move on by 16 pixels; the first one was cancelled without a
    // stamp.
    QCOMPARE(main.txtDraw->pos(), QPoint(0, 32));
}

void TestFrmMainKeys::enter_in_the_box_stamps_once()
{
    type_into_box("A");
    QTest::keyClick(m_rig->main.txtDraw, Qt::Key_Return);
    QVERIFY(!m_rig->main.txtDraw->isVisible());
    // After "_10" come the position and the text in hex: 00 and 10 for the box at (0, 16), then
    // 0041 for "A".
    QCOMPARE(m_rig->state.draw_data, QStringLiteral("_1000100041"));
    QVERIFY(m_rig->main.txtDraw->text().isEmpty());
}

void TestFrmMainKeys::esc_in_the_box_cancels()
{
    type_into_box("A");
    QTest::keyClick(m_rig->main.txtDraw, Qt::Key_Escape);
    QVERIFY(!m_rig->main.txtDraw->isVisible());
    QVERIFY(m_rig->state.draw_data.isEmpty());
    QVERIFY(m_rig->queued().isEmpty());
}

void TestFrmMainKeys::canvas_press_commits_and_starts_no_stroke()
{
    type_into_box("A");
    QTest::mousePress(m_rig->main.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    // Ends the press that committed the box, so that the next press is a new one and not part of a
    // held button.
    QTest::mouseRelease(m_rig->main.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(!m_rig->main.txtDraw->isVisible());
    QCOMPARE(m_rig->state.draw_data, QStringLiteral("_1000100041"));
    QTest::mousePress(m_rig->main.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    // The second press does draw: 64 hex is 100, so "_126464" starts a stroke at (100, 100) behind
    // the stamp.
    QCOMPARE(m_rig->state.draw_data, QStringLiteral("_1000100041_126464"));
}

void TestFrmMainKeys::send_while_the_box_is_shown_commits_first()
{
    type_into_box("A");
    QTest::mouseClick(m_rig->main.Command1, Qt::LeftButton);
    QCOMPARE(m_rig->queued(), (QStringList{"PRIVMSG #tekuri_abc :_1000100041\r\n",
                                           "PRIVMSG #tekuri_abc :!DRAW\r\n"}));
}

void TestFrmMainKeys::send_during_the_commit_waits_for_it()
{
    type_into_box("A");
    // Clicks send while the commit is still letting events run. The send has to wait, or "!DRAW"
    // would go out ahead of the stamp.
    m_rig->pump.on_pending([this] { m_rig->main.Command1->click(); });
    QTest::keyClick(m_rig->main.txtDraw, Qt::Key_Return);
    // The held-back send may run only on a later turn of the event loop, so the queue is polled
    // rather than read once.
    QTRY_COMPARE(m_rig->queued(), (QStringList{"PRIVMSG #tekuri_abc :_1000100041\r\n",
                                               "PRIVMSG #tekuri_abc :!DRAW\r\n"}));
    QVERIFY(m_rig->state.draw_data.isEmpty());
}

void TestFrmMainKeys::enter_and_esc_send_and_erase()
{
    // With nothing drawn and no box open, the keys still send their markers: Enter "!DRAW", Esc
    // "!CLS".
    QTest::keyClick(&m_rig->main, Qt::Key_Return);
    QTest::keyClick(&m_rig->main, Qt::Key_Escape);
    QCOMPARE(m_rig->queued(),
             (QStringList{"PRIVMSG #tekuri_abc :!DRAW\r\n", "PRIVMSG #tekuri_abc :!CLS\r\n"}));
}

void TestFrmMainKeys::input_method_composition_opens_the_box()
{
    FrmMain& main = m_rig->main;
    main.picDraw->setFocus();
    QInputMethodEvent preedit(QStringLiteral("あ"), {});
    // The start of a composition goes to the canvas, which has the focus, and must open the box
    // without Space. The finished text is then delivered to the box itself.
    QCoreApplication::sendEvent(main.picDraw, &preedit);
    QVERIFY(main.txtDraw->isVisible());
    QCOMPARE(main.txtDraw->pos(), QPoint(0, 16));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("あ"));
    QCoreApplication::sendEvent(main.txtDraw, &commit);
    QTest::keyClick(main.txtDraw, Qt::Key_Return);
    // The character follows the position 00 10 as its Shift JIS code, 82A0.
    QCOMPARE(m_rig->state.draw_data, QStringLiteral("_10001082A0"));
}

// A key or the window hiding while the left button is held: nothing the stroke does later may
// break the picture. After Enter or Esc the held stroke goes on in the new picture from its
// last point; a stamp or hiding ends it.
void TestFrmMainKeys::stroke_interrupted_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QString>("draw_data");
    const QString line = QStringLiteral("PRIVMSG #tekuri_abc :%1\r\n");
    // The points are hex pairs: 0A0A is (10, 10), 140A is (20, 10) and 1E0A is (30, 10). Enter
    // sends the stroke as far as (20, 10), and the new picture starts again from there, so the
    // line to (30, 10) has no gap.
    QTest::newRow("Enter") << "Enter" << QStringList{line.arg("_120A0A140A"), line.arg("!DRAW")}
                           << "_12140A1E0A";
    // Esc sends only the erase marker, yet the held stroke goes on just as after Enter.
    QTest::newRow("Esc") << "Esc" << QStringList{line.arg("!CLS")} << "_12140A1E0A";
    // Nothing is sent, and the move to (30, 10) leaves no trace because the stroke has ended.
    QTest::newRow("Space") << "Space" << QStringList() << "_120A0A140A";
    QTest::newRow("hidden and shown again") << "hide" << QStringList() << "_120A0A140A";
}

void TestFrmMainKeys::stroke_interrupted()
{
    QFETCH(QString, interruption);
    QFETCH(QStringList, queued);
    QFETCH(QString, draw_data);
    FrmMain& main = m_rig->main;
    // From here on only tick() samples, so the recorded points do not depend on how fast the test
    // runs.
    main.Timer1->stop();
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    tick();
    mouse(QEvent::MouseMove, {20, 10}, Qt::LeftButton);
    if (interruption == u"hide") {
        main.hide_main();
        main.show_main();
        QVERIFY(QTest::qWaitForWindowActive(&main));
    } else {
        const Qt::Key key = interruption == u"Enter" ? Qt::Key_Return
                            : interruption == u"Esc" ? Qt::Key_Escape
                                                     : Qt::Key_Space;
        QTest::keyClick(&main, key);
    }
    // The button is still held as far as the canvas was told: no release is sent, and the later
    // move reports it as down.
    tick();
    mouse(QEvent::MouseMove, {30, 10}, Qt::LeftButton);
    QCOMPARE(m_rig->queued(), queued);
    QCOMPARE(m_rig->state.draw_data, draw_data);
    // Of the four interruptions only Space opens the box.
    QCOMPARE(main.txtDraw->isVisible(), interruption == u"Space");
}

// Typing is not finished when another window takes the focus or the box's own context menu
// opens (to paste); the stamp waits for Enter.
void TestFrmMainKeys::box_stays_open_while_the_focus_is_elsewhere_data()
{
    QTest::addColumn<bool>("context_menu");
    QTest::newRow("another window") << false;
    QTest::newRow("the box's context menu") << true;
}

void TestFrmMainKeys::box_stays_open_while_the_focus_is_elsewhere()
{
    QFETCH(bool, context_menu);
    FrmMain& main = m_rig->main;
    type_into_box("AB");
    if (context_menu) {
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, main.txtDraw->mapToGlobal(at));
        QCoreApplication::sendEvent(main.txtDraw, &event);
        // The menu may appear after the event has been handled, so it is waited for, then closed
        // to hand the focus back.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();
    } else {
        QWidget& other = m_rig->owner;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
    }
    QVERIFY(main.txtDraw->isVisible());
    QCOMPARE(main.txtDraw->text(), QStringLiteral("AB"));
    QVERIFY(m_rig->state.draw_data.isEmpty());
    // Put back by hand, so that the final Enter does not depend on where the focus went after the
    // detour.
    main.txtDraw->setFocus();
    QTest::keyClick(main.txtDraw, Qt::Key_Return);
    // Both characters arrive in one stamp, 0041 and 0042, which shows that losing the focus did
    // not commit a part of the text.
    QCOMPARE(m_rig->state.draw_data, QStringLiteral("_10001000410042"));
}

// Taking a history picture while a stamp's commit lets events run: the erase marker must go
// out before the picture's pieces, or receivers would erase them again.
void TestFrmMainKeys::reuse_during_the_commit_waits_for_it()
{
    FrmMain& main = m_rig->main;
    m_rig->session.recv("bob", "_121020");
    m_rig->session.recv("bob", "!DRAW");
    // Selects the top view, which shows bob's picture, as the one to take.
    m_rig->state.sel_view = 0;
    type_into_box("A");
    m_rig->pump.on_pending([&main] { main.rakugaki_Click(); });
    QTest::keyClick(main.txtDraw, Qt::Key_Return);
    // The stamp is missing from the queue: taking the picture replaces what was drawn, so only the
    // marker and the taken piece go out, in that order.
    QTRY_COMPARE(m_rig->queued(), (QStringList{"PRIVMSG #tekuri_abc :!CLS\r\n",
                                               "PRIVMSG #tekuri_abc :_121020\r\n"}));
    QVERIFY(m_rig->state.draw_data.isEmpty());
}

QTEST_MAIN(TestFrmMainKeys)
#include "test_frm_main_keys.moc"
