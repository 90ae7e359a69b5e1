#include "Glyphs.h"

#include <QPainterPath>
#include <QPolygonF>

namespace {

QPainterPath Poly(std::initializer_list<QPointF> pts) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(pts)));
    path.closeSubpath();
    return path;
}

void Segment(QPainterPath& path, QPointF a, QPointF b) {
    path.moveTo(a);
    path.lineTo(b);
}

// Outline shapes are stroked, solid shapes are filled; both in grid units.
struct Shape {
    QPainterPath filled;
    QPainterPath stroked;
};

Shape Build(Glyph g) {
    Shape s;
    s.filled.setFillRule(Qt::WindingFill);  // overlapping parts (the plus) stay solid
    switch (g) {
        case Glyph::Play:  // play and pause share one button
            s.filled.addPath(Poly({{1.0, 2.5}, {1.0, 13.5}, {9.0, 8.0}}));
            s.filled.addRect(QRectF(10.6, 3.5, 1.9, 9.0));
            s.filled.addRect(QRectF(13.6, 3.5, 1.9, 9.0));
            break;
        case Glyph::Stop:
            s.filled.addRoundedRect(QRectF(3.0, 3.0, 10.0, 10.0), 1.2, 1.2);
            break;
        case Glyph::Next:
            s.filled.addPath(Poly({{1.0, 3.0}, {1.0, 13.0}, {7.0, 8.0}}));
            s.filled.addPath(Poly({{7.0, 3.0}, {7.0, 13.0}, {13.0, 8.0}}));
            s.filled.addRect(QRectF(13.0, 3.0, 2.0, 10.0));
            break;
        case Glyph::Prev:
            s.filled.addPath(Poly({{15.0, 3.0}, {15.0, 13.0}, {9.0, 8.0}}));
            s.filled.addPath(Poly({{9.0, 3.0}, {9.0, 13.0}, {3.0, 8.0}}));
            s.filled.addRect(QRectF(1.0, 3.0, 2.0, 10.0));
            break;
        case Glyph::Mute:
            s.filled.addPath(
                Poly({{1.0, 5.8}, {3.8, 5.8}, {8.2, 2.2}, {8.2, 13.8}, {3.8, 10.2}, {1.0, 10.2}}));
            Segment(s.stroked, {10.6, 5.6}, {15.0, 10.4});
            Segment(s.stroked, {15.0, 5.6}, {10.6, 10.4});
            break;
        case Glyph::Repeat:
            s.stroked.moveTo(11.0, 4.5);
            s.stroked.lineTo(5.5, 4.5);
            s.stroked.quadTo(2.0, 4.5, 2.0, 8.0);
            s.stroked.moveTo(5.0, 11.5);
            s.stroked.lineTo(10.5, 11.5);
            s.stroked.quadTo(14.0, 11.5, 14.0, 8.0);
            s.filled.addPath(Poly({{10.5, 1.6}, {10.5, 7.4}, {14.6, 4.5}}));
            s.filled.addPath(Poly({{5.5, 8.6}, {5.5, 14.4}, {1.4, 11.5}}));
            break;
        case Glyph::Shuffle:
            s.stroked.moveTo(1.0, 4.5);
            s.stroked.lineTo(4.0, 4.5);
            s.stroked.cubicTo(8.0, 4.5, 7.5, 11.5, 11.5, 11.5);
            s.stroked.moveTo(1.0, 11.5);
            s.stroked.lineTo(4.0, 11.5);
            s.stroked.cubicTo(8.0, 11.5, 7.5, 4.5, 11.5, 4.5);
            s.filled.addPath(Poly({{11.0, 1.8}, {11.0, 7.2}, {15.2, 4.5}}));
            s.filled.addPath(Poly({{11.0, 8.8}, {11.0, 14.2}, {15.2, 11.5}}));
            break;
        case Glyph::Playlist:
            for (qreal y : {3.5, 8.0, 12.5}) Segment(s.stroked, {1.5, y}, {9.0, y});
            s.filled.addPath(Poly({{10.8, 6.6}, {15.4, 6.6}, {13.1, 3.0}}));
            s.filled.addPath(Poly({{10.8, 9.4}, {15.4, 9.4}, {13.1, 13.0}}));
            break;
        case Glyph::Add:
            s.filled.addRect(QRectF(6.9, 2.0, 2.2, 12.0));
            s.filled.addRect(QRectF(2.0, 6.9, 12.0, 2.2));
            break;
        case Glyph::Remove:
            s.filled.addRect(QRectF(2.0, 6.9, 12.0, 2.2));
            break;
        case Glyph::Open:
            s.stroked.moveTo(1.6, 12.5);
            s.stroked.lineTo(1.6, 3.2);
            s.stroked.lineTo(5.6, 3.2);
            s.stroked.lineTo(7.1, 4.8);
            s.stroked.lineTo(12.6, 4.8);
            s.stroked.lineTo(12.6, 6.8);
            s.filled.addPath(Poly({{3.6, 7.2}, {15.6, 7.2}, {13.0, 13.4}, {1.0, 13.4}}));
            break;
        case Glyph::Save: {
            QPainterPath body = Poly({{2.0, 2.0}, {12.0, 2.0}, {14.0, 4.0}, {14.0, 14.0}, {2.0, 14.0}});
            QPainterPath holes;
            holes.addRect(QRectF(4.6, 8.6, 6.8, 3.8));
            holes.addRect(QRectF(4.8, 3.4, 5.6, 3.2));
            s.filled = body.subtracted(holes);
            s.filled.addRect(QRectF(8.2, 3.9, 1.5, 2.2));
            break;
        }
        case Glyph::Web:
            s.stroked.addEllipse(QPointF(8.0, 8.0), 6.4, 6.4);
            s.stroked.addEllipse(QPointF(8.0, 8.0), 2.9, 6.4);
            Segment(s.stroked, {1.6, 8.0}, {14.4, 8.0});
            break;
        case Glyph::About:
            s.stroked.addEllipse(QPointF(8.0, 8.0), 6.4, 6.4);
            s.filled.addEllipse(QPointF(8.0, 4.9), 1.15, 1.15);
            s.filled.addRect(QRectF(7.05, 6.8, 1.9, 5.4));
            break;
        case Glyph::Minimize:
            s.filled.addRect(QRectF(3.0, 11.0, 10.0, 2.2));
            break;
        case Glyph::Close:
            Segment(s.stroked, {4.0, 4.0}, {12.0, 12.0});
            Segment(s.stroked, {12.0, 4.0}, {4.0, 12.0});
            break;
    }
    return s;
}

}  // namespace

void DrawGlyph(QPainter& p, Glyph g, const QRectF& box, const QColor& color, qreal stroke) {
    const Shape s = Build(g);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(box.topLeft());
    p.scale(box.width() / 16.0, box.height() / 16.0);
    if (!s.filled.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(s.filled);
    }
    if (!s.stroked.isEmpty()) {
        QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (g == Glyph::Close || g == Glyph::Mute) pen.setWidthF(stroke * 1.15);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(s.stroked);
    }
    p.restore();
}
