// Shows the box the program should show (title and text from the arguments; a third argument
// "trust" for the certificate question, else a warning) at the screen's top-left corner, so
// that a test can compare its pixels with the program's box.
#include "trust_box.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3 && !(argc == 4 && QByteArray(argv[3]) == "trust"))
        return 2;
    const QString title = QString::fromUtf8(argv[1]);
    const QString text = QString::fromUtf8(argv[2]);
    std::unique_ptr<QMessageBox> box =
        argc == 4
            ? make_trust_box(nullptr, title, text)
            : std::make_unique<QMessageBox>(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->move(0, 0);
    return box->exec() == QMessageBox::Ok ? 0 : 1;
}
