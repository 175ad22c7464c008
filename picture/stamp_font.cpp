#include "stamp_font.h"

#include <QFontDatabase>
#include <QGuiApplication>

StampFont::StampFont(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        m_family = families.first();
}

const StampFont& StampFont::shared()
{
    static const StampFont font{QString::fromLatin1(PATH)};
    return font;
}

QFont StampFont::font() const
{
    QFont font = pinned() ? QFont(m_family) : QGuiApplication::font();
    // Pixels, not points, so that neither the font DPI nor the screen scale enters the size.
    font.setPixelSize(PIXEL_SIZE);
    font.setHintingPreference(QFont::PreferNoHinting);
    // A character the file lacks shows as its missing-glyph box rather than in whatever
    // fallback font this machine would choose.
    font.setStyleStrategy(pinned() ? QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging)
                                   : QFont::NoAntialias);
    return font;
}
