/*
 * Cuts a server line from left to right, each step taking what the one before left over; nothing
 * is rejected, and parts not found stay empty.
 */
#include "irc_line.h"

#include "message_tags.h"

namespace {

// The line after its tags, which go into the cut.
QString without_tags(const QString& line, IrcLine& cut)
{
    if (!line.startsWith(u'@'))
        return line;
    const qsizetype blank = line.indexOf(u' ');
    // Tags with no blank after them are not parsed, and the whole cut stays empty.
    if (blank < 0)
        return {};
    cut.tags = parse_tags(QStringView(line).mid(1, blank - 1));
    qsizetype start = blank;
    while (start < line.size() && line[start] == u' ')
        ++start;
    return line.mid(start);
}

} // namespace

IrcLine cut_line(const QString& tagged_line)
{
    IrcLine cut;
    const QString line = without_tags(tagged_line, cut);
    QString rest = line;
    if (line.startsWith(u':')) {
        const qsizetype blank = line.indexOf(u' ');
        if (blank >= 0) {
            cut.prefix = line.mid(1, blank - 1);
            rest = line.mid(blank + 1);
        }
        const qsizetype bang = cut.prefix.indexOf(u'!');
        if (bang >= 0)
            cut.nick = cut.prefix.left(bang);
    }
    // A lone word such as "PING" has no blank, so it lands in middle and command stays empty.
    const qsizetype blank = rest.indexOf(u' ');
    if (blank >= 0) {
        cut.command = rest.left(blank);
        rest = rest.mid(blank + 1);
    }
    const qsizetype colon = rest.indexOf(u':');
    // "#a :x:y" gives middle "#a ", its blank kept, and trailing "x:y".
    if (colon >= 0) {
        cut.middle = rest.left(colon);
        cut.trailing = rest.mid(colon + 1);
    } else {
        cut.middle = rest;
    }
    return cut;
}

QStringList middle_params(const IrcLine& line)
{
    return line.middle.split(u' ', Qt::SkipEmptyParts);
}

QString server_text(const IrcLine& line)
{
    // Trimming drops the blank that middle keeps from before the colon.
    return line.middle.trimmed() + u' ' + line.trailing;
}
