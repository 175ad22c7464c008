#include "frm_main.h"

#include "connection_window.h"
#include "frm_menu.h"
#include "main_keys.h"
#include "picture_reuse.h"
#include "replay.h"
#include "swatch.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

static const QString TITLE = QStringLiteral("テクリチャット");
constexpr int CLIENT_WIDTH = 285;
constexpr int CLIENT_HEIGHT = 276;
constexpr int TICK_MS = 20;
constexpr int TICK_WRAP = 1000000;

static QLabel* make_label(QWidget* parent, const QString& text, QRect place)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

static void set_colors(QWidget* widget, const QColor& background, const QColor& text)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

FrmMain::FrmMain(ModMain& state, ConnectionWindow& sock, EventPump& pump, const Clock& clock,
                 PointerSpeed& pointer_speed, const QString& program_folder,
                 std::function<void()> end_program)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_state(state), m_sock(sock), m_pump(pump), m_clock(clock), m_views(state),
      m_saver(program_folder, clock),
      m_reception(
          state, m_views, m_saver, clock, [this] { return m_sock.save_checked(); },
          [this](const QString& text) { set_status(text); }),
      m_text_stamp(state, m_canvas, *this, pump), m_capture(state, m_canvas, *this, m_text_stamp),
      m_slow_pointer(pointer_speed), m_end_program(std::move(end_program))
{
    setWindowTitle(TITLE);
    setFixedSize(CLIENT_WIDTH, CLIENT_HEIGHT);
    build_controls();
    qApp->installEventFilter(this);
    m_views.on_scroll_changed = [this] { sync_scroll_bar(); };
}

FrmMain::~FrmMain()
{
    qApp->removeEventFilter(this);
}

void FrmMain::build_controls()
{
    picView.append(new ImageView(&m_views.image(0), this));
    picView[0]->move(history::VIEW_LEFT, 0);
    picView[0]->on_press = [this](const ImageView::Mouse& m) { picView_MouseDown(0, m.button); };

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setGeometry(history::SCROLL_BAR_LEFT, 0, history::SCROLL_BAR_WIDTH, 128);
    VScroll1->setRange(1, 1);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        m_views.set_value(value);
        repaint_views();
    });
    build_panel();
}

