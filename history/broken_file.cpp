#include "broken_file.h"

#include <QFile>
#include <QFileInfo>

namespace history {

std::optional<QString> move_aside(const QString& path, const QDateTime& when)
{
    const QString broken = path + QStringLiteral(".broken-") + when.toString("yyyyMMdd-hhmmss");
    if (!QFile::rename(path, broken))
        return std::nullopt;
    // A log left beside the fresh file would be replayed into it.
    const QString wal = path + QStringLiteral("-wal");
    if (QFile::exists(wal) && !QFile::rename(wal, broken + QStringLiteral("-wal")) &&
        !QFile::remove(wal))
        return std::nullopt;
    QFile::remove(path + QStringLiteral("-shm"));
    return QFileInfo(broken).fileName();
}

} // namespace history
