/*
 * Checks the mapping from a key and the text box's visibility to an action, one table row for each
 * pair. While the box is shown, the tested keys must all give None, so that they stay with the
 * box.
 */
#include "main_keys.h"

#include <QTest>

// Lets KeyAction be the type of a data column, which QTest stores through the metatype system.
Q_DECLARE_METATYPE(KeyAction)

class TestMainKeys : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
};

void TestMainKeys::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("box_shown");
    QTest::addColumn<KeyAction>("action");
    // The cast matters: a streamed value must have exactly the column's type, and Qt::Key_Return
    // alone is an enum, not an int.
    QTest::newRow("Enter sends") << int(Qt::Key_Return) << false << KeyAction::Send;
    QTest::newRow("keypad Enter sends") << int(Qt::Key_Enter) << false << KeyAction::Send;
    QTest::newRow("Esc erases") << int(Qt::Key_Escape) << false << KeyAction::Erase;
    QTest::newRow("Space opens the box") << int(Qt::Key_Space) << false << KeyAction::OpenTextBox;
    QTest::newRow("a letter does nothing") << int(Qt::Key_A) << false << KeyAction::None;
    QTest::newRow("Enter belongs to the shown box")
        << int(Qt::Key_Return) << true << KeyAction::None;
    QTest::newRow("Esc belongs to the shown box") << int(Qt::Key_Escape) << true << KeyAction::None;
    QTest::newRow("Space types into the shown box")
        << int(Qt::Key_Space) << true << KeyAction::None;
}

void TestMainKeys::keys()
{
    QFETCH(int, key);
    QFETCH(bool, box_shown);
    QFETCH(KeyAction, action);
    QCOMPARE(key_action(key, box_shown), action);
}

QTEST_APPLESS_MAIN(TestMainKeys)
#include "test_main_keys.moc"
