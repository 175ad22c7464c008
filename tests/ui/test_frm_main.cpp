/*
 * Drives the main window together with its menus, session and stored state, and checks what the
 * user sees against what is queued for the server. Most tests build a MainWindowRig, act through
 * menu entries, buttons or received messages, and read the results from labels, images, the queue
 * or the picture store. Two tests use SockRig instead, because they need the connection window and
 * a socket whose input and clock they move by hand. The helpers captions and checked turn menus
 * into plain lists, so one comparison covers content, order and absence of extras.
 */
#include "box_answer.h"
#include "frm_menu.h"
#include "main_window_rig.h"
#include "memory_budget.h"
#include "roster.h"
#include "sock_rig.h"
#include "swatch.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

// The captions of a menu's entries in order, "-" for a separator, submenus as "name>".
static QStringList captions(const QMenu* menu)
{
    // Only the direct entries are read; a submenu shows up as one name, and its content needs a
    // call of its own.
    QStringList out;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            out.append(QStringLiteral("-"));
        else
            out.append(action->text() + (action->menu() ? QStringLiteral(">") : QString()));
    }
    return out;
}

// Returns positions rather than a yes or no, so comparing with {2} proves both that item 2 is
// marked and that no other is.
static QList<int> checked(const QList<QAction*>& items)
{
    QList<int> out;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            out.append(i);
    }
    return out;
}

class TestFrmMain : public QObject
{
    Q_OBJECT

private slots:
    void loading_sets_up_the_window();
    void every_join_shows_the_channel_and_nickname_in_use();
    void tool_menu_lists_every_tool();
    void window_menu_lists_every_command();
    void tools_set_state_marks_and_swatch_data();
    void tools_set_state_marks_and_swatch();
    void disconnect_keeps_history_and_queue();
    void own_picture_is_filed_and_shown();
    void reusing_a_picture_resends_its_pieces();
    void clipboard_copy_takes_the_view_as_shown();
    void roster_rebuilds_submenu_and_count();
    void member_count_alone_leaves_the_submenu();
    void member_count_shows_whole_data();
    void member_count_shows_whole();
    void participant_menu_lists_the_first_names_data();
    void participant_menu_lists_the_first_names();
    void join_of_a_huge_nickname_shows_a_cut_status();
    void quitting_tells_the_lines_left_unsent();
};

void TestFrmMain::loading_sets_up_the_window()
{
    MainWindowRig rig;
    FrmMain& main = rig.main;
    QCOMPARE(main.windowTitle(), QStringLiteral("#tekuri_abc - テクリチャット"));
    QCOMPARE(main.lblMyName->text(), QStringLiteral("me"));
    QCOMPARE(main.lblStat->text(), QStringLiteral("絵を描いて送信ボタンを押してください"));
    QCOMPARE(main.lblNinzu->text(), QStringLiteral("1"));
    // Three history views are the starting setting. The positions, heights and scroll limits below
    // belong to that count, and the marked entry of the views menu is index 2, one less than the
    // count.
    QCOMPARE(rig.state.view_count, 3);
    QCOMPARE(main.picView.size(), 3);
    QCOMPARE(main.picView[2]->y(), 260);
    QCOMPARE(main.picUnder->y(), 392);
    QCOMPARE(main.height(), 276 + 260);
    QCOMPARE(main.VScroll1->height(), 388);
    QCOMPARE(main.VScroll1->minimum(), 3);
    QCOMPARE(main.VScroll1->value(), 3);
    // Colour and width are numbered differently: colour 1 is pen item 0, while width 1 is width
    // item 1.
    QCOMPARE(rig.state.cur_color, 1);
    QCOMPARE(rig.state.cur_width, 1);
    FrmMenu* menu = main.menu();
    QCOMPARE(checked(menu->pen), QList<int>{0});
    QCOMPARE(checked(menu->pen_width), QList<int>{1});
    QCOMPARE(checked(menu->views), QList<int>{2});
    QCOMPARE(main.Shape1->height(), 4);
    QCOMPARE(main.Shape1->fill(), 0xFF000000u);
    QVERIFY(main.Timer1->isActive());
}

