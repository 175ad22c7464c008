#pragma once

#include "memory_budget.h"
#include "older_pictures.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace history {

// What the read back pictures cost beyond their text and caption: a map entry and headers.
constexpr qsizetype READ_BACK_OVERHEAD = 128;

// The pictures below those in memory, read back from where they are kept as the views come
// to show them, a few around the wanted one at a time. At most cap bytes of them are kept,
// those farthest from the last wanted number leaving first.
class ReadBack
{
public:
    struct Picture
    {
        // UTF-8, as the picture maps keep it.
        QByteArray text;
        QString sender;
        QString time;
    };

    explicit ReadBack(qsizetype cap = memory_budget::HISTORY_READ_BACK);

    // Reads from older the pictures numbered from first up; none when older is null.
    void set_source(OlderPictures* older, int first);
    bool active() const { return m_older != nullptr; }
    // The lowest number that may be read back.
    int first() const { return m_first; }
    // Picture k, read with those of around..around_last not kept yet when it is not kept
    // either; null when it is not stored. Valid until the next call.
    const Picture* get(int k, int around_first, int around_last);
    // Forgets what was read and the source.
    void clear();
    qsizetype held_bytes() const { return m_held; }

private:
    void read_missing(int k, int first, int last);
    void read(int first, int last);
    static qsizetype cost(const Picture& picture);
    void trim(int wanted);

    qsizetype m_cap;
    OlderPictures* m_older = nullptr;
    int m_first = 0;
    std::map<int, Picture> m_kept;
    qsizetype m_held = 0;
};

} // namespace history
