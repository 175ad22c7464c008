#pragma once

#include "chat_session.h"
#include "mod_main.h"
#include "session_views.h"
#include "slow_pointer.h"
#include "text_stamp.h"

#include "history_scroll_bar.h"
#include "image_view.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FrmMenu;
class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWheelEvent;
class Swatch;

// The drawing window over the session: history views, canvas, buttons, status line and
// participant count.
class FrmMain : public QWidget, public ChannelView
{
    Q_OBJECT

public:
    // Opens centred over owner, the connection window; end_program ends the whole run at
    // once, after the pointer speed is restored.
    FrmMain(ModMain& state, ChatSession& session, QWidget& owner, PointerSpeed& pointer_speed,
            std::function<void()> end_program);
    ~FrmMain() override;

    // ChannelView
    void show_main() override;
    void hide_main() override;
    void identity_changed() override;
    void set_status(const QString& text) override;
    void sankasya_list() override;
    void show_member_count() override;
    void view_changed(int view) override;
    void scroll_changed() override;
    void picture_arrived() override;

    // Loads the window once, at its first use.
    void ensure_loaded();
    void draw_all();
    void view_change();
    void histclear_Click();
    void rakugaki_Click();
    void pictcopy_Click();
    void worddraw_Click();
    void disconnect_Click();
    void Command1_Click();
    void Command2_Click();
    void set_always_on_top(bool on);
    // Restores the pointer speed if the slow-pointer mode is on; for every way the program ends.
    void restore_pointer_speed();

    FrmMenu* menu() const { return m_menu.get(); }
    const ImageSurface& canvas() const { return m_session.canvas(); }
    const history::HistoryViews& views() const { return m_session.views(); }
    int tick_count() const { return m_tick_count; }
    // Shown at least once this run: its place is the user's.
    bool placed() const { return m_placed; }

    // Asks the desktop to draw the user's eye to this window; a picture was filed.
    std::function<void()> ask_attention;

    // Indexed by view number; entry 0 lasts as long as the window, while view_change replaces the
    // others, so pointers to those must not be kept.
    QList<ImageView*> picView;
    // This and the controls below are set in build_controls and owned by their Qt parents, so they
    // are not deleted by hand.
    HistoryScrollBar* VScroll1;
    QWidget* picUnder;
    ImageView* picDraw;
    QLineEdit* txtDraw;
    QLabel* lblMyName;
    QPushButton* Command1;
    QPushButton* Command2;
    Swatch* Shape1;
    QLabel* lblStat;
    QLabel* lblNinzu;
    QTimer* Timer1;

    // The window's height in twips and, below, the panel's top in pixels, both as loaded; 0 until
    // Form_Load.
    float base_frmMain_H = 0;
    float base_picUnder_T = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Receives the whole application's events, not just this window's; true keeps an event from
    // its target.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build_controls();
    void build_panel();
    void Form_Load();
    void Form_Activate();
    void Timer1_Timer();
    void picDraw_MouseDown(const ImageView::Mouse& mouse);
    void picDraw_MouseMove(const ImageView::Mouse& mouse);
    void picDraw_MouseUp(const ImageView::Mouse& mouse);
    bool picUnder_event(QEvent* event);
    void picView_MouseDown(int index, int button);
    bool key_preview(QKeyEvent* event);
    bool history_wheel(QWheelEvent* event);
    bool input_method_preview(QInputMethodEvent* event);
    bool txtDraw_event(QEvent* event);
    bool focus_moved_within_window(Qt::FocusReason reason) const;
    void open_text_box(const TextStamp::Opening& opening);
    void commit_text_stamp();
    void close_text_box();
    bool finish_text_stamp_first(void (FrmMain::*click)());
    bool pointer_inside_panel() const;
    void sync_scroll_bar();
    void show_identity();
    void place_for_showing();
    void center_over_owner();
    QRect expected_frame() const;
    void keep_on_screen();

    ModMain& m_state;
    ChatSession& m_session;
    QWidget& m_owner;
    StrokeCapture& m_capture;
    TextStamp& m_text_stamp;
    SlowPointer m_slow_pointer;
    std::function<void()> m_end_program;
    std::unique_ptr<FrmMenu> m_menu;
    bool m_loaded = false;
    bool m_placed = false;
    // Where the last run left the window, for its first showing.
    std::optional<QPoint> m_kept_place;
    int m_tick_count = 0;
    // Wheel steps short of a whole notch.
    int m_wheel_rest = 0;
};
