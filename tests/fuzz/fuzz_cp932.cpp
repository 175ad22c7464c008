// Decodes any bytes from code page 932 and encodes the text again; also encodes any UTF-16
// text. Decoding then encoding then decoding must give the first text back, with "?" for
// each byte sequence that was not valid.

#include "fuzz_support.h"
#include "fuzz_target.h"

#include "cp932.h"

#include <QString>

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = cp932::decode(bytes);
    // A character takes one or two bytes.
    FUZZ_CHECK(text.size() <= bytes.size() && 2 * text.size() >= bytes.size());
    const QByteArray encoded = cp932::encode(text);
    FUZZ_CHECK(cp932::decode(encoded) == QString(text).replace(QChar::ReplacementCharacter, u'?'));

    // Copied, because the input need not be aligned for 16-bit units.
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, size_t(utf16.size()) * 2);
    const QByteArray from_utf16 = cp932::encode(utf16);
    FUZZ_CHECK(from_utf16.size() <= 2 * utf16.size());
    return 0;
}
