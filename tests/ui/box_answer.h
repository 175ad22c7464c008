#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Answers the next modal message box with Cancel, keeping its text. Made for one test: it
// stops with it, so a box that never came cannot catch a later test's box.
class BoxAnswer
{
public:
    BoxAnswer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                box->reject();
            }
        });
        m_timer.start(0);
    }

    // The text of the box answered; empty while none came.
    QString asked;

private:
    QTimer m_timer;
};
