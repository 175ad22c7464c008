/*
 * Maps a key press to an action through a fixed table, with the text box check ahead of it.
 */
#include "main_keys.h"

#include <Qt>

KeyAction key_action(int qt_key, bool text_box_shown)
{
    if (text_box_shown)
        return KeyAction::None;
    switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyAction::Send;
    case Qt::Key_Escape:
        return KeyAction::Erase;
    case Qt::Key_Space:
        return KeyAction::OpenTextBox;
    default:
        return KeyAction::None;
    }
}
