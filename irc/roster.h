#pragma once

#include "shared_map.h"

#include <QString>

// The participant roster member_list, built from the server's names replies. One NAMES
// answer may take several "353" lines; they are collected until the "366" that ends them.
// A server decides how many names come, so only memory_budget::ROSTER_NAMES names, each of at
// most memory_budget::NICK_BYTES, are kept; the others are counted under the key NOT_KEPT_KEY
// so that the count stays exact.
class Roster
{
public:
    // The key of member_list telling how many names came but were not kept; absent when
    // every name was.
    static constexpr int NOT_KEPT_KEY = -1;

    explicit Roster(SharedMap<int>& member_list);

    // One "353" names list: starts a new roster after an end of names, else appends to it.
    void names_reply(const QString& names);
    // "366", or a new connection: the next names list starts a new roster.
    void end_of_names();
    // A NAMES sent: its answer starts a new roster even when the last one never ended.
    void names_requested();

    // The names member_list holds, at keys 0 onwards.
    static int kept(const SharedMap<int>& member_list);
    // Every name of the roster, kept or not.
    static qint64 member_count(const SharedMap<int>& member_list);

private:
    void start_afresh();
    void take(QStringView name);

    SharedMap<int>& m_member_list;
    int m_kept = 0;
    qint64 m_not_kept = 0;
    bool m_list_ended = true;
};
