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
    // An empty channel's pictures start with the next one filed.
    const int oldest = m_store.oldest_number(m_channel);
    m_views.read_back_from(this, oldest >= 1 ? oldest : newest + 1);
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

void HistoryKeeping::filed(int number, qint64 filed_at_ms)
{
    open();
    if (m_channel.isEmpty() || !m_store.is_open())
        return;
    // The picture's bytes are shared with memory, not copied.
    const history::FiledPicture picture{number, m_state.pic_time.value(number), filed_at_ms,
                                        m_state.pic_sender.value(number),
                                        m_state.pic_store.stored(number)};
    m_unwritten += picture.picture.size() + qsizetype(sizeof(QChar)) * picture.sender.size();
    m_store.add(m_channel, picture);
    // A flood within one event-loop turn must not pile up in memory until the window flushes.
    if (m_unwritten > memory_budget::HISTORY_UNWRITTEN)
        flush();
}

bool HistoryKeeping::holds(const QString& sender, const QDateTime& at, const QString& picture) const
{
    return !m_channel.isEmpty() && m_store.holds(m_channel, sender, at, picture);
}

void HistoryKeeping::flush()
{
    open();
    m_unwritten = 0;
    m_store.flush();
    if (!m_store.is_open())
        stop_reading_back();
    tell_change();
}

// A store that stopped writing is closed: the views show what memory holds, as without one.
// Not from read, which the views call amid a drawing.
void HistoryKeeping::stop_reading_back()
{
    m_views.read_back_from(nullptr, 0);
}

QList<history::StoredPicture> HistoryKeeping::read(int first, int last)
{
    m_store.flush();
    return m_store.pictures(m_channel, first, last);
}

void HistoryKeeping::clear()
{
    open();
    m_views.histclear();
    if (!m_channel.isEmpty())
        m_store.clear(m_channel);
    // What is filed from now and leaves memory is read back again.
    if (m_store.is_open() && !m_channel.isEmpty())
        m_views.read_back_from(this, m_views.oldest());
    tell_change();
}

void HistoryKeeping::tell_change()
{
    const history::StoreOutcome& outcome = m_store.outcome();
    if (outcome.kind == std::exchange(m_told, outcome.kind))
        return;
    m_tell(outcome.text());
}
