#include "memory_in_use.h"

#include <QFile>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TEKURI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEKURI_ASAN 1
#endif
#endif
#ifdef TEKURI_ASAN
// From the sanitizer runtime; gcc ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

qint64 memory_in_use()
{
#ifdef TEKURI_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    // /proc/self/statm: total size, then resident size, in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
#endif
}

qint64 heap_in_use()
{
#ifdef TEKURI_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}
