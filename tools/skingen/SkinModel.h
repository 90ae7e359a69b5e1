#pragma once
// A skin as the generator sees it: the window's outline, where every part of
// the player sits, and the painters that draw the face in its three states.
// SkinModel.cpp turns such a description into a skin folder (skin.ini, the
// mask, the three face pictures, the seek thumbs) and into preview pictures.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <functional>

#include "Glyphs.h"

// The three whole-window pictures: buttons at rest, lit, pressed.
enum class Face { Main, Over, Down };

struct ButtonSpec {
    QString name;
    QRect r;
    QString hint;
    Glyph glyph;
    int kind = 0;  // the skin's own kind of key (its shape and glyph size)
};

// Font style codes of skin.ini.
constexpr int kBold = 0;
constexpr int kPlain = 5;

struct LabelSpec {
    QString name;
    QPoint pos;  // top-left corner; the player draws its text there
    QString font;
    int pt = 8;  // skin.ini takes whole points
    QColor color;
    int style = kPlain;
    QString caption;  // the text set by the skin
    QString widest;   // the widest text the label must hold
    QRect rect;       // filled in by FitLabels
};

struct SkinSpec {
    QString folder;
    QSize size;
    int collapsedHeight = 0;  // the window keeps its full width when collapsed
    QPainterPath outline;     // the inside of the window
    QList<ButtonSpec> buttons;
    QRect seek;
    QRect volume;
    QRect playlist;  // where the box shows (skin.ini holds left - 2)
    QRect titleRect;
    LabelSpec title;  // font, size, colour and style of the title line
    QRect vis;
    QList<LabelSpec> labels;
    QColor outsideColor = Qt::black;  // face pixels outside the outline
    struct Shipped {
        QString source;  // an absolute path
        QString name;    // its name in the skin folder
    };
    QList<Shipped> shippedFiles;  // fonts and their licences
    std::function<void(QPainter&, Face)> paintFace;
    std::function<QImage(bool dragging)> paintThumb;
};

QFont LabelFont(const LabelSpec& l);
// Sizes every label to its widest text; reports labels that leave the window.
bool FitLabels(SkinSpec& s);
// The background of a seek thumb: the face under the seek bar, width pixels
// wide. The thumb is copied opaque over the bar, so its corners must carry
// what the bar shows there; the skins keep that the same at every x.
QImage ThumbBackground(const SkinSpec& s, int width);
// Writes the skin folder below root; false with a message on stderr on failure.
bool WriteSkin(const SkinSpec& s, const QString& root);
// Writes PNG composites of what the player shows into dir.
bool WritePreview(const SkinSpec& s, const QString& dir);

// Painting helpers shared by the skins.
QPainterPath RoundedRect(const QRectF& r, qreal radius);
// A one-pixel bevel along the inside of a path: lit towards the top-left,
// shaded towards the bottom-right (every skin lights from the top-left).
void Bevel(QPainter& p, const QPainterPath& path, const QRectF& bounds, QColor light, QColor dark,
           qreal width = 1.0);
// The same path drawn sunk into the face: shaded top-left, lit bottom-right.
void Inset(QPainter& p, const QPainterPath& path, const QRectF& bounds, QColor dark, QColor light,
           qreal width = 1.0);
QColor WithAlpha(QColor c, int alpha);
// The mode indicators printed faintly on the face, so that an indicator the
// player shows looks like a lamp that comes on.
void PaintUnlitIndicators(QPainter& p, const SkinSpec& s, QColor unlit);
// The shading of a panel sunk into the face.
struct WellShade {
    QColor rimDark, rimLight;      // the face round the panel
    QColor innerDark, innerLight;  // the panel's own edge
};
// A panel sunk into the face: shaded along its top-left inner edge, lit
// along the bottom-right rim outside it.
void Well(QPainter& p, const QRectF& r, qreal radius, QColor top, QColor bottom, const WellShade& shade);

SkinSpec MakeGraphiteSkin();
SkinSpec MakePearlSkin();
bool WriteProgramIcon(const QString& path, const QString& previewDir);
// The same art as the installed icon: themeDir/NxN/apps/sonvara.png for the
// usual sizes from 16 to 256 and themeDir/scalable/apps/sonvara.svg.
bool WriteThemeIcons(const QString& themeDir);
