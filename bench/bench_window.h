#pragma once

#include "bench_client.h"
#include "frm_main.h"
#include "paint_counter.h"
#include "pointer_speed.h"

#include <QWidget>

class StillPointer : public PointerSpeed
{
public:
    void save_current() override {}
    void set_slowest() override {}
    void restore_saved() override {}
};

// The real main window over a client's session, told what the session has to say, loaded as
// at its first showing (three views).
struct BenchMainWindow
{
    explicit BenchMainWindow(BenchClient& client)
        : main(client.state, client.session(), owner, pointer, [] {})
    {
        client.session().set_channel_view(main);
        main.ensure_loaded();
    }

    // The connection window the main window opens over.
    QWidget owner;
    StillPointer pointer;
    FrmMain main;
};
