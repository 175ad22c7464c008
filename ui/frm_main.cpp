#include "frm_main.h"

#include "caption_font.h"
#include "confirm_histclear.h"
#include "confirm_quit.h"
#include "frm_menu.h"
#include "kept_tools.h"
#include "stamp_font.h"
#include "swatch.h"
#include "window_places.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

static const char* const TITLE = QT_TRANSLATE_NOOP("FrmMain", "テクリチャット");
static const char* const READY_TEXT =
    QT_TRANSLATE_NOOP("FrmMain", "絵を描いて送信ボタンを押してください");
static const char* const NO_STAMP_FONT_TEXT =
    QT_TRANSLATE_NOOP("FrmMain", "IPAゴシックなし、字の形が人と違うことも");
constexpr int CLIENT_WIDTH = 285;
constexpr int CLIENT_HEIGHT = 276;
constexpr int TICK_MS = 20;
constexpr int TICK_WRAP = 1000000;
// The history store is written every fifth tick, 100 ms.
constexpr int FLUSH_TICKS = 5;

FrmMain::FrmMain(ModMain& state, ChatSession& session, QWidget& owner, PointerSpeed& pointer_speed,
                 std::function<void()> end_program)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_state(state), m_session(session), m_owner(owner), m_capture(session.capture()),
      m_text_stamp(session.text_stamp()), m_slow_pointer(pointer_speed),
      m_end_program(std::move(end_program))
{
    setWindowTitle(tr(TITLE));
    setFixedSize(CLIENT_WIDTH, CLIENT_HEIGHT);
    build_controls();
    fit_caption_font(*this, {{Command1, {Command1->text()}},
                             {Command2, {Command2->text()}},
                             {lblStat, {tr(READY_TEXT), tr(NO_STAMP_FONT_TEXT)}}});
    qApp->installEventFilter(this);
    ask_attention = [this] { QApplication::alert(this); };
}

FrmMain::~FrmMain()
{
    // Taken off before the members are destroyed, as an event sent meanwhile would still reach
    // eventFilter and the members it reads.
    qApp->removeEventFilter(this);
}

void FrmMain::ensure_loaded()
{
    if (m_loaded)
        return;
    // Set before the call, so that anything in Form_Load that leads back to ensure_loaded does not
    // load a second time.
    m_loaded = true;
    Form_Load();
}

void FrmMain::Form_Load()
{
    base_frmMain_H = float(height() * TWIPS_PER_PIXEL);
    base_picUnder_T = float(picUnder->y());
    show_identity();
    lblStat->setText(StampFont::shared().pinned() ? tr(READY_TEXT) : tr(NO_STAMP_FONT_TEXT));
    lblNinzu->setText(QStringLiteral("1"));
    m_session.start_drawing();
    sync_scroll_bar(); // the scroll model starts at 1, 1, 1
    m_menu = std::make_unique<FrmMenu>(m_state, *this);
    const KeptChoices kept = read_kept_choices(m_session.settings());
    choose_kept_tools(*m_menu, kept);
    m_kept_place = kept.main_place;
    m_tick_count = 0;
    Timer1->start(TICK_MS);
}

void FrmMain::show_main()
{
    ensure_loaded();
    show_identity();
    const bool placing = !isVisible();
    if (placing)
        place_for_showing();
    show();
    // Some desktops frame a window as it shows.
    if (placing)
        keep_on_screen();
    raise();
    activateWindow();
}

// A reconnect may bring another nickname or channel.
void FrmMain::show_identity()
{
    setWindowTitle(m_session.channel_name() + QStringLiteral(" - ") + tr(TITLE));
    lblMyName->setText(m_session.own_nick());
    lblMyName->adjustSize();
}

// At the first showing where the last run left it; otherwise, and when no place was kept,
// over the connection window.
void FrmMain::place_for_showing()
{
    if (m_kept_place && !m_placed)
        move_on_screen(*this, *m_kept_place, expected_frame().size());
    else
        center_over_owner();
    m_placed = true;
}

void FrmMain::center_over_owner()
{
    const QRect owner = m_owner.frameGeometry();
    move(owner.center() - QPoint(width() / 2, height() / 2));
    keep_on_screen();
}

