#include "file_places.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString PROGRAM_NAME = QStringLiteral("tekurichat");

QString made(const QString& base)
{
    const QString folder = QDir(base).filePath(PROGRAM_NAME);
    // A folder that cannot be made is not fatal: the writes into it fail as they would anyway.
    QDir().mkpath(folder);
    return folder;
}

} // namespace

FilePlaces file_places(const QString& program_folder)
{
    // access(2) answers for root too: a read-only mount is refused to everybody.
    if (QFileInfo(program_folder).isWritable())
        return {program_folder, program_folder};
    return {made(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)),
            made(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))};
}
