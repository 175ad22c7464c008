#include "roster.h"

Roster::Roster(SharedMap<int>& member_list) : m_member_list(member_list) {}

// :srv 353 me = #tekuri_x :@alice bob +carol
void Roster::names_reply(const QString& names)
{
    if (m_list_ended)
        m_member_list.remove_all();
    m_list_ended = false;
    for (QString piece : names.split(u' ', Qt::SkipEmptyParts)) {
        if (piece.startsWith(u'@'))
            piece.remove(0, 1);
        m_member_list.assign(m_member_list.count(), piece);
    }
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
