#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

// A short fingerprint of a picture string as stored, the same in every process.
inline QByteArray picture_digest(const QString& picture)
{
    return QCryptographicHash::hash(picture.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}
