#include "SkinModel.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Pictures are measured and drawn at 96 dpi, the player's logical resolution.
QImage NewImage(QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage img(size, format);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
}

QString Colour(const QColor& c) {
    // skin.ini colours are 0x00BBGGRR
    const unsigned v = (unsigned(c.blue()) << 16) | (unsigned(c.green()) << 8) | unsigned(c.red());
    return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
}

QString Num(int v) { return QString::number(v); }

QString RectFields(const QRect& r) {
    return Num(r.left()) + "," + Num(r.top()) + "," + Num(r.width()) + "," + Num(r.height());
}

QString FontFields(const LabelSpec& l) {
    return l.font + "," + Num(l.pt) + "," + Colour(l.color) + "," + Num(l.style);
}

QImage RenderFace(const SkinSpec& s, Face f) {
    QImage img = NewImage(s.size);
    img.fill(s.outsideColor);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    s.paintFace(p, f);
    return img;
}

QImage RenderMask(const SkinSpec& s) {
    QImage img = NewImage(s.size);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    p.drawPath(s.outline);
    p.end();
    img.setPixelColor(0, 0, QColor(255, 0, 255));  // the cut-away colour is read here
    return img;
}

bool Save(const QImage& img, const QString& path, const char* format, int quality = -1) {
    if (img.save(path, format, quality)) return true;
    std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
    return false;
}

bool WriteText(const QString& path, const QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = (lines.join("\r\n") + "\r\n").toUtf8();
    return f.write(bytes) == bytes.size();
}

QStringList IniLines(const SkinSpec& s) {
    QStringList out;
    out << "[SCREEN]"
        << "Mask=mask.bmp"
        << "Main=main.jpg"
        << "Over=over.jpg"
        << "Down=down.jpg"
        << "";
    out << "[BUTTONINFO]";
    int i = 1;
    for (const ButtonSpec& b : s.buttons)
        out << Num(i++) + "=" + b.name + "," + RectFields(b.r) + "," + b.hint;
    out << ""
        << "[TRACKBARINFO]"
        << "1=TRACKBAR_SONG,thumb.jpg,thumbdrag.jpg," + RectFields(s.seek);
    out << ""
        << "[PROGRESSINFO]" << QStringLiteral("1=PROGRESS_VOLUME,Громкость,") + RectFields(s.volume);
    const QRect box = s.playlist.translated(-2, 0);  // the player adds 2 to the left edge
    out << ""
        << "[PLAYLISTBOX]"
        << "1=PLAY_LIST," + RectFields(box);
    out << ""
        << "[DISPLAYBOX]";
    i = 1;
    for (const LabelSpec& l : s.labels)
        out << Num(i++) + "=" + l.name + "," + RectFields(l.rect) + "," + FontFields(l) + "," + l.caption;
    out << "11=Info_Box," + RectFields(s.titleRect) + "," + FontFields(s.title);
    out << "12=VIS_BOX," + RectFields(s.vis);
    out << ""
        << "[PLAYLISTPANEL]"
        << "1=0," + Num(s.collapsedHeight);
    return out;
}

