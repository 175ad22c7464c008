#include "picture_reuse.h"

#include "payload_budget.h"
#include "picture_string.h"

#include <algorithm>

namespace history {

namespace {

bool blank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

} // namespace

QStringList regroup_picture(const QString& stored, int budget)
{
    QStringList payloads;
    QString buf;
    const auto flush = [&] {
        if (!blank(buf))
            payloads.append(buf);
        buf.clear();
    };
    for (const QString& piece : stored.split(picture::CHUNK_SEPARATOR)) {
        if (!picture::may_join(picture::Whole::Chunk, buf.size(), piece.size(), budget))
            flush();
        buf += piece;
    }
    flush();
    return payloads;
}

} // namespace history
