#pragma once

#include <QByteArray>
#include <QString>

// Conversion between Qt text and code page 932 (Shift_JIS), the code page of the
// settings file, the IRC socket and the character codes of text stamps.
namespace cp932 {

// Text to code page 932 bytes; a character the code page lacks becomes "?".
QByteArray encode(const QString& text);

// Code page 932 bytes to text; an invalid sequence becomes U+FFFD.
QString decode(const QByteArray& bytes);

} // namespace cp932
