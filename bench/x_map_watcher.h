#pragma once

#include <QString>

struct _XDisplay;

// Watches the top-level windows of one X display being mapped (shown), noting the moment
// each map reaches this process. Without a window manager top-level windows are children
// of the root window, so one selection on the root sees them all.
class XMapWatcher
{
public:
    struct Mapped
    {
        double seconds = -1; // monotonic clock, as proc_stats::now_seconds(); negative on time-out
        unsigned long window = 0;
    };

    explicit XMapWatcher(const QString& display);
    ~XMapWatcher();
    XMapWatcher(const XMapWatcher&) = delete;
    XMapWatcher& operator=(const XMapWatcher&) = delete;

    // Whether the display could be opened.
    bool ok() const { return m_display != nullptr; }
    // Forgets every event received so far.
    void drain();
    // Waits for a top-level window whose title begins with title_start to be mapped.
    Mapped wait_mapped(const QString& title_start, int timeout_ms);

private:
    QString title(unsigned long window);

    _XDisplay* m_display = nullptr;
    unsigned long m_utf8 = 0;
    unsigned long m_net_wm_name = 0;
};
