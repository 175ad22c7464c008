#pragma once

#include <QString>

class QLabel;

// Sets the label's text in its parent's font, or in a smaller one where that is too wide for
// the label: the text shows whole without the label growing over its neighbours.
void set_fitting_text(QLabel& label, const QString& text);
