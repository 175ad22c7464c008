#include "main_window_rig.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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

private:
    void type_into_box(const QString& text);
    std::unique_ptr<MainWindowRig> m_rig;
};

void TestFrmMainKeys::init()
{
    m_rig = std::make_unique<MainWindowRig>();
    m_rig->main.show_main();
    QVERIFY(QTest::qWaitForWindowActive(&m_rig->main));
}

void TestFrmMainKeys::cleanup()
{
    m_rig.reset();
}

void TestFrmMainKeys::type_into_box(const QString& text)
{
    QTest::keyClick(&m_rig->main, Qt::Key_Space);
    QVERIFY(m_rig->main.txtDraw->isVisible());
    QTest::keyClicks(m_rig->main.txtDraw, text);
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
    QCOMPARE(main.txtDraw->pos(), QPoint(0, 32));
}

void TestFrmMainKeys::enter_in_the_box_stamps_once()
{
    type_into_box("A");
    QTest::keyClick(m_rig->main.txtDraw, Qt::Key_Return);
    QVERIFY(!m_rig->main.txtDraw->isVisible());
    QCOMPARE(m_rig->state.draw_data, QStringLiteral("_1000100041"));
    QVERIFY(m_rig->main.txtDraw->text().isEmpty());
}

void TestFrmMainKeys::esc_in_the_box_cancels()
{
    type_into_box("A");
    QTest::keyClick(m_rig->main.txtDraw, Qt::Key_Escape);
    QVERIFY(!m_rig->main.txtDraw->isVisible());
    QVERIFY(m_rig->state.draw_data.isEmpty());
    QVERIFY(m_rig->sock.queued.isEmpty());
}

void TestFrmMainKeys::canvas_press_commits_and_starts_no_stroke()
{
    type_into_box("A");
    QTest::mousePress(m_rig->main.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(m_rig->main.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(!m_rig->main.txtDraw->isVisible());
    QCOMPARE(m_rig->state.draw_data, QStringLiteral("_1000100041"));
    QTest::mousePress(m_rig->main.picDraw, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(m_rig->state.draw_data, QStringLiteral("_1000100041_126464"));
}

void TestFrmMainKeys::send_while_the_box_is_shown_commits_first()
{
    type_into_box("A");
    QTest::mouseClick(m_rig->main.Command1, Qt::LeftButton);
    QCOMPARE(m_rig->sock.queued, (QStringList{"PRIVMSG #tekuri_abc :_1000100041\r\n",
                                              "PRIVMSG #tekuri_abc :!DRAW\r\n"}));
}

void TestFrmMainKeys::send_during_the_commit_waits_for_it()
{
    type_into_box("A");
    m_rig->pump.on_pending([this] { m_rig->main.Command1->click(); });
    QTest::keyClick(m_rig->main.txtDraw, Qt::Key_Return);
    QTRY_COMPARE(m_rig->sock.queued, (QStringList{"PRIVMSG #tekuri_abc :_1000100041\r\n",
                                                  "PRIVMSG #tekuri_abc :!DRAW\r\n"}));
    QVERIFY(m_rig->state.draw_data.isEmpty());
}

void TestFrmMainKeys::enter_and_esc_send_and_erase()
{
    QTest::keyClick(&m_rig->main, Qt::Key_Return);
    QTest::keyClick(&m_rig->main, Qt::Key_Escape);
    QCOMPARE(m_rig->sock.queued,
             (QStringList{"PRIVMSG #tekuri_abc :!DRAW\r\n", "PRIVMSG #tekuri_abc :!CLS\r\n"}));
}

void TestFrmMainKeys::input_method_composition_opens_the_box()
{
    FrmMain& main = m_rig->main;
    main.picDraw->setFocus();
    QInputMethodEvent preedit(QStringLiteral("あ"), {});
    QCoreApplication::sendEvent(main.picDraw, &preedit);
    QVERIFY(main.txtDraw->isVisible());
    QCOMPARE(main.txtDraw->pos(), QPoint(0, 16));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("あ"));
    QCoreApplication::sendEvent(main.txtDraw, &commit);
    QTest::keyClick(main.txtDraw, Qt::Key_Return);
    QCOMPARE(m_rig->state.draw_data, QStringLiteral("_10001082A0"));
}

QTEST_MAIN(TestFrmMainKeys)
#include "test_frm_main_keys.moc"
