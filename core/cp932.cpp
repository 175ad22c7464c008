#include "cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp932 {

static const char* const CODEC = "Shift_JIS";

QByteArray encode(const QString& text)
{
    QStringEncoder encoder(CODEC);
    QByteArray out;
    out.reserve(text.size() * 2);
    // Encode one code point at a time so that an unmappable one becomes "?" exactly.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, len);
        i += len;
        if (one.size() == 1 && one.at(0).unicode() < 0x80) {
            out.append(char(one.at(0).unicode()));
            continue;
        }
        QByteArray bytes = encoder.encode(one);
        if (encoder.hasError() || bytes.isEmpty() || (bytes == "?" && one != u"?")) {
            encoder = QStringEncoder(CODEC);
            bytes = "?";
        }
        out.append(bytes);
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder(CODEC);
    return decoder.decode(bytes);
}

} // namespace cp932
