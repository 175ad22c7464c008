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
