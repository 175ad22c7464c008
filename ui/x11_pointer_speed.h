#pragma once

#include "pointer_speed.h"

#include <QByteArray>

#include <optional>
#include <vector>

struct _XDisplay;

// The X server's pointer speed: the acceleration property of every pointer device,
// lowered and put back through XInput2 on a connection of its own. Without an X
// display (or without XInput2) every call does nothing.
class X11PointerSpeed : public PointerSpeed
{
public:
    // Connects to display_name, or to $DISPLAY when it is empty.
    explicit X11PointerSpeed(const QByteArray& display_name = {});
    ~X11PointerSpeed() override;
    X11PointerSpeed(const X11PointerSpeed&) = delete;
    X11PointerSpeed& operator=(const X11PointerSpeed&) = delete;

    // Remembers the speed property of every pointer device, byte for byte.
    void save_current() override;
    // Sets each remembered property to its slowest value.
    void set_slowest() override;
    // Writes the remembered values back exactly.
    void restore_saved() override;

private:
    struct SavedProperty
    {
        int device = 0;
        unsigned long property = 0;
        unsigned long type = 0;
        int format = 0;
        QByteArray data;
        float slowest = 0;
    };

    std::optional<SavedProperty> read_speed(int device) const;
    void change(const SavedProperty& saved, const QByteArray& data) const;

    _XDisplay* m_display = nullptr;
    std::vector<SavedProperty> m_saved;
    bool m_told_no_device = false;
};
