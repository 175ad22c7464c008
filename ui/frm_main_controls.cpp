/*
 * Creates the drawing window's child widgets at fixed pixel places and wires their signals and
 * callbacks to FrmMain's handlers. The constructor calls build_controls(), which ends with
 * build_panel(); together they set the widget pointers that the other methods use without a null
 * check. Qt parents own the widgets. Placeholder texts and the stopped timer wait for Form_Load().
 */
#include "frm_main.h"

#include "swatch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

static QLabel* make_label(QWidget* parent, const QString& text, QRect place)
{
    auto* label = new QLabel(text, parent);
    // Keeps Qt from guessing rich text, so a nickname containing markup shows as typed.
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

void FrmMain::build_controls()
{
    // View 0 stays for good: view_change() deletes and rebuilds only the views from index 1 up.
    picView.append(new ImageView(&m_session.views().image(0), this));
    picView[0]->move(history::VIEW_LEFT, 0);
    picView[0]->on_press = [this](const ImageView::Mouse& m) { picView_MouseDown(0, m.button); };

    VScroll1 = new HistoryScrollBar(this);
    VScroll1->setGeometry(history::SCROLL_BAR_LEFT, 0, history::SCROLL_BAR_WIDTH, 128);
    // Set before valueChanged is connected, so a change of value made here does not reach the
    // session's views.
    VScroll1->setRange(1, 1);
    VScroll1->setSingleStep(1);
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this](int value) { m_session.views().set_value(value); });
    // The page step sizes the thumb to the views' share of the history; a click in the
    // trough still moves one picture.
    connect(VScroll1, &QScrollBar::actionTriggered, this, [this](int action) {
        // Qt emits this signal after moving the slider position but before updating value(), so
        // the old value is still readable. At value 5 with a page step of 4, the position 9 is
        // replaced by 6.
        if (action == QAbstractSlider::SliderPageStepAdd)
            VScroll1->setSliderPosition(VScroll1->value() + 1);
        else if (action == QAbstractSlider::SliderPageStepSub)
            VScroll1->setSliderPosition(VScroll1->value() - 1);
    });
    build_panel();
}

void FrmMain::build_panel()
{
    picUnder = new QWidget(this);
    picUnder->setGeometry(2, history::LOADED_PANEL_TOP, 285, 145);
    // Without tracking, Qt reports moves only while a button is held.
    picUnder->setMouseTracking(true);

    picDraw = new ImageView(&m_session.canvas().image(), picUnder);
    picDraw->move(0, 0);
    // The canvas takes the focus only when given: a click on it must reach the press handler
    // while the text box still holds the focus. It is given it from the start, so that an
    // input method composes on it before any stamp.
    picDraw->setFocusPolicy(Qt::NoFocus);
    picDraw->accept_input_methods();
    picDraw->setFocus();
    picDraw->on_press = [this](const ImageView::Mouse& m) { picDraw_MouseDown(m); };
    picDraw->on_move = [this](const ImageView::Mouse& m) { picDraw_MouseMove(m); };
    picDraw->on_release = [this](const ImageView::Mouse& m) { picDraw_MouseUp(m); };

    txtDraw = new QLineEdit(picDraw);
    txtDraw->setGeometry(56, 56, 137, 18);
    txtDraw->setMaxLength(25);
    txtDraw->setCursor(Qt::IBeamCursor);
    txtDraw->setToolTip(tr("Enterキーで確定"));
    // Hidden explicitly, or it would appear together with its parent.
    txtDraw->hide();

    lblMyName = make_label(picDraw, QStringLiteral("nick name"), QRect(0, 0, 60, 13));
    // Lets presses on the name reach the canvas below, so strokes can start there.
    lblMyName->setAttribute(Qt::WA_TransparentForMouseEvents);
    set_colors(lblMyName, Qt::transparent, QColor(0, 0, 255));
    // Undoes the fill that set_colors() switched on, leaving only the text colour in effect.
    lblMyName->setAutoFillBackground(false);

    Command1 = new QPushButton(tr("送信"), picUnder);
    Command1->setGeometry(258, 43, 25, 41);
    Command1->setToolTip(tr("Enterキーでも送信できます"));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Command2 = new QPushButton(tr("消す"), picUnder);
    Command2->setGeometry(258, 88, 25, 41);
    Command2->setToolTip(tr("ESCキーでも消去できます"));
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    Shape1 = new Swatch(picUnder);
    Shape1->setGeometry(262, 16, 17, 6);

    lblStat = make_label(picUnder, QStringLiteral("status"), QRect(0, 130, 256, 13));
    lblStat->setToolTip(tr("いろいろなお知らせが表示されます"));
    set_colors(lblStat, Qt::white, QColor(128, 128, 128));
    lblNinzu = make_label(picUnder, QStringLiteral("99"), QRect(258, 130, 24, 13));
    lblNinzu->setToolTip(tr("参加人数"));
    lblNinzu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    set_colors(lblNinzu, Qt::white, QColor(128, 128, 128));

    // Only created here; Form_Load() starts it, once the session's drawing and the menu are set
    // up.
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}
