/*
 * Installs the translations once on the application, before any widget is made, and then reads
 * texts that Qt itself supplies for message box buttons and the context menu of a line edit. The
 * tests rely on that first step and change nothing shared.
 */
#include "qt_translations.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Qt's own texts read Japanese once its translations are installed.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void standard_buttons_data();
    void standard_buttons();
    void text_box_menu_is_japanese();
};

void TestQtTranslations::initTestCase()
{
    QVERIFY(install_qt_japanese(*qApp));
}

void TestQtTranslations::standard_buttons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");

    // OK reads the same in both languages, so only the Cancel row shows that a translation is in
    // use.
    QTest::newRow("OK") << int(QMessageBox::Ok) << "OK";
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "キャンセル";
}

// The buttons of the quit confirmation and of the warnings.
void TestQtTranslations::standard_buttons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
}

void TestQtTranslations::text_box_menu_is_japanese()
{
    QLineEdit edit;
    // The caller owns the menu, so the pointer deletes it at the end.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    // Looks for a part of the text, because an action's text can also hold a mnemonic and a
    // shortcut.
    QVERIFY2(texts.join(u' ').contains(QStringLiteral("貼り付け")), qPrintable(texts.join(u' ')));
}

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
