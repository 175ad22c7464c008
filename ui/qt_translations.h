#pragma once

#include "language.h"

class QCoreApplication;

// Gives Qt's own texts (standard buttons, the text boxes' context menus) in Japanese, like
// the rest of the program; false when Qt's translations are not installed, and the texts stay
// English.
bool install_qt_japanese(QCoreApplication& app);

// The program's texts and Qt's own in language: Qt's texts are English without a translation.
void install_translations(QCoreApplication& app, Language language);
