#pragma once

#include "history_store.h"

// What the crash test's writer files: picture n is known from n alone, so a reader can tell a
// whole row from a torn one.
namespace writer_pictures {

inline const QString CHANNEL = QStringLiteral("#tekuri_crash");
// Pictures per flush.
constexpr int BATCH = 10;

inline history::StoredPicture picture(int number)
{
    const QString stroke = QStringLiteral("_19%1|").arg(number % 256, 4, 16, QChar(u'0'));
    return {number, QStringLiteral("12:34"),
            QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + number), QStringLiteral("描き手"),
            stroke.repeated(1000)};
}

} // namespace writer_pictures
