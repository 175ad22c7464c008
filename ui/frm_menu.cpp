/*
 * Builds the three pop-up menus of the main window and turns clicks on them into changes of the
 * drawing state or calls on the main window. The constructor makes the menus and their fixed
 * items, then Form_Load gives the pen items their palette colours. Tool clicks write cur_color and
 * cur_width in the shared ModMain state and bring the canvas cursor and the swatch into line with
 * them. Commands such as copying or disconnecting go straight on to FrmMain. The participant
 * submenu is rebuilt from member_list by sankasya_list.
 */
#include "frm_menu.h"

#include "fitting_text.h"
#include "frm_main.h"
#include "memory_budget.h"
#include "pointer_images.h"
#include "roster.h"

#include "swatch.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

static const QString VERSION_TEXT = QStringLiteral(TEKURICHAT_VERSION);

// Menu captions treat "&" as a mnemonic mark; names from the network must show it as typed.
static QString plain_caption(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

// The palette keeps its source texts; the menu shows them in the user's language.
static QString color_name(const PenColor& color)
{
    // Where no translation is found, translate returns the source text, so the colour still gets a
    // name.
    return QCoreApplication::translate("Palette", color.name.toUtf8().constData());
}

// A swatch of the colour beside its name: names alone do not tell the light colours apart.
static QIcon color_icon(const PenColor& color)
{
    constexpr int SIDE = 16;
    QPixmap swatch(SIDE, SIDE);
    // A new pixmap holds undefined pixels; clearing it keeps the corners outside the rounded
    // square see-through.
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    // A grey edge shows the light colours on a light menu.
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(QColor(QRgb(color.color | 0xFF000000)));
    // The half-pixel offset centres the one-pixel edge on whole pixels: it runs from 1.5 to 14.5,
    // so pixels 1 and 14 take the line and the outermost ring stays clear.
    painter.drawRoundedRect(QRectF(1.5, 1.5, SIDE - 3, SIDE - 3), 2, 2);
    return QIcon(swatch);
}

// The palette in m_state must be filled before this runs, as Form_Load copies names and colours
// out of it. m_main is not used until an item is clicked.
FrmMenu::FrmMenu(ModMain& state, FrmMain& main) : m_state(state), m_main(main)
{
    menu1 = new QMenu(tr("メニュー１"));
    menu2 = new QMenu(tr("メニュー２"));
    menu3 = new QMenu(tr("メニュー３"));
    build_menu1();
    build_menu2();
    build_menu3();
    Form_Load();
}

// The menus have no parent to delete them; their submenus and items go with them.
FrmMenu::~FrmMenu()
{
    delete menu1;
    delete menu2;
    delete menu3;
}

void FrmMenu::build_menu1()
{
    saizenmen = menu1->addAction(tr("常に最前面"));
    saizenmen->setCheckable(true);
    connect(saizenmen, &QAction::triggered, this, [this] { saizenmen_Click(); });

    sankasya = menu1->addMenu(tr("参加者一覧"));
    // A disabled placeholder until sankasya_list first rebuilds the submenu.
    sankasya_ary.append(sankasya->addAction(tr("参加者")));
    sankasya_ary[0]->setEnabled(false);

    view_disp = menu1->addMenu(tr("履歴表示数"));
    for (int i = 0; i < 5; ++i) {
        QAction* item = view_disp->addAction(QString::number(i + 1));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { view_Click(i); });
        views.append(item);
    }
    histclear = menu1->addAction(tr("履歴クリア"));
    connect(histclear, &QAction::triggered, this, [this] { m_main.histclear_Click(); });

    version = menu1->addMenu(tr("バージョン"));
    version_num = version->addAction(QString());
    version_num->setEnabled(false);

    menu1->addSeparator();
    // This member hides QObject::disconnect inside the class, so a call to that function here
    // needs the QObject:: prefix.
    disconnect = menu1->addAction(tr("切断"));
    connect(disconnect, &QAction::triggered, this, [this] { m_main.disconnect_Click(); });
}

void FrmMenu::build_menu2()
{
    rakugaki = menu2->addAction(tr("この絵に描き足す"));
    connect(rakugaki, &QAction::triggered, this, [this] { m_main.rakugaki_Click(); });
    pictcopy = menu2->addAction(tr("クリップボードにコピー"));
    connect(pictcopy, &QAction::triggered, this, [this] { m_main.pictcopy_Click(); });
}

void FrmMenu::build_menu3()
{
    worddraw = menu3->addAction(tr("文字入力"));
    connect(worddraw, &QAction::triggered, this, [this] { m_main.worddraw_Click(); });
    menu3->addSeparator();
    // Only the first pen of each group is made here, to fix its place in the menu; Form_Load
    // relabels it and adds the rest.
    pen.append(menu3->addAction(tr("ペン")));
    pen2_disp = menu3->addMenu(tr("もっと"));
    pen2.append(pen2_disp->addAction(tr("ペン２")));
    menu3->addSeparator();
    // QT_TR_NOOP only marks the texts for the translation tools; tr in the loop does the
    // translating.
    static const char* const widths[] = {QT_TR_NOOP("細い"), QT_TR_NOOP("普通"),
                                         QT_TR_NOOP("太い")};
    for (int i = 0; i < 3; ++i) {
        QAction* item = menu3->addAction(tr(widths[i]));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { pen_width_Click(i); });
        pen_width.append(item);
    }
    menu3->addSeparator();
    eraser = menu3->addAction(tr("消しゴム"));
    eraser->setCheckable(true);
    connect(eraser, &QAction::triggered, this, [this] { eraser_Click(); });
}

