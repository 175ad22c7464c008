#include "payload_budget.h"

#include "picture_string.h"

#include <algorithm>

namespace picture {

namespace {

// "_", colour digit, width digit: what a continuing header copies from its segment.
constexpr int MARK_SIZE = 3;

// The segments of data, each from its "_" up to the next.
QStringList segments(const QString& data)
{
    QStringList out;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype next = data.indexOf(SEGMENT_MARK, start + 1);
        if (next < 0)
            next = data.size();
        out.append(data.mid(start, next - start));
        start = next;
    }
    return out;
}

bool is_text(const QString& segment)
{
    return segment.size() > 2 && segment.at(2) == u'0';
}

class Packer
{
public:
    explicit Packer(int budget, const QString& first = {}) : m_budget(budget), m_current(first) {}

    void add(const QString& segment)
    {
        if (m_current.size() + segment.size() <= m_budget)
            m_current += segment;
        else if (segment.size() <= m_budget || is_text(segment))
            start_new(segment);
        else
            add_stroke(segment);
    }

    // Joins like a segment; one too long for a payload is cut as strokes are, or left short
    // where nothing can go on with it.
    void add_stored(const Stretch& stretch)
    {
        const QString& text = stretch.text;
        const bool header = text.startsWith(SEGMENT_MARK);
        if (m_current.size() + text.size() <= m_budget) {
            m_current += text;
            return;
        }
        if (header && text.size() <= m_budget) {
            start_new(text);
            return;
        }
        const qsizetype from = header ? HEADER_STEP : 0;
        if (header)
            start_new(text.left(HEADER_STEP));
        if (stretch.resume.isEmpty())
            add_clipped(text, from);
        else
            add_points(stretch.resume, text, from);
    }

    QStringList finish()
    {
        if (!m_current.isEmpty())
            m_out.append(m_current);
        return m_out;
    }

private:
    // A stroke longer than a whole payload goes point by point.
    void add_stroke(const QString& segment)
    {
        start_new(segment.left(HEADER_STEP));
        add_points(segment.left(HEADER_STEP), segment, HEADER_STEP);
    }

    // The points of text from `from` on, continuing in a new payload from a header repeating
    // the last point whenever one is full; resume holds the mark and the point before them.
    void add_points(const QString& resume, const QString& text, qsizetype from)
    {
        const QString mark = resume.left(MARK_SIZE);
        QString last = resume.mid(MARK_SIZE);
        for (qsizetype i = from; i < text.size(); i += GROUP_STEP) {
            const QString point = text.mid(i, GROUP_STEP);
            if (m_current.size() + point.size() > m_budget)
                start_new(mark + last);
            m_current += point;
            last = point;
        }
    }

    // The groups of text from `from` on that fit, and its step cut short at the end, so that
    // what the replay reads after the stretch stays in step.
    void add_clipped(const QString& text, qsizetype from)
    {
        const qsizetype short_step = (text.size() - from) % GROUP_STEP;
        const qsizetype room = std::max<qsizetype>(0, m_budget - m_current.size() - short_step);
        m_current += text.mid(from, room / GROUP_STEP * GROUP_STEP) + text.right(short_step);
    }

    void start_new(const QString& first)
    {
        if (!m_current.isEmpty())
            m_out.append(m_current);
        m_current = first;
    }

    int m_budget;
    QString m_current;
    QStringList m_out;
};

} // namespace

int payload_budget(int room_bytes)
{
    return std::clamp(room_bytes, MIN_PAYLOAD, MAX_PAYLOAD);
}

bool may_join(Whole kind, qsizetype buffer_size, qsizetype segment_size, int budget)
{
    const int cap = kind == Whole::Chunk ? std::min(CHUNK_LIMIT - 1, budget) : budget;
    return buffer_size == 0 || buffer_size + segment_size <= cap;
}

bool move_cuts(qsizetype buffer_size, int budget)
{
    return buffer_size >= std::min(CHUNK_LIMIT, budget - (GROUP_STEP - 1));
}

QStringList split_payloads(const QString& data, int budget)
{
    Packer packer(budget);
    for (const QString& segment : segments(data))
        packer.add(segment);
    return packer.finish();
}

QStringList split_stretches(const QString& carried, const QList<Stretch>& stretches, int budget)
{
    Packer packer(budget, carried);
    for (const Stretch& stretch : stretches)
        packer.add_stored(stretch);
    return packer.finish();
}

} // namespace picture
