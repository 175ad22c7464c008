/*
 * Fills the shared map with names at keys 0, 1, 2 and so on, counting those over the limits apart.
 * An end or a new request only sets a flag: the old names stay readable until the next reply
 * clears them.
 */
#include "roster.h"

#include "memory_budget.h"

Roster::Roster(SharedMap<int>& member_list) : m_member_list(member_list) {}

// :srv 353 me = #tekuri_x :@alice bob +carol
void Roster::names_reply(const QString& names)
{
    if (m_list_ended)
        start_afresh();
    m_list_ended = false;
    const qint64 not_kept_before = m_not_kept;
    // Only a leading "@" is cut: the list above is kept as alice, bob, +carol.
    for (QStringView piece : QStringView(names).tokenize(u' ', Qt::SkipEmptyParts))
        take(piece.startsWith(u'@') ? piece.sliced(1) : piece);
    if (m_not_kept != not_kept_before)
        m_member_list.assign(NOT_KEPT_KEY, QString::number(m_not_kept));
}

// :srv 366 me #tekuri_x :End of NAMES list
void Roster::end_of_names()
{
    m_list_ended = true;
}

void Roster::names_requested()
{
    m_list_ended = true;
}

int Roster::kept(const SharedMap<int>& member_list)
{
    return member_list.count() - (member_list.contains(NOT_KEPT_KEY) ? 1 : 0);
}

qint64 Roster::member_count(const SharedMap<int>& member_list)
{
    return kept(member_list) + member_list.stored(NOT_KEPT_KEY).toLongLong();
}

void Roster::start_afresh()
{
    m_member_list.remove_all();
    m_kept = 0;
    m_not_kept = 0;
}

// The length is checked on the characters first: a huge name is never converted.
void Roster::take(QStringView name)
{
    // UTF-8 needs at least one byte per UTF-16 unit, so the cheap first test refuses no name that
    // would fit.
    const bool fits = name.size() <= memory_budget::NICK_BYTES &&
                      name.toUtf8().size() <= memory_budget::NICK_BYTES;
    if (fits && m_kept < memory_budget::ROSTER_NAMES)
        m_member_list.assign(m_kept++, name.toString());
    else
        ++m_not_kept;
}
