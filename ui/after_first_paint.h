#pragma once

#include <QWidget>

#include <functional>

// Runs action once, as soon as the widget's first paint has gone to the screen: what the
// first window does not need waits until it shows.
void after_first_paint(QWidget& widget, std::function<void()> action);
