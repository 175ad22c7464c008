#include "after_first_paint.h"

#include <QEvent>
#include <QTimer>

#include <utility>

namespace {

// Sees the first paint event, then queues the action behind it and goes.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget& widget, std::function<void()> action)
        : QObject(&widget), m_widget(widget), m_action(std::move(action))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && event->type() == QEvent::Paint) {
            m_widget.removeEventFilter(this);
            // Queued: the paint and the flush to the screen finish first.
            QTimer::singleShot(0, &m_widget, std::move(m_action));
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_widget;
    std::function<void()> m_action;
};

} // namespace

void after_first_paint(QWidget& widget, std::function<void()> action)
{
    new FirstPaintWatch(widget, std::move(action));
}
