/*
 * An event filter on the whole application that tallies paint events by the widget they are sent
 * to, for as long as the object lives. The main window is held by reference and must outlive it.
 */
#pragma once

#include "frm_main.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QObject>

#include <algorithm>

// Counts the paint events of the history views and of their scroll bar.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(FrmMain& main) : m_main(main) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    QList<int> counts() const { return {views, scroll_bar}; }

    int views = 0;
    int scroll_bar = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (watched == m_main.VScroll1)
            ++scroll_bar;
        else if (std::find(m_main.picView.begin(), m_main.picView.end(), watched) !=
                 m_main.picView.end())
            ++views;
        // False lets the event go on to its widget, so counting does not stop the painting.
        return false;
    }

private:
    FrmMain& m_main;
};
