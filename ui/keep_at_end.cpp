/*
 * Collects the choices from both windows into one KeptChoices, then writes them together.
 */
#include "keep_at_end.h"

#include "frm_main.h"
#include "kept_tools.h"

void keep_for_next_run(const IniFile& settings, const QWidget& sock, const FrmMain& main)
{
    KeptChoices choices;
    choices.sock_place = sock.pos();
    if (main.menu())
        note_tools(*main.menu(), choices);
    // Left unset, main_place tells the write there is no new place.
    if (main.placed())
        choices.main_place = main.pos();
    write_kept_choices(settings, choices);
}
