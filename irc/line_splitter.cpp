#include "line_splitter.h"

#include "cp932.h"

QStringList LineSplitter::feed(const QByteArray& bytes)
{
    m_partial.append(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype end; (end = m_partial.indexOf("\r\n", start)) >= 0; start = end + 2) {
        const qsizetype length = end - start;
        if (m_dropping)
            m_dropping = false;
        else if (length > 0 && length <= MAX_LINE_BYTES)
            lines.append(cp932::decode(m_partial.mid(start, length)));
    }
    m_partial.remove(0, start);

    // A CR at the end may be the first half of the line break, so it does not count
    // against the line and survives the drop.
    const bool ends_in_cr = m_partial.endsWith('\r');
    if (m_dropping || m_partial.size() - (ends_in_cr ? 1 : 0) > MAX_LINE_BYTES) {
        m_partial = ends_in_cr ? QByteArray("\r") : QByteArray();
        m_dropping = true;
    }
    return lines;
}

void LineSplitter::reset()
{
    m_partial.clear();
    m_dropping = false;
}
