#include "reception.h"

#include "picture_string.h"

namespace history {

namespace {
const QString TIME_FORMAT = QStringLiteral("hh:mm");
const QString FAILURE_TEXT = QStringLiteral(" 受信データ処理に失敗しました");
const QString TOO_LARGE_TEXT = QStringLiteral(" さんの絵が大きすぎるので受け取りませんでした");
} // namespace

Reception::Reception(ModMain& state, HistoryViews& views, const PictureSaver& saver,
                     const Clock& clock, std::function<bool()> save_enabled,
                     std::function<void(const QString&)> set_status, qsizetype pending_limit)
    : m_state(state), m_views(views), m_saver(saver), m_clock(clock),
      m_save_enabled(std::move(save_enabled)), m_set_status(std::move(set_status)),
      m_pending_limit(pending_limit)
{
}

bool Reception::recv(const QString& nick, const QString& str)
{
    if (str == picture::END_MARKER) {
        m_dropped.remove(nick);
        return file_picture(nick);
    }
    if (str == picture::ERASE_MARKER) {
        m_dropped.remove(nick);
        m_state.pending_pics.assign(nick, QString());
    } else if (str.startsWith(picture::SEGMENT_MARK)) {
        add_piece(nick, str);
    }
    return false;
}

void Reception::add_piece(const QString& nick, const QString& piece)
{
    if (m_dropped.contains(nick))
        return;
    m_state.pending_pics.append(nick, piece + picture::CHUNK_SEPARATOR);
    if (m_state.pending_pics.stored_size(nick) <= m_pending_limit)
        return;
    m_state.pending_pics.assign(nick, QString());
    m_dropped.insert(nick);
    m_set_status(m_clock.now().toString(TIME_FORMAT) + u' ' + nick + TOO_LARGE_TEXT);
}

bool Reception::file_picture(const QString& nick)
{
    const QString picture = m_state.pending_pics.value(nick);
    if (picture.isEmpty())
        return false;
    const int number = m_state.pic_store.count() + 1;
    m_state.pic_store.add(number, picture);
    m_state.pic_sender.assign(number, nick);
    m_state.pic_time.assign(number, m_clock.now().toString(TIME_FORMAT));
    m_views.jump_to_newest();
    m_state.pending_pics.assign(nick, QString());
    if (m_save_enabled() && !save_picture(number, nick)) {
        report_failure();
        return true;
    }
    // Draws only what changed since the jump: the new picture when the jump did not move the
    // views, the lowest view from its kept rendering when saving drew on it.
    m_views.draw_all();
    // With saving off the views' redraw is the filed picture's only replay.
    if (m_views.replay_failed(number))
        report_failure();
    return true;
}

bool Reception::save_picture(int number, const QString& nick)
{
    const int lowest = m_state.view_count - 1;
    return m_views.draw_uncaptioned(lowest, number) &&
           m_saver.save(m_views.image(lowest), nick).has_value();
}

void Reception::report_failure()
{
    m_set_status(m_clock.now().toString(TIME_FORMAT) + FAILURE_TEXT);
}

} // namespace history
