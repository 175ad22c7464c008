#include "ini_file.h"

#include "cp932.h"
#include "memory_budget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <optional>

namespace {

const QString SETTINGS_SECTION = QStringLiteral("settei");
const QByteArray LINE_END = "\r\n";
// Editors that save UTF-8 put it first. Its bytes start no character of code page 932 (0xEF
// leads no assigned pair), so they are dropped as bytes, before anything is decoded.
const QByteArray UTF8_MARK = "\xEF\xBB\xBF";
// The reader's buffer holds 260 bytes including the terminating NUL.
constexpr qsizetype VALUE_LIMIT = 259;

// Where the section and the key sit among the file's lines.
struct Place
{
    qsizetype header = -1;
    qsizetype key = -1;
    qsizetype end = -1; // just after the section's last non-blank line
};

// An ordinary file within the cap: a link to a device or a huge file is never read whole.
bool is_usable(const QFileInfo& info)
{
    return info.isFile() && info.size() <= memory_budget::SETTINGS_FILE;
}

// The file's lines without their line ends: empty when there is no file, none when it
// exists but cannot be read or is refused (so that a write never replaces what it could not
// see).
std::optional<QByteArrayList> read_lines(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArrayList{};
    QFile file(path);
    if (!is_usable(info) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since it was looked at.
    QByteArray bytes = file.read(memory_budget::SETTINGS_FILE + 1);
    if (bytes.size() > memory_budget::SETTINGS_FILE)
        return std::nullopt;
    if (bytes.startsWith(UTF8_MARK))
        bytes.remove(0, UTF8_MARK.size());
    QByteArrayList lines = bytes.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The name of a "[name]" line, or none for any other line. Decoded before searching
// because "[" and "]" can be the second byte of a double-byte character.
std::optional<QString> section_name(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const QString text = cp932::decode(trimmed.mid(1));
    const qsizetype close = text.lastIndexOf(u']');
    if (close < 0)
        return std::nullopt;
    return text.left(close).trimmed();
}

// "=" and blanks are never the second byte of a double-byte character, so the key and
// value can be split as bytes.
bool has_key(const QByteArray& line, const QString& key)
{
    const qsizetype eq = line.indexOf('=');
    return eq >= 0 && cp932::decode(line.left(eq).trimmed()).compare(key, Qt::CaseInsensitive) == 0;
}

QByteArray value_of(const QByteArray& line)
{
    return line.mid(line.indexOf('=') + 1).trimmed();
}

bool is_same_name(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

Place locate(const QByteArrayList& lines, const QString& section, const QString& key)
{
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = section_name(lines[i]);
        if (name && place.header >= 0)
            break;
        if (name) {
            if (is_same_name(*name, section)) {
                place.header = i;
                place.end = i + 1;
            }
            continue;
        }
        if (place.header < 0)
            continue;
        if (place.key < 0 && has_key(lines[i], key))
            place.key = i;
        if (!lines[i].trimmed().isEmpty())
            place.end = i + 1;
    }
    return place;
}

bool is_lead_byte(uchar byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Cuts to the reader's limit without splitting a double-byte character.
QByteArray cut_to_limit(const QByteArray& bytes)
{
    qsizetype end = 0;
    while (end < bytes.size()) {
        const qsizetype len = is_lead_byte(uchar(bytes[end])) ? 2 : 1;
        if (end + len > VALUE_LIMIT)
            break;
        end += len;
    }
    return bytes.left(end);
}

// Any line break, CR LF or a lone CR or LF, as one TAB: a text can never start a line of the
// file (a section header or another key) whoever passes it.
QString on_one_line(const QString& text)
{
    static const QRegularExpression LINE_BREAK(QStringLiteral("\r\n|\r|\n"));
    return QString(text).replace(LINE_BREAK, QStringLiteral("\t"));
}

void save_lines(const QString& path, const QByteArrayList& lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(lines.join(LINE_END) + LINE_END);
    file.commit();
}

} // namespace

IniFile::IniFile(const QString& folder)
    : m_path(QDir(folder).filePath("settei.ini")), m_section(SETTINGS_SECTION)
{
}

IniFile IniFile::with_section(const QString& section) const
{
    IniFile other = *this;
    other.m_section = section;
    return other;
}

QString IniFile::ini_read(const QString& key, const QString& default_value) const
{
    const QByteArrayList lines = read_lines(m_path).value_or(QByteArrayList{});
    const Place place = locate(lines, m_section, on_one_line(key));
    const QByteArray raw =
        place.key >= 0 ? value_of(lines[place.key]) : cp932::encode(default_value);
    QString value = cp932::decode(cut_to_limit(raw)).section(QChar(0), 0, 0);
    return value.replace(u'\t', QStringLiteral("\r\n"));
}

void IniFile::ini_write(const QString& key, const QString& value) const
{
    ini_write_all({{key, value}});
}

void IniFile::ini_write_all(const QList<std::pair<QString, QString>>& values) const
{
    std::optional<QByteArrayList> lines = read_lines(m_path);
    if (!lines)
        return;
    for (const auto& [key, value] : values)
        put(*lines, key, value);
    save_lines(m_path, *lines);
}

void IniFile::put(QByteArrayList& lines, const QString& key, const QString& value) const
{
    const QString stored_key = on_one_line(key);
    const Place place = locate(lines, m_section, stored_key);
    const QByteArray escaped = cp932::encode(on_one_line(value));
    if (place.key >= 0) {
        QByteArray& line = lines[place.key];
        line = line.left(line.indexOf('=')).trimmed() + '=' + escaped;
    } else if (place.header >= 0) {
        lines.insert(place.end, cp932::encode(stored_key) + '=' + escaped);
    } else {
        lines.append('[' + cp932::encode(m_section) + ']');
        lines.append(cp932::encode(stored_key) + '=' + escaped);
    }
}

bool IniFile::refused() const
{
    const QFileInfo info(m_path);
    return info.exists() && !is_usable(info);
}
