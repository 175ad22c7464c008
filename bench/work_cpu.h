#pragma once

#include "private_x_server.h"
#include "proc_stats.h"
#include "scripted_server.h"

#include <unistd.h>

// CPU seconds of a stretch of the client's work from construction on: every thread of this
// process (Qt's raster thread pool and the xcb reader included) but a scripted server's,
// and the X server the windows are on, which does the drawing the client asks for.
class WorkCpu
{
public:
    explicit WorkCpu(const ScriptedServer* left_out = nullptr)
        : m_left_out(left_out), m_start_process(process()), m_start_x(x_server()),
          m_start_left_out(left_out_seconds())
    {
    }

    double client_seconds() const
    {
        return process() - m_start_process - (left_out_seconds() - m_start_left_out);
    }
    double x_server_seconds() const { return x_server() - m_start_x; }
    double seconds() const { return client_seconds() + x_server_seconds(); }

private:
    static double process() { return proc_stats::process_cpu_seconds(::getpid()); }
    static double x_server()
    {
        return x_server_pid() == 0 ? 0 : proc_stats::process_cpu_seconds(x_server_pid());
    }
    double left_out_seconds() const { return m_left_out ? m_left_out->cpu_seconds() : 0; }

    const ScriptedServer* m_left_out;
    double m_start_process;
    double m_start_x;
    double m_start_left_out;
};
