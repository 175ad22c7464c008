#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

// The time a server's "time" tag says a line was sent (UTC, "2027-01-01T12:00:00.000Z"), or
// an invalid time when the tag is missing or is no such time: the line then counts as sent
// when it arrived.
QDateTime server_time(const QMap<QString, QString>& tags);
