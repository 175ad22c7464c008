#pragma once

#include <QFont>
#include <QString>

// The font text is printed onto pictures in. Every client must print the same pixels, so it
// is one font file at a fixed pixel size, unhinted and without antialiasing, whatever the
// screen's scale, font DPI and fontconfig settings. Needs a QGuiApplication.
class StampFont
{
public:
    // IPA Gothic, where Debian's fonts-ipafont-gothic installs it.
    static constexpr char PATH[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    // What a 9-point font gives at 96 dpi.
    static constexpr int PIXEL_SIZE = 12;

    // Loads the font file; when it cannot be loaded, the application font stands in.
    explicit StampFont(const QString& path);

    // The stamp font loaded from PATH on first use.
    static const StampFont& shared();

    // The font to print in.
    QFont font() const;
    // Whether font() comes from the file, so that stamps look alike on every client.
    bool pinned() const { return !m_family.isEmpty(); }

private:
    // Kept as a name: a QFont in a static would outlive the font engines it holds.
    QString m_family;
};
