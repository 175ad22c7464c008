#pragma once

class QCoreApplication;

// Gives Qt's own texts (standard buttons, the text boxes' context menus) in Japanese, like
// the rest of the program, whatever the desktop's language; false when Qt's translations are
// not installed, and the texts stay English.
bool install_qt_japanese(QCoreApplication& app);
