#pragma once

#include <QtGlobal>

// Bytes of memory this process holds: its resident pages, or under AddressSanitizer, whose
// quarantine keeps freed memory resident, the bytes allocated and not yet freed.
qint64 memory_in_use();
// Bytes of heap allocated and not yet freed (by malloc's count, or the sanitizer's).
qint64 heap_in_use();
