/*
 * Pins down how SharedMap treats missing, repeated and differently spelled keys, and what
 * startup() leaves in a ModMain. The static_asserts settle the key types while compiling; the rest
 * runs as Qt Test slots, where a slot ending in _data supplies the rows and the slot of the same
 * name runs once per row. Each test builds its own map or state, so none depends on what another
 * left behind. The startup tests pass a callback to startup() and look at the state during or
 * after that call.
 */
#include "mod_main.h"

#include <QTest>

#include <stdexcept>
#include <type_traits>

// Picture numbers and nicknames are keys of different types, so the number 1 and the
// text "1" can never meet in one map.
static_assert(std::is_same_v<decltype(ModMain::pic_store), SharedMap<int>>);
static_assert(std::is_same_v<decltype(ModMain::pic_sender), SharedMap<int>>);
static_assert(std::is_same_v<decltype(ModMain::pic_time), SharedMap<int>>);
static_assert(std::is_same_v<decltype(ModMain::member_list), SharedMap<int>>);
static_assert(std::is_same_v<decltype(ModMain::pending_pics), SharedMap<QString>>);
// A call with a key of the wrong type does not compile, literals included: value("1") on a map
// keyed by int is an error, not a conversion.
static_assert(!std::is_invocable_v<decltype(&SharedMap<int>::value), SharedMap<int>&, QString>);
static_assert(!std::is_invocable_v<decltype(&SharedMap<int>::value), SharedMap<int>&, const char*>);

class TestModMain : public QObject
{
    Q_OBJECT

private slots:
    void missing_key_read_adds_it();
    void assign_adds_or_replaces();
    void add_of_present_key_throws();
    void text_keys_are_case_sensitive_data();
    void text_keys_are_case_sensitive();
    void startup_tables_data();
    void startup_tables();
    void startup_state_before_the_window_shows();
};

void TestModMain::missing_key_read_adds_it()
{
    SharedMap<QString> pending_pics;
    QVERIFY(pending_pics.value("taro").isEmpty());
    // The read above is what put the key there, so looking something up changes the count from 0
    // to 1. Use contains() to ask without adding.
    QVERIFY(pending_pics.contains("taro"));
    QCOMPARE(pending_pics.count(), 1);
    // The key counts as present although only a read created it and its text is empty, so add()
    // refuses it just like a key stored on purpose.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, pending_pics.add("taro", "x"));
}

void TestModMain::assign_adds_or_replaces()
{
    SharedMap<int> pic_store;
    pic_store.assign(1, "_10");
    pic_store.assign(2, "_20");
    // The third assign meets key 1 again: the count stays 2, "_10" gives way to "_11" and key 2
    // keeps "_20".
    pic_store.assign(1, "_11");
    QCOMPARE(pic_store.count(), 2);
    QCOMPARE(pic_store.value(1), "_11");
    QCOMPARE(pic_store.value(2), "_20");
    pic_store.assign(2, "");
    QCOMPARE(pic_store.value(2).size(), 0);
    pic_store.remove_all();
    QCOMPARE(pic_store.count(), 0);
}

void TestModMain::add_of_present_key_throws()
{
    SharedMap<int> member_list;
    member_list.add(0, "taro");
    QVERIFY_THROWS_EXCEPTION(std::logic_error, member_list.add(0, "hanako"));
    // The refused add must leave the first value alone, so "hanako" never replaces "taro" under
    // key 0.
    QCOMPARE(member_list.value(0), "taro");
    member_list.add(1, "hanako");
    QCOMPARE(member_list.count(), 2);
}

void TestModMain::text_keys_are_case_sensitive_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");

    QTest::newRow("same spelling") << "Taro"
                                   << "Taro" << true;
    QTest::newRow("other letter case") << "Taro"
                                       << "taro" << false;
    QTest::newRow("full-width letters") << "Taro"
                                        << "Ｔａｒｏ" << false;
    QTest::newRow("trailing blank") << "Taro"
                                    << "Taro " << false;
}

void TestModMain::text_keys_are_case_sensitive()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);

    SharedMap<QString> pending_pics;
    pending_pics.assign(stored, "_1");
    // This has to come before the value() below. With "Taro" stored and "taro" asked, value()
    // would add "taro", and contains() would then answer true where the row expects false.
    QCOMPARE(pending_pics.contains(asked), found);
    QCOMPARE(pending_pics.value(asked), found ? "_1" : "");
}

void TestModMain::startup_tables_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned>("color");

    const QList<std::pair<QString, unsigned>> palette = {
        {"消しゴム", 0xFFFFFF}, {"くろ", 0x000000},     {"あお", 0x0000FF},
        {"あか", 0xFF0000},     {"みどり", 0x00C000},   {"きいろ", 0xF0E000},
        {"はいいろ", 0xC0C0C0}, {"みずいろ", 0xB0E0E6}, {"はだいろ", 0xF5DEB3},
        {"オレンジ", 0xFFA500}, {"ちゃいろ", 0x8B4513}, {"ピンク", 0xFF69B4},
        {"むらさき", 0x9932CC},
    };
    // The position in the list is the expected index in pen_colors, so reordering the palette
    // changes what is tested. The index also goes into the row name, which tells a failing entry
    // by its number.
    for (int i = 0; i < palette.size(); ++i) {
        QTest::addRow("palette %d %s", i, qPrintable(palette[i].first))
            << i << palette[i].first << palette[i].second;
    }
}

void TestModMain::startup_tables()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(unsigned, color);

    ModMain state;
    startup(state, [] {});
    QCOMPARE(state.pen_colors[index].name, name);
    QCOMPARE(state.pen_colors[index].color, color);
}

void TestModMain::startup_state_before_the_window_shows()
{
    // Every field gets a value other than the one expected after startup(), such as cur_color 5
    // against 1 and view_count 3 against 1. A startup() that skipped a reset would otherwise pass
    // on the defaults of a fresh ModMain.
    ModMain state;
    state.pic_store.assign(1, "_1");
    state.pic_sender.assign(1, "taro");
    state.pic_time.assign(1, "12:00");
    state.pending_pics.assign("taro", "_2");
    state.member_list.assign(0, "taro");
    state.cur_color = 5;
    state.cur_width = 2;
    state.view_count = 3;
    state.sel_view = 2;

    int shown = 0;
    startup(state, [&] {
        ++shown;
        // Everything is in place when the connection window appears.
        QCOMPARE(state.pen_widths, (PenWidths{1, 2, 4, 9}));
        QCOMPARE(state.pen_colors[1].name, "くろ");
        QCOMPARE(state.cur_color, 1);
        QCOMPARE(state.cur_width, 0);
        QCOMPARE(state.view_count, 1);
        QCOMPARE(state.sel_view, 0);
        QCOMPARE(state.pic_store.count(), 0);
        QCOMPARE(state.pic_sender.count(), 0);
        QCOMPARE(state.pic_time.count(), 0);
        QCOMPARE(state.pending_pics.count(), 0);
        QCOMPARE(state.member_list.count(), 0);
    });
    // The checks inside the callback run only if it is called, so this count proves that they ran,
    // and ran once. A failed QCOMPARE in there returns from the callback alone, but still marks
    // the test as failed.
    QCOMPARE(shown, 1);
    QVERIFY(state.draw_data.isEmpty());
}

QTEST_APPLESS_MAIN(TestModMain)
#include "test_mod_main.moc"
