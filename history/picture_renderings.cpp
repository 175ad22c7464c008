#include "picture_renderings.h"

#include "image_surface.h"
#include "replay.h"

namespace history {

namespace {
constexpr QRgb CAPTION_COLOR = 0xFF0000FF;
}

PictureRenderings::PictureRenderings(ModMain& state) : m_state(state) {}

// The text and caption are compared, not trusted: the history may have been refilled under
// the same numbers. The kept text shares the given bytes.
const PictureRenderings::Rendering& PictureRenderings::get(int k, const QByteArray& picture,
                                                           const QString& caption)
{
    Kept& kept = m_kept[k];
    if (kept.rendering.serial == 0 || kept.picture != picture || kept.caption != caption)
        kept = {picture, caption, render(picture, caption)};
    return kept.rendering;
}

// On a surface of its own, so that no pen state of an earlier picture carries over. One
// picture that cannot be replayed keeps what it drew; the caption must still appear.
PictureRenderings::Rendering PictureRenderings::render(const QByteArray& picture,
                                                       const QString& caption)
{
    ++m_replays;
    Rendering rendering;
    {
        ImageSurface surface;
        try {
            draw(surface, QString::fromUtf8(picture), m_state.pen_colors);
        } catch (const ReplayError&) {
            rendering.failed = true;
        }
        rendering.image = surface.image();
    }
    // The surface is gone: the image is the rendering's alone and takes the caption in place.
    m_captions.stamp(rendering.image, caption, CAPTION_COLOR);
    rendering.serial = ++m_serial;
    return rendering;
}

void PictureRenderings::keep_only(int first, int last)
{
    m_kept.erase(m_kept.begin(), m_kept.lower_bound(first));
    m_kept.erase(m_kept.upper_bound(last), m_kept.end());
}

void PictureRenderings::clear()
{
    m_kept.clear();
}

} // namespace history
