#pragma once
// The symbols printed on the skins' buttons, drawn as vector shapes so that
// every skin can print them at its own size and colour.
#include <QColor>
#include <QPainter>
#include <QRectF>

enum class Glyph {
    Play,
    Stop,
    Next,
    Prev,
    Mute,
    Repeat,
    Shuffle,
    Playlist,
    Add,
    Remove,
    Open,
    Save,
    Web,
    About,
    Minimize,
    Close
};

// Draws the glyph into a square box (its design grid is 16 x 16 units).
// stroke is the line width in grid units.
void DrawGlyph(QPainter& p, Glyph g, const QRectF& box, const QColor& color, qreal stroke = 1.7);
