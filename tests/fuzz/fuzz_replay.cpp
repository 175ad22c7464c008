// Replays any byte string as a picture string onto an image surface. The one expected
// failure is ReplayError, and only a colour digit D, E or F can cause it.

#include "fuzz_support.h"
#include "fuzz_target.h"

#include "image_surface.h"
#include "mod_main.h"
#include "replay.h"

#include <QString>

namespace {

const Palette& palette()
{
    static const Palette colors = [] {
        ModMain state;
        startup(state, [] {});
        return state.pen_colors;
    }();
    return colors;
}

bool names_missing_colour(const QString& data)
{
    for (const QChar c : data) {
        if (QStringLiteral("DEFdef").contains(c))
            return true;
    }
    return false;
}

// The image, and whether the replay stopped at a missing colour.
std::pair<QImage, bool> replay(const QString& data)
{
    ImageSurface surface;
    try {
        draw(surface, data, palette());
    } catch (const ReplayError&) {
        return {surface.image(), true};
    }
    return {surface.image(), false};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ensure_gui_application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Latin-1 maps every byte to one character, so each input is a distinct string.
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto [image, failed] = replay(text);
    FUZZ_CHECK(!failed || names_missing_colour(text));
    FUZZ_CHECK(image.size() == QSize(256, 128));
    // The surface is cleared first, so a second replay gives the same picture.
    FUZZ_CHECK(replay(text).first == image);
    return 0;
}
