#pragma once

#include "caption_stamps.h"
#include "mod_main.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <map>

namespace history {

// History pictures as the views show them, caption included, kept for reuse: a view that
// moves over pictures it has just shown copies them instead of replaying.
class PictureRenderings
{
public:
    struct Rendering
    {
        QImage image;
        // Whether the replay stopped short; the image keeps what it drew.
        bool failed = false;
        // Tells this rendering from any other, also of the same picture number.
        int serial = 0;
    };

    // Reads the palette from state.
    explicit PictureRenderings(ModMain& state);

    // Picture k as shown, its text in UTF-8 under caption; replayed unless a rendering of
    // that text and caption is kept.
    const Rendering& get(int k, const QByteArray& picture, const QString& caption);
    // Drops the renderings of pictures outside first..last.
    void keep_only(int first, int last);
    void clear();
    // Replays done so far.
    int replays() const { return m_replays; }

private:
    struct Kept
    {
        QByteArray picture;
        QString caption;
        Rendering rendering;
    };

    Rendering render(const QByteArray& picture, const QString& caption);

    ModMain& m_state;
    std::map<int, Kept> m_kept;
    CaptionStamps m_captions;
    int m_serial = 0;
    int m_replays = 0;
};

} // namespace history
