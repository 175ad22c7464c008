#include "picture_reuse.h"

#include "payload_budget.h"
#include "picture_string.h"

#include <utility>

namespace history {

namespace {

using picture::CHUNK_SEPARATOR;
using picture::GROUP_STEP;
using picture::HEADER_STEP;
using picture::SEGMENT_MARK;
using picture::Stretch;

// How the replay reads one piece of a stored picture, the text between two separators.
struct PieceReading
{
    // Its first characters, read by the step before it.
    qsizetype carried = 0;
    // The step at its end reads its separator and on: joined to the next piece, it would read
    // other characters.
    bool reads_on = false;
    QList<Stretch> stretches;
};

// The replay takes a width digit 0, or none, for a text stamp.
bool draws_strokes(QChar width)
{
    return (width >= u'1' && width <= u'9') || (width >= u'A' && width <= u'F') ||
           (width >= u'a' && width <= u'f');
}

// Walks a stored picture step by step as the replay does, separators included.
class StoredReader
{
public:
    explicit StoredReader(const QString& stored) : m_stored(stored)
    {
        m_pieces.append(PieceReading());
    }

    QList<PieceReading> read()
    {
        qsizetype position = 0;
        while (position < m_stored.size()) {
            if (m_stored.at(position) == CHUNK_SEPARATOR) {
                m_pieces.append(PieceReading());
                ++position;
            } else {
                position = step(position);
            }
        }
        return m_pieces;
    }

private:
    // Reads the step at position; returns where the next one starts.
    qsizetype step(qsizetype position)
    {
        const bool header = m_stored.at(position) == SEGMENT_MARK;
        const QString text = m_stored.mid(position, header ? HEADER_STEP : GROUP_STEP);
        const QString before = std::exchange(m_resume, resume_after(text, header));
        const QStringList parts = text.split(CHUNK_SEPARATOR);
        add_to_stretch(parts.first(), header ? m_resume : before, header);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            m_pieces.last().reads_on = true;
            m_pieces.append(PieceReading());
            m_pieces.last().carried = parts.at(i).size();
        }
        return position + text.size();
    }

    QString resume_after(const QString& step, bool header) const
    {
        if (header)
            return step.size() > 2 && draws_strokes(step.at(2)) ? step : QString();
        if (m_resume.isEmpty())
            return QString();
        return m_resume.left(HEADER_STEP - GROUP_STEP) + step;
    }

    void add_to_stretch(const QString& text, const QString& resume, bool header)
    {
        QList<Stretch>& stretches = m_pieces.last().stretches;
        if (header || stretches.isEmpty())
            stretches.append({QString(), resume});
        stretches.last().text += text;
    }

    const QString& m_stored;
    QList<PieceReading> m_pieces;
    QString m_resume;
};

// The payloads, packed in order; receivers file only those starting with a segment mark, and
// anything else might read as an end or erase marker.
class Payloads
{
public:
    explicit Payloads(int budget) : m_budget(budget) {}

    void add_whole(const QString& piece)
    {
        if (!picture::may_join(picture::Whole::Chunk, m_buffer.size(), piece.size(), m_budget))
            close();
        m_buffer += piece;
    }

    // The last of a cut piece's payloads may take the pieces after it.
    void add_cut(const QStringList& payloads)
    {
        for (const QString& payload : payloads) {
            close();
            m_buffer = payload;
        }
    }

    void close()
    {
        if (m_buffer.startsWith(SEGMENT_MARK))
            m_out.append(m_buffer);
        m_buffer.clear();
    }

    QStringList finish()
    {
        close();
        return m_out;
    }

private:
    int m_budget;
    QString m_buffer;
    QStringList m_out;
};

} // namespace

QStringList regroup_picture(const QString& stored, int budget)
{
    const QStringList pieces = stored.split(CHUNK_SEPARATOR);
    const QList<PieceReading> readings = StoredReader(stored).read();
    Payloads payloads(budget);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        const PieceReading& reading = readings.at(i);
        if (piece.size() <= budget)
            payloads.add_whole(piece);
        else
            payloads.add_cut(
                picture::split_stretches(piece.left(reading.carried), reading.stretches, budget));
        if (reading.reads_on)
            payloads.close();
    }
    return payloads.finish();
}

} // namespace history