// After 切断 and a reconnect under another name, the pictures go out as the new one.
void TestFrmMain::every_join_shows_the_channel_and_nickname_in_use()
{
    MainWindowRig rig;
    rig.main.show_main();
    QCOMPARE(rig.main.windowTitle(), QStringLiteral("#tekuri_abc - テクリチャット"));
    // The same window object is hidden and shown again, so title and name have to follow the new
    // join; setting them once in the constructor would leave "#tekuri_abc" and "me" here.
    rig.main.hide_main();
    rig.connect_as(QStringLiteral("mel"), QStringLiteral("other"));
    rig.main.show_main();
    QCOMPARE(rig.main.windowTitle(), QStringLiteral("#tekuri_other - テクリチャット"));
    QCOMPARE(rig.main.lblMyName->text(), QStringLiteral("mel"));
}

void TestFrmMain::tool_menu_lists_every_tool()
{
    MainWindowRig rig;
    FrmMenu* menu = rig.main.menu();
    // The ">" after a name comes from captions() and marks a submenu; it is not part of the menu
    // text. The five colours listed here are palette entries 1 to 5.
    const QStringList expected{"文字入力", "-", "くろ", "あお", "あか", "みどり", "きいろ",
                               "もっと>",  "-", "細い", "普通", "太い", "-",      "消しゴム"};
    QCOMPARE(captions(menu->menu3), expected);
    // The order matters: position in this list plus 6 is the palette entry, so the last of the
    // seven is entry 12.
    const QStringList more{"はいいろ", "みずいろ", "はだいろ", "オレンジ",
                           "ちゃいろ", "ピンク",   "むらさき"};
    QCOMPARE(captions(menu->pen2_disp), more);
    QCOMPARE(captions(menu->menu2), (QStringList{"この絵に描き足す", "クリップボードにコピー"}));
}

void TestFrmMain::window_menu_lists_every_command()
{
    MainWindowRig rig;
    FrmMenu* menu = rig.main.menu();
    const QStringList expected{"常に最前面",  "参加者一覧>", "履歴表示数>", "履歴クリア",
                               "バージョン>", "-",           "切断"};
    QCOMPARE(captions(menu->menu1), expected);
    QCOMPARE(menu->version_num->text(), QStringLiteral(TEKURICHAT_VERSION));
    QVERIFY(!menu->version_num->isEnabled());
    // Before any names arrive the submenu holds a single disabled placeholder, which is also
    // element 0 of sankasya_ary.
    QCOMPARE(captions(menu->sankasya), QStringList{"参加者"});
    QVERIFY(!menu->sankasya_ary[0]->isEnabled());
}

// Items are named "pen N", "pen2 N", "width N" or "eraser" and triggered in order.
void TestFrmMain::tools_set_state_marks_and_swatch_data()
{
    // The expected colour follows from the item: "pen N" gives N + 1, "pen2 N" gives N + 6 and the
    // eraser gives 0. So "pen 2" is 3 and "pen2 6" is 12.
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("marked"); // the one marked tool item
    QTest::addColumn<int>("swatch_height");
    QTest::addColumn<uint>("swatch_fill");

    QTest::newRow("red") << QStringList{"pen 2"} << 3 << 1 << "pen 2" << 4 << 0xFFFF0000u;
    QTest::newRow("purple in more")
        << QStringList{"pen2 6"} << 12 << 1 << "pen2 6" << 4 << 0xFF9932CCu;
    // The eraser brings a width of its own, 3, which replaces the thick pen's 2 and makes the
    // swatch 11 pixels high.
    QTest::newRow("eraser after thick")
        << QStringList{"width 2", "eraser"} << 0 << 3 << "eraser" << 11 << 0xFFFFFFFFu;
    // Going back to a pen must not keep the eraser's width 3: the width item still marked is 2,
    // and that becomes the width again.
    QTest::newRow("blue after the eraser takes the width mark")
        << QStringList{"width 2", "eraser", "pen 1"} << 2 << 2 << "pen 1" << 6 << 0xFF0000FFu;
    // A width chosen while erasing replaces the eraser's 3 but leaves colour 0 and the eraser's
    // mark alone.
    QTest::newRow("thin while erasing")
        << QStringList{"eraser", "width 0"} << 0 << 0 << "eraser" << 3 << 0xFFFFFFFFu;
}

