#pragma once

#include "memory_budget.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Cuts the byte stream of one connection into its CR LF terminated lines. TCP delivers
// bytes, not lines, so the bytes after the last CR LF wait for the next read. Received lines
// wait as bytes and are decoded one at a time as they are taken: a burst the client cannot
// keep up with costs its own size, not twice that as text, and is held only up to a cap: the
// rest waits in the socket, and behind it in TCP, until lines are handled.
class LineSplitter
{
public:
    // The longest line kept; a longer one is dropped whole.
    static constexpr qsizetype MAX_LINE_BYTES = 64 * 1024;
    // The most received bytes not yet taken as lines, for a reader that feeds a read of at most
    // memory_budget::SOCKET_READ_BUFFER bytes only while has_room().
    static constexpr qsizetype MAX_UNTAKEN = memory_budget::RECEIVED_UNHANDLED;
    // An unfinished line alone never stops the reading, or its end would never come.
    static_assert(MAX_LINE_BYTES + 1 + memory_budget::SOCKET_READ_BUFFER <= MAX_UNTAKEN);

    // Whether another socket read fits under MAX_UNTAKEN.
    bool has_room() const;

    // Adds received bytes behind the lines still waiting.
    void feed(const QByteArray& bytes);
    // Takes the next non-empty line, decoded from code page 932 as a whole; nothing until
    // the bytes of one have come.
    std::optional<QString> take_line();
    // Forgets the lines waiting; the unfinished line stays.
    void drop_lines();
    // Forgets everything, for a new connection.
    void reset();

private:
    void append(const QByteArray& bytes);
    QByteArray skip_dropped(const QByteArray& bytes);
    void release_taken();

    // Taken bytes, then the waiting lines, then the unfinished one.
    QByteArray m_bytes;
    // Where the next line to take starts.
    qsizetype m_next = 0;
    // Where the unfinished line starts: just after the last CR LF.
    qsizetype m_unfinished = 0;
    // The unfinished line is too long: its bytes are not kept, up to its line break.
    bool m_dropping = false;
};
