#pragma once

#include "ini_file.h"

class FrmMain;
class QWidget;

// Stores for the next run, in one write, the connection window's place and, once the drawing
// window has loaded, its views and pen, and its place once it has shown; what this run never
// showed stays as the file has it.
void keep_for_next_run(const IniFile& settings, const QWidget& sock, const FrmMain& main);
