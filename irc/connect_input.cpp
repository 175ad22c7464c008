#include "connect_input.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

constexpr int MAX_PORT = 65535;
constexpr int MAX_INTERVAL = 10;
constexpr int MAX_PORT_DIGITS = 5;
// As many as the nickname box takes, within what common servers allow.
constexpr qsizetype MAX_NICK = 15;
const QString DEFAULT_BETWEEN = QStringLiteral("6");
const QString PLAIN_PORT = QStringLiteral("6667");
const QString TLS_PORT = QStringLiteral("6697");

const char* const NICK_MESSAGE = QT_TRANSLATE_NOOP(
    "ConnectInput", "ニックネームを入力してください。\n（半角英数字で、先頭に数字は不可）");
const char* const NICK_RULE_MESSAGE = QT_TRANSLATE_NOOP(
    "ConnectInput",
    "このニックネームは使えません。\n（半角英数字と記号 [ ] \\ ` _ ^ { | } - で15文字まで、"
    "先頭に数字と - は不可）");
const char* const CHANNEL_MESSAGE =
    QT_TRANSLATE_NOOP("ConnectInput", "チャンネルを入力してください。\n（半角英数字で）");

QString shown(const char* text)
{
    return QCoreApplication::translate("ConnectInput", text);
}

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

// ASCII only: QChar's own tests take full-width and accented characters too.
bool is_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool is_letter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool is_digits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), is_digit);
}

// The "special" characters a nickname may hold anywhere.
bool is_nick_special(QChar c)
{
    return QStringView(u"[]\\`_^{|}").contains(c);
}

// A nickname as IRC servers take it: a letter or special first, then also digits and "-".
bool is_nickname(const QString& nick)
{
    if (nick.isEmpty() || nick.size() > MAX_NICK)
        return false;
    if (!is_letter(nick[0]) && !is_nick_special(nick[0]))
        return false;
    return std::all_of(nick.begin() + 1, nick.end(), [](QChar c) {
        return is_letter(c) || is_digit(c) || is_nick_special(c) || c == u'-';
    });
}

} // namespace

namespace connect_input {

std::optional<QString> refusal(const QString& nick, const QString& channel_word)
{
    if (trim_blanks(nick).isEmpty() || breaks_line(nick))
        return shown(NICK_MESSAGE);
    // Caught here, the server's refusal in English never comes.
    if (!is_nickname(nick))
        return shown(NICK_RULE_MESSAGE);
    // A blank or comma would make the JOIN name a second channel or a key.
    if (trim_blanks(channel_word).isEmpty() || breaks_line(channel_word) ||
        channel_word.contains(u' ') || channel_word.contains(u','))
        return shown(CHANNEL_MESSAGE);
    return std::nullopt;
}

std::optional<int> port_number(const QString& text)
{
    const QString digits = trim_blanks(text);
    if (!is_digits(digits) || digits.size() > MAX_PORT_DIGITS)
        return std::nullopt;
    const int port = digits.toInt();
    if (port < 1 || port > MAX_PORT)
        return std::nullopt;
    return port;
}

bool could_be_port(const QString& text)
{
    return text.isEmpty() ||
           (is_digits(text) && text.size() <= MAX_PORT_DIGITS && text.toInt() <= MAX_PORT);
}

QString without_line_breaks(QString text)
{
    return text.remove(u'\r').remove(u'\n');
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
