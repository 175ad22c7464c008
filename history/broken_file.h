#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace history {

// Moves the damaged database at path aside as <name>.broken-<yyyyMMdd-hhmmss>, its write-ahead
// log along as <that>-wal (where SQLite looks for it, so the old file can still be looked
// into), and deletes its shared-memory index: a fresh file at path then starts clean. The new
// file name, or nothing when the file could not be moved.
std::optional<QString> move_aside(const QString& path, const QDateTime& when);

} // namespace history
