#pragma once

#include "clock.h"

#include <QImage>
#include <QString>

#include <optional>

namespace history {

// Writes filed pictures as 24-bit BMP files into a folder per day:
// <base>/YYYYMMDD/YYYYMMDD_hhmmss_<nick>.bmp
class PictureSaver
{
public:
    // Whether the first save makes a missing base folder, with its parents (FilePlaces).
    enum class BaseFolder
    {
        Existing,
        MadeOnSave
    };

    // base_folder holds the day folders (see file_places); clock gives the local date and time.
    PictureSaver(const QString& base_folder, const Clock& clock,
                 BaseFolder base = BaseFolder::Existing);

    // Saves image under a name made from nick and the local time at, the clock's time when at
    // is invalid; the path written, or nothing on failure. An existing file is kept and the
    // new picture takes the next free name (_2, _3, ...).
    std::optional<QString> save(const QImage& image, const QString& nick,
                                const QDateTime& at = {}) const;

private:
    std::optional<QString> day_folder(const QDateTime& at) const;

    QString m_base_folder;
    const Clock& m_clock;
    BaseFolder m_base;
};

// Whether nick can be part of a file name without naming another path.
bool usable_in_file_name(const QString& nick);

} // namespace history
