/*
 * Asks before the program ends, adding a warning to the question only when lines are still unsent.
 */
#include "confirm_quit.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

bool confirm_quit(QWidget* window, int unsent_lines)
{
    QString text = QCoreApplication::translate("ConfirmQuit", "終了してもよろしいですか？");
    // With 0 lines the short question stands alone; arg() fills only the translated warning,
    // before it is appended.
    if (unsent_lines > 0)
        text += QCoreApplication::translate(
                    "ConfirmQuit",
                    "\n\nまだ送信していない絵のデータが %1 行あります。終了すると失われます。")
                    .arg(unsent_lines);
    QMessageBox box(QMessageBox::Question, window->windowTitle(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, window);
    box.setTextFormat(Qt::PlainText);
    // Enter pressed out of habit must not throw the lines away.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}
