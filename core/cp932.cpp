#include "cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace cp932 {

// ICU's Windows variant: it maps "～", "－", "￢" and the NEC and IBM extensions the
// way Windows does, where plain Shift_JIS tables differ.
static const char* const CODEC = "windows-31j";
// What ICU puts in place of an invalid sequence.
static constexpr char16_t ICU_SUBSTITUTE = 0x1A;

// One code point: a fresh encoder each time, because its error flag never clears.
static QByteArray encode_one(QStringView code_point)
{
    QStringEncoder encoder(CODEC);
    const QByteArray bytes = encoder.encode(code_point);
    return encoder.hasError() || bytes.isEmpty() ? QByteArray("?") : bytes;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype len = pair ? 2 : 1;
        if (text.at(i).unicode() < 0x80)
            out.append(char(text.at(i).unicode()));
        else
            out.append(encode_one(QStringView(text).mid(i, len)));
        i += len;
    }
    return out;
}

static bool is_ascii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// ICU's table swaps these control codes the way IBM hosts do (1A gives U+001C, 1C gives
// U+007F, 7F gives U+001A). None of them can be part of a double-byte character.
static bool is_swapped_control(char byte)
{
    return byte == '\x1A' || byte == '\x1C' || byte == '\x7F';
}

// Bytes without the swapped control codes, so ICU's substitute can only mean an invalid
// sequence.
static QString decode_run(const QByteArray& bytes)
{
    // The decoder keeps a final lead byte waiting for its second byte; a NUL after the
    // text makes it give that byte up as invalid.
    QStringDecoder decoder(CODEC);
    QString text = decoder.decode(bytes + '\0');
    text.chop(1);
    return text.replace(QChar(ICU_SUBSTITUTE), QChar::ReplacementCharacter);
}

QString decode(const QByteArray& bytes)
{
    // Picture lines are plain ASCII: no converter needed for them.
    if (is_ascii(bytes))
        return QString::fromLatin1(bytes);
    // The swapped control codes are taken over as they are, the runs between them decoded.
    QString text;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !is_swapped_control(bytes[i]))
            continue;
        text += decode_run(bytes.mid(start, i - start));
        if (i < bytes.size())
            text += QChar(uchar(bytes[i]));
        start = i + 1;
    }
    return text;
}

} // namespace cp932
