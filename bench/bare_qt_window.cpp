// The reference for idle cost and start-up: one Qt window, as large as the connection
// window, with one 20 ms timer that does next to nothing. Given an argument it shows that
// text in a label as well, which separates the cost of loading fonts from the rest.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int TICK_MS = 20;
constexpr QSize SIZE{422, 257};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare qt window"));
    window.resize(SIZE);
    if (app.arguments().size() > 1)
        new QLabel(app.arguments().at(1), &window);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(TICK_MS);
    window.show();
    return app.exec();
}
