#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Answers the next modal message box with Cancel, or the button given, keeping its text.
// Made for one test: it stops with it, so a box that never came cannot catch a later test's
// box.
class BoxAnswer
{
public:
    explicit BoxAnswer(QMessageBox::StandardButton button = QMessageBox::Cancel)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                if (button == QMessageBox::Cancel)
                    box->reject();
                else
                    box->done(button);
            }
        });
        m_timer.start(0);
    }

    // The text of the box answered; empty while none came.
    QString asked;

private:
    QTimer m_timer;
};
