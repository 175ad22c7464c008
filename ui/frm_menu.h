#pragma once

#include "mod_main.h"

#include <QList>
#include <QObject>

class FrmMain;
class QAction;
class QMenu;

// The never-shown menu form: the three pop-up menus of the main window and the tool items.
class FrmMenu : public QObject
{
    Q_OBJECT

public:
    FrmMenu(ModMain& state, FrmMain& main);
    ~FrmMenu() override;

    QMenu* menu1; // window menu, over the lower panel
    QMenu* menu2; // view menu, over a history view
    QMenu* menu3; // tool menu, over the canvas

    QAction* saizenmen;
    QMenu* sankasya;
    QList<QAction*> sankasya_ary;
    QMenu* view_disp;
    QList<QAction*> views; // view1 .. view5
    QAction* histclear;
    QMenu* version;
    QAction* version_num;
    QAction* disconnect;
    QAction* rakugaki;
    QAction* pictcopy;
    QAction* worddraw;
    QList<QAction*> pen;
    QMenu* pen2_disp;
    QList<QAction*> pen2;
    QList<QAction*> pen_width;
    QAction* eraser;

    void pen_Click(int index);
    void pen2_Click(int index);
    void pen_width_Click(int index);
    void eraser_Click();
    void saizenmen_Click();
    // Checks view count item index + 1 alone, sets view_count and rebuilds the views.
    void view_Click(int index);
    // Rebuilds the participant submenu and the count from member_list: the first
    // memory_budget::ROSTER_MENU_NAMES names, then one entry telling how many more there are.
    void sankasya_list();
    // Shows the number of participants member_list counts in the count label.
    void show_member_count();

private:
    void Form_Load();
    void build_menu1();
    void build_menu2();
    void build_menu3();
    void choose_pen(QAction* item, int color);
    void clear_tool_marks();
    void show_pen(int color, bool eraser_pointer);
    void add_member_entry(const QString& caption);

    ModMain& m_state;
    FrmMain& m_main;
};
