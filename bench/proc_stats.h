#pragma once

#include <QtGlobal>

// What the kernel tells about the CPU time and memory of processes.
namespace proc_stats {

// CPU time of the calling thread, in seconds.
double thread_cpu_seconds();
// CPU time of every live thread of process pid, in seconds; negative when it cannot be read.
double process_cpu_seconds(qint64 pid);
// CPU time of thread tid of this process, in seconds; negative when it cannot be read.
double task_cpu_seconds(qint64 tid);
// The kernel's id of the calling thread.
qint64 current_thread_id();
// Resident memory of this process (VmRSS), in bytes.
qint64 resident_bytes();
// Seconds on a monotonic clock.
double now_seconds();

} // namespace proc_stats