// What the player shows on top of the face pictures, for the previews.
void PaintPlayerParts(QPainter& p, const SkinSpec& s, const QImage& down, int volume, int seekPercent,
                      bool dragging) {
    // volume bar: the pressed picture over a width proportional to the level
    const int vw = int(s.volume.width() / (100.0 / volume));
    p.drawImage(s.volume.topLeft(), down.copy(s.volume.x(), s.volume.y(), vw, s.volume.height()));
    // seek bar thumb
    const QImage thumb = s.paintThumb(dragging);
    const int tx = int((s.seek.width() - thumb.width() - 1) / (100.0 / seekPercent));
    p.save();
    p.setClipRect(s.seek);
    p.drawImage(s.seek.x() + tx, s.seek.y(), thumb);
    p.restore();
    // waveform panel: a few fading traces as the player draws them
    p.save();
    p.setClipRect(s.vis);
    p.fillRect(s.vis, Qt::black);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = s.vis.width(), h = s.vis.height(), half = h / 2;
    for (int age = 3; age >= 0; --age) {
        const int fade = 255 - age * 60;
        for (int c = 0; c < w - 1; ++c) {
            const double t = (c + age * 3) / double(w);
            const double left = 0.42 * std::sin(t * 19.0) * std::cos(t * 5.0);
            const double right = 0.35 * std::sin(t * 23.0 + 1.0);
            auto dot = [&](double v, QColor col, int scale) {
                const int y = int(v * scale) + half;
                p.setPen(col);
                p.drawPoint(s.vis.x() + c, s.vis.y() + std::clamp(y, 0, h - 1));
            };
            dot(left, QColor(0, 0, fade), h);
            dot(right, QColor(0, fade, 0), h);
            dot((left + right) / 2, QColor(fade, 0, 0), half);
        }
    }
    p.restore();
    // playlist box: black with lime text
    p.fillRect(s.playlist, Qt::black);
    p.save();
    p.setClipRect(s.playlist);
    QFont lf("DejaVu Sans");
    lf.setPixelSize(11);
    p.setFont(lf);
    const char* titles[] = {
        "Artist One - Morning Light", "Artist Two - Северный ветер", "Artist Three - Long Road Home (Live)",
        "Artist Four - Полночь",      "Artist Five - Slow Motion",   "Artist Six - Город огней"};
    for (int i = 0; i * 13 < s.playlist.height(); ++i) {
        const QRect line(s.playlist.x(), s.playlist.y() + i * 13, s.playlist.width(), 13);
        if (i == 2) p.fillRect(line, QColor(0, 0, 128));
        p.setPen(i == 2 ? QColor(255, 255, 255) : QColor(0, 255, 0));
        p.drawText(line.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromUtf8(titles[i % 6]));
    }
    p.restore();
    // labels and the title line, texts at their top-left corners
    for (const LabelSpec& l : s.labels) {
        p.setFont(LabelFont(l));
        p.setPen(l.color);
        p.drawText(l.rect, Qt::AlignLeft | Qt::AlignTop, l.caption);
    }
    p.setFont(LabelFont(s.title));
    p.setPen(s.title.color);
    p.save();
    p.setClipRect(s.titleRect);
    p.drawText(s.titleRect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Sonvara MP3 player light beta "));
    p.restore();
}

QImage Checkerboard(QSize size) {
    QImage img = NewImage(size);
    QPainter p(&img);
    for (int y = 0; y < size.height(); y += 8)
        for (int x = 0; x < size.width(); x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(200, 200, 200) : QColor(120, 120, 120));
    return img;
}

QImage Masked(const QImage& face, const QImage& mask) {
    QImage out = Checkerboard(face.size());
    const QRgb cut = mask.pixel(0, 0);
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (mask.pixel(x, y) != cut) out.setPixel(x, y, face.pixel(x, y));
    return out;
}

}  // namespace

QImage ThumbBackground(const SkinSpec& s, int width) {
    const QImage face = RenderFace(s, Face::Main);
    const int column = s.seek.center().x();
    QImage thumb = NewImage(QSize(width, s.seek.height()));
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < width; ++x) thumb.setPixel(x, y, face.pixel(column, s.seek.y() + y));
    return thumb;
}

QFont LabelFont(const LabelSpec& l) {
    QFont f(l.font);
    f.setPointSizeF(l.pt);
    f.setBold(l.style == kBold);
    f.setItalic(l.style == 1);
    f.setUnderline(l.style == 2);
    f.setStrikeOut(l.style == 3);
    return f;
}

bool FitLabels(SkinSpec& s) {
    const QImage device = NewImage(QSize(1, 1));
    bool ok = true;
    for (LabelSpec& l : s.labels) {
        const QFontMetricsF fm(LabelFont(l), &device);
        const QString text = l.widest.isEmpty() ? l.caption : l.widest;
        // a little room so a slightly wider rendering still fits
        l.rect =
            QRect(l.pos, QSize(int(std::ceil(fm.horizontalAdvance(text))) + 4, int(std::ceil(fm.height()))));
        if (!QRect(QPoint(0, 0), s.size).contains(l.rect)) {
            std::fprintf(stderr, "skingen: %s leaves the window\n", qPrintable(l.name));
            ok = false;
        }
    }
    for (int i = 0; i < s.labels.size(); ++i)
        for (int j = i + 1; j < s.labels.size(); ++j)
            if (s.labels[i].rect.intersects(s.labels[j].rect)) {
                std::fprintf(stderr, "skingen: %s: %s overlaps %s\n", qPrintable(s.folder),
                             qPrintable(s.labels[i].name), qPrintable(s.labels[j].name));
                ok = false;
            }
    const QFontMetricsF fm(LabelFont(s.title), &device);
    if (fm.height() > s.titleRect.height()) {
        std::fprintf(stderr, "skingen: the title line is lower than its text (%.1f)\n", fm.height());
        ok = false;
    }
    return ok;
}

bool WriteSkin(const SkinSpec& s, const QString& root) {
    const QString dir = root + "/" + s.folder + "/";
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "skingen: cannot create %s\n", qPrintable(dir));
        return false;
    }
    QImage mask = RenderMask(s).convertToFormat(QImage::Format_RGB888);
    bool ok = Save(mask, dir + "mask.bmp", "BMP");
    ok = ok && Save(RenderFace(s, Face::Main), dir + "main.jpg", "JPG", 95);
    ok = ok && Save(RenderFace(s, Face::Over), dir + "over.jpg", "JPG", 95);
    ok = ok && Save(RenderFace(s, Face::Down), dir + "down.jpg", "JPG", 95);
    ok = ok && Save(s.paintThumb(false), dir + "thumb.jpg", "JPG", 95);
    ok = ok && Save(s.paintThumb(true), dir + "thumbdrag.jpg", "JPG", 95);
    ok = ok && WriteText(dir + "skin.ini", IniLines(s));
    for (const SkinSpec::Shipped& file : s.shippedFiles) {
        const QString target = dir + file.name;
        QFile::remove(target);
        if (!QFile::copy(file.source, target)) {
            std::fprintf(stderr, "skingen: cannot copy %s\n", qPrintable(file.source));
            ok = false;
        }
    }
    return ok;
}

