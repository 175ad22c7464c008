#pragma once

#include <QString>

// The folders the settings file and the saved pictures' day folders go into.
struct FilePlaces
{
    QString settings;
    QString pictures;
};

// Beside the program for a build folder or an unpacked copy in a writable folder, so that it
// keeps everything together. An installed program (in the bin folder of a prefix whose share
// folder holds the program's icon, or anywhere below /usr, /opt, /bin or /sbin) never writes
// beside itself, whoever runs it: it uses the user's own places, $XDG_CONFIG_HOME/tekurichat
// and the pictures folder's tekurichat, made when missing. So does a read-only copy.
FilePlaces file_places(const QString& program_folder);
