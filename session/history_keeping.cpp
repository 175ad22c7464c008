#include "history_keeping.h"

#include <algorithm>
#include <utility>

namespace {
// Pictures read at a time while filling the views.
constexpr int PAGE = 256;
} // namespace

HistoryKeeping::HistoryKeeping(ModMain& state, history::HistoryViews& views, const Clock& clock,
                               const QString& folder, std::function<void(const QString&)> tell)
    : m_state(state), m_views(views), m_clock(clock), m_tell(std::move(tell)), m_store(clock),
      m_folder(folder)
{
}

void HistoryKeeping::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_store.open(m_folder);
}

void HistoryKeeping::join(const QString& channel)
{
    open();
    m_store.flush();
    m_channel = channel;
    // A store that is not open knows nothing: memory keeps what it has, as before.
    if (m_store.is_open())
        load();
    tell_change();
}

void HistoryKeeping::load()
{
    const int newest = m_store.newest_number(m_channel);
    m_views.restart_after(newest);
    int last = newest;
    while (last >= 1 && load_page(std::max(1, last - PAGE + 1), last))
        last -= PAGE;
    m_views.jump_to_newest();
    m_views.draw_all();
}

bool HistoryKeeping::load_page(int first, int last)
{
    const QList<history::StoredPicture> page = m_store.pictures(m_channel, first, last);
    for (auto picture = page.crbegin(); picture != page.crend(); ++picture) {
        if (picture->number != m_views.oldest() - 1 ||
            !m_views.file_older(picture->picture, picture->sender, picture->caption_time))
            return false;
    }
    return page.size() == last - first + 1;
}

void HistoryKeeping::filed(int number)
{
    open();
    if (m_channel.isEmpty() || !m_store.is_open())
        return;
    const history::StoredPicture picture{number, m_state.pic_time.value(number), m_clock.now(),
                                         m_state.pic_sender.value(number),
                                         m_state.pic_store.value(number)};
    m_unwritten += qsizetype(sizeof(QChar)) * (picture.picture.size() + picture.sender.size());
    m_store.add(m_channel, picture);
    // A flood within one event-loop turn must not pile up in memory until the window flushes.
    if (m_unwritten > memory_budget::HISTORY_UNWRITTEN)
        flush();
}

void HistoryKeeping::flush()
{
    open();
    m_unwritten = 0;
    m_store.flush();
    tell_change();
}

void HistoryKeeping::clear()
{
    open();
    m_views.histclear();
    if (!m_channel.isEmpty())
        m_store.clear(m_channel);
    tell_change();
}

void HistoryKeeping::tell_change()
{
    const history::StoreOutcome& outcome = m_store.outcome();
    if (outcome.kind == std::exchange(m_told, outcome.kind))
        return;
    m_tell(outcome.text());
}
