// Replays a picture string file onto an image surface, saves it as BMP and, if asked,
// writes the replay's operations in the golden-file format.
#include "image_surface.h"
#include "recording_surface.h"
#include "replay.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <optional>

namespace {

// The file's text without its closing line break.
std::optional<QString> read_picture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString data = QString::fromUtf8(file.readAll());
    while (data.endsWith(u'\n') || data.endsWith(u'\r'))
        data.chop(1);
    return data;
}

bool write_text(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// A failing segment leaves what was drawn before it, which is still worth writing.
bool replay_image(ImageSurface& surface, const QString& data, const Palette& pen_colors)
{
    try {
        draw(surface, data, pen_colors);
        return true;
    } catch (const ReplayError& e) {
        std::fprintf(stderr, "replay stopped: %s\n", e.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Text needs fonts, not a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: picture_render <picture-string-file> <out.bmp> [ops-file]\n");
        return 2;
    }
    const std::optional<QString> data = read_picture(args[1]);
    if (!data) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    ModMain state;
    startup(state, [] {});

    ImageSurface image;
    const bool ok = replay_image(image, *data, state.pen_colors);
    if (!image.image().save(args[2], "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    if (args.size() == 4) {
        RecordingSurface recording;
        try {
            draw(recording, *data, state.pen_colors);
        } catch (const ReplayError&) {
            // Reported by the image replay already; the log keeps what came before.
        }
        if (!write_text(args[3], recording.log())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args[3]));
            return 1;
        }
    }
    return ok ? 0 : 1;
}
