/*
 * Times window mappings over its own X connection, listening on the root window. A caller drains
 * old events, starts a program, then waits; a MapNotify is stamped on arrival and matched by the
 * title read from its window. Opening the display can fail, so ok() must hold before drain() or
 * wait_mapped() is called.
 */
#include "x_map_watcher.h"

#include "proc_stats.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cmath>

namespace {

// A window may be gone by the time its title is asked for; that is no reason to exit.
int ignore_error(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XMapWatcher::XMapWatcher(const QString& display)
{
    // Xlib's default handler ends the process; this replacement applies to all its connections.
    XSetErrorHandler(ignore_error);
    m_display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!m_display)
        return;
    m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    m_net_wm_name = XInternAtom(m_display, "_NET_WM_NAME", False);
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XFlush(m_display);
}

XMapWatcher::~XMapWatcher()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void XMapWatcher::drain()
{
    // The round trip brings in events the server has already sent, so the loop discards those too.
    XSync(m_display, False);
    XEvent event;
    while (XPending(m_display) > 0)
        XNextEvent(m_display, &event);
}

XMapWatcher::Mapped XMapWatcher::wait_mapped(const QString& title_start, int timeout_ms)
{
    const double deadline = proc_stats::now_seconds() + timeout_ms / 1000.0;
    for (double now = proc_stats::now_seconds(); now < deadline; now = proc_stats::now_seconds()) {
        // Xlib may already have queued events, which poll() on the socket would not report.
        if (XPending(m_display) == 0) {
            // Rounded up: 0.4 ms left would otherwise give a zero timeout and a busy loop.
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&connection, 1, int(std::ceil((deadline - now) * 1000)));
            continue;
        }
        XEvent event;
        XNextEvent(m_display, &event);
        // Taken before title(), whose round trip would otherwise be counted.
        const double seconds = proc_stats::now_seconds();
        if (event.type == MapNotify && title(event.xmap.window).startsWith(title_start))
            return {seconds, event.xmap.window};
    }
    return {};
}

// Qt sets the UTF-8 title before it maps the window.
QString XMapWatcher::title(unsigned long window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(m_display, window, m_net_wm_name, 0, 1024, False, m_utf8,
                                          &type, &format, &items, &after, &data);
    QString text;
    // Only with format 8 does items count bytes.
    if (status == Success && data && format == 8)
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(items));
    if (data)
        XFree(data);
    return text;
}