void TestFrmMain::tools_set_state_marks_and_swatch()
{
    QFETCH(QStringList, choices);
    QFETCH(int, color);
    QFETCH(int, width);
    QFETCH(QString, marked);
    QFETCH(int, swatch_height);
    QFETCH(uint, swatch_fill);

    MainWindowRig rig;
    FrmMenu* menu = rig.main.menu();
    auto item = [menu](const QString& name) {
        const QStringList parts = name.split(u' ');
        // "eraser" has no second part; value(1) then yields an empty string and index 0, where
        // parts[1] would be out of range.
        const int index = parts.value(1).toInt();
        if (parts[0] == "pen")
            return menu->pen[index];
        if (parts[0] == "pen2")
            return menu->pen2[index];
        if (parts[0] == "width")
            return menu->pen_width[index];
        return menu->eraser;
    };
    for (const QString& choice : choices)
        item(choice)->trigger();

    QCOMPARE(rig.state.cur_color, color);
    QCOMPARE(rig.state.cur_width, width);
    // Pens of both menus and the eraser share one mark, although they sit in different menus.
    // Width items are left out because they keep a mark of their own, even while erasing.
    QList<QAction*> tools = menu->pen + menu->pen2;
    tools.append(menu->eraser);
    // Together with the next check this proves that the expected item is marked and that the
    // previous choice lost its mark.
    QCOMPARE(checked(tools).size(), 1);
    QVERIFY(item(marked)->isChecked());
    QCOMPARE(rig.main.Shape1->height(), swatch_height);
    QCOMPARE(rig.main.Shape1->fill(), swatch_fill);
}

// Through the real connection window: 切断 goes back to it with the history and the unsent
// lines kept, and the lines go out after the next join.
void TestFrmMain::disconnect_keeps_history_and_queue()
{
    sock_rig::SockRig sock;
    ModMain& state = sock.state;
    NullPointerSpeed pointer;
    FrmMain main(state, *sock.session, *sock.sock, pointer, [] {});
    // The session has to know the window before the first join, since joining is what makes it
    // appear.
    sock.session->set_channel_view(main);
    // One complete login, used for both the first connection and the reconnect. Reply 376 ends the
    // server's greeting, and the ticks after it let the session go on to the channel and show the
    // window.
    const auto join = [&sock] {
        sock.sock->Command1->click();
        sock.socket.accept();
        sock.tick();
        sock.tick();
        sock.socket.feed(":srv 376 me :End of MOTD command\r\n");
        sock.tick();
        sock.tick();
    };
    sock.sock->txtNick->setText("me");
    sock.sock->show();
    join();
    QVERIFY(main.isVisible());
    // A picture from someone else is stored first, so the count of 2 further down covers a
    // received picture as well as an own one.
    sock.session->recv("bob", "_121020");
    sock.session->recv("bob", "!DRAW");
    state.draw_data = QStringLiteral("_131428");
    main.Command1->click();
    const QStringList picture{"PRIVMSG #tekuri_free :_131428\r\n",
                              "PRIVMSG #tekuri_free :!DRAW\r\n"};
    // Nothing has left yet: the clock has not moved since the click, so the drawing and its end
    // marker are both still waiting when the connection is cut.
    QCOMPARE(sock.session->connection().lstQueue(), picture);

    main.menu()->disconnect->trigger();
    QVERIFY(!main.isVisible());
    QVERIFY(sock.sock->isVisible());
    QCOMPARE(sock.session->connection().lstQueue(), picture);
    QCOMPARE(state.pic_store.count(), 2);

    // Forgets what the first connection sent, so the final comparison can be met only by lines
    // that went out after the reconnect.
    sock.socket.clear_sent();
    join();
    QVERIFY(main.isVisible());
    QCOMPARE(state.pic_store.count(), 2);
    // Sending is paced by the clock, which moves only by hand here. Two rounds of ten seconds are
    // enough for the two waiting lines.
    for (int i = 0; i < 2; ++i) {
        sock.clock.advance(10000);
        sock.tick();
    }
    // Only the last two lines are compared, because the login of the second connection comes
    // before them in the same record.
    QCOMPARE(sock.socket.sent().mid(sock.socket.sent().size() - 2), picture);
}

