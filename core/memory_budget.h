#pragma once

#include <QtGlobal>

// Everything a server, a man in the middle or a participant can make the client hold, and the
// cap each owner enforces on its part. The parts together stay under 64 MiB; a part at its cap
// drops the oldest or the offending piece, says so once, and the client goes on.
namespace memory_budget {

constexpr qsizetype KIB = 1024;
constexpr qsizetype MIB = 1024 * KIB;

// Bytes the socket reads ahead of the line handling: beyond it TCP makes the server wait.
constexpr qsizetype SOCKET_READ_BUFFER = 256 * KIB;
// Received bytes waiting to be cut into lines and handled.
constexpr qsizetype RECEIVED_UNHANDLED = 1 * MIB;
// One sender's unfinished picture: far beyond any drawing (a canvas full of strokes is well
// under 200 KiB).
constexpr qsizetype PENDING_PER_SENDER = 1 * MIB;
// The unfinished pictures of all senders together.
constexpr qsizetype PENDING_TOTAL = 16 * MIB;
// A nickname longer than any server allows is no sender to keep a picture for.
constexpr qsizetype NICK_BYTES = 64;
// Names kept from one names reply; beyond them only the count grows.
constexpr int ROSTER_NAMES = 10000;
// Names the participant submenu lists; the count shows them all.
constexpr int ROSTER_MENU_NAMES = 300;
// Filed pictures' text held in memory; the oldest leave it first.
constexpr qsizetype HISTORY_BYTES = 32 * MIB;
// Pictures read back from the history store while the views show those memory let go.
constexpr qsizetype HISTORY_READ_BACK = 2 * MIB;
// Filed pictures waiting for the history store's next write, as text; past it they are
// written at once instead of at the window's next flush.
constexpr qsizetype HISTORY_UNWRITTEN = 2 * MIB;
// Channel lines a bouncer replays before our JOIN is through, held until we are in the channel.
constexpr qsizetype HELD_LINES = 2 * MIB;
// One line of the server-message box, which keeps its last 500 lines.
constexpr qsizetype LOG_LINE_CHARS = 512;
// The settings file read at most; a larger one is refused and the defaults used.
constexpr qsizetype SETTINGS_FILE = 1 * MIB;

constexpr qsizetype TOTAL = SOCKET_READ_BUFFER + RECEIVED_UNHANDLED + PENDING_TOTAL +
                            qsizetype(ROSTER_NAMES) * (NICK_BYTES + 64) + HISTORY_BYTES +
                            HISTORY_READ_BACK + HISTORY_UNWRITTEN + HELD_LINES + SETTINGS_FILE;
static_assert(TOTAL <= 64 * MIB, "the parts must stay under the budget");

} // namespace memory_budget
