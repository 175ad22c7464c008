// Feeds any bytes to the line reader, split into arrivals as the input's header says, and
// cuts every line it returns. Input: one byte h, then h & 15 arrival sizes (each byte + 1),
// used in turn; the rest is the stream. Without sizes the stream arrives whole.

#include "fuzz_support.h"
#include "fuzz_target.h"

#include "cp932.h"
#include "irc_line.h"
#include "line_splitter.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace {

struct Input
{
    std::vector<qsizetype> sizes;
    QByteArray stream;
};

Input parse(const uint8_t* data, size_t size)
{
    Input input;
    if (size == 0)
        return input;
    const size_t count = std::min<size_t>(data[0] & 15, size - 1);
    for (size_t i = 1; i <= count; ++i)
        input.sizes.push_back(qsizetype(data[i]) + 1);
    input.stream =
        QByteArray(reinterpret_cast<const char*>(data) + 1 + count, qsizetype(size - 1 - count));
    return input;
}

QStringList take_all(LineSplitter& splitter)
{
    QStringList lines;
    while (const std::optional<QString> line = splitter.take_line())
        lines.append(*line);
    return lines;
}

QStringList read_in_arrivals(const Input& input)
{
    LineSplitter splitter;
    QStringList lines;
    size_t turn = 0;
    for (qsizetype at = 0; at < input.stream.size(); ++turn) {
        const qsizetype n =
            input.sizes.empty() ? input.stream.size() : input.sizes[turn % input.sizes.size()];
        splitter.feed(input.stream.mid(at, n));
        lines += take_all(splitter);
        at += n;
    }
    return lines;
}

QStringList read_whole(const QByteArray& stream)
{
    LineSplitter splitter;
    splitter.feed(stream);
    return take_all(splitter);
}

// A line's tags run up to its first blank; the blanks after them separate nothing else.
QString after_tags(const QString& line)
{
    if (!line.startsWith(u'@'))
        return line;
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0)
        return {};
    qsizetype start = blank;
    while (start < line.size() && line[start] == u' ')
        ++start;
    return line.mid(start);
}

// The parts must be the line's own text after its tags, taken in order and without their
// separators.
void check_cut(const QString& tagged_line)
{
    const IrcLine cut = cut_line(tagged_line);
    const QString line = after_tags(tagged_line);
    FUZZ_CHECK(tagged_line.startsWith(u'@') || cut.tags.isEmpty());
    FUZZ_CHECK(!cut.prefix.contains(u' ') && !cut.command.contains(u' '));
    FUZZ_CHECK(!cut.middle.contains(u':'));
    FUZZ_CHECK(cut.prefix.startsWith(cut.nick) && !cut.nick.contains(u'!'));
    FUZZ_CHECK(cut.prefix.isEmpty() || line.startsWith(u':' + cut.prefix + u' '));
    FUZZ_CHECK(line.endsWith(cut.trailing));
    const qsizetype parts =
        cut.prefix.size() + cut.command.size() + cut.middle.size() + cut.trailing.size();
    FUZZ_CHECK(parts <= line.size() && line.size() <= parts + 4);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Input input = parse(data, size);
    const QStringList lines = read_in_arrivals(input);
    // How the bytes were split into arrivals must not change the lines.
    FUZZ_CHECK(lines == read_whole(input.stream));
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.isEmpty() && !line.contains(QStringLiteral("\r\n")));
        FUZZ_CHECK(cp932::encode(line).size() <= LineSplitter::MAX_LINE_BYTES);
        check_cut(line);
    }
    return 0;
}
