/*
 * Compares the look last painted, kept in m_painted, with the look the style would paint now, and
 * asks for a repaint of the difference. A slider change outside set_position triggers that
 * comparison at once, and paintEvent records the new look.
 */
#include "history_scroll_bar.h"

#include <QStyleOptionSlider>

namespace {

constexpr std::array<QStyle::SubControl, 8> AREAS = {
    QStyle::SC_ScrollBarSlider,  QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage,
    QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarFirst,
    QStyle::SC_ScrollBarLast,    QStyle::SC_ScrollBarGroove};
// These index AREAS and Look::areas, so they have to follow the order above.
constexpr int THUMB = 0;
constexpr int ADD_PAGE = 1;
constexpr int SUB_PAGE = 2;
// Styles draw the thumb's outline a pixel beyond its rectangle.
constexpr int THUMB_MARGIN = 2;

} // namespace

HistoryScrollBar::HistoryScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

void HistoryScrollBar::set_position(int min, int max, int page_step, int value)
{
    // The setters below can each call sliderChange; the flag holds the comparison back until all
    // values are in.
    m_setting = true;
    setRange(min, max);
    setPageStep(page_step);
    setValue(value);
    m_setting = false;
    repaint_changes();
}

// The base version is not called, since it would update the whole bar.
void HistoryScrollBar::sliderChange(SliderChange)
{
    if (!m_setting)
        repaint_changes();
}

void HistoryScrollBar::paintEvent(QPaintEvent* event)
{
    m_painted = look();
    QScrollBar::paintEvent(event);
}

// Styles paint the groove, the arrows and the ends without regard to where the thumb is.
void HistoryScrollBar::repaint_changes()
{
    // Before the first paint, or when anything besides thumb and pages changed, all is repainted;
    // a thumb change alone repaints its old and new rectangles, and equal looks repaint nothing.
    const Look now = look();
    if (!m_painted || m_painted->without_thumb() != now.without_thumb())
        update();
    else if (*m_painted != now)
        update(m_painted->thumb() | now.thumb());
}

HistoryScrollBar::Look HistoryScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    for (std::size_t i = 0; i < AREAS.size(); ++i)
        look.areas[i] = style()->subControlRect(QStyle::CC_ScrollBar, &option, AREAS[i], this);
    look.state = option.state;
    look.active = option.activeSubControls;
    look.at_minimum = option.sliderPosition == option.minimum;
    look.at_maximum = option.sliderPosition == option.maximum;
    look.empty_range = option.minimum == option.maximum;
    return look;
}

QRect HistoryScrollBar::Look::thumb() const
{
    // A thumb of 10 x 20 becomes 14 x 24.
    return areas[THUMB].adjusted(-THUMB_MARGIN, -THUMB_MARGIN, THUMB_MARGIN, THUMB_MARGIN);
}

HistoryScrollBar::Look HistoryScrollBar::Look::without_thumb() const
{
    Look rest = *this;
    rest.areas[THUMB] = rest.areas[ADD_PAGE] = rest.areas[SUB_PAGE] = QRect();
    return rest;
}
