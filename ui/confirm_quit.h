#pragma once

class QWidget;

// Asks whether to end the program, saying how many picture lines would be lost unsent; true
// for OK. Cancel is the default button.
bool confirm_quit(QWidget* window, int unsent_lines);
