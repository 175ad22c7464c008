#include "server_time.h"

QDateTime server_time(const QMap<QString, QString>& tags)
{
    const QString text = tags.value(QStringLiteral("time"));
    // Without its "Z" the text would be read as local time, which no server means.
    if (!text.endsWith(u'Z'))
        return {};
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? time : QDateTime();
}
