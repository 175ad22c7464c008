/*
 * Walks the tree, makes each path relative and sorts the list, because QDirIterator gives entries
 * in no fixed order.
 */
#include "entries_below.h"

#include <QDir>
#include <QDirIterator>

QStringList entries_below(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}
