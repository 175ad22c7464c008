// Drives the connection logic with arbitrary server lines and socket events through a fake
// socket, and checks after every event: the stage only moves as registration allows, nobody
// is left with disabled inputs and a stopped timer, a connection attempt tells the user at
// most once, the main window shows only in the channel; and at the end a picture from another
// user is still handed over whole.
//
// Input: event bytes. An event byte e: bits 0-2 the kind, the rest its argument a. Kinds:
// 0 a line of the next (a + 1) bytes (CR and LF taken out), 1 a line from a table of
// registration and channel replies (a picks it), 2 a tick, 3 the clock moves on a seconds,
// 4 the server closes, 5 a socket error, 6 the connection attempt succeeds (a even) or the
// server shows a certificate (a odd; bit 1 of a: with a problem the system found), 7 the
// connect button (when the inputs are enabled; every other time with an account password, to
// this machine) or the disconnect command.

#include "fuzz_target.h"

#include "connection_rig.h"

#include <QByteArray>

#include <array>

namespace {

const std::array<QByteArray, 32> REPLIES{
    ":srv 001 me :Welcome",
    ":srv 376 me :End of MOTD command",
    ":srv 422 me :MOTD File is missing",
    ":srv 433 * me :Nickname already in use",
    "PING :tok",
    "ERROR :Closing Link: me (Bye)",
    ":me!~me@host JOIN :#tekuri_free",
    ":srv 474 me #tekuri_free :Cannot join channel (+b)",
    ":srv 404 me #tekuri_free :Cannot send to channel",
    ":srv 353 me = #tekuri_free :@me bob",
    ":srv 366 me #tekuri_free :End of NAMES list",
    ":bob!b@h JOIN :#tekuri_free",
    ":bob!b@h PRIVMSG #tekuri_free :_121020",
    ":bob!b@h PRIVMSG #tekuri_free :!DRAW",
    ":bob!b@h QUIT :gone",
    ":srv 451 me :You have not registered",
    "PING 12345",
    ":srv 432 * me- :Erroneous nickname",
    ":srv 465 me :You are banned from this server",
    ":bob!b@h NICK :robert",
    ":srv 477 me #tekuri_free :You need a registered nick",
    ":srv 409 me :No origin specified",
    ":srv 471 me #tekuri_free :Cannot join channel (+l)",
    "ERROR :Closing Link: me (Excess Flood)",
    ":srv CAP * LS * :multi-prefix sasl=PLAIN",
    ":srv CAP * LS :server-time echo-message",
    ":srv CAP me ACK :server-time echo-message sasl",
    ":srv CAP me NAK :server-time",
    "AUTHENTICATE +",
    ":srv 903 me :SASL authentication successful",
    ":srv 904 me :SASL authentication failed",
    ":srv 421 * CAP :Unknown command",
};

bool allowed_move(Stage before, Stage after)
{
    const int b = int(before);
    const int a = int(after);
    // A step of registration, or an early end of the message of the day.
    return a == b || a == b + 1 ||
           (b <= int(Stage::WaitingForMotdEnd) && after == Stage::Registered);
}

class Driver
{
public:
    void event(uint8_t e, const uint8_t*& data, const uint8_t* end)
    {
        const Stage before = m_rig.connection.stat();
        const int a = e >> 3;
        bool connect_pressed = false;
        switch (e & 7) {
        case 0:
            line(take(data, end, a + 1));
            break;
        case 1:
            line(REPLIES[a % REPLIES.size()]);
            break;
        case 2:
            if (m_timer_running)
                m_rig.connection.tick();
            break;
        case 3:
            m_rig.clock.advance(a * 1000);
            break;
        case 4:
            if (m_live || m_pending)
                m_rig.socket.server_close();
            m_live = m_pending = false;
            break;
        case 5:
            if (m_live || m_pending)
                m_rig.socket.raise_error(10054, QStringLiteral("reset"));
            m_live = m_pending = false;
            break;
        case 6:
            if (m_pending)
                connection_made(a);
            break;
        default:
            connect_pressed = press_connect();
        }
        after_event(before, connect_pressed);
    }

    // Back in the channel if need be, then another user's picture must arrive whole.
    void picture_still_arrives()
    {
        if (m_rig.connection.stat() != Stage::InChannel || !m_live) {
            m_rig.connection.disconnect_server();
            m_rig.join();
        }
        m_rig.main.received.clear();
        m_rig.feed(":carol!c@h PRIVMSG #tekuri_free :_131428\r\n"
                   ":carol!c@h PRIVMSG #tekuri_free :!DRAW\r\n");
        const QList<std::pair<QString, QString>> picture{{"carol", "_131428"}, {"carol", "!DRAW"}};
        FUZZ_CHECK(m_rig.main.received == picture);
    }

private:
    static QByteArray take(const uint8_t*& data, const uint8_t* end, int n)
    {
        const int available = int(std::min<std::ptrdiff_t>(n, end - data));
        QByteArray bytes(reinterpret_cast<const char*>(data), available);
        data += available;
        return bytes.replace('\r', ' ').replace('\n', ' ');
    }

    // Without anyone to ask, a certificate the system does not vouch for is refused.
    void connection_made(int a)
    {
        m_pending = false;
        if (a % 2 == 0) {
            m_rig.socket.accept();
            m_live = true;
            return;
        }
        const QStringList problems =
            a & 2 ? QStringList{QStringLiteral("自己署名の証明書です。")} : QStringList{};
        m_rig.socket.show_certificate(problems,
                                      QStringLiteral("AB:%1").arg(a, 2, 16, QLatin1Char('0')));
        m_live = m_rig.socket.is_open();
    }

    void line(const QByteArray& text)
    {
        if (m_live)
            m_rig.socket.feed(text + "\r\n");
    }

    bool press_connect()
    {
        if (!m_rig.window.enabled) {
            m_rig.connection.disconnect_server();
            return false;
        }
        m_rig.window.enable_change(false);
        m_timer_running = true;
        m_messages_at_connect = m_rig.window.messages.size();
        const bool logs_in = ++m_connects % 2 == 0;
        m_rig.connection.start_connect(
            logs_in ? QStringLiteral("127.0.0.1") : QStringLiteral("irc.test"),
            QStringLiteral("6667"), false, {QString(), QString(), logs_in ? "pw" : QString()});
        m_pending = true;
        m_live = false;
        return true;
    }

    void after_event(Stage before, bool connect_pressed)
    {
        // Our own Close ends the connection: a real socket raises no event after it.
        if (m_rig.journal.contains(QStringLiteral("socket close")))
            m_live = m_pending = false;
        if (m_rig.journal.contains(QStringLiteral("timer stopped")))
            m_timer_running = false;
        m_rig.journal.clear();

        const Stage after = m_rig.connection.stat();
        FUZZ_CHECK(connect_pressed ? after == Stage::Connecting : allowed_move(before, after));
        FUZZ_CHECK(m_rig.window.enabled || m_timer_running);
        FUZZ_CHECK(m_rig.window.messages.size() <= m_messages_at_connect + 1);
        FUZZ_CHECK(!m_rig.main.visible || (after == Stage::InChannel && !m_rig.window.visible));
        FUZZ_CHECK(!m_rig.pump.stalled());
    }

    ConnectionRig m_rig;
    bool m_live = false;
    bool m_pending = false;
    bool m_timer_running = false;
    qsizetype m_messages_at_connect = 0;
    int m_connects = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Driver driver;
    const uint8_t* end = data + size;
    while (data < end) {
        const uint8_t e = *data++;
        driver.event(e, data, end);
    }
    driver.picture_still_arrives();
    return 0;
}