void TestFrmMain::own_picture_is_filed_and_shown()
{
    MainWindowRig rig;
    // Sets the unsent strokes directly, in place of drawing with the mouse; the button then
    // handles them as it would a real drawing.
    rig.state.draw_data = QStringLiteral("_121020");
    rig.main.Command1->click();
    QCOMPARE(rig.queued(),
             (QStringList{"PRIVMSG #tekuri_abc :_121020\r\n", "PRIVMSG #tekuri_abc :!DRAW\r\n"}));
    // The stored form ends a payload with "|" and leaves out the end marker, which only closes the
    // picture.
    QCOMPARE(rig.state.pic_store.value(1), QStringLiteral("_121020|"));
    QCOMPARE(rig.state.pic_sender.value(1), QStringLiteral("me"));
    // The top view shows picture 1: a black dot at (16, 32).
    QCOMPARE(rig.main.views().image(0).pixel(16, 32), 0xFF000000u);
    // Sending also empties the canvas: the pixel that is black in the history view is white again
    // here.
    QCOMPARE(rig.main.canvas().image().pixel(16, 32), 0xFFFFFFFFu);
}

void TestFrmMain::reusing_a_picture_resends_its_pieces()
{
    MainWindowRig rig;
    // The picture arrives in two messages, so it is stored as two pieces; this is what makes the
    // joining below visible.
    rig.session.recv("bob", "_121020");
    rig.session.recv("bob", "_131428");
    rig.session.recv("bob", "!DRAW");
    rig.state.sel_view = 0; // the top view holds picture 1
    rig.main.menu()->rakugaki->trigger();
    // The erase marker goes first so that receivers start from an empty canvas as well. The two
    // stored pieces then travel as one line, with the separator between them dropped.
    QCOMPARE(rig.queued(), (QStringList{"PRIVMSG #tekuri_abc :!CLS\r\n",
                                        "PRIVMSG #tekuri_abc :_121020_131428\r\n"}));
    // The pieces are already queued, so they must not remain as unsent strokes; otherwise the next
    // click would send them a second time.
    QVERIFY(rig.state.draw_data.isEmpty());
    QCOMPARE(rig.main.canvas().image().pixel(16, 32), 0xFF000000u);
    // With nothing new drawn, the click just completes the picture. It is filed as picture 2 under
    // the own name and holds the reused strokes once.
    rig.main.Command1->click();
    QCOMPARE(rig.state.pic_store.value(2), QStringLiteral("_121020_131428|"));
    QCOMPARE(rig.state.pic_sender.value(2), QStringLiteral("me"));
}

void TestFrmMain::clipboard_copy_takes_the_view_as_shown()
{
    MainWindowRig rig;
    // No picture has arrived yet, so the view is empty, and copying it must still give a full-size
    // white image.
    rig.state.sel_view = 1; // blank
    rig.main.menu()->pictcopy->trigger();
    const QImage blank = QGuiApplication::clipboard()->image();
    QCOMPARE(blank.size(), QSize(256, 128));
    // QImage counts images of different formats as unequal, and the clipboard may hand back
    // another format, hence the conversion.
    QCOMPARE(blank.convertToFormat(QImage::Format_RGB32), rig.main.views().image(1));
    QCOMPARE(blank.pixel(5, 5), 0xFFFFFFFFu);

    rig.session.recv("bob", "_121020");
    rig.session.recv("bob", "!DRAW");
    rig.state.sel_view = 0;
    rig.main.menu()->pictcopy->trigger();
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied, rig.main.views().image(0));
    // Equality with the view would also hold if neither image had a caption, so blue caption
    // pixels are looked for in the top left corner. The dot of the picture lies at y = 32, below
    // the 16 rows searched.
    bool caption_blue = false;
    for (int y = 0; y < 16 && !caption_blue; ++y)
        for (int x = 0; x < 60 && !caption_blue; ++x)
            caption_blue = copied.pixel(x, y) == 0xFF0000FFu;
    QVERIFY(caption_blue);
}

