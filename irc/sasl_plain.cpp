/*
 * Encodes the whole login once and then cuts the base64 text, so only the joined pieces decode to
 * it.
 */
#include "sasl_plain.h"

namespace sasl_plain {

QStringList lines(const QString& account, const QString& password)
{
    const QByteArray name = account.toUtf8();
    const QByteArray payload = (name + '\0' + name + '\0' + password.toUtf8()).toBase64();
    QStringList result;
    for (qsizetype at = 0; at < payload.size(); at += PIECE_CHARS)
        result.append("AUTHENTICATE " + QString::fromLatin1(payload.mid(at, PIECE_CHARS)) + "\r\n");
    // 400 characters give one full piece and "+"; 404 give pieces of 400 and 4, without "+".
    if (payload.size() % PIECE_CHARS == 0)
        result.append(QStringLiteral("AUTHENTICATE +\r\n"));
    return result;
}

} // namespace sasl_plain
