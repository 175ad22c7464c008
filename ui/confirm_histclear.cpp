/*
 * Puts a modal question in front of the history's deletion and turns the pressed button into a
 * bool.
 */
#include "confirm_histclear.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

bool confirm_histclear(QWidget* window)
{
    const QString text = QCoreApplication::translate("ConfirmHistclear",
                                                     "履歴の絵をすべて消してもよろしいですか？\n\n"
                                                     "消した履歴は元に戻せません。"
                                                     "ファイルに保存した絵は消えません。");
    // The window must not be null: its title is read here.
    QMessageBox box(QMessageBox::Question, window->windowTitle(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, window);
    box.setTextFormat(Qt::PlainText);
    // Enter pressed out of habit must not throw the history away.
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape or closing the box counts as Cancel, so it gives false.
    return box.exec() == QMessageBox::Ok;
}
