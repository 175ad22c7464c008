#pragma once

#include <QString>

// The folders the settings file and the saved pictures' day folders go into.
struct FilePlaces
{
    QString settings;
    QString pictures;
    // The user's pictures folder is made, with its parents, by the first saved picture, so
    // that a user who never saves gets none; the program's own folder, once gone, is not
    // made again.
    bool pictures_made_on_save = false;
};

// Beside the program for a build folder or an unpacked copy in a writable folder, so that it
// keeps everything together. An installed program (in the bin folder of a prefix whose share
// folder holds the program's icon, or anywhere below /usr, /opt, /bin or /sbin) never writes
// beside itself, whoever runs it: it uses the user's own places, $XDG_CONFIG_HOME/tekurichat,
// made when missing, and the pictures folder's tekurichat. So does a read-only copy.
FilePlaces file_places(const QString& program_folder);
