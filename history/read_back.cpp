#include "read_back.h"

#include <algorithm>

namespace history {

ReadBack::ReadBack(qsizetype cap) : m_cap(cap) {}

void ReadBack::set_source(OlderPictures* older, int first)
{
    clear();
    m_older = older;
    m_first = first;
}

const ReadBack::Picture* ReadBack::get(int k, int around_first, int around_last)
{
    if (!m_older || k < m_first)
        return nullptr;
    if (!m_kept.contains(k))
        read_missing(k, std::max(m_first, std::min(k, around_first)), std::max(k, around_last));
    trim(k);
    const auto found = m_kept.find(k);
    return found == m_kept.end() || found->second.text.isEmpty() ? nullptr : &found->second;
}

// Reads the numbers around k not kept yet, from first to last at most.
void ReadBack::read_missing(int k, int first, int last)
{
    const auto above = m_kept.upper_bound(k);
    if (above != m_kept.end())
        last = std::min(last, above->first - 1);
    if (above != m_kept.begin())
        first = std::max(first, std::prev(above)->first + 1);
    read(first, last);
}

// A number the store does not hold is kept with an empty text, so that it is not asked for
// at every drawing.
void ReadBack::read(int first, int last)
{
    const QList<StoredPicture> pictures = m_older->read(first, last);
    auto picture = pictures.cbegin();
    for (int k = first; k <= last; ++k) {
        Picture read;
        if (picture != pictures.cend() && picture->number == k) {
            read = {picture->picture.toUtf8(), picture->sender, picture->caption_time};
            read.text.squeeze();
            ++picture;
        }
        if (m_kept.try_emplace(k, std::move(read)).second)
            m_held += cost(m_kept.at(k));
    }
}

qsizetype ReadBack::cost(const Picture& picture)
{
    return picture.text.size() +
           qsizetype(sizeof(QChar)) * (picture.sender.size() + picture.time.size()) +
           READ_BACK_OVERHEAD;
}

// The farthest from the wanted one go first; the wanted one stays, whatever it costs.
void ReadBack::trim(int wanted)
{
    while (m_held > m_cap && m_kept.size() > 1) {
        const auto lowest = m_kept.begin();
        const auto highest = std::prev(m_kept.end());
        const auto gone = wanted - lowest->first > highest->first - wanted ? lowest : highest;
        m_held -= cost(gone->second);
        m_kept.erase(gone);
    }
}

void ReadBack::clear()
{
    m_kept.clear();
    m_held = 0;
    m_older = nullptr;
    m_first = 0;
}

} // namespace history
