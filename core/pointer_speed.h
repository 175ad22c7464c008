#pragma once

// The system-wide pointer speed, shared with every other program on the desktop.
class PointerSpeed
{
public:
    virtual ~PointerSpeed() = default;
    // Remembers the speed now in force.
    virtual void save_current() = 0;
    // Lowers the speed to the slowest setting.
    virtual void set_slowest() = 0;
    // Puts the remembered speed back.
    virtual void restore_saved() = 0;
};
