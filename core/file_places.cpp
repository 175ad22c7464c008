#include "file_places.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString PROGRAM_NAME = QStringLiteral("tekurichat");
// Installed beside the program's bin folder by every install (packaging/CMakeLists.txt); the
// icon rather than the documents, which slim systems leave out.
const QString INSTALLED_ICON =
    QStringLiteral("../share/icons/hicolor/scalable/apps/tekurichat.svg");
// Only a package or an administrator puts programs here, and nothing may be left behind.
const QStringList SYSTEM_PREFIXES = {QStringLiteral("/usr"), QStringLiteral("/opt"),
                                     QStringLiteral("/bin"), QStringLiteral("/sbin")};

QString made(const QString& base)
{
    const QString folder = QDir(base).filePath(PROGRAM_NAME);
    // A folder that cannot be made is not fatal: the writes into it fail as they would anyway.
    QDir().mkpath(folder);
    return folder;
}

// The folder with its links resolved, so that /bin on a merged /usr counts as /usr/bin.
QString real_path(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool under_system_prefix(const QString& folder)
{
    return std::any_of(SYSTEM_PREFIXES.begin(), SYSTEM_PREFIXES.end(), [&](const QString& prefix) {
        return folder == prefix || folder.startsWith(prefix + u'/');
    });
}

// Told by where the program lies, not by who may write there: root may write anywhere. A
// build folder is never an install, wherever the checkout lies.
bool is_installed(const QString& program_folder)
{
    const QString folder = real_path(program_folder);
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("CMakeCache.txt"))))
        return false;
    if (under_system_prefix(folder))
        return true;
    return QFileInfo(folder).fileName() == u"bin" &&
           QFileInfo::exists(QDir(folder).filePath(INSTALLED_ICON));
}

} // namespace

FilePlaces file_places(const QString& program_folder)
{
    // A copy in a folder nobody lets it write keeps nothing beside itself either.
    if (!is_installed(program_folder) && QFileInfo(program_folder).isWritable())
        return {program_folder, program_folder};
    return {made(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)),
            QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                .filePath(PROGRAM_NAME),
            true};
}
