#pragma once

#include "clock.h"
#include "history_store.h"
#include "history_views.h"
#include "memory_budget.h"
#include "mod_main.h"
#include "older_pictures.h"

#include <QString>

#include <functional>

// The history kept across restarts: every picture filed in the joined channel goes into the
// store in the settings folder, and a join shows that channel's stored pictures again,
// numbered on from its newest, memory holding the newest and the views reading the older ones
// back as they come to show them. Without an open store the history lives in memory only.
class HistoryKeeping : private history::OlderPictures
{
public:
    // tell writes one line for the user: how opening the store went when it did not simply
    // open, or that it stopped writing.
    HistoryKeeping(ModMain& state, history::HistoryViews& views, const Clock& clock,
                   const QString& folder, std::function<void(const QString&)> tell);

    // Opens the store, once: at the first of this or any use below. The program asks once its
    // first window shows, which needs nothing of it.
    void open();
    // In channel from now: its stored pictures fill the views, as many as memory keeps.
    void join(const QString& channel);
    // Picture number was just filed in memory, under the time at.
    void filed(int number, qint64 filed_at_ms);
    // Whether the joined channel's stored history holds a picture from sender filed at that
    // millisecond with that text.
    bool holds(const QString& sender, const QDateTime& at, const QString& picture) const;
    // Writes what was filed since the last flush: once per event-loop turn or so.
    void flush();
    // Forgets the history, the joined channel's stored pictures included.
    void clear();
    const history::StoreOutcome& outcome()
    {
        open();
        return m_store.outcome();
    }

private:
    // OlderPictures: the joined channel's, once what is queued is written.
    QList<history::StoredPicture> read(int first, int last) override;

    void load();
    // Puts first..last, read newest first, below the pictures kept; false once one did not fit
    // or a number was missing.
    bool load_page(int first, int last);
    void stop_reading_back();
    void tell_change();

    ModMain& m_state;
    history::HistoryViews& m_views;
    const Clock& m_clock;
    std::function<void(const QString&)> m_tell;
    history::HistoryStore m_store;
    QString m_folder;
    bool m_opened = false;
    // Empty until the first join: the numbers in memory before it were not taken from the
    // store, and filing them would overwrite its pictures.
    QString m_channel;
    // What the user was last told; a plain opening is never told.
    history::StoreOutcome::Kind m_told = history::StoreOutcome::Opened;
    // Text bytes of the pictures queued in the store, counted against HISTORY_UNWRITTEN.
    qsizetype m_unwritten = 0;
};
