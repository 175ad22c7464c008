/*
 * Cuts the tag text at each ";" first and unescapes the values afterwards, so an escaped "\:"
 * never splits a tag.
 */
#include "message_tags.h"

namespace {

QChar unescaped(QChar escaped)
{
    switch (escaped.unicode()) {
    case ':':
        return u';';
    case 's':
        return u' ';
    case 'r':
        return u'\r';
    case 'n':
        return u'\n';
    default:
        return escaped;
    }
}

QString unescape(QStringView value)
{
    QString plain;
    plain.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash ending the value has nothing to escape and is dropped.
        if (value[i] != u'\\') {
            plain += value[i];
        } else if (i + 1 < value.size()) {
            plain += unescaped(value[++i]);
        }
    }
    return plain;
}

} // namespace

QMap<QString, QString> parse_tags(QStringView text)
{
    QMap<QString, QString> tags;
    for (const QStringView tag : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = tag.indexOf(u'=');
        // "a=b=c" gives key a with value "b=c"; a piece starting with "=" has no key and is
        // skipped.
        if (equals < 0)
            tags.insert(tag.toString(), QString());
        else if (equals > 0)
            tags.insert(tag.left(equals).toString(), unescape(tag.mid(equals + 1)));
    }
    return tags;
}
