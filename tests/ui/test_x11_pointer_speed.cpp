/*
 * Runs the pointer speed code against a private X server and checks it through a second connection
 * that reads and writes the device properties directly. initTestCase starts the server and finds
 * its mouse; the rows then share that connection and device. Each row sets known values, takes a
 * copy, calls save, slow down and restore in that order, and compares with the copy. The last test
 * needs no server: it names a display that cannot be opened.
 */
#include "x11_pointer_speed.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

const char* const LIBINPUT_SPEED = "libinput Accel Speed";
const char* const DECELERATION = "Device Accel Constant Deceleration";

// A device property as the server holds it; an absent one has type None.
struct Property
{
    Atom type = None;
    int format = 0;
    QByteArray data;

    // Type, format and bytes all count, so two absent properties are equal and a restored value
    // has to match to the last bit.
    bool operator==(const Property&) const = default;
    float as_float() const
    {
        // Gives 0 unless exactly four bytes are held. The copy avoids reading a float through a
        // pointer to bytes that may not be aligned for it.
        float value = 0;
        if (data.size() == sizeof value)
            std::memcpy(&value, data.constData(), sizeof value);
        return value;
    }
};

Property read_property(Display* display, int device, const char* name)
{
    Property result;
    unsigned long items = 0;
    unsigned long bytes_after = 0;
    unsigned char* data = nullptr;
    // False creates the atom if the server does not know the name yet, so asking for an absent
    // property is still a valid request.
    const Atom property = XInternAtom(display, name, False);
    // The length counts units of four bytes, so up to 64 bytes are read. An absent property comes
    // back with type None and no items.
    XIGetProperty(display, device, property, 0, 16, False, AnyPropertyType, &result.type,
                  &result.format, &items, &bytes_after, &data);
    // XInput2 packs 32-bit items into four bytes each, so one float gives 1 * 32 / 8 = 4 bytes.
    result.data =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(items * result.format / 8));
    XFree(data);
    return result;
}

void write_float(Display* display, int device, const char* name, float value)
{
    XIChangeProperty(display, device, XInternAtom(display, name, False),
                     XInternAtom(display, "FLOAT", False), 32, PropModeReplace,
                     reinterpret_cast<unsigned char*>(&value), 1);
    // Waits until the server has handled the request. Requests of different connections have no
    // fixed order otherwise, and the code under test could still see the old value.
    XSync(display, False);
}

void delete_property(Display* display, int device, const char* name)
{
    XIDeleteProperty(display, device, XInternAtom(display, name, False));
    XSync(display, False);
}

// The first physical pointer that has the server's acceleration properties.
int find_mouse(Display* display)
{
    int count = 0;
    int found = -1;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    for (int i = 0; i < count && found < 0; ++i) {
        // Master pointers are passed over, and so are devices without the deceleration property.
        // The result is -1 if none is left.
        if (devices[i].use == XISlavePointer &&
            read_property(display, devices[i].deviceid, DECELERATION).type != None)
            found = devices[i].deviceid;
    }
    XIFreeDeviceInfo(devices);
    return found;
}

} // namespace

class TestX11PointerSpeed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lowers_and_restores_data();
    void lowers_and_restores();
    void without_display_does_nothing();

private:
    QProcess m_xvfb;
    // A colon and the server's number, such as ":5"; the code under test gets this name, not the
    // connection.
    QByteArray m_display_name;
    Display* m_display = nullptr;
    int m_mouse = -1;
};

void TestX11PointerSpeed::initTestCase()
{
    // A skip here skips the other tests too, so they can count on an open display and a found
    // mouse.
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        QSKIP("Xvfb is not installed");
    // Xvfb picks a free display itself and writes its number to the given descriptor.
    m_xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    QVERIFY(m_xvfb.waitForStarted(5000));
    // The number is written once the server is ready, so a complete line also means that it
    // accepts connections.
    QTRY_VERIFY_WITH_TIMEOUT(m_xvfb.canReadLine(), 10000);
    m_display_name = ':' + m_xvfb.readLine().trimmed();
    m_display = XOpenDisplay(m_display_name.constData());
    QVERIFY(m_display);
    m_mouse = find_mouse(m_display);
    QVERIFY(m_mouse >= 0);
}

void TestX11PointerSpeed::cleanupTestCase()
{
    // Runs after a skipped or failed start as well, so the display and the process are each tested
    // first. The connection is closed before the server ends, because Xlib exits the whole program
    // when it finds its server gone.
    if (m_display)
        XCloseDisplay(m_display);
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000))
            m_xvfb.kill();
        m_xvfb.waitForFinished(5000);
    }
}

void TestX11PointerSpeed::lowers_and_restores_data()
{
    QTest::addColumn<bool>("libinput");

    QTest::newRow("server acceleration: deceleration raised") << false;
    QTest::newRow("libinput device: its speed lowered, deceleration untouched") << true;
}

void TestX11PointerSpeed::lowers_and_restores()
{
    QFETCH(bool, libinput);

    // Unusual user values, so that a restore to any default would show.
    write_float(m_display, m_mouse, DECELERATION, 2.5F);
    if (libinput)
        write_float(m_display, m_mouse, LIBINPUT_SPEED, 0.25F);
    else
        delete_property(m_display, m_mouse, LIBINPUT_SPEED);
    const Property deceleration = read_property(m_display, m_mouse, DECELERATION);
    const Property speed = read_property(m_display, m_mouse, LIBINPUT_SPEED);

    X11PointerSpeed pointer(m_display_name);
    pointer.save_current();
    pointer.set_slowest();
    const Property slow_deceleration = read_property(m_display, m_mouse, DECELERATION);
    const Property slow_speed = read_property(m_display, m_mouse, LIBINPUT_SPEED);
    if (libinput) {
        // -1 is the lowest speed libinput accepts. The deceleration must stay at 2.5, or the
        // pointer would be slowed twice.
        QCOMPARE(slow_speed.as_float(), -1.0F);
        QCOMPARE(slow_deceleration, deceleration);
    } else {
        // A higher deceleration means a slower pointer. The libinput property must not be created
        // on a device that lacks it.
        QVERIFY(slow_deceleration.as_float() > deceleration.as_float());
        QCOMPARE(slow_speed.type, Atom(None));
    }

    pointer.restore_saved();
    QCOMPARE(read_property(m_display, m_mouse, DECELERATION), deceleration);
    // In the row without libinput this also checks that restoring did not add the property.
    QCOMPARE(read_property(m_display, m_mouse, LIBINPUT_SPEED), speed);
    // The device is shared by the rows, so the property is taken away again.
    delete_property(m_display, m_mouse, LIBINPUT_SPEED);
}

void TestX11PointerSpeed::without_display_does_nothing()
{
    // The constructor has to give this warning; Qt Test fails the test if an announced message
    // does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No X11 display"));
    X11PointerSpeed pointer(":9999");
    // Set after construction, so that the one expected warning passes and any later one fails the
    // test.
    QTest::failOnWarning(QRegularExpression("."));
    pointer.save_current();
    pointer.set_slowest();
    pointer.restore_saved();
    // Saving once more after a restore has to be just as quiet.
    pointer.save_current();
}

QTEST_GUILESS_MAIN(TestX11PointerSpeed)
#include "test_x11_pointer_speed.moc"
