#pragma once

#include "shared_map.h"

#include <QString>

// The participant roster member_list, built from the server's names replies. One NAMES
// answer may take several "353" lines; they are collected until the "366" that ends them.
class Roster
{
public:
    explicit Roster(SharedMap<int>& member_list);

    // One "353" names list: starts a new roster after an end of names, else appends to it.
    void names_reply(const QString& names);
    // "366", or a new connection: the next names list starts a new roster.
    void end_of_names();
    // A NAMES sent: its answer starts a new roster even when the last one never ended.
    void names_requested();

private:
    SharedMap<int>& m_member_list;
    bool m_list_ended = true;
};
