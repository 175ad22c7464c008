#include "line_splitter.h"

#include "cp932.h"

#include <algorithm>

void LineSplitter::feed(const QByteArray& bytes)
{
    append(m_dropping ? skip_dropped(bytes) : bytes);
}

void LineSplitter::append(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // A line break may straddle two reads: its CR is then the last byte held.
    const qsizetype search_from = std::max(m_unfinished, m_bytes.size() - 1);
    // Appended to nothing, the read is shared rather than copied.
    m_bytes.append(bytes);
    const qsizetype last_break = QByteArrayView(m_bytes).sliced(search_from).lastIndexOf("\r\n");
    if (last_break >= 0)
        m_unfinished = search_from + last_break + 2;

    // A CR at the end may be the first half of the line break, so it does not count
    // against the line and survives the drop.
    const bool ends_in_cr = m_bytes.endsWith('\r');
    if (m_bytes.size() - m_unfinished - (ends_in_cr ? 1 : 0) > MAX_LINE_BYTES) {
        m_bytes.truncate(m_unfinished);
        if (ends_in_cr)
            m_bytes.append('\r');
        m_dropping = true;
    }
}

// Nothing of a dropped line is held but a CR that may start its line break; returns the
// bytes after the line.
QByteArray LineSplitter::skip_dropped(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const bool cr_held = m_bytes.size() > m_unfinished;
    m_bytes.truncate(m_unfinished);
    if (cr_held && bytes.startsWith('\n')) {
        m_dropping = false;
        return bytes.sliced(1);
    }
    if (const qsizetype end = bytes.indexOf("\r\n"); end >= 0) {
        m_dropping = false;
        return bytes.sliced(end + 2);
    }
    if (bytes.endsWith('\r'))
        m_bytes.append('\r');
    return {};
}

bool LineSplitter::has_room() const
{
    return m_bytes.size() - m_next + memory_budget::SOCKET_READ_BUFFER <= MAX_UNTAKEN;
}

std::optional<QString> LineSplitter::take_line()
{
    while (m_next < m_unfinished) {
        const qsizetype start = m_next;
        const qsizetype length = m_bytes.indexOf("\r\n", start) - start;
        m_next = start + length + 2;
        if (length > 0 && length <= MAX_LINE_BYTES) {
            QString line =
                cp932::decode(QByteArray::fromRawData(m_bytes.constData() + start, length));
            release_taken();
            return line;
        }
    }
    release_taken();
    return std::nullopt;
}

void LineSplitter::drop_lines()
{
    m_next = m_unfinished;
    release_taken();
}

void LineSplitter::reset()
{
    m_bytes.clear();
    m_next = 0;
    m_unfinished = 0;
    m_dropping = false;
}

// The taken bytes are let go once every waiting line is taken or they fill half of what is
// held, so that a burst's memory does not outlive it.
void LineSplitter::release_taken()
{
    if (m_next == 0 || (m_next < m_unfinished && m_next < m_bytes.size() / 2))
        return;
    m_bytes = m_bytes.sliced(m_next);
    m_unfinished -= m_next;
    m_next = 0;
}
