// "pearl": a light, compact skin with round keys, a pale liquid-crystal
// display and a tab on top for the window keys; the playlist hangs below as
// part of one body.
#include <QPainter>

#include "SkinModel.h"

namespace {

constexpr int kWidth = 330;
constexpr int kPlayerBottom = 150;  // the collapsed window
constexpr int kHeight = 366;

const QColor kOutside(138, 135, 128);
const QColor kGlyph(56, 61, 68);
const QColor kLit(255, 118, 20);
const QColor kPressedGlyph(214, 88, 8);
const QColor kInk(29, 43, 32);
const QColor kInkDim(58, 80, 62);

const QRectF kBody(0, 10, kWidth, kPlayerBottom - 10);
const QRectF kTab(232, 0, 88, 26);
const QRectF kList(14, 120, kWidth - 28, kHeight - 120);
const QRectF kLcd(14, 26, 302, 68);
const QRectF kCountWell(200, 157, 110, 19);
const QRectF kListFrame(21.5, 181.5, 287, 175);

enum class KeyKind { Round, Small, Flat };

QList<ButtonSpec> Keys() {
    return {
        {"BUTTON_REVERSE", QRect(16, 117, 26, 26), QStringLiteral("Предыдущий"), Glyph::Prev,
         int(KeyKind::Round)},
        {"BUTTON_PLAY", QRect(45, 115, 31, 31), QStringLiteral("Играть / пауза"), Glyph::Play,
         int(KeyKind::Round)},
        {"BUTTON_STOP", QRect(79, 117, 26, 26), QStringLiteral("Стоп"), Glyph::Stop, int(KeyKind::Round)},
        {"BUTTON_SKIP", QRect(108, 117, 26, 26), QStringLiteral("Следующий"), Glyph::Next,
         int(KeyKind::Round)},
        {"BUTTON_REPEAT", QRect(144, 120, 21, 21), QStringLiteral("Повтор"), Glyph::Repeat,
         int(KeyKind::Round)},
        {"BUTTON_SHUFFLE", QRect(168, 120, 21, 21), QStringLiteral("Перемешать"), Glyph::Shuffle,
         int(KeyKind::Round)},
        {"BUTTON_PLAYLIST", QRect(192, 120, 21, 21), QStringLiteral("Список"), Glyph::Playlist,
         int(KeyKind::Round)},
        {"BUTTON_MUTE", QRect(222, 120, 21, 21), QStringLiteral("Без звука"), Glyph::Mute,
         int(KeyKind::Round)},
        {"BUTTON_ABOUT", QRect(244, 4, 19, 17), QStringLiteral("О программе"), Glyph::About,
         int(KeyKind::Small)},
        {"BUTTON_MINIMIZE", QRect(266, 4, 19, 17), QStringLiteral("Свернуть"), Glyph::Minimize,
         int(KeyKind::Small)},
        {"BUTTON_QUIT", QRect(288, 4, 19, 17), QStringLiteral("Закрыть"), Glyph::Close, int(KeyKind::Small)},
        {"BUTTON_ADD", QRect(22, 156, 22, 20), QStringLiteral("Добавить"), Glyph::Add, int(KeyKind::Flat)},
        {"BUTTON_REMOVE", QRect(46, 156, 22, 20), QStringLiteral("Удалить"), Glyph::Remove,
         int(KeyKind::Flat)},
        {"BUTTON_LOAD", QRect(76, 156, 22, 20), QStringLiteral("Открыть список"), Glyph::Open,
         int(KeyKind::Flat)},
        {"BUTTON_SAVE", QRect(100, 156, 22, 20), QStringLiteral("Сохранить список"), Glyph::Save,
         int(KeyKind::Flat)},
        {"BUTTON_INTERNET", QRect(130, 156, 22, 20), QStringLiteral("Веб-список"), Glyph::Web,
         int(KeyKind::Flat)},
    };
}

QPainterPath KeyShape(const ButtonSpec& k, QRectF r) {
    if (KeyKind(k.kind) == KeyKind::Round) {
        QPainterPath path;
        path.addEllipse(r);
        return path;
    }
    return RoundedRect(r, KeyKind(k.kind) == KeyKind::Small ? 5 : 4);
}

void PaintKey(QPainter& p, const ButtonSpec& key, Face face) {
    const QRectF r = QRectF(key.r).adjusted(0.5, 0.5, -1.5, -1.5);
    const QPainterPath body = KeyShape(key, r);
    const bool close = key.glyph == Glyph::Close;
    if (face != Face::Down) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 50, 40, 55));
        p.drawPath(KeyShape(key, r.translated(1, 1.2)));
    }
    QLinearGradient g(r.topLeft(), r.bottomRight());
    if (face == Face::Down) {
        g.setColorAt(0, QColor(200, 195, 186));
        g.setColorAt(1, QColor(236, 233, 227));
    } else {
        g.setColorAt(0, face == Face::Over ? QColor(255, 253, 249) : QColor(255, 255, 255));
        g.setColorAt(1, face == Face::Over ? QColor(236, 226, 214) : QColor(214, 210, 202));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(body);
    if (face == Face::Down)
        Inset(p, body, r, QColor(70, 60, 50, 110), QColor(255, 255, 255, 120));
    else
        Bevel(p, body, r, QColor(255, 255, 255, 230), QColor(90, 80, 70, 50));
    QColor rim(126, 121, 112);
    if (face == Face::Over) rim = close ? QColor(220, 60, 50) : QColor(240, 120, 40);
    p.setPen(QPen(rim, face == Face::Over ? 1.2 : 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    qreal side = 12;
    if (KeyKind(key.kind) == KeyKind::Round) side = r.width() > 28 ? 14 : r.width() > 23 ? 12 : 11;
    if (KeyKind(key.kind) == KeyKind::Small) side = 11;
    QRectF box(0, 0, side, side);
    box.moveCenter(r.center() + QPointF(key.glyph == Glyph::Play ? 0.6 : 0, 0));
    const qreal stroke = KeyKind(key.kind) == KeyKind::Flat ? 1.8 : 2.0;
    if (face == Face::Main) {
        DrawGlyph(p, key.glyph, box.translated(0, 1), QColor(255, 255, 255, 200), stroke);
        DrawGlyph(p, key.glyph, box, kGlyph, stroke);
    } else if (face == Face::Over) {
        DrawGlyph(p, key.glyph, box.translated(0, 1), QColor(255, 255, 255, 200), stroke);
        DrawGlyph(p, key.glyph, box, close ? QColor(214, 50, 40) : kLit, stroke);
    } else {
        DrawGlyph(p, key.glyph, box.translated(0.5, 1), close ? QColor(180, 40, 30) : kPressedGlyph, stroke);
    }
}

const WellShade kLcdShade{QColor(90, 80, 70, 90), QColor(255, 255, 255, 230), QColor(40, 50, 40, 120),
                          QColor(255, 255, 255, 60)};
const WellShade kGrooveShade{QColor(90, 80, 70, 70), QColor(255, 255, 255, 220), QColor(40, 35, 30, 120),
                             QColor(255, 255, 255, 40)};

void PaintVolume(QPainter& p, const QRect& v, bool filled) {
    const QRectF groove(v.x() + 1, v.center().y() - 2.5, v.width() - 2, 6);
    if (!filled) {
        Well(p, groove, 3, QColor(178, 172, 162), QColor(214, 209, 200), kGrooveShade);
        return;
    }
    Well(p, groove, 3, QColor(232, 104, 18), QColor(255, 170, 80), kGrooveShade);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRoundedRect(QRectF(groove.x() + 2, groove.y() + 1, groove.width() - 4, 1.6), 0.8, 0.8);
}

void PaintFace(QPainter& p, Face face, const SkinSpec& s) {
    QPainterPath body = RoundedRect(kBody, 22).united(RoundedRect(kTab, 9)).united(RoundedRect(kList, 16));
    // one body: the player part lighter, shading down into the playlist part
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0.0, QColor(250, 248, 244));
    g.setColorAt(kPlayerBottom / double(kHeight), QColor(222, 218, 210));
    g.setColorAt(1.0, QColor(204, 199, 190));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(body);
    // the dark edge lies wholly inside the outline, so the window's cut keeps it whole
    p.save();
    p.setClipPath(body);
    p.setPen(QPen(QColor(112, 108, 100), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.restore();
    // the body's bevel, traced one pixel inside the outline
    {
        QPainterPath inner = RoundedRect(kBody.adjusted(1, 1, -1, -1), 21)
                                 .united(RoundedRect(kTab.adjusted(1, 1, -1, -1), 8))
                                 .united(RoundedRect(kList.adjusted(1, 1, -1, -1), 15));
        Bevel(p, inner, QRectF(0, 0, kWidth, kHeight), QColor(255, 255, 255, 255), QColor(120, 110, 100, 70));
    }
    // the seam between the player and the playlist part
    p.setPen(QPen(QColor(160, 154, 144), 1));
    p.drawLine(QPointF(kList.left() + 2, kPlayerBottom - 0.5),
               QPointF(kList.right() - 2, kPlayerBottom - 0.5));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.drawLine(QPointF(kList.left() + 2, kPlayerBottom + 0.5),
               QPointF(kList.right() - 2, kPlayerBottom + 0.5));

    QFont logo("DejaVu Sans");
    logo.setPixelSize(10);
    logo.setBold(true);
    logo.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    p.setFont(logo);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QPointF(24, 21), QStringLiteral("sonvara"));
    p.setPen(QColor(150, 144, 134));
    p.drawText(QPointF(24, 20), QStringLiteral("sonvara"));
    p.setPen(Qt::NoPen);
    p.setBrush(kLit);
    p.drawEllipse(QPointF(17, 16.5), 2.4, 2.4);

    // the display
    Well(p, kLcd, 8, QColor(206, 220, 194), QColor(188, 204, 176), kLcdShade);
    p.setPen(QPen(QColor(150, 170, 140), 1));
    p.drawLine(QPointF(20, 45.5), QPointF(310, 45.5));
    p.setPen(QPen(QColor(120, 140, 112), 1));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(s.vis).adjusted(-0.5, -0.5, 0.5, 0.5));

    PaintUnlitIndicators(p, s, QColor(184, 190, 166));
    // seek groove
    const QRectF groove(s.seek.x() + 2, s.seek.center().y() - 1.5, s.seek.width() - 4, 4);
    Well(p, groove, 2, QColor(170, 164, 154), QColor(206, 201, 192), kGrooveShade);
    PaintVolume(p, s.volume, face == Face::Down);

    Well(p, kCountWell, 4, QColor(206, 220, 194), QColor(188, 204, 176), kLcdShade);
    Well(p, kListFrame, 3, Qt::black, Qt::black, kLcdShade);

    for (const ButtonSpec& k : Keys()) PaintKey(p, k, face);
}

QImage PaintThumb(const SkinSpec& s, bool dragging) {
    const int tw = s.seek.height(), th = s.seek.height();
    QImage thumb = ThumbBackground(s, tw);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF knob(0.5, 0.5, tw - 1.5, th - 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 40, 60));
    p.drawEllipse(knob.translated(0.6, 0.8));
    QRadialGradient rg(knob.center() - QPointF(2, 2), tw * 0.8);
    rg.setColorAt(0, QColor(255, 255, 255));
    rg.setColorAt(1, QColor(200, 195, 186));
    p.setPen(QPen(QColor(118, 112, 104), 1));
    p.setBrush(rg);
    p.drawEllipse(knob);
    p.setPen(Qt::NoPen);
    p.setBrush(dragging ? kLit : QColor(140, 134, 124));
    p.drawEllipse(knob.center(), dragging ? 2.6 : 2.0, dragging ? 2.6 : 2.0);
    return thumb;
}

}  // namespace

