/*
 * Builds and runs the modal warning boxes that ask before a risky connection step. Both questions
 * share make_question_box and differ in the accept button's text; accepted turns the button
 * clicked into a bool.
 */
#include "trust_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

std::unique_ptr<QMessageBox> make_question_box(QWidget* parent, const QString& title,
                                               const QString& question, const QString& accept)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, question,
                                             QMessageBox::NoButton, parent);
    // Without this Qt guesses the format, and markup inside the question could be rendered.
    box->setTextFormat(Qt::PlainText);
    box->addButton(accept, QMessageBox::AcceptRole);
    // Trusting takes a deliberate choice: a key pressed out of habit cancels.
    QPushButton* cancel = box->addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

bool accepted(QMessageBox& box)
{
    box.exec();
    // Goes by the clicked button's role, since exec's return value is not meaningful for buttons
    // added with custom text.
    return box.buttonRole(box.clickedButton()) == QMessageBox::AcceptRole;
}

} // namespace

std::unique_ptr<QMessageBox> make_trust_box(QWidget* parent, const QString& title,
                                            const QString& question)
{
    return make_question_box(parent, title, question, QStringLiteral("この証明書を信頼して接続"));
}

bool ask_trust(QWidget* parent, const QString& title, const QString& question)
{
    // The temporary box lives until the full expression ends, so the clicked button is still there
    // to check.
    return accepted(*make_trust_box(parent, title, question));
}

bool ask_clear_password(QWidget* parent, const QString& title, const QString& question)
{
    return accepted(
        *make_question_box(parent, title, question, QStringLiteral("パスワードを送って接続")));
}
