#pragma once

#include "mod_main.h"
#include "picture_surface.h"

#include <stdexcept>

// A segment names a colour the palette lacks (digit D, E or F).
class ReplayError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Clears pic and replays the picture string data on it; throws ReplayError at the first
// group of a segment with a missing colour, leaving what was drawn until then.
void draw(PictureSurface& pic, const QString& data, const Palette& pen_colors);
