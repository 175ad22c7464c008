#pragma once

#include <QByteArray>
#include <QStringList>

// Cuts the byte stream of one connection into its CR LF terminated lines. TCP delivers
// bytes, not lines, so the bytes after the last CR LF wait for the next read.
class LineSplitter
{
public:
    // The longest line kept; a longer one is dropped whole.
    static constexpr qsizetype MAX_LINE_BYTES = 64 * 1024;

    // Adds received bytes and returns the non-empty lines they complete, in order, each
    // decoded from code page 932 as a whole.
    QStringList feed(const QByteArray& bytes);
    // Forgets the unfinished line, for a new connection.
    void reset();

private:
    QByteArray m_partial;
    bool m_dropping = false;
};
