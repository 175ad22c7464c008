/*
 * Cuts one server line from left to right, each step working on what the one before left in rest;
 * parts not found stay empty.
 */
#include "irc_line.h"

IrcLine cut_line(const QString& line)
{
    IrcLine cut;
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
    const qsizetype blank = rest.indexOf(u' ');
    if (blank >= 0) {
        cut.command = rest.left(blank);
        rest = rest.mid(blank + 1);
    }
    // The blank before the colon stays in middle: "PRIVMSG #a :hi" gives "#a " and "hi".
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0) {
        cut.middle = rest.left(colon);
        cut.trailing = rest.mid(colon + 1);
    } else {
        cut.middle = rest;
    }
    return cut;
}
