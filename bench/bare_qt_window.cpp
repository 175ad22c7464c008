// The reference for idle cost and start-up: one Qt window, as large as the connection
// window, with one 20 ms timer that does next to nothing.
#include <QApplication>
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
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(TICK_MS);
    window.show();
    return app.exec();
}
