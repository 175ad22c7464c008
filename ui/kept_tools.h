#pragma once

#include "kept_choices.h"

class FrmMenu;

// Chooses the kept views, pen width and colour in the menus; each one not kept is the
// first load's default: three views, the first pen, the middle width.
void choose_kept_tools(FrmMenu& menu, const KeptChoices& kept);
// The views, width and colour the menus show now, into choices.
void note_tools(const FrmMenu& menu, KeptChoices& choices);
