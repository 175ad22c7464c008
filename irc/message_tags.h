#pragma once

#include <QMap>
#include <QString>
#include <QStringView>

// The tags of an IRCv3 line ("a=b;c;+d=e\:f", without the leading "@"), their values
// unescaped. A tag without a value maps to an empty text; of a repeated key the last wins.
QMap<QString, QString> parse_tags(QStringView text);
