#pragma once

#include <QRect>
#include <QScrollBar>
#include <QStyle>

#include <array>
#include <optional>

// The history's scroll bar, repainting no more than changed. In a long history a filing
// or a step moves the thumb by less than a pixel: nothing to repaint. Where only the thumb
// moved, only where it was and where it is repaint: the whole bar is tall enough for the
// raster engine to hand its fills to a thread pool, which costs more than the fills.
class HistoryScrollBar : public QScrollBar
{
public:
    explicit HistoryScrollBar(QWidget* parent);

    // Sets all at once: a filing changes range and value, and the range alone would show
    // the thumb off the newest picture for a moment.
    void set_position(int min, int max, int page_step, int value);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the style paints from: where each area is, the states, and the ends, which some
    // styles mark.
    struct Look
    {
        std::array<QRect, 8> areas;
        QStyle::State state;
        QStyle::SubControls active;
        bool at_minimum = false;
        bool at_maximum = false;
        bool empty_range = false;

        bool operator==(const Look&) const = default;
        QRect thumb() const;
        // The look without the thumb and the pages beside it, which move with it.
        Look without_thumb() const;
    };

    Look look() const;
    void repaint_changes();

    std::optional<Look> m_painted;
    bool m_setting = false;
};
