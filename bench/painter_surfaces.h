/*
 * Both surfaces take the drawing calls of a picture replay and paint them through QPainter into an
 * image of their own. The first paints each dot and line as it arrives; the second collects a
 * stroke's points and paints them when the next dot, a text or finish() ends the stroke. Whoever
 * replays onto the second must therefore call finish() afterwards, or the last stroke stays
 * unpainted.
 */
#pragma once

// The QPainter contenders of the replay benchmark.
#include "picture_string.h"
#include "picture_surface.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>

// The obvious surface: QPainter with a round-capped wide pen, no antialiasing.
class PainterSurface : public PictureSurface
{
public:
    PainterSurface()
        : m_image(picture::CANVAS_WIDTH, picture::CANVAS_HEIGHT, QImage::Format_RGB32),
          m_painter(&m_image)
    {
        m_painter.setRenderHint(QPainter::Antialiasing, false);
    }

    void clear() override
    {
        m_painter.fillRect(m_image.rect(), Qt::white);
        m_x = m_y = 0;
    }
    void set_pen_width(int width) override { m_width = width; }
    void set_fore_color(QRgb color) override { m_fore = color; }
    void set_current_xy(int x, int y) override
    {
        m_x = x;
        m_y = y;
    }
    void plot_point(int x, int y, QRgb color) override
    {
        m_painter.setPen(pen(color));
        m_painter.drawPoint(x, y);
    }
    void draw_line(int x1, int y1, int x2, int y2, QRgb color) override
    {
        m_painter.setPen(pen(color));
        m_painter.drawLine(x1, y1, x2, y2);
    }
    void print_text(const QString& text) override
    {
        m_painter.setPen(QColor::fromRgb(m_fore));
        // drawText takes the baseline, so the ascent is added to make m_y the top of the text.
        m_painter.drawText(m_x, m_y + m_painter.fontMetrics().ascent(), text);
    }

protected:
    QPen pen(QRgb color) const
    {
        return QPen(QColor::fromRgb(color), m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }

    // Declared before the painter so that it is built first and destroyed last: a QPainter must
    // end before its paint device goes.
    QImage m_image;
    QPainter m_painter;

private:
    int m_width = 1;
    QRgb m_fore = 0xFF000000;
    int m_x = 0;
    int m_y = 0;
};

// What a careful Qt client would do: each stroke drawn as one polyline with the same pen.
class PolylineSurface : public PainterSurface
{
public:
    void clear() override
    {
        // Dropped unpainted, or a stroke left from before the clear would appear on the fresh
        // canvas.
        m_points.clear();
        PainterSurface::clear();
    }
    void plot_point(int x, int y, QRgb color) override
    {
        finish();
        // Kept from the stroke's start, because the width may have changed by the time the stroke
        // is painted.
        m_pen = pen(color);
        m_points.append(QPoint(x, y));
    }
    void draw_line(int x1, int y1, int x2, int y2, QRgb color) override
    {
        // Only a line with no stroke open uses its start point and colour; any other is taken to
        // continue from the last point in the stroke's pen.
        if (m_points.isEmpty())
            plot_point(x1, y1, color);
        m_points.append(QPoint(x2, y2));
    }
    void print_text(const QString& text) override
    {
        finish();
        PainterSurface::print_text(text);
    }

    // Draws the stroke in progress: a replay gives no sign of its last stroke's end.
    void finish()
    {
        if (m_points.isEmpty())
            return;
        m_painter.setPen(m_pen);
        // A dot without lines leaves one point, too few for a polyline.
        if (m_points.size() == 1)
            m_painter.drawPoint(m_points.first());
        else
            m_painter.drawPolyline(m_points.constData(), int(m_points.size()));
        m_points.clear();
    }

private:
    QPen m_pen;
    QList<QPoint> m_points;
};
