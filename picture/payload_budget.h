#pragma once

#include <QString>
#include <QStringList>

// How long the payloads of picture lines may be, and how a buffer is cut to fit.
namespace picture {

// No payload is longer, whatever room the line has; ordinary move cuts stay at 400 to 403.
constexpr int MAX_PAYLOAD = 410;
// The longest text stamp with its header always fits, however little room the server leaves.
constexpr int MIN_PAYLOAD = 7 + 4 * 25;

// The longest payload a relayed line with room_bytes for it can carry.
int payload_budget(int room_bytes);
// The segments that go into a payload whole, each kind with its own cap.
enum class Whole
{
    // Joins while the payload stays within the budget.
    StrokeHeader,
    // A text stamp or a stored chunk: also kept below CHUNK_LIMIT, where a buffer is cut off.
    Chunk,
};

// Whether a segment may join the buffer, or the buffer must be sent first; an empty buffer takes
// any segment, however long.
bool may_join(Whole kind, qsizetype buffer_size, qsizetype segment_size, int budget);
// Whether the buffer must be sent before a move adds its point, so the point cannot pass the
// budget.
bool move_cuts(qsizetype buffer_size, int budget);
// Cuts encoder-written segments into payloads within the budget: whole segments where they
// fit; a stroke that does not fit goes on in the next payload from a header repeating its last
// point, so replaying the joined payloads draws the same pixels.
QStringList split_payloads(const QString& data, int budget);

// What the replay reads in one step: a header with its first point, or a point or character.
constexpr int HEADER_STEP = 7;
constexpr int GROUP_STEP = 4;

// A stretch of a stored piece the replay reads in one go: a header with the points or characters
// after it, or those it goes on with where the step before the piece read into it.
struct Stretch
{
    QString text;
    // "_", colour, width and the point before the stretch's points (its header's, if it has
    // one): the header a payload starts with to go on with the stroke. Empty in a text stamp and
    // before any header, where no header can go on.
    QString resume;
};

// Cuts a stored piece longer than the budget into payloads within it that replay, each filed
// as a piece, as the piece does: first the characters of it the step before read, then its
// stretches, split as segments are. A text stamp cannot go on after a header, so its characters
// past the budget are left out; a step cut short at the piece's end stays last.
QStringList split_stretches(const QString& carried, const QList<Stretch>& stretches, int budget);

} // namespace picture
