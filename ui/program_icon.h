#pragma once

#include <QIcon>

// The program's icon, drawn in code: a small canvas with a stroke and a pencil.
QIcon program_icon();
