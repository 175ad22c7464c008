#pragma once

#include <QtGlobal>

// What the kernel tells about the CPU time and memory of processes.
namespace proc_stats {

// CPU time of the calling thread, in seconds.
double thread_cpu_seconds();
// CPU time of every live thread of process pid, in seconds; negative when it cannot be read.
double process_cpu_seconds(qint64 pid);
// Resident memory of this process (VmRSS), in bytes.
qint64 resident_bytes();
// Seconds on a monotonic clock.
double now_seconds();

} // namespace proc_stats
