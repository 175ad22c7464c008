/*
 * Slows the X server's pointer devices and later puts their speeds back. save_current fills
 * m_saved with one property per usable device; set_slowest and restore_saved both walk that list
 * and differ only in the bytes they hand to change. So save_current has to come first, and calling
 * it while the pointer is slowed would record the slow values as the ones to restore. Requests
 * that can fail because a device has gone run under an ErrorTrap.
 */
#include "x11_pointer_speed.h"

#include <QtGlobal>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

// libinput devices carry their own speed, -1 (slowest) to 1; the server's own
// acceleration scales motion down by the constant deceleration, 1 or more.
struct SpeedProperty
{
    const char* name;
    // For deceleration a larger number is slower, so 8 is a chosen limit, while -1 is the end of
    // libinput's range.
    float slowest;
};
constexpr SpeedProperty SPEED_PROPERTIES[] = {
    {"libinput Accel Speed", -1.0F},
    {"Device Accel Constant Deceleration", 8.0F},
};
constexpr long MAX_PROPERTY_LENGTH = 16; // in 32-bit units; both properties hold one float

// Keeps X errors (a device unplugged since it was listed) from ending the program: Xlib's
// default handler exits.
class ErrorTrap
{
public:
    // Xlib's error handler is shared by the whole process, so the previous one is kept and put
    // back by the destructor.
    explicit ErrorTrap(Display* display)
        : m_display(display), m_previous(XSetErrorHandler(ignore_error))
    {
    }
    ~ErrorTrap()
    {
        // Xlib buffers requests and errors arrive later. The sync sends what is pending and waits
        // for the replies, so errors from this scope still reach ignore_error; swapping the
        // handler back first would let them reach the previous one.
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    static int ignore_error(Display*, XErrorEvent*) { return 0; }

    Display* m_display;
    XErrorHandler m_previous;
};

// XIQueryVersion takes the version the client wants, here 2.0, and fails when the server has no
// XInput2.
bool has_xinput2(Display* display)
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    return XQueryExtension(display, "XInputExtension", &opcode, &event, &error) &&
           XIQueryVersion(display, &major, &minor) == Success;
}

QByteArray float_bytes(float value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

X11PointerSpeed::X11PointerSpeed(const QByteArray& display_name)
    : m_display(XOpenDisplay(display_name.isEmpty() ? nullptr : display_name.constData()))
{
    // A null m_display is the single sign that pointer speed is unavailable; each public method
    // tests it before doing anything.
    if (m_display && !has_xinput2(m_display)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    if (!m_display)
        qWarning("No X11 display with XInput2: the slow pointer will not change the speed.");
}

X11PointerSpeed::~X11PointerSpeed()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void X11PointerSpeed::save_current()
{
    if (!m_display)
        return;
    // Starts afresh, so devices unplugged since the last call drop out and new ones are picked up.
    m_saved.clear();
    {
        const ErrorTrap trap(m_display);
        int count = 0;
        XIDeviceInfo* devices = XIQueryDevice(m_display, XIAllDevices, &count);
        // The speed properties live on the physical (slave) pointers, not on the master.
        for (int i = 0; i < count; ++i) {
            if (devices[i].use != XISlavePointer)
                continue;
            if (const std::optional<SavedProperty> saved = read_speed(devices[i].deviceid))
                m_saved.push_back(*saved);
        }
        XIFreeDeviceInfo(devices);
    }
    // The flag limits this message to one per object, however often no device is found.
    if (m_saved.empty() && !m_told_no_device) {
        qWarning("No X11 pointer device has a speed setting: the slow pointer will not change "
                 "the speed.");
        m_told_no_device = true;
    }
}

void X11PointerSpeed::set_slowest()
{
    if (!m_display)
        return;
    const ErrorTrap trap(m_display);
    for (const SavedProperty& saved : m_saved)
        change(saved, float_bytes(saved.slowest));
}

// m_saved is kept, so restoring twice just writes the same values again.
void X11PointerSpeed::restore_saved()
{
    if (!m_display)
        return;
    const ErrorTrap trap(m_display);
    for (const SavedProperty& saved : m_saved)
        change(saved, saved.data);
}

// Tries the table in order and returns the first property that is a single float, so a device
// contributes at most one entry. Callers hold an ErrorTrap, since the device may vanish between
// listing and reading.
std::optional<X11PointerSpeed::SavedProperty> X11PointerSpeed::read_speed(int device) const
{
    const Atom float_type = XInternAtom(m_display, "FLOAT", False);
    for (const SpeedProperty& speed : SPEED_PROPERTIES) {
        // True means look up only: a name the server has never seen gives None and is skipped,
        // without creating an atom.
        const Atom property = XInternAtom(m_display, speed.name, True);
        if (property == None)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long bytes_after = 0;
        unsigned char* data = nullptr;
        if (XIGetProperty(m_display, device, property, 0, MAX_PROPERTY_LENGTH, False,
                          AnyPropertyType, &type, &format, &items, &bytes_after, &data) != Success)
            continue;
        // XInput2 packs 32-bit items into four bytes each, so one float gives 1 * 32 / 8 = 4
        // bytes. A device lacking the property reports type None and no items, which the test
        // below rejects.
        const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(items * format / 8));
        XFree(data);
        // Only a single float can be lowered; anything else is left alone.
        if (type == float_type && format == 32 && items == 1)
            return SavedProperty{device, property, type, format, bytes, speed.slowest};
    }
    return std::nullopt;
}

// Writes with the type and format that were read, so the property keeps its shape. The last
// argument counts items, not bytes: 4 * 8 / 32 = 1.
void X11PointerSpeed::change(const SavedProperty& saved, const QByteArray& data) const
{
    XIChangeProperty(m_display, saved.device, saved.property, saved.type, saved.format,
                     PropModeReplace,
                     reinterpret_cast<unsigned char*>(const_cast<char*>(data.constData())),
                     int(data.size() * 8 / saved.format));
}
