#pragma once

#include <QString>

class QLabel;

// Sets the label's text in its parent's font, or in a smaller one where that is too wide for
// the label: the text shows whole without the label growing over its neighbours. A text with
// more characters than the label is pixels wide could never show whole; it is cut to that
// many first, so that any text costs what a short one does.
void set_fitting_text(QLabel& label, const QString& text);
