#include "payload_budget.h"

#include "picture_string.h"

#include <algorithm>

namespace picture {

namespace {

constexpr int HEADER_SIZE = 7;
constexpr int GROUP_SIZE = 4;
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
    explicit Packer(int budget) : m_budget(budget) {}

    void add(const QString& segment)
    {
        if (m_current.size() + segment.size() <= m_budget)
            m_current += segment;
        else if (segment.size() <= m_budget || is_text(segment))
            start_new(segment);
        else
            add_stroke(segment);
    }

    QStringList finish()
    {
        if (!m_current.isEmpty())
            m_out.append(m_current);
        return m_out;
    }

private:
    // A stroke longer than a whole payload goes point by point, continuing in a new payload
    // from the last point whenever one is full.
    void add_stroke(const QString& segment)
    {
        const QString mark = segment.left(MARK_SIZE);
        start_new(segment.left(HEADER_SIZE));
        QString last = segment.mid(MARK_SIZE, GROUP_SIZE);
        for (qsizetype i = HEADER_SIZE; i < segment.size(); i += GROUP_SIZE) {
            const QString point = segment.mid(i, GROUP_SIZE);
            if (m_current.size() + point.size() > m_budget)
                start_new(mark + last);
            m_current += point;
            last = point;
        }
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
    return buffer_size >= std::min(CHUNK_LIMIT, budget - (GROUP_SIZE - 1));
}

QStringList split_payloads(const QString& data, int budget)
{
    Packer packer(budget);
    for (const QString& segment : segments(data))
        packer.add(segment);
    return packer.finish();
}

} // namespace picture
