#pragma once

#include "image_surface.h"
#include "memory_budget.h"
#include "mod_main.h"
#include "picture_renderings.h"
#include "read_back.h"
#include "view_layout.h"

#include <QImage>

#include <array>
#include <functional>
#include <optional>

namespace history {

// What a filed picture costs beyond its text, its sender and its time: three map entries.
constexpr qsizetype FILED_PICTURE_OVERHEAD = 256;

// The stacked history views and their scroll position, without widgets: the window paints
// each view's image and mirrors min/max/value in its scroll bar. The pictures in memory are
// numbered from oldest() to newest() without a gap; with a store to read back from, the range
// reaches down to its first number and what memory does not hold is read as it comes in view.
class HistoryViews
{
public:
    // Reads view_count, the palette and the picture maps from state. The filed pictures keep
    // at most history_bytes in memory, counted by held_bytes(), the pictures read back at
    // most read_back_bytes.
    explicit HistoryViews(ModMain& state, qsizetype history_bytes = memory_budget::HISTORY_BYTES,
                          qsizetype read_back_bytes = memory_budget::HISTORY_READ_BACK);

    // Called after min, max or value changed; mirror them with the scroll bar's signals
    // blocked, and forward the user's scrolling to set_value.
    std::function<void()> on_scroll_changed;
    // Called with a view whose image changed, to repaint it; the other views show the same.
    std::function<void(int view)> on_view_changed;

    int min() const { return m_min; }
    int max() const { return m_max; }
    // Picture number of the lowest view.
    int value() const { return m_value; }
    // Value limited to the range between min and max; a changed value redraws the views.
    void set_value(int value);

    // Brings every view up to date: its picture with the blue "time nick" caption, or white.
    // A picture is replayed when it enters the views, not while it stays in or near them.
    void draw_all();
    // Rescrolls and redraws after view_count changed, replaying every picture shown.
    void view_change();
    // Moves max and value to the newest picture (or to view_count when fewer are stored),
    // told as one change of the scroll position.
    void jump_to_newest();
    // Empties the picture maps (not the pending pictures) and blanks the views.
    void histclear();
    // Empties the history as histclear does; the next picture filed is last + 1.
    void restart_after(int last);
    // Keeps a picture under oldest() - 1, as one read back from the store: false, keeping
    // nothing, when its number would be below 1 or it would pass the cap with the newest kept.
    // The views follow at the next jump_to_newest.
    bool file_older(const QString& picture, const QString& nick, const QString& time);

    // Files a picture under the next number, then lets the oldest pictures leave memory while
    // the history holds more than its cap; the newest always stays. Its number. The views
    // follow at the next jump_to_newest.
    int file(const QString& picture, const QString& nick, const QString& time);
    // From now the range reaches down to first, and pictures under oldest() are read from
    // older (null: none are, as without a store). Forgotten by histclear and restart_after.
    void read_back_from(OlderPictures* older, int first);
    // The lowest picture number the views can show.
    int first() const;
    // What the pictures read back hold, as counted against read_back_bytes.
    qsizetype read_back_bytes() const { return m_read_back.held_bytes(); }
    // The text of picture k, read back when memory does not hold it; empty when neither has it.
    QString picture(int k);

    // Numbers of the oldest and the newest picture in memory; newest is oldest - 1 when none is.
    int oldest() const { return m_oldest; }
    int newest() const { return m_oldest + m_state.pic_store.count() - 1; }
    // What the filed pictures hold: their text, sender and time and FILED_PICTURE_OVERHEAD each.
    qsizetype held_bytes() const { return m_held; }

    // Picture number shown by view i (it may be absent from the store).
    int picture_at(int view) const;
    // Whether view i shows a filed picture, in memory or read back at its last drawing.
    bool has_picture(int view) const;
    // Whether picture k is in view and failed to replay whole at its last drawing.
    bool replay_failed(int k) const;
    // Replays picture k without its caption onto view i, as saving needs it (saving uses
    // the lowest view as scratch); the view shows it until it is next drawn. False when the
    // replay stopped short.
    bool draw_uncaptioned(int view, int k);
    // Image of view i as shown, caption included.
    const QImage& image(int view) const { return m_images.at(view); }
    // Replays of captioned pictures so far.
    int replays() const { return m_renderings.replays(); }

private:
    // What a view shows: a rendering's serial, or one of these.
    static constexpr int BLANK = 0;
    static constexpr int UNKNOWN = -1;

    // A filed picture as a view shows it.
    struct Filed
    {
        QByteArray text;
        QString caption;
    };

    // Picture k from memory or read back with those around the views; none when neither
    // holds it.
    std::optional<Filed> filed(int k);
    qsizetype cost(int k) const;
    void keep(int number, const QString& picture, const QString& nick, const QString& time);
    void forget(int k);
    void forget_oldest();
    void forget_all();
    // The least value: the top view then shows the first picture.
    int lowest_min() const { return first() + m_state.view_count - 1; }
    // Pictures this far beyond the views on each side keep their renderings and readings.
    int margin() const { return m_state.view_count; }
    void set_min(int min);
    void set_max(int max);
    // Sets the value limited to the range; false when it stays.
    bool move_value(int value);
    void draw_view(int view);
    void show(int view, const QImage& image, int shown);
    void blank_from(int first);
    void scroll_changed();

    ModMain& m_state;
    PictureRenderings m_renderings;
    ReadBack m_read_back;
    QImage m_blank;
    std::array<QImage, MAX_VIEWS> m_images;
    std::array<int, MAX_VIEWS> m_shown{};
    std::array<bool, MAX_VIEWS> m_failed{};
    qsizetype m_history_bytes;
    qsizetype m_held = 0;
    int m_oldest = 1;
    int m_min = 1;
    int m_max = 1;
    int m_value = 1;
};

} // namespace history
