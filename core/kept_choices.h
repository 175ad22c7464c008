#pragma once

#include "ini_file.h"

#include <QPoint>

#include <optional>

// What the user last chose, kept in settei.ini from one run to the next beside the
// connection settings. A key missing, or not a number in its range, holds no choice: the
// program's default stands.
struct KeptChoices
{
    std::optional<int> views;         // 1 to 5, the history view count
    std::optional<int> color;         // a palette index, 0 for the eraser
    std::optional<int> width;         // 0 to 2, the pen width item, kept with the eraser too
    std::optional<QPoint> sock_place; // the connection window's top left corner
    std::optional<QPoint> main_place; // the drawing window's
};

constexpr int KEPT_MOST_VIEWS = 5;
constexpr int KEPT_PEN_WIDTHS = 3;

KeptChoices read_kept_choices(const IniFile& settings);
// Stores the choices held in one write; the file keeps what it has for the others.
void write_kept_choices(const IniFile& settings, const KeptChoices& choices);
