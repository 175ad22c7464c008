/*
 * Passes each received line on to the history's reception and records what the connection tells
 * the window: status texts gather in order, and the visible flag follows show and hide. The
 * reception is only referenced and must outlive this object.
 */
#pragma once

#include "main_window_link.h"
#include "reception.h"

#include <QStringList>

// The main window as the connection feeds it, with a real history behind recv.
class HistoryMain : public MainWindowLink
{
public:
    explicit HistoryMain(history::Reception& reception) : m_reception(reception) {}

    void recv(const QString& nick, const QString& str) override { m_reception.recv(nick, str); }
    void set_status(const QString& text) override { statuses.append(text); }
    void sankasya_list() override {}
    void show_member_count() override {}
    void show_main() override { visible = true; }
    void hide_main() override { visible = false; }
    bool main_visible() const override { return visible; }

    QStringList statuses;
    bool visible = false;

private:
    history::Reception& m_reception;
};