void FrmMain::build_panel()
{
    picUnder = new QWidget(this);
    picUnder->setGeometry(2, history::LOADED_PANEL_TOP, 285, 145);
    picUnder->setMouseTracking(true);

    picDraw = new ImageView(&m_canvas.image(), picUnder);
    picDraw->move(0, 0);
    // The canvas takes the focus only when given: a click on it must reach the press handler
    // while the text box still holds the focus.
    picDraw->setFocusPolicy(Qt::NoFocus);
    picDraw->setAttribute(Qt::WA_InputMethodEnabled);
    picDraw->on_press = [this](const ImageView::Mouse& m) { picDraw_MouseDown(m); };
    picDraw->on_move = [this](const ImageView::Mouse& m) { picDraw_MouseMove(m); };
    picDraw->on_release = [this](const ImageView::Mouse& m) { picDraw_MouseUp(m); };

    txtDraw = new QLineEdit(picDraw);
    txtDraw->setGeometry(56, 56, 137, 18);
    txtDraw->setMaxLength(25);
    txtDraw->setCursor(Qt::IBeamCursor);
    txtDraw->setToolTip(QStringLiteral("Enterキーで確定"));
    txtDraw->hide();

    lblMyName = make_label(picDraw, QStringLiteral("nick name"), QRect(0, 0, 60, 13));
    lblMyName->setAttribute(Qt::WA_TransparentForMouseEvents);
    set_colors(lblMyName, Qt::transparent, QColor(0, 0, 255));
    lblMyName->setAutoFillBackground(false);

    Command1 = new QPushButton(QStringLiteral("送信"), picUnder);
    Command1->setGeometry(258, 43, 25, 41);
    Command1->setToolTip(QStringLiteral("Enterキーでも送信できます"));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Command2 = new QPushButton(QStringLiteral("消す"), picUnder);
    Command2->setGeometry(258, 88, 25, 41);
    Command2->setToolTip(QStringLiteral("ESCキーでも消去できます"));
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    Shape1 = new Swatch(picUnder);
    Shape1->setGeometry(262, 16, 17, 6);

    lblStat = make_label(picUnder, QStringLiteral("status"), QRect(0, 130, 256, 13));
    lblStat->setToolTip(QStringLiteral("いろいろなお知らせが表示されます"));
    set_colors(lblStat, Qt::white, QColor(128, 128, 128));
    lblNinzu = make_label(picUnder, QStringLiteral("99"), QRect(258, 130, 24, 13));
    lblNinzu->setToolTip(QStringLiteral("参加人数"));
    lblNinzu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    set_colors(lblNinzu, Qt::white, QColor(128, 128, 128));

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void FrmMain::ensure_loaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void FrmMain::Form_Load()
{
    base_frmMain_H = float(height() * history::TWIPS_PER_PIXEL);
    base_picUnder_T = float(picUnder->y());
    setWindowTitle(m_sock.channel_name() + QStringLiteral(" - ") + TITLE);
    lblMyName->setText(m_sock.own_nick());
    lblMyName->adjustSize();
    lblStat->setText(QStringLiteral("絵を描いて送信ボタンを押してください"));
    lblNinzu->setText(QStringLiteral("1"));
    m_canvas.clear();
    m_state.draw_data.clear();
    sync_scroll_bar(); // the scroll model starts at 1, 1, 1
    m_menu = std::make_unique<FrmMenu>(m_state, m_pump, *this);
    m_menu->view_Click(2);
    m_menu->pen_Click(0);
    m_menu->pen_width_Click(1);
    m_tick_count = 0;
    Timer1->start(TICK_MS);
}

void FrmMain::show_main()
{
    ensure_loaded();
    if (!isVisible())
        center_over_owner();
    show();
    raise();
    activateWindow();
}

void FrmMain::center_over_owner()
{
    const QRect owner = m_sock.widget()->frameGeometry();
    move(owner.center() - QPoint(width() / 2, height() / 2));
}

void FrmMain::hide_main()
{
    hide();
}

bool FrmMain::main_visible() const
{
    return isVisible();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    event->ignore();
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("終了してもよろしいですか？"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setTextFormat(Qt::PlainText);
    if (box.exec() == QMessageBox::Ok) {
        restore_pointer_speed();
        m_end_program();
    }
}

void FrmMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

void FrmMain::Form_Activate()
{
    m_slow_pointer.activate();
}

void FrmMain::restore_pointer_speed()
{
    m_slow_pointer.at_exit();
}

void FrmMain::Timer1_Timer()
{
    ++m_tick_count;
    if (m_tick_count > TICK_WRAP)
        m_tick_count = 0;
    const bool active = isActiveWindow();
    m_slow_pointer.tick(active, active && pointer_inside_panel(), m_capture.pen_down());
}

bool FrmMain::pointer_inside_panel() const
{
    const QRect panel(picUnder->mapToGlobal(QPoint(0, 0)), picUnder->size());
    return panel.contains(QCursor::pos());
}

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
    return false;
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
    if (composition_action(txtDraw->isVisible()) != KeyAction::OpenTextBox)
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
    if (event->type() == QEvent::FocusOut && txtDraw->isVisible())
        commit_text_stamp();
    return false;
}

void FrmMain::open_text_box(const TextStamp::Opening& opening)
{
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

void FrmMain::Command1_Click()
{
    m_capture.Command1_Click();
    picDraw->update();
}

void FrmMain::Command2_Click()
{
    m_capture.Command2_Click();
    picDraw->update();
}

void FrmMain::recv(const QString& nick, const QString& str)
{
    ensure_loaded();
    m_reception.recv(nick, str);
    repaint_views();
}

void FrmMain::set_status(const QString& text)
{
    ensure_loaded();
    lblStat->setText(text);
}

void FrmMain::sankasya_list()
{
    ensure_loaded();
    m_menu->sankasya_list();
}

void FrmMain::DataSend(const QString& line)
{
    m_sock.queue_line(line);
}

QString FrmMain::channel_name() const
{
    return m_sock.channel_name();
}

QString FrmMain::own_nick() const
{
    return m_sock.own_nick();
}

void FrmMain::draw_all()
{
    m_views.draw_all();
    repaint_views();
}

void FrmMain::view_change()
{
    while (picView.size() > 1)
        delete picView.takeLast();
    const history::ViewLayout layout =
        history::view_layout(m_state.view_count, base_picUnder_T, base_frmMain_H);
    for (int i = 1; i < m_state.view_count; ++i) {
        auto* view = new ImageView(&m_views.image(i), this);
        view->move(history::VIEW_LEFT, layout.view_tops[i]);
        view->on_press = [this, i](const ImageView::Mouse& m) { picView_MouseDown(i, m.button); };
        view->show();
        picView.append(view);
    }
    VScroll1->resize(VScroll1->width(), layout.scroll_bar_height);
    picUnder->move(picUnder->x(), layout.panel_top);
    setFixedSize(width(), layout.window_height);
    m_views.view_change();
    repaint_views();
}

void FrmMain::histclear_Click()
{
    m_views.histclear();
    repaint_views();
}

void FrmMain::rakugaki_Click()
{
    const int view = m_state.sel_view;
    if (!m_views.has_picture(view))
        return;
    const QString stored = m_state.pic_store.value(m_views.picture_at(view));
    Command2_Click();
    for (const QString& payload : history::regroup_picture(stored))
        send_chunk(payload);
    try {
        draw(m_canvas, stored, m_state.pen_colors);
    } catch (const ReplayError&) {
        show_failure();
    }
    picDraw->update();
}

void FrmMain::pictcopy_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(m_views.image(m_state.sel_view));
}

void FrmMain::worddraw_Click()
{
    open_text_box(m_text_stamp.open_from_menu(m_capture.click_x_bef, m_capture.click_y_bef));
}

void FrmMain::disconnect_Click()
{
    m_sock.disconnect();
}

void FrmMain::set_always_on_top(bool on)
{
    const QPoint place = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(place);
    show();
}

void FrmMain::sync_scroll_bar()
{
    const QSignalBlocker blocker(VScroll1);
    VScroll1->setRange(m_views.min(), m_views.max());
    VScroll1->setValue(m_views.value());
    repaint_views();
}

void FrmMain::repaint_views()
{
    for (ImageView* view : picView)
        view->update();
}

void FrmMain::show_failure()
{
    set_status(m_clock.now().toString(QStringLiteral("hh:mm")) +
               QStringLiteral(" 受信データ処理に失敗しました"));
}
