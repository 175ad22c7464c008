/*
 * Puts a real main window together with substitutes for its surroundings, which a test sets
 * beforehand and reads afterwards. The rig owns all of them. Its constructor runs startup on the
 * shared state before ensure_loaded, so the window loads from a state that is already set up.
 */
#pragma once

#include "connection_window.h"
#include "frm_main.h"
#include "manual_clock.h"
#include "mod_main.h"
#include "pointer_speed.h"
#include "scripted_pump.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

// The connection window as the main window sees it: lines queued, disconnects counted.
class FakeConnectionWindow : public ConnectionWindow
{
public:
    QString own_nick() const override { return nick; }
    QString channel_name() const override { return QStringLiteral("#tekuri_") + word; }
    bool save_checked() const override { return save; }
    void queue_line(const QString& line) override { queued.append(line); }
    // The room is a fixed number that does not shrink as lines are queued; a test lowers it to
    // play a full queue.
    int line_room() const override { return room; }
    int queued_lines() const override { return int(queued.size()); }
    void disconnect() override { ++disconnects; }
    QWidget* widget() override { return &owner; }

    QString nick = QStringLiteral("me");
    QString word = QStringLiteral("abc");
    bool save = false;
    int room = 410;
    QStringList queued;
    int disconnects = 0;
    QWidget owner;
};

class NullPointerSpeed : public PointerSpeed
{
public:
    void save_current() override {}
    void set_slowest() override {}
    void restore_saved() override {}
};

// A main window over fakes, with a fresh shared state, loaded as at its first showing.
struct MainWindowRig
{
    MainWindowRig()
    {
        startup(state, [] {});
        main.ensure_loaded();
    }

    ModMain state;
    FakeConnectionWindow sock;
    ScriptedPump pump;
    ManualClock clock;
    NullPointerSpeed pointer;
    QTemporaryDir folder;
    int ends = 0;
    // Declared last because its initializer uses the members above: they are built before it and
    // destroyed after it.
    FrmMain main{state, sock, pump, clock, pointer, folder.path(), [this] { ++ends; }};
};
