#include "picture_saver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace history {

PictureSaver::PictureSaver(const QString& base_folder, const Clock& clock, BaseFolder base)
    : m_base_folder(base_folder), m_clock(clock), m_base(base)
{
}

bool usable_in_file_name(const QString& nick)
{
    return std::none_of(nick.begin(), nick.end(), [](QChar c) {
        return c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
}

std::optional<QString> PictureSaver::day_folder(const QDateTime& at) const
{
    const QString name = at.toString(QStringLiteral("yyyyMMdd"));
    const QString path = m_base_folder + u'/' + name;
    // A plain file of that name is left alone; writing into it fails later.
    if (QFileInfo::exists(path))
        return path;
    if (m_base == BaseFolder::MadeOnSave && !QDir().mkpath(m_base_folder))
        return std::nullopt;
    if (!QDir(m_base_folder).mkdir(name))
        return std::nullopt;
    return path;
}

std::optional<QString> PictureSaver::save(const QImage& image, const QString& nick,
                                          const QDateTime& at) const
{
    if (!usable_in_file_name(nick))
        return std::nullopt;
    // Without a time the clock is read for the folder and again for the name, as it always was.
    const auto local = [&] { return at.isValid() ? at.toLocalTime() : m_clock.now(); };
    const std::optional<QString> folder = day_folder(local());
    if (!folder)
        return std::nullopt;
    const QString stem =
        *folder + u'/' + local().toString(QStringLiteral("yyyyMMdd_hhmmss")) + u'_' + nick;
    QString path = stem + QStringLiteral(".bmp");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + u'_' + QString::number(n) + QStringLiteral(".bmp");
    // NewOnly: a file that appeared meanwhile is never overwritten.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    if (!image.convertToFormat(QImage::Format_RGB888).save(&file, "BMP") || !file.flush()) {
        // QFile::remove() keeps the file when closing fails, as it does on a full disk.
        file.close();
        QFile::remove(path);
        return std::nullopt;
    }
    return path;
}

} // namespace history
