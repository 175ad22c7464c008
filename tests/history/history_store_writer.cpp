// The crash test's child: files pictures into a history store in batches, one flush each, and
// prints the newest flushed number after each flush, until it is killed.
#include "clock.h"
#include "history_store.h"
#include "writer_pictures.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {
// Far more than the test waits for; the bound keeps a forgotten child from filling the disk.
constexpr int MAX_FLUSHES = 500;
} // namespace

// Arguments: the folder, the first picture number.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    SystemClock clock;
    history::HistoryStore store(clock);
    if (!store.open(arguments[1]).stored())
        return 1;
    int next = arguments[2].toInt();
    for (int flushes = 0; flushes < MAX_FLUSHES; ++flushes) {
        for (int i = 0; i < writer_pictures::BATCH; ++i)
            store.add(writer_pictures::CHANNEL, writer_pictures::picture(next++));
        if (!store.flush())
            return 1;
        std::printf("%d\n", next - 1);
        std::fflush(stdout);
    }
    return 0;
}
