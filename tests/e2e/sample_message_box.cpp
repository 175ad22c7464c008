// Shows the warning box the program should show (title and text from the arguments) at the
// screen's top-left corner, so that a test can compare its pixels with the program's box.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.move(0, 0);
    return box.exec() == QMessageBox::Ok ? 0 : 1;
}
