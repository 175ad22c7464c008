#pragma once

#include <QStringList>

namespace sasl_plain {

// How many characters of base64 one AUTHENTICATE line carries.
constexpr qsizetype PIECE_CHARS = 400;

// The AUTHENTICATE lines (CR LF included) that log account in with password: the base64 of
// "account NUL account NUL password" in pieces of 400, a "+" ending a payload whose last
// piece was full, or standing for an empty one.
QStringList lines(const QString& account, const QString& password);

} // namespace sasl_plain