void TestFrmMain::roster_rebuilds_submenu_and_count()
{
    MainWindowRig rig;
    FrmMenu* menu = rig.main.menu();
    const QStringList names{"alice", "bob", "+carol", "a&b"};
    for (int i = 0; i < names.size(); ++i)
        rig.state.member_list.assign(i, names[i]);
    rig.main.sankasya_list();
    // The ampersand is doubled because a single one in a menu text marks a shortcut letter and
    // would not be displayed.
    QCOMPARE(captions(menu->sankasya), (QStringList{"alice", "bob", "+carol", "a&&b"}));
    QCOMPARE(rig.main.lblNinzu->text(), QStringLiteral("4"));
    for (QAction* entry : menu->sankasya_ary)
        QVERIFY(!entry->isEnabled());

    // A shorter list after a longer one: entries left over from the four earlier names would show
    // up in the comparison.
    rig.state.member_list.remove_all();
    rig.state.member_list.assign(0, "alice");
    rig.main.sankasya_list();
    QCOMPARE(captions(menu->sankasya), QStringList{"alice"});
    QCOMPARE(rig.main.lblNinzu->text(), QStringLiteral("1"));
}

void TestFrmMain::member_count_alone_leaves_the_submenu()
{
    MainWindowRig rig;
    FrmMenu* menu = rig.main.menu();
    rig.state.member_list.assign(0, "alice");
    rig.main.sankasya_list();
    // These two names enter the roster without a rebuild, so the label and the submenu are
    // expected to disagree: 3 people counted, one name listed.
    rig.state.member_list.assign(1, "bob");
    rig.state.member_list.assign(2, "carol");
    rig.main.show_member_count();
    QCOMPARE(rig.main.lblNinzu->text(), QStringLiteral("3"));
    QCOMPARE(captions(menu->sankasya), QStringList{"alice"});
}

void TestFrmMain::member_count_shows_whole_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("entries"); // in the participant submenu
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("two digits") << 42 << 42;
    // Above the limit the submenu has one entry more than ROSTER_MENU_NAMES: the listed names plus
    // a line for the remaining people.
    QTest::newRow("three digits") << 999 << memory_budget::ROSTER_MENU_NAMES + 1;
    QTest::newRow("ten thousand") << 10000 << memory_budget::ROSTER_MENU_NAMES + 1;
}

// The count label keeps its place and size; its text is never cut, and is drawn smaller
// than the panel's text only when that would not fit.
void TestFrmMain::member_count_shows_whole()
{
    QFETCH(int, count);
    QFETCH(int, entries);
    MainWindowRig rig;
    // Taken before any name is added, to prove later that a long count changes the font and not
    // the label's geometry.
    const QRect place = rig.main.lblNinzu->geometry();
    for (int i = 0; i < count; ++i)
        rig.state.member_list.assign(i, QStringLiteral("p%1").arg(i));
    rig.main.sankasya_list();

    QLabel* label = rig.main.lblNinzu;
    const QString text = QString::number(count);
    QCOMPARE(label->text(), text);
    QCOMPARE(rig.main.menu()->sankasya->actions().size(), entries);
    QCOMPARE(label->geometry(), place);
    const int room = label->contentsRect().width();
    QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(text) <= room,
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(QFontMetrics(label->font()).horizontalAdvance(text))
                            .arg(room)));
    const QFont panel_font = rig.main.picUnder->font();
    // Whether a count fits at normal size depends on the machine's font, so the expectation is
    // measured instead of being fixed per row.
    if (QFontMetrics(panel_font).horizontalAdvance(text) <= room)
        QCOMPARE(QFontInfo(label->font()).pixelSize(), QFontInfo(panel_font).pixelSize());
    else
        QVERIFY(QFontInfo(label->font()).pixelSize() < QFontInfo(panel_font).pixelSize());
}

