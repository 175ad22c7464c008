#include "mod_main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    startup(modMain(), [] {});
    return app.exec();
}