// Until the desktop has framed the window, the connection window's frame stands in for its own.
QRect FrmMain::expected_frame() const
{
    if (frameGeometry() != geometry())
        return frameGeometry();
    const QRect frame = m_owner.frameGeometry();
    const QRect client = m_owner.geometry();
    return geometry().adjusted(frame.left() - client.left(), frame.top() - client.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
}

// Up as far as the window must move to end above the screen's lower edge, its title bar
// never above the top.
void FrmMain::keep_on_screen()
{
    const QScreen* shown_on = screen();
    if (!shown_on)
        return;
    const QRect area = shown_on->availableGeometry();
    const QRect frame = expected_frame();
    // For an area from 0 to 1039 and a frame 500 high at 700, the lowest top is 1040 - 500 = 540,
    // so the window moves up by 160. A frame higher than the area would give a negative top, which
    // the outer max replaces by the area's own.
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    // By the difference: before the frame is known, a position is the client area's.
    if (top != frame.top())
        move(pos() + QPoint(0, top - frame.top()));
}

void FrmMain::identity_changed()
{
    show_identity();
}

void FrmMain::hide_main()
{
    hide();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (confirm_quit(this, m_session.queued_lines())) {
        restore_pointer_speed();
        m_end_program();
    }
}

// A release that comes while the window is hidden never reaches the canvas.
void FrmMain::hideEvent(QHideEvent* event)
{
    m_capture.end_stroke();
    QWidget::hideEvent(event);
}

// A one-pixel line in the gap around the canvas tells it from a blank history view.
void FrmMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    const QRect canvas(picDraw->mapTo(this, QPoint(0, 0)), picDraw->size());
    // With a one-pixel pen drawRect reaches one pixel past the rectangle's size. For a canvas 100
    // wide at 0, the lines fall on columns -1 and 100, both just outside it.
    painter.drawRect(canvas.adjusted(-1, -1, 0, 0));
}

void FrmMain::changeEvent(QEvent* event)
{
    // The event comes on losing activation as well as on gaining it; only the gain counts here.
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
    if (m_tick_count % FLUSH_TICKS == 0)
        m_session.flush_history();
    const bool active = isActiveWindow();
    // Asking where the pointer is costs a round trip to the display server at every tick;
    // only a slow-pointer mode that is on needs the answer.
    const bool inside = active && m_slow_pointer.on() && pointer_inside_panel();
    m_slow_pointer.tick(active, inside, m_capture.pen_down());
}

bool FrmMain::pointer_inside_panel() const
{
    const QRect panel(picUnder->mapToGlobal(QPoint(0, 0)), picUnder->size());
    return panel.contains(QCursor::pos());
}

void FrmMain::picture_arrived()
{
    ask_attention();
}

// Only a view whose image changed repaints: most received lines change none.
void FrmMain::view_changed(int view)
{
    if (view < picView.size())
        picView[view]->update();
}

void FrmMain::scroll_changed()
{
    sync_scroll_bar();
}

void FrmMain::set_status(const QString& text)
{
    // Loading writes the ready text into the status line, so it must happen first or it would
    // overwrite this text.
    ensure_loaded();
    lblStat->setText(text);
}

void FrmMain::sankasya_list()
{
    ensure_loaded();
    m_menu->sankasya_list();
}

void FrmMain::show_member_count()
{
    ensure_loaded();
    m_menu->show_member_count();
}

void FrmMain::draw_all()
{
    m_session.views().draw_all();
}

void FrmMain::view_change()
{
    while (picView.size() > 1)
        delete picView.takeLast();
    const history::ViewLayout layout =
        history::view_layout(m_state.view_count, base_picUnder_T, base_frmMain_H);
    for (int i = 1; i < m_state.view_count; ++i) {
        auto* view = new ImageView(&m_session.views().image(i), this);
        view->move(history::VIEW_LEFT, layout.view_tops[i]);
        view->on_press = [this, i](const ImageView::Mouse& m) { picView_MouseDown(i, m.button); };
        view->show();
        picView.append(view);
    }
    VScroll1->resize(VScroll1->width(), layout.scroll_bar_height);
    picUnder->move(picUnder->x(), layout.panel_top);
    setFixedSize(width(), layout.window_height);
    keep_on_screen();
    update();
    m_session.views().view_change();
}

void FrmMain::histclear_Click()
{
    // An empty history has nothing to lose: no question.
    const history::HistoryViews& views = m_session.views();
    if (views.newest() >= views.oldest() && !confirm_histclear(this))
        return;
    m_session.clear_history();
}

void FrmMain::rakugaki_Click()
{
    if (!m_session.views().has_picture(m_state.sel_view))
        return;
    if (finish_text_stamp_first(&FrmMain::rakugaki_Click))
        return;
    m_session.draw_over(m_state.sel_view);
    picDraw->update();
}

void FrmMain::pictcopy_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(m_session.views().image(m_state.sel_view));
}

void FrmMain::worddraw_Click()
{
    open_text_box(m_text_stamp.open_from_menu(m_capture.click_x_bef, m_capture.click_y_bef));
}

void FrmMain::disconnect_Click()
{
    m_session.disconnect();
}

void FrmMain::set_always_on_top(bool on)
{
    // Changing a window flag makes Qt hide the window and may lose its place, so the position is
    // kept and the window shown again. The hiding also ends a stroke in progress, through
    // hideEvent.
    const QPoint place = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(place);
    show();
}

void FrmMain::sync_scroll_bar()
{
    const QSignalBlocker blocker(VScroll1);
    const history::HistoryViews& views = m_session.views();
    VScroll1->set_position(views.min(), views.max(), m_state.view_count, views.value());
}
