/*
 * Turns the user's last choices into decimal texts in a settings file and back. On reading, each
 * text passes a strict digit check and then a range check, and one that fails either comes back as
 * no value, so bad input never raises an error. On writing, the choices held are gathered into one
 * list of key and text pairs and handed over in a single call.
 */
#include "kept_choices.h"

#include "mod_main.h"

#include <QRegularExpression>

namespace {

const QString VIEWS = QStringLiteral("VIEWS");
const QString COLOR = QStringLiteral("COLOR");
const QString WIDTH = QStringLiteral("WIDTH");
const QString SOCK_X = QStringLiteral("SOCK_X");
const QString SOCK_Y = QStringLiteral("SOCK_Y");
const QString MAIN_X = QStringLiteral("MAIN_X");
const QString MAIN_Y = QStringLiteral("MAIN_Y");
// Far beyond any desktop, yet no sum of two overflows.
constexpr int FARTHEST_PLACE = 999999;

// Plain decimal digits only: "+3", "3.0" or " 3x" are not what the program wrote.
std::optional<int> number_in(const QString& text, int low, int high)
{
    // Six digits at most, enough for FARTHEST_PLACE, keep the number well within int, so toInt()
    // below cannot overflow.
    static const QRegularExpression NUMBER(QStringLiteral("^-?[0-9]{1,6}$"));
    if (!NUMBER.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<int> read_number(const IniFile& settings, const QString& key, int low, int high)
{
    // A missing key reads as an empty text, which the pattern refuses, so absent and malformed
    // values look alike to callers.
    return number_in(settings.ini_read(key, QString()), low, high);
}

std::optional<QPoint> read_place(const IniFile& settings, const QString& x_key,
                                 const QString& y_key)
{
    const auto x = read_number(settings, x_key, -FARTHEST_PLACE, FARTHEST_PLACE);
    const auto y = read_number(settings, y_key, -FARTHEST_PLACE, FARTHEST_PLACE);
    // One coordinate alone is no place: a good x of 120 beside an unreadable y gives nothing, not
    // a half-known corner.
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

using Values = QList<std::pair<QString, QString>>;

void add_number(Values& values, const QString& key, std::optional<int> number)
{
    if (number)
        values.append({key, QString::number(*number)});
}

void add_place(Values& values, const QString& x_key, const QString& y_key,
               std::optional<QPoint> place)
{
    if (!place)
        return;
    values.append({x_key, QString::number(place->x())});
    values.append({y_key, QString::number(place->y())});
}

} // namespace

KeptChoices read_kept_choices(const IniFile& settings)
{
    // The values go by position into the fields of KeptChoices, so a new order there must be
    // followed here. Each upper limit is a count less one: 13 colours allow 0 to 12.
    return {read_number(settings, VIEWS, 1, KEPT_MOST_VIEWS),
            read_number(settings, COLOR, 0, PALETTE_SIZE - 1),
            read_number(settings, WIDTH, 0, KEPT_PEN_WIDTHS - 1),
            read_place(settings, SOCK_X, SOCK_Y), read_place(settings, MAIN_X, MAIN_Y)};
}

void write_kept_choices(const IniFile& settings, const KeptChoices& choices)
{
    Values values;
    add_number(values, VIEWS, choices.views);
    add_number(values, COLOR, choices.color);
    add_number(values, WIDTH, choices.width);
    add_place(values, SOCK_X, SOCK_Y, choices.sock_place);
    add_place(values, MAIN_X, MAIN_Y, choices.main_place);
    // With no choice held the file is not touched at all.
    if (!values.isEmpty())
        settings.ini_write_all(values);
}
