#include "connect_input.h"

#include <algorithm>

namespace {

constexpr int MAX_PORT = 65535;
constexpr int MAX_INTERVAL = 10;
const QString DEFAULT_BETWEEN = QStringLiteral("6");
const QString PLAIN_PORT = QStringLiteral("6667");
const QString TLS_PORT = QStringLiteral("6697");

const QString NICK_MESSAGE =
    QStringLiteral("ニックネームを入力してください。\n（半角英数字で、先頭に数字は不可）");
const QString CHANNEL_MESSAGE = QStringLiteral("チャンネルを入力してください。\n（半角英数字で）");

// Only blanks count as padding, so a text of tabs is not empty.
QString trim_blanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

// These would end the IRC line early and let the rest pass as further commands.
bool breaks_line(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

bool is_digits(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

namespace connect_input {

std::optional<QString> refusal(const QString& nick, const QString& channel_word)
{
    if (trim_blanks(nick).isEmpty() || breaks_line(nick))
        return NICK_MESSAGE;
    // A blank or comma would make the JOIN name a second channel or a key.
    if (trim_blanks(channel_word).isEmpty() || breaks_line(channel_word) ||
        channel_word.contains(u' ') || channel_word.contains(u','))
        return CHANNEL_MESSAGE;
    return std::nullopt;
}

std::optional<int> port_number(const QString& text)
{
    const QString digits = trim_blanks(text);
    if (!is_digits(digits) || digits.size() > 5)
        return std::nullopt;
    const int port = digits.toInt();
    if (port < 1 || port > MAX_PORT)
        return std::nullopt;
    return port;
}

bool host_given(const QString& host)
{
    return !trim_blanks(host).isEmpty();
}

QString port_for_tls(const QString& port_text, bool tls)
{
    if (tls && port_text == PLAIN_PORT)
        return TLS_PORT;
    if (!tls && port_text == TLS_PORT)
        return PLAIN_PORT;
    return port_text;
}

bool save_setting(const QString& stored)
{
    return stored == u"1";
}

QString between_setting(const QString& stored)
{
    if (!is_digits(stored) || stored.startsWith(u'0') || stored.size() > 2)
        return DEFAULT_BETWEEN;
    return stored.toInt() <= MAX_INTERVAL ? stored : DEFAULT_BETWEEN;
}

} // namespace connect_input
