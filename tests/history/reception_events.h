#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Reception events written short: "<n> pieces" stands for n copies of PIECE, as events
// ("alice 3 pieces") or as the picture they make.
namespace reception_events {

// A stroke piece that takes 400 bytes with its separator: 2,621 of them stay within 1 MiB.
inline const QString PIECE = QStringLiteral("_121020") + QStringLiteral("1020").repeated(98);
constexpr qsizetype PIECE_BYTES = 400;

inline std::optional<int> piece_count(const QString& text)
{
    if (!text.endsWith(QStringLiteral(" pieces")))
        return std::nullopt;
    return text.chopped(7).toInt();
}

inline QStringList expand_events(const QStringList& events)
{
    QStringList expanded;
    for (const QString& event : events) {
        const qsizetype blank = event.indexOf(u' ');
        if (const std::optional<int> n = piece_count(event.mid(blank + 1))) {
            for (int i = 0; i < *n; ++i)
                expanded.append(event.left(blank + 1) + PIECE);
        } else {
            expanded.append(event);
        }
    }
    return expanded;
}

inline QString expand_picture(const QString& picture)
{
    const std::optional<int> n = piece_count(picture);
    return n ? (PIECE + u'|').repeated(*n) : picture;
}

} // namespace reception_events
