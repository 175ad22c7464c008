#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Runs the jobs at the same time, each in a thread of its own, as several users act at once.
// A job must touch nothing another job touches and end in bounded time (every XDriver call
// does). The calling thread's events keep running meanwhile: servers' output is read there.
// The failures the jobs returned; empty when every job returned an empty text.
QStringList at_once(const QList<std::function<QString()>>& jobs);
