#include "trust_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

std::unique_ptr<QMessageBox> make_trust_box(QWidget* parent, const QString& title,
                                            const QString& question)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, question,
                                             QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    box->addButton(QCoreApplication::translate("TrustBox", "この証明書を信頼して接続"),
                   QMessageBox::AcceptRole);
    // Trusting takes a deliberate choice: a key pressed out of habit cancels.
    QPushButton* cancel = box->addButton(QCoreApplication::translate("TrustBox", "キャンセル"),
                                         QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

bool ask_trust(QWidget* parent, const QString& title, const QString& question)
{
    const std::unique_ptr<QMessageBox> box = make_trust_box(parent, title, question);
    box->exec();
    return box->buttonRole(box->clickedButton()) == QMessageBox::AcceptRole;
}
