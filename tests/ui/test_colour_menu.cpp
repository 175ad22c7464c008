/*
 * Runs once with the built-in Japanese texts and once with the English translator installed,
 * pairing the colour entries of the tool menu and its submenu with their palette entries. The
 * pairs from colour_items then drive three checks on each entry: its text against the palette
 * name, the centre of its icon, and a rendering of the menu that holds it. The last check is
 * needed because an icon can be set on an action and still not be drawn by the menu.
 */
#include "frm_menu.h"
#include "language.h"
#include "main_window_rig.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTranslator>

#include <memory>

// The colour items of the tool menu show a swatch of their colour beside the name, in every
// language.
class TestColourMenu : public QObject
{
    Q_OBJECT

private slots:
    void every_colour_item_shows_its_colour_data();
    void every_colour_item_shows_its_colour();
};

namespace {

struct ColourItem
{
    QAction* action;
    QMenu* menu;
    int palette_index;
};

QList<ColourItem> colour_items(FrmMenu& menu)
{
    // Palette entry 0 has no colour item here, so pen[0] is entry 1. The second list carries on at
    // 6: pen2[0] is entry 6 and pen2[6] is entry 12.
    QList<ColourItem> items;
    for (int i = 0; i < menu.pen.size(); ++i)
        items.append({menu.pen[i], menu.menu3, i + 1});
    for (int i = 0; i < menu.pen2.size(); ++i)
        items.append({menu.pen2[i], menu.pen2_disp, i + 6});
    return items;
}

// Whether the menu, drawn as the user sees it, holds a pixel of colour in the item's row
// left of its text.
bool drawn_beside_name(QMenu& menu, QAction* item, QRgb colour)
{
    menu.ensurePolished();
    menu.adjustSize();
    const QImage drawn = menu.grab().toImage();
    const QRect row = menu.actionGeometry(item);
    // The left third of the row stands in for the space before the text; a match further right
    // could come from elsewhere in the row.
    const int text_left = row.left() + row.width() / 3;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x < text_left; ++x) {
            // The mask drops the alpha byte, so 0xFFFF0000 in the image matches a palette value of
            // 0xFF0000.
            if ((drawn.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
        }
    }
    return false;
}

} // namespace

void TestColourMenu::every_colour_item_shows_its_colour_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Japanese") << false;
    QTest::newRow("English") << true;
}

void TestColourMenu::every_colour_item_shows_its_colour()
{
    QFETCH(bool, english);
    // Declared before the rig so that it outlives the menu; its destructor also removes it from
    // the application, so the next row starts untranslated.
    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(english_texts()));
        QCoreApplication::installTranslator(&translator);
    }
    MainWindowRig rig;
    const QList<ColourItem> items = colour_items(*rig.main.menu());
    // Also keeps the loop below from passing on an empty list.
    QCOMPARE(items.size(), PALETTE_SIZE - 1);
    for (const ColourItem& item : items) {
        const PenColor& colour = rig.state.pen_colors[item.palette_index];
        const QString name = colour.name;
        // The name as before, in the user's language.
        QCOMPARE(item.action->text(),
                 QCoreApplication::translate("Palette", name.toUtf8().constData()));
        // translate() returns the source text when a translation is absent, which would satisfy
        // the comparison above; in English the text must therefore differ from the name.
        QCOMPARE(item.action->text() != name, english);
        const QImage swatch = item.action->icon().pixmap(16, 16).toImage();
        QVERIFY2(!swatch.isNull(), qPrintable(name));
        QCOMPARE(swatch.pixel(8, 8) & 0xFFFFFF, colour.color);
        QVERIFY2(drawn_beside_name(*item.menu, item.action, colour.color), qPrintable(name));
    }
}

QTEST_MAIN(TestColourMenu)
#include "test_colour_menu.moc"
