#include "reception.h"

#include "cp932.h"
#include "picture_string.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace history {

namespace {
const char* const FAILURE_TEXT = QT_TRANSLATE_NOOP("Reception", "受信データ処理に失敗しました");
const char* const TOO_LARGE_TEXT =
    QT_TRANSLATE_NOOP("Reception", "%1 さんの絵が大きすぎるので受け取りませんでした");
const char* const CROWDED_TEXT =
    QT_TRANSLATE_NOOP("Reception", "受信中の絵が多すぎるので、古いものから受け取りをやめました");

QString shown(const char* text)
{
    return QCoreApplication::translate("Reception", text);
}

// A name longer than any server allows, counted in the code page 932 bytes it came in as,
// keeps no picture.
bool keepable(const QString& nick)
{
    // Every character came as one or two bytes: only in between is the encoding needed.
    if (nick.size() > memory_budget::NICK_BYTES)
        return false;
    return 2 * nick.size() <= memory_budget::NICK_BYTES ||
           cp932::encode(nick).size() <= memory_budget::NICK_BYTES;
}
} // namespace

Reception::Reception(ModMain& state, HistoryViews& views, const PictureSaver& saver,
                     const Clock& clock, std::function<bool()> save_enabled,
                     std::function<void(const QString&)> set_status, qsizetype pending_limit,
                     qsizetype pending_total)
    : m_state(state), m_views(views), m_saver(saver), m_clock(clock),
      m_save_enabled(std::move(save_enabled)), m_set_status(std::move(set_status)),
      m_pending_limit(pending_limit), m_pending_total(pending_total)
{
}

bool Reception::recv(const QString& nick, const QString& str, const QDateTime& sent_at)
{
    if (str == picture::END_MARKER)
        return file_picture(nick, sent_at.isValid() ? sent_at.toLocalTime() : m_clock.now(),
                            sent_at.isValid());
    if (str == picture::ERASE_MARKER)
        forget(nick);
    else if (str.startsWith(picture::SEGMENT_MARK))
        add_piece(nick, str);
    return false;
}

void Reception::rename(const QString& old_nick, const QString& new_nick)
{
    if (old_nick == new_nick)
        return;
    // Whatever an earlier holder of the new name left unfinished is never finished now.
    forget(new_nick);
    if (!m_senders.contains(old_nick))
        return;
    if (!keepable(new_nick)) {
        forget(old_nick);
        return;
    }
    const Sender sender = m_senders.take(old_nick);
    m_senders.insert(new_nick, sender);
    m_by_start[sender.started] = new_nick;
    if (m_state.pending_pics.contains(old_nick)) {
        m_state.pending_pics.assign(new_nick,
                                    QString::fromUtf8(m_state.pending_pics.stored(old_nick)));
        m_state.pending_pics.remove(old_nick);
    }
}

void Reception::add_piece(const QString& nick, const QString& piece)
{
    if (!keepable(nick) || m_senders.value(nick).dropped)
        return;
    // The separator is one byte.
    const qsizetype bytes = piece.toUtf8().size() + 1;
    const bool known = m_senders.contains(nick);
    const bool too_large = m_state.pending_pics.stored_size(nick) + bytes > m_pending_limit;
    // A piece about to be refused makes no room at other senders' cost.
    const qsizetype needed = (known ? 0 : PENDING_SENDER_OVERHEAD) + (too_large ? 0 : bytes);
    if (!make_room(needed, nick))
        return;
    if (!known)
        start(nick);
    if (too_large) {
        drop_picture(nick);
        m_set_status(minute_text(m_clock) + u' ' + shown(TOO_LARGE_TEXT).arg(nick));
        return;
    }
    m_state.pending_pics.append(nick, piece + picture::CHUNK_SEPARATOR);
    m_pending_bytes += bytes;
}

void Reception::start(const QString& nick)
{
    m_senders.insert(nick, {m_next_start, false});
    m_by_start.emplace(m_next_start++, nick);
    m_pending_bytes += PENDING_SENDER_OVERHEAD;
}

// Drops the oldest-started pictures until bytes more fit: a flood has to send the whole
// total anew to push out a picture begun before it. False when nick's own picture went too,
// or nothing is left to drop and the bytes still do not fit.
bool Reception::make_room(qsizetype bytes, const QString& nick)
{
    while (m_pending_bytes + bytes > m_pending_total && !m_by_start.empty()) {
        const bool own = m_by_start.begin()->second == nick;
        drop_oldest();
        if (own)
            return false;
    }
    return m_pending_bytes + bytes <= m_pending_total;
}

void Reception::drop_oldest()
{
    const QString nick = m_by_start.begin()->second;
    if (m_senders.value(nick).dropped) {
        forget(nick);
        return;
    }
    drop_picture(nick);
    if (!std::exchange(m_crowding_told, true))
        m_set_status(minute_text(m_clock) + u' ' + shown(CROWDED_TEXT));
}

// A dropped picture leaves a mark that keeps its rest from being filed as a fragment. The
// mark counts as started now: it goes only once a flood has sent the whole total again.
void Reception::drop_picture(const QString& nick)
{
    m_pending_bytes -= m_state.pending_pics.stored_size(nick);
    m_state.pending_pics.remove(nick);
    Sender& sender = m_senders[nick];
    m_by_start.erase(sender.started);
    sender = {m_next_start, true};
    m_by_start.emplace(m_next_start++, nick);
}

int Reception::discard_pending()
{
    const QStringList senders = m_senders.keys();
    const auto under_way = std::count_if(senders.begin(), senders.end(), [this](const QString& n) {
        return !m_senders.value(n).dropped;
    });
    for (const QString& nick : senders)
        forget(nick);
    return int(under_way);
}

// The sender's picture or its mark, key and all.
void Reception::forget(const QString& nick)
{
    const auto found = m_senders.constFind(nick);
    if (found == m_senders.cend())
        return;
    m_by_start.erase(found->started);
    m_senders.erase(found);
    m_pending_bytes -= m_state.pending_pics.stored_size(nick) + PENDING_SENDER_OVERHEAD;
    m_state.pending_pics.remove(nick);
    if (m_pending_bytes <= m_pending_total / 2)
        m_crowding_told = false;
}

// Only a picture with a server's time can be a replay of one filed before.
bool Reception::file_picture(const QString& nick, const QDateTime& at, bool replayable)
{
    const QString picture = QString::fromUtf8(m_state.pending_pics.stored(nick));
    forget(nick);
    if (picture.isEmpty() || (replayable && is_held && is_held(nick, at, picture)))
        return false;
    const int number = m_views.file(picture, nick, at.toString(QStringLiteral("hh:mm")));
    m_views.jump_to_newest();
    if (m_save_enabled() && !save_picture(number, nick, at)) {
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

bool Reception::save_picture(int number, const QString& nick, const QDateTime& at)
{
    const int lowest = m_state.view_count - 1;
    return m_views.draw_uncaptioned(lowest, number) &&
           m_saver.save(m_views.image(lowest), nick, at).has_value();
}

void Reception::report_failure()
{
    m_set_status(minute_text(m_clock) + u' ' + shown(FAILURE_TEXT));
}

} // namespace history
