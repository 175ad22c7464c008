#pragma once

// What a key seen by the main window before the focused control asks for.
enum class KeyAction
{
    None,
    Send,
    Erase,
    OpenTextBox,
};

// The action of a key (a Qt::Key); none while the text box is shown, the keys are its own.
KeyAction key_action(int qt_key, bool text_box_shown);
// An input-method composition starting on the main window opens the box like Space.
KeyAction composition_action(bool text_box_shown);
