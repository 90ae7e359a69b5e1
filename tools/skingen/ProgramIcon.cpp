// The program icon: a graphite tile with a lit play disc, at several sizes
// in one .ico file.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgGenerator>
#include <QtEndian>
#include <cstdio>

#include "SkinModel.h"

namespace {

// The art at size x size on any painter (a picture or the scalable icon);
// the small sizes leave out the details that would only blur.
void PaintIcon(QPainter& p, int size) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal s = size;
    const QRectF tile(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
    const qreal radius = s * 0.22;
    QLinearGradient body(tile.topLeft(), tile.bottomLeft());
    body.setColorAt(0, QColor(74, 81, 92));
    body.setColorAt(1, QColor(28, 31, 36));
    p.setPen(size >= 32 ? QPen(QColor(8, 9, 11), s / 48.0) : Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(tile, radius, radius);
    if (size >= 32) {
        const QRectF in = tile.adjusted(s * 0.03, s * 0.03, -s * 0.03, -s * 0.03);
        Bevel(p, RoundedRect(in, radius * 0.85), in, QColor(255, 255, 255, 70), QColor(0, 0, 0, 80),
              s / 64.0);
    }
    // the disc
    const QPointF c(s * 0.5, s * 0.5);
    const qreal r = s * 0.33;
    QRadialGradient disc(c - QPointF(r * 0.35, r * 0.45), r * 1.5);
    disc.setColorAt(0, QColor(170, 246, 255));
    disc.setColorAt(0.55, QColor(40, 196, 228));
    disc.setColorAt(1, QColor(10, 110, 140));
    p.setPen(size >= 24 ? QPen(QColor(6, 40, 52), s / 64.0) : Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(c, r, r);
    // the play triangle, a little right of the centre so that it looks centred
    const qreal t = r * 0.55;
    QPolygonF tri({QPointF(c.x() - t * 0.62, c.y() - t), QPointF(c.x() - t * 0.62, c.y() + t),
                   QPointF(c.x() + t * 1.05, c.y())});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 40, 52, 120));
    p.drawPolygon(tri.translated(0, s / 48.0));
    p.setBrush(QColor(250, 253, 255));
    p.drawPolygon(tri);
    // a sound wave round the disc on the larger sizes
    if (size >= 32) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(120, 230, 250, 200), s / 26.0, Qt::SolidLine, Qt::RoundCap));
        const qreal a = s * 0.4;
        p.drawArc(QRectF(c.x() - a, c.y() - a, 2 * a, 2 * a), -40 * 16, 80 * 16);
        p.drawArc(QRectF(c.x() - a, c.y() - a, 2 * a, 2 * a), 140 * 16, 80 * 16);
    }
}

QImage PaintIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    PaintIcon(p, size);
    p.end();
    return img;
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// One image through Qt's ICO writer: a 6-byte header, one 16-byte entry, the data.
QByteArray IcoEntry(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "ICO")) return {};
    return bytes;
}

}  // namespace

bool WriteProgramIcon(const QString& path, const QString& previewDir) {
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    QList<QByteArray> singles;
    for (int size : sizes) {
        const QByteArray one = IcoEntry(PaintIcon(size).convertToFormat(QImage::Format_ARGB32));
        if (one.size() < 22) {
            std::fprintf(stderr, "skingen: the ICO writer failed at %d pixels\n", size);
            return false;
        }
        singles << one;
    }
    // merge the single-image files into one directory of entries
    QByteArray out(6, '\0');
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(quint16(singles.size()), out.data() + 4);
    quint32 offset = 6 + 16 * quint32(singles.size());
    QByteArray data;
    for (const QByteArray& one : singles) {
        QByteArray entry = one.mid(6, 16);
        const QByteArray payload = one.mid(int(qFromLittleEndian<quint32>(one.constData() + 18)));
        qToLittleEndian<quint32>(quint32(payload.size()), entry.data() + 8);
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        out += entry;
        data += payload;
        offset += quint32(payload.size());
    }
    out += data;
    if (!path.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size()) {
            std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    if (!previewDir.isEmpty()) {
        // the icon's sizes side by side, read back through Qt's ICO reader
        QByteArray copy = out;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ICO");
        QImage sheet(620, 264, QImage::Format_ARGB32);
        sheet.fill(QColor(236, 236, 236));
        QPainter p(&sheet);
        int x = 4;
        for (int i = 0; i < reader.imageCount(); ++i) {
            reader.jumpToImage(i);
            const QImage img = reader.read();
            p.drawImage(x, 4, img);
            x += img.width() + 6;
        }
        p.end();
        if (reader.imageCount() != int(singles.size())) {
            std::fprintf(stderr, "skingen: the icon reads back with %d images\n", reader.imageCount());
            return false;
        }
        sheet.save(previewDir + "/icon.png", "PNG");
    }
    return true;
}

bool WriteThemeIcons(const QString& themeDir) {
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!PaintIcon(size).convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
            std::fprintf(stderr, "skingen: the PNG writer failed at %d pixels\n", size);
            ok = false;
            continue;
        }
        ok = WriteFileBytes(QStringLiteral("%1/%2x%2/apps/sonvara.png").arg(themeDir).arg(size), png) && ok;
    }
    // The art is all paths and gradients, so it is scalable as it stands;
    // drawn with the details of the large sizes.
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(256, 256));
    generator.setViewBox(QRect(0, 0, 256, 256));
    generator.setTitle(QStringLiteral("Sonvara"));
    QPainter p;
    if (!p.begin(&generator)) {
        std::fprintf(stderr, "skingen: the SVG writer failed\n");
        return false;
    }
    PaintIcon(p, 256);
    p.end();
    return WriteFileBytes(themeDir + "/scalable/apps/sonvara.svg", svg) && ok;
}
