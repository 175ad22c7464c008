#pragma once

#include "clock.h"
#include "connection_window.h"
#include "event_pump.h"
#include "frm_main.h"
#include "mod_main.h"
#include "paint_counter.h"
#include "pointer_speed.h"

#include <QTemporaryDir>
#include <QWidget>

// The connection window as the main window asks it: nick "bench" in "#tekuri_bench".
class BenchSockWindow : public ConnectionWindow
{
public:
    QString own_nick() const override { return QStringLiteral("bench"); }
    QString channel_name() const override { return QStringLiteral("#tekuri_bench"); }
    bool save_checked() const override { return false; }
    void queue_line(const QString&) override {}
    int line_room() const override { return 400; }
    int queued_lines() const override { return 0; }
    void disconnect() override {}
    QWidget* widget() override { return &m_owner; }

private:
    QWidget m_owner;
};

class StillPointer : public PointerSpeed
{
public:
    void save_current() override {}
    void set_slowest() override {}
    void restore_saved() override {}
};

// The real main window over state, loaded as at its first showing (three views).
struct BenchMainWindow
{
    explicit BenchMainWindow(ModMain& state)
        : main(state, sock, pump, clock, pointer, folder.path(), [] {})
    {
        main.ensure_loaded();
    }

    BenchSockWindow sock;
    QtEventPump pump;
    SystemClock clock;
    StillPointer pointer;
    QTemporaryDir folder;
    FrmMain main;
};
