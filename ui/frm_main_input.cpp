#include "frm_main.h"

#include "frm_menu.h"
#include "main_keys.h"
#include "swatch.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picUnder)
        return picUnder_event(event);
    if (watched == txtDraw)
        return txtDraw_event(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    if (event->type() == QEvent::KeyPress)
        return key_preview(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::InputMethod)
        return input_method_preview(static_cast<QInputMethodEvent*>(event));
    if (event->type() == QEvent::Wheel && (widget == VScroll1 || picView.contains(widget)))
        return history_wheel(static_cast<QWheelEvent*>(event));
    return false;
}

// One picture per notch over the views and their scroll bar; a fine-grained wheel or touchpad
// adds up its steps to notches.
bool FrmMain::history_wheel(QWheelEvent* event)
{
    m_wheel_rest += event->angleDelta().y();
    const int notches = m_wheel_rest / QWheelEvent::DefaultDeltasPerStep;
    m_wheel_rest -= notches * QWheelEvent::DefaultDeltasPerStep;
    VScroll1->setValue(VScroll1->value() - notches);
    return true;
}

bool FrmMain::key_preview(QKeyEvent* event)
{
    switch (key_action(event->key(), txtDraw->isVisible())) {
    case KeyAction::Send:
        Command1->click();
        return true;
    case KeyAction::Erase:
        Command2->click();
        return true;
    case KeyAction::OpenTextBox:
        open_text_box(m_text_stamp.open_from_keyboard());
        return true;
    case KeyAction::None:
        return false;
    }
    return false;
}

// An input method starting a composition on the window opens the text box, where the
// composition goes on.
bool FrmMain::input_method_preview(QInputMethodEvent* event)
{
    if (event->preeditString().isEmpty() && event->commitString().isEmpty())
        return false;
    if (txtDraw->isVisible())
        return false;
    open_text_box(m_text_stamp.open_from_keyboard());
    QCoreApplication::sendEvent(txtDraw, event);
    return true;
}

bool FrmMain::txtDraw_event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            commit_text_stamp();
            return true;
        }
        if (key == Qt::Key_Escape) {
            if (m_text_stamp.cancel())
                close_text_box();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && txtDraw->isVisible() &&
        focus_moved_within_window(static_cast<QFocusEvent*>(event)->reason()))
        commit_text_stamp();
    return false;
}

// Switching to another window or opening the box's own context menu (to paste) takes the
// focus too, but the user has not finished typing.
bool FrmMain::focus_moved_within_window(Qt::FocusReason reason) const
{
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == this;
}

// A stroke in progress ends first: its later points must not follow the text segment.
void FrmMain::open_text_box(const TextStamp::Opening& opening)
{
    m_capture.end_stroke();
    QPalette palette = txtDraw->palette();
    palette.setColor(QPalette::Text, QColor::fromRgb(opening.color));
    txtDraw->setPalette(palette);
    txtDraw->move(qRound(opening.x), qRound(opening.y));
    txtDraw->clear();
    txtDraw->show();
    txtDraw->setFocus();
}

void FrmMain::commit_text_stamp()
{
    if (m_text_stamp.commit(txtDraw->text()))
        close_text_box();
    picDraw->update();
}

void FrmMain::close_text_box()
{
    txtDraw->hide();
    txtDraw->clear();
    picDraw->setFocus();
}

void FrmMain::picDraw_MouseDown(const ImageView::Mouse& mouse)
{
    if (m_text_stamp.is_open()) {
        commit_text_stamp();
        return;
    }
    if (m_capture.press(mouse.button, mouse.x, mouse.y) == StrokeCapture::PressOutcome::ToolMenu) {
        m_slow_pointer.restore();
        m_menu->menu3->popup(QCursor::pos());
    }
    picDraw->update();
}

void FrmMain::picDraw_MouseMove(const ImageView::Mouse& mouse)
{
    m_slow_pointer.shift_rule(mouse.shift);
    m_capture.move(mouse.x, mouse.y, m_tick_count);
    picDraw->update();
}

void FrmMain::picDraw_MouseUp(const ImageView::Mouse& mouse)
{
    if (m_capture.release(mouse.button))
        m_slow_pointer.restore();
}

// Presses and moves on the panel itself; the labels and buttons on it are not the panel,
// the swatch is.
bool FrmMain::picUnder_event(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    QWidget* child = picUnder->childAt(mouse->position().toPoint());
    if (child && child != Shape1)
        return false;
    if (event->type() == QEvent::MouseMove)
        m_slow_pointer.shift_rule(shift_state(mouse->modifiers()));
    else if (mouse->button() == Qt::RightButton)
        m_menu->menu1->popup(QCursor::pos());
    return false;
}

void FrmMain::picView_MouseDown(int index, int button)
{
    m_state.sel_view = index;
    if (button == 2)
        m_menu->menu2->popup(QCursor::pos());
}

// A click that comes while a stamp's commit lets events run waits until the commit is done,
// so that the stamp belongs to the picture the click sends or erases.
bool FrmMain::finish_text_stamp_first(void (FrmMain::*click)())
{
    if (!m_text_stamp.is_open())
        return false;
    if (m_text_stamp.commit(txtDraw->text())) {
        close_text_box();
        return false;
    }
    QTimer::singleShot(0, this, click);
    return true;
}

void FrmMain::Command1_Click()
{
    if (finish_text_stamp_first(&FrmMain::Command1_Click))
        return;
    m_capture.send();
    picDraw->update();
}

void FrmMain::Command2_Click()
{
    if (finish_text_stamp_first(&FrmMain::Command2_Click))
        return;
    m_capture.erase();
    picDraw->update();
}