bool WritePreview(const SkinSpec& s, const QString& dir) {
    QDir().mkpath(dir);
    const QImage mask = RenderMask(s);
    const QImage down = RenderFace(s, Face::Down);
    struct Shot {
        const char* name;
        Face face;
        bool dragging;
    };
    const Shot shots[] = {
        {"normal", Face::Main, false}, {"hover", Face::Over, false}, {"pressed", Face::Down, true}};
    bool ok = true;
    for (const Shot& shot : shots) {
        QImage face = RenderFace(s, shot.face);
        QPainter p(&face);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        PaintPlayerParts(p, s, down, 60, 35, shot.dragging);
        p.end();
        const QImage masked = Masked(face, mask);
        const QString base = dir + "/" + s.folder + "-" + shot.name;
        ok = Save(masked, base + ".png", "PNG") && ok;
        if (shot.face == Face::Main) {
            ok = Save(masked.copy(0, 0, s.size.width(), s.collapsedHeight),
                      dir + "/" + s.folder + "-collapsed.png", "PNG") &&
                 ok;
            ok = Save(masked.scaled(s.size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                      base + "-zoom.png", "PNG") &&
                 ok;
        }
    }
    ok = Save(Masked(RenderFace(s, Face::Main), mask), dir + "/" + s.folder + "-face.png", "PNG") && ok;
    // every button in its three states side by side, enlarged
    const Face faces[] = {Face::Main, Face::Over, Face::Down};
    int width = 4, height = 4;
    for (const ButtonSpec& b : s.buttons) {
        width += b.r.width() + 4;
        height = std::max(height, b.r.height());
    }
    QImage states = NewImage(QSize(width, 3 * (height + 4) + 4));
    states.fill(QColor(255, 255, 255));
    {
        QPainter p(&states);
        for (int row = 0; row < 3; ++row) {
            const QImage face = RenderFace(s, faces[row]);
            int x = 4;
            for (const ButtonSpec& b : s.buttons) {
                p.drawImage(x, 4 + row * (height + 4), face.copy(b.r));
                x += b.r.width() + 4;
            }
        }
    }
    ok = Save(states.scaled(states.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation),
              dir + "/" + s.folder + "-states.png", "PNG") &&
         ok;
    return ok;
}

QPainterPath RoundedRect(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

void Bevel(QPainter& p, const QPainterPath& path, const QRectF& bounds, QColor light, QColor dark,
           qreal width) {
    // The gradient runs across the anti-diagonal, so the whole top and left
    // edges are lit and the whole bottom and right edges shaded; the change
    // happens near the top-right and bottom-left corners.
    const qreal w = bounds.width(), h = bounds.height();
    const qreal len = std::hypot(w, h);
    const QPointF n(h / len, w / len);
    const qreal d = h * w / len;
    QLinearGradient g(bounds.center() - n * d, bounds.center() + n * d);
    g.setColorAt(0.0, light);
    g.setColorAt(0.40, light);
    g.setColorAt(0.60, dark);
    g.setColorAt(1.0, dark);
    p.save();
    p.setClipPath(path, Qt::IntersectClip);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(g), width * 2));
    p.drawPath(path);
    p.restore();
}

void Inset(QPainter& p, const QPainterPath& path, const QRectF& bounds, QColor dark, QColor light,
           qreal width) {
    Bevel(p, path, bounds, dark, light, width);
}

void Well(QPainter& p, const QRectF& r, qreal radius, QColor top, QColor bottom, const WellShade& shade) {
    const QRectF rim = r.adjusted(-1, -1, 1, 1);
    Bevel(p, RoundedRect(rim, radius + 1), rim, shade.rimDark, shade.rimLight);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    const QPainterPath path = RoundedRect(r, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
    Inset(p, path, r, shade.innerDark, shade.innerLight);
}

void PaintUnlitIndicators(QPainter& p, const SkinSpec& s, QColor unlit) {
    for (const LabelSpec& l : s.labels) {
        if (!l.name.startsWith("Opt_")) continue;
        p.setFont(LabelFont(l));
        p.setPen(unlit);
        p.drawText(QRect(l.pos, QSize(200, 40)), Qt::AlignLeft | Qt::AlignTop, l.caption);
    }
}
