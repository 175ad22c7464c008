/*
 * Finds the largest font size at which a list of fixed texts fits the controls that show them.
 * fit_caption_font sets one size after another on the window, and captions_fit then compares each
 * text's width in its control's own metrics with the room text_room reports. The helpers get that
 * room from the control's style, so it follows the desktop's look. The controls must take their
 * font from the window, or no step changes what is measured.
 */
#include "caption_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

namespace {

// 9 points at 96 dpi. In pixels, not points: the controls' places are pixels, so a desktop
// with more dots per inch must not make their texts wider.
constexpr int LAYOUT_PIXELS = 12;
// The last size tried; it stays set even when a text is still too wide at it.
constexpr int SMALLEST_PIXELS = 6;
// QLineEdit's own margin between its contents and its text, on each side.
constexpr int LINE_EDIT_MARGIN = 2;

int button_room(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    // initFrom fills in only the general widget state. A style may keep a margin for the
    // default-button mark, so these features must be set before the rectangle is asked for.
    if (button.autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

int check_box_room(const QCheckBox& box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    return box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box).width();
}

int line_edit_room(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // An edit without a frame passes 0, so that no frame width is taken off its room.
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QMargins margins = edit.textMargins();
    return edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() -
           2 * LINE_EDIT_MARGIN - margins.left() - margins.right();
}

int combo_box_room(const QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    return combo.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
        .width();
}

bool captions_fit(const QList<Caption>& captions)
{
    for (const Caption& caption : captions) {
        const int room = text_room(*caption.control);
        const QFontMetrics metrics = caption.control->fontMetrics();
        for (const QString& text : caption.texts) {
            if (metrics.horizontalAdvance(text) > room)
                return false;
        }
    }
    return true;
}

} // namespace

int text_room(const QWidget& control)
{
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return button_room(*button);
    if (const auto* box = qobject_cast<const QCheckBox*>(&control))
        return check_box_room(*box);
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return line_edit_room(*edit);
    if (const auto* combo = qobject_cast<const QComboBox*>(&control))
        return combo_box_room(*combo);
    // Labels end here: their room is the widget less its contents margins.
    return control.contentsRect().width();
}

void fit_caption_font(QWidget& window, const QList<Caption>& captions)
{
    QFont font = window.font();
    for (int pixels = LAYOUT_PIXELS; pixels >= SMALLEST_PIXELS; --pixels) {
        font.setPixelSize(pixels);
        // Must come before the check, which reads the fonts the controls inherit. If 12 and 11 are
        // too wide and 10 fits, the window keeps 10.
        window.setFont(font);
        if (captions_fit(captions))
            return;
    }
}