SkinSpec MakePearlSkin() {
    SkinSpec s;
    s.folder = "pearl";
    s.size = QSize(kWidth, kHeight);
    s.collapsedHeight = kPlayerBottom;
    s.outsideColor = kOutside;
    s.outline = RoundedRect(kBody, 22).united(RoundedRect(kTab, 9)).united(RoundedRect(kList, 16));
    s.buttons = Keys();
    s.seek = QRect(18, 99, 294, 13);
    s.volume = QRect(250, 124, 62, 13);
    s.playlist = QRect(24, 184, 282, 169);
    s.titleRect = QRect(20, 29, 290, 15);
    s.title = {"Info_Box", {}, "DejaVu Sans", 8, kInk, kBold, {}, {}, {}};
    s.vis = QRect(20, 49, 94, 40);
    const QString sans = "DejaVu Sans", mono = "DejaVu Sans Mono";
    const QColor alert(184, 66, 14);
    s.labels = {
        {"Curent_Time", {121, 46}, mono, 15, kInk, kBold, "000:00", "-000:00", {}},
        {"Total_Time", {123, 73}, mono, 7, kInkDim, kPlain, "000:00", "-000:00", {}},
        {"File_BitRate", {252, 48}, sans, 7, kInkDim, kPlain, "000 kbps", "0000 kbps", {}},
        {"File_FreqRate", {252, 59}, sans, 7, kInkDim, kPlain, "00000 Hz", "000000 Hz", {}},
        {"Channel_Mode", {252, 70}, sans, 7, kInkDim, kPlain, "Stereo", "Stereo", {}},
        {"File_Format", {210, 48}, sans, 7, kInk, kBold, "[FRM]", "[MMM]", {}},
        {"Opt_Mute", {178, 82}, sans, 6, alert, kBold, "Mute", "Mute", {}},
        {"Opt_Repeat", {206, 82}, sans, 6, alert, kBold, "Repeat", "Repeat", {}},
        {"Opt_Shuffle", {244, 82}, sans, 6, alert, kBold, "Shuffle", "Shuffle", {}},
        {"List_Count", {206, 159}, sans, 7, kInkDim, kPlain, "[999999/999999]", "[999999/999999]", {}},
    };
    s.paintFace = [sp = s](QPainter& p, Face f) { PaintFace(p, f, sp); };
    s.paintThumb = [sp = s](bool dragging) { return PaintThumb(sp, dragging); };
    return s;
}
