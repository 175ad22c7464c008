// icon_export <folder> <name>: writes the program icon into an icon theme's folder layout,
// <folder>/<n>x<n>/apps/<name>.png for the usual sizes and <folder>/scalable/apps/<name>.svg,
// all from the one drawing the program uses for its windows.

#include "program_icon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

constexpr int SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString apps_folder(const QString& base, const QString& size)
{
    const QString folder = base + u'/' + size + QStringLiteral("/apps");
    return QDir().mkpath(folder) ? folder : QString();
}

bool write_png(const QString& base, const QString& name, int size)
{
    const QString folder = apps_folder(base, QStringLiteral("%1x%1").arg(size));
    return !folder.isEmpty() &&
           program_icon_image(size).save(folder + u'/' + name + QStringLiteral(".png"), "PNG");
}

bool write_svg(const QString& base, const QString& name, int size)
{
    const QString folder = apps_folder(base, QStringLiteral("scalable"));
    if (folder.isEmpty())
        return false;
    QSvgGenerator svg;
    svg.setFileName(folder + u'/' + name + QStringLiteral(".svg"));
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle(name);
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    paint_program_icon(painter, size);
    return painter.end();
}

} // namespace

int main(int argc, char* argv[])
{
    // Without a GUI application the SVG writer has no default font and writes font-size -1.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: icon_export <folder> <name>\n", stderr);
        return 2;
    }
    for (const int size : SIZES) {
        if (!write_png(args[1], args[2], size)) {
            std::fprintf(stderr, "icon_export: cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    if (!write_svg(args[1], args[2], 32)) {
        std::fputs("icon_export: cannot write the scalable icon\n", stderr);
        return 1;
    }
    return 0;
}
