#include "seeded_drawing.h"

#include <QRandomGenerator>

#include <cstdlib>

namespace {

// Dots sit on the centres of a grid whose cells are wider than Qt's double-click distance,
// below the top 20 pixels, where the nickname label covers the canvas.
struct Grid
{
    int cell_width;
    int cell_height;

    int columns() const { return 256 / cell_width; }
    int first_row() const { return (20 + cell_height - 1) / cell_height; }
    int rows() const { return 128 / cell_height; }
    QPoint centre(int column, int row) const
    {
        return {column * cell_width + cell_width / 2, row * cell_height + cell_height / 2};
    }
};

constexpr Grid SPARSE{16, 12};
constexpr Grid DENSE{10, 10};
constexpr int STROKES = 2;
constexpr int STROKE_POINTS = 5;
constexpr int DOTS = 6;
constexpr int STAMP_LENGTH = 5;
// On the US keymap, so that no key is added while typing.
const QString STAMP_LETTERS =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
// Two photographs of the canvas agree once the program has drawn everything it was sent.
constexpr int SETTLE_TRIES = 20;

// A press near the previous one within Qt's interval would make a double click.
bool far_from(QPoint a, QPoint b)
{
    return std::abs(a.x() - b.x()) > SPARSE.cell_width / 2 ||
           std::abs(a.y() - b.y()) > SPARSE.cell_height / 2;
}

QList<QPoint> random_stroke(QRandomGenerator& random)
{
    QList<QPoint> stroke;
    for (int i = 0; i < STROKE_POINTS; ++i)
        stroke << QPoint(random.bounded(8, 248), random.bounded(24, 124));
    return stroke;
}

QImage settled_canvas(TekuriClient& client)
{
    QImage previous = client.grab_canvas();
    for (int i = 0; i < SETTLE_TRIES; ++i) {
        const QImage current = client.grab_canvas();
        if (!current.isNull() && current == previous)
            return current;
        previous = current;
    }
    return {};
}

} // namespace

Drawing seeded_drawing(quint32 seed)
{
    QRandomGenerator random(seed);
    Drawing drawing;
    for (int i = 0; i < STROKES; ++i)
        drawing.strokes << random_stroke(random);
    QPoint previous_press = drawing.strokes.constLast().constFirst();
    while (drawing.dots.size() < DOTS) {
        const QPoint dot = SPARSE.centre(random.bounded(SPARSE.columns()),
                                         random.bounded(SPARSE.first_row(), SPARSE.rows()));
        if (!far_from(dot, previous_press) || drawing.dots.contains(dot))
            continue;
        drawing.dots << dot;
        previous_press = dot;
    }
    for (int i = 0; i < STAMP_LENGTH; ++i)
        drawing.stamp += STAMP_LETTERS.at(random.bounded(int(STAMP_LETTERS.size())));
    return drawing;
}

Drawing dot_field()
{
    Drawing drawing;
    for (int row = DENSE.first_row(); row < DENSE.rows(); ++row) {
        for (int column = 0; column < DENSE.columns(); ++column)
            drawing.dots << DENSE.centre(column, row);
    }
    return drawing;
}

QString draw_and_send(TekuriClient& client, const Drawing& drawing, QImage* canvas)
{
    for (const QList<QPoint>& stroke : drawing.strokes) {
        if (!client.draw_stroke(stroke))
            return client.failure();
    }
    if (!client.click_dots(drawing.dots) ||
        (!drawing.stamp.isEmpty() && !client.stamp_text(drawing.stamp)))
        return client.failure();
    *canvas = settled_canvas(client);
    if (canvas->isNull())
        return client.setup().nick + QStringLiteral(": the canvas kept changing");
    return client.send_picture() ? QString() : client.failure();
}