// Palette entries 1 to 5 become pen[0] to pen[4] and the entries from 6 on become pen2[0] onwards,
// so entry 8 is pen2[2]. Entry 0 gets no item, as the eraser uses it. The click handlers add the
// same offsets back, so both sides must change together.
void FrmMenu::Form_Load()
{
    saizenmen->setChecked(false);
    version_num->setText(VERSION_TEXT);
    for (int i = 1; i <= 5; ++i) {
        if (i > 1)
            pen.append(new QAction(menu3));
        QAction* item = pen[i - 1];
        item->setText(color_name(m_state.pen_colors[i]));
        item->setIcon(color_icon(m_state.pen_colors[i]));
        item->setCheckable(true);
        // Inserting before the submenu's own entry keeps the five pens in palette order above it;
        // the first pen, already there, keeps its place.
        menu3->insertAction(pen2_disp->menuAction(), item);
        const int index = i - 1;
        connect(item, &QAction::triggered, this, [this, index] { pen_Click(index); });
    }
    for (int i = 6, j = 0; i < PALETTE_SIZE; ++i, ++j) {
        if (j > 0)
            pen2.append(pen2_disp->addAction(QString()));
        pen2[j]->setText(color_name(m_state.pen_colors[i]));
        pen2[j]->setIcon(color_icon(m_state.pen_colors[i]));
        pen2[j]->setCheckable(true);
        connect(pen2[j], &QAction::triggered, this, [this, j] { pen2_Click(j); });
    }
}

void FrmMenu::clear_tool_marks()
{
    for (QAction* item : pen)
        item->setChecked(false);
    for (QAction* item : pen2)
        item->setChecked(false);
}

void FrmMenu::choose_pen(QAction* item, int color)
{
    clear_tool_marks();
    item->setChecked(true);
    eraser->setChecked(false);
    m_state.cur_color = color;
    // The eraser sets cur_width to 3 but leaves the width marks alone, so the marked item tells
    // which width to return to: with the middle one marked, cur_width goes from 3 back to 1.
    for (int i = 0; i < pen_width.size(); ++i) {
        if (pen_width[i]->isChecked())
            m_state.cur_width = i;
    }
    show_pen(color, false);
}

// Reads cur_width for the swatch height, so callers set the width first.
void FrmMenu::show_pen(int color, bool eraser_pointer)
{
    m_main.picDraw->setCursor(eraser_pointer ? eraser_cursor() : pen_cursor());
    m_main.Shape1->set_fill(m_state.pen_colors[color].color);
    m_main.Shape1->set_pen_height(m_state.pen_widths[m_state.cur_width] + 2);
}

void FrmMenu::pen_Click(int index)
{
    choose_pen(pen[index], index + 1);
}

void FrmMenu::pen2_Click(int index)
{
    choose_pen(pen2[index], index + 6);
}

void FrmMenu::eraser_Click()
{
    clear_tool_marks();
    eraser->setChecked(true);
    m_state.cur_color = 0;
    // The width items cover indexes 0 to 2; index 3 is reached only through the eraser, so
    // pen_widths needs at least four entries.
    m_state.cur_width = 3;
    show_pen(0, true);
}

void FrmMenu::pen_width_Click(int index)
{
    // A click toggles a checkable item, so clicking the marked width would unmark it; clearing all
    // and marking one leaves exactly one marked.
    for (QAction* item : pen_width)
        item->setChecked(false);
    pen_width[index]->setChecked(true);
    m_state.cur_width = index;
    m_main.Shape1->set_pen_height(m_state.pen_widths[index] + 2);
}

void FrmMenu::saizenmen_Click()
{
    // Qt has toggled the item before triggered arrives, so isChecked already gives the new state.
    m_main.set_always_on_top(saizenmen->isChecked());
}

void FrmMenu::view_Click(int index)
{
    for (int i = 0; i < views.size(); ++i)
        views[i]->setChecked(i == index);
    // view_change takes no argument, so the count must be stored before the call.
    m_state.view_count = index + 1;
    m_main.view_change();
}

// Built in one go, without letting events run. A names reply can hold many thousands of
// names; a menu of them all would take seconds to build and more than a screen to show.
void FrmMenu::sankasya_list()
{
    SharedMap<int>& names = m_state.member_list;
    const qint64 count = Roster::member_count(names);
    const int listed = std::min(Roster::kept(names), memory_budget::ROSTER_MENU_NAMES);
    // Clearing the menu deletes its old entries, so the pointers to them in sankasya_ary must go
    // at the same time.
    sankasya->clear();
    sankasya_ary.clear();
    if (count == 0)
        add_member_entry(tr("参加者"));
    for (int i = 0; i < listed; ++i)
        add_member_entry(plain_caption(names.value(i)));
    // The rest is taken from the full count, so it also covers members beyond the kept names: 250
    // members with 100 listed give an entry for 150 more.
    if (count > listed)
        add_member_entry(tr("ほか %1 人").arg(count - listed));
    show_member_count();
}

void FrmMenu::add_member_entry(const QString& caption)
{
    QAction* entry = sankasya->addAction(caption);
    entry->setEnabled(false);
    sankasya_ary.append(entry);
}

void FrmMenu::show_member_count()
{
    set_fitting_text(*m_main.lblNinzu, QString::number(Roster::member_count(m_state.member_list)));
}
