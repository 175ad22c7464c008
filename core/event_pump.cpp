/*
 * Runs Qt events from inside a handler; wait_until() sleeps between events, retesting done() after
 * each pass.
 */
#include "event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

void QtEventPump::run_pending()
{
    QCoreApplication::processEvents();
}

void QtEventPump::wait_until(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
