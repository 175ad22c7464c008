#include "proc_stats.h"

#include <QDir>
#include <QFile>

#include <ctime>

#include <unistd.h>

namespace proc_stats {

namespace {

double schedstat_seconds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble() * 1e-9;
}

double seconds_of(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

double thread_cpu_seconds()
{
    return seconds_of(CLOCK_THREAD_CPUTIME_ID);
}

double now_seconds()
{
    return seconds_of(CLOCK_MONOTONIC);
}

// The scheduler's run time per thread counts nanoseconds, where /proc/<pid>/stat counts
// 10 ms ticks: too coarse for a process that sleeps nearly all the time.
double process_cpu_seconds(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return -1;
    double total = 0;
    for (const QString& thread : threads) {
        const double seconds =
            schedstat_seconds(tasks.filePath(thread + QStringLiteral("/schedstat")));
        // A thread that ended meanwhile took its time with it.
        if (seconds > 0)
            total += seconds;
    }
    return total;
}

double task_cpu_seconds(qint64 tid)
{
    return schedstat_seconds(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
}

qint64 current_thread_id()
{
    return ::gettid();
}

qint64 resident_bytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace proc_stats