// The names the roster keeps, p0 onwards, and those it only counts.
void TestFrmMain::participant_menu_lists_the_first_names_data()
{
    constexpr int LISTED = memory_budget::ROSTER_MENU_NAMES;
    const auto numbered = [](int count) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("p%1").arg(i));
        return names;
    };
    // One character over the limit. The letter is ASCII, so characters and bytes are the same
    // number.
    const QString too_long(memory_budget::NICK_BYTES + 1, u'x');
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("count");

    QTest::newRow("no names") << QStringList{""} << QStringList{"参加者"} << "0";
    QTest::newRow("as many as the menu lists")
        << QStringList{numbered(LISTED).join(u' ')} << numbered(LISTED) << QString::number(LISTED);
    // The first name beyond the limit already turns into a remainder line, "ほか 1 人", while the
    // count includes it.
    QTest::newRow("one more than the menu lists")
        << QStringList{numbered(LISTED + 1).join(u' ')}
        << numbered(LISTED) + QStringList{"ほか 1 人"} << QString::number(LISTED + 1);
    // The roster stops storing names at ROSTER_NAMES but goes on counting. Both the remainder line
    // and the label must come from the full total, not from the number of names stored.
    QTest::newRow("more than the roster keeps")
        << QStringList{numbered(memory_budget::ROSTER_NAMES + 2500).join(u' ')}
        << numbered(LISTED) +
               QStringList{
                   QStringLiteral("ほか %1 人").arg(memory_budget::ROSTER_NAMES + 2500 - LISTED)}
        << QString::number(memory_budget::ROSTER_NAMES + 2500);
    // The long name ends one reply and starts the other, so dropping it must not take its
    // neighbour along. Two names are listed and two are merely counted, which makes 4.
    QTest::newRow("names too long to keep") << QStringList{"alice " + too_long, too_long + " bob"}
                                            << QStringList{"alice", "bob", "ほか 2 人"} << "4";
    // With no name to list, the remainder line stands alone; the placeholder is for a count of 0.
    QTest::newRow("only names too long")
        << QStringList{too_long} << QStringList{"ほか 1 人"} << "1";
}

void TestFrmMain::participant_menu_lists_the_first_names()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, entries);
    QFETCH(QString, count);
    MainWindowRig rig;
    // The roster fills the member list that the window reads, so no further step is needed to pass
    // the names on.
    Roster roster(rig.state.member_list);
    for (const QString& reply : replies)
        roster.names_reply(reply);
    roster.end_of_names();
    rig.main.sankasya_list();
    FrmMenu* menu = rig.main.menu();
    QCOMPARE(captions(menu->sankasya), entries);
    // The array has to match the submenu entry for entry, the remainder line included; a rebuild
    // that updated one without the other fails here.
    QCOMPARE(menu->sankasya_ary, menu->sankasya->actions());
    for (QAction* entry : menu->sankasya_ary)
        QVERIFY(!entry->isEnabled());
    QCOMPARE(rig.main.lblNinzu->text(), count);
}

// Through the real connection: the status line holds the start of the name, not all of it.
void TestFrmMain::join_of_a_huge_nickname_shows_a_cut_status()
{
    sock_rig::SockRig sock;
    NullPointerSpeed pointer;
    FrmMain main(sock.state, *sock.session, *sock.sock, pointer, [] {});
    sock.session->set_channel_view(main);
    sock.register_as_me();
    sock.socket.feed(":srv 376 me :End of MOTD command\r\n");
    sock.tick();
    sock.tick();
    QVERIFY(main.isVisible());

    // 61440 characters, far more than a status line can show.
    const QByteArray nick(60 * 1024, 'n');
    // There is no tick after this line, so the status has to change while the message is being
    // received.
    sock.socket.feed(":" + nick + "!u@h JOIN :#tekuri_free\r\n");
    const QString status = main.lblStat->text();
    // A time and a space come before the name. At least its first 100 characters must survive, so
    // that a cut status still tells who joined.
    QVERIFY2(status.startsWith("09:30 " + QString::fromLatin1(nick.left(100))),
             qPrintable(status.left(200)));
    QVERIFY2(status.size() <= 400, qPrintable(QString::number(status.size())));
}

void TestFrmMain::quitting_tells_the_lines_left_unsent()
{
    MainWindowRig rig;
    rig.main.show_main();
    // The two clicks leave two lines in the queue, which is the number the question has to name.
    rig.main.Command1_Click();
    rig.main.Command2_Click();
    // Must exist before close(), because the question is put and answered inside that call.
    BoxAnswer answer;
    rig.main.close();
    QCOMPARE(answer.asked,
             QStringLiteral("終了してもよろしいですか？\n\nまだ送信していない絵のデータが 2 "
                            "行あります。終了すると失われます。"));
    // The window has asked, but the program has not been ended: the count of endings is still 0
    // after close() returns.
    QCOMPARE(rig.ends, 0);
}

QTEST_MAIN(TestFrmMain)
#include "test_frm_main.moc"
