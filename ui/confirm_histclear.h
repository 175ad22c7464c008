#pragma once

class QWidget;

// Asks whether to clear the history, the stored one included, which cannot be undone; true
// for OK. Cancel is the default button.
bool confirm_histclear(QWidget* window);
