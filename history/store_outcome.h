#pragma once

#include <QString>

namespace history {

// How opening the history file went, or why the store stopped writing: one line for the user.
struct StoreOutcome
{
    enum Kind
    {
        // The file is open and takes every picture.
        Opened,
        // Another client keeps its history in the same folder. This one never touches the
        // file, so the other goes on unhindered, and keeps its own pictures in memory only:
        // its numbers would clash with the other's.
        InUse,
        // The file cannot be made or written (a read-only or missing folder, a full disk, no
        // SQLite driver): the pictures stay in memory only.
        NotWritable,
        // The file was damaged: it was moved aside as broken_name and a fresh one made.
        Recreated,
        // Writing failed while open (a full disk): the store closed, memory keeps the rest.
        WriteFailed,
    };

    StoreOutcome(Kind kind = NotWritable, const QString& broken_name = {})
        : kind(kind), broken_name(broken_name)
    {
    }

    Kind kind;
    // The damaged file's new name, for Recreated.
    QString broken_name;

    // Whether the store writes into the file.
    bool stored() const { return kind == Opened || kind == Recreated; }
    // The line the session shows the user.
    QString text() const;
};

} // namespace history
