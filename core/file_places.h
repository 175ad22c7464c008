#pragma once

#include <QString>

// The folders the settings file and the saved pictures' day folders go into.
struct FilePlaces
{
    QString settings;
    QString pictures;
};

// Beside the program when its folder is writable, so that a build folder or an unpacked
// copy keeps everything together; otherwise (an installed program) the user's own places:
// $XDG_CONFIG_HOME/tekurichat and the pictures folder's tekurichat, made when missing.
FilePlaces file_places(const QString& program_folder);
