// "defskin": dark graphite, two stacked modules, a teal display.
#include <QFile>
#include <QPainter>

#include "SkinModel.h"

namespace {

constexpr int kWidth = 400;
constexpr int kPlayerHeight = 168;  // the collapsed window
constexpr int kHeight = 440;

const QColor kOutside(16, 18, 20);
const QColor kGlyph(213, 219, 226);
const QColor kLit(150, 240, 255);
const QColor kPressedGlyph(100, 222, 248);
const QColor kCloseLit(255, 122, 122);

const QRectF kPlayerModule(0, 0, kWidth, kPlayerHeight);
const QRectF kListModule(8, 172, kWidth - 16, kHeight - 172);
const QRectF kHinges[] = {QRectF(44, 164, 44, 12), QRectF(kWidth - 88, 164, 44, 12)};
const QRectF kDisplay(12, 32, 376, 80);
const QRectF kCountWell(266, 179, 118, 21);
const QRectF kListFrame(15.5, 205.5, 369, 227);

enum class KeyKind { Transport, Accent, Window, Toolbar };

QList<ButtonSpec> Keys() {
    const int row = 138;
    return {
        {"BUTTON_REVERSE", QRect(16, row, 30, 24), QStringLiteral("Предыдущий"), Glyph::Prev,
         int(KeyKind::Transport)},
        {"BUTTON_PLAY", QRect(50, row, 40, 24), QStringLiteral("Играть / пауза"), Glyph::Play,
         int(KeyKind::Accent)},
        {"BUTTON_STOP", QRect(94, row, 30, 24), QStringLiteral("Стоп"), Glyph::Stop, int(KeyKind::Transport)},
        {"BUTTON_SKIP", QRect(128, row, 30, 24), QStringLiteral("Следующий"), Glyph::Next,
         int(KeyKind::Transport)},
        {"BUTTON_REPEAT", QRect(172, row, 26, 24), QStringLiteral("Повтор"), Glyph::Repeat,
         int(KeyKind::Transport)},
        {"BUTTON_SHUFFLE", QRect(202, row, 26, 24), QStringLiteral("Перемешать"), Glyph::Shuffle,
         int(KeyKind::Transport)},
        {"BUTTON_PLAYLIST", QRect(232, row, 26, 24), QStringLiteral("Список"), Glyph::Playlist,
         int(KeyKind::Transport)},
        {"BUTTON_MUTE", QRect(268, row, 26, 24), QStringLiteral("Без звука"), Glyph::Mute,
         int(KeyKind::Transport)},
        {"BUTTON_ABOUT", QRect(322, 8, 20, 18), QStringLiteral("О программе"), Glyph::About,
         int(KeyKind::Window)},
        {"BUTTON_MINIMIZE", QRect(344, 8, 20, 18), QStringLiteral("Свернуть"), Glyph::Minimize,
         int(KeyKind::Window)},
        {"BUTTON_QUIT", QRect(366, 8, 20, 18), QStringLiteral("Закрыть"), Glyph::Close, int(KeyKind::Window)},
        {"BUTTON_ADD", QRect(18, 179, 26, 21), QStringLiteral("Добавить"), Glyph::Add, int(KeyKind::Toolbar)},
        {"BUTTON_REMOVE", QRect(47, 179, 26, 21), QStringLiteral("Удалить"), Glyph::Remove,
         int(KeyKind::Toolbar)},
        {"BUTTON_LOAD", QRect(82, 179, 26, 21), QStringLiteral("Открыть список"), Glyph::Open,
         int(KeyKind::Toolbar)},
        {"BUTTON_SAVE", QRect(111, 179, 26, 21), QStringLiteral("Сохранить список"), Glyph::Save,
         int(KeyKind::Toolbar)},
        {"BUTTON_INTERNET", QRect(146, 179, 26, 21), QStringLiteral("Веб-список"), Glyph::Web,
         int(KeyKind::Toolbar)},
    };
}

void Glow(QPainter& p, Glyph g, const QRectF& box, QColor color, qreal stroke) {
    const QColor halo = WithAlpha(color, 46);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) DrawGlyph(p, g, box.translated(dx * 0.9, dy * 0.9), halo, stroke + 0.6);
}

void PaintKey(QPainter& p, const ButtonSpec& key, Face face) {
    const QRectF r = QRectF(key.r).adjusted(0.5, 0.5, -1.5, -1.5);  // room for the drop shadow
    const qreal radius = KeyKind(key.kind) == KeyKind::Window ? 5 : 4;
    const QPainterPath body = RoundedRect(r, radius);
    const bool window = KeyKind(key.kind) == KeyKind::Window;
    const bool accent = KeyKind(key.kind) == KeyKind::Accent;

    if (face != Face::Down) {  // a pressed key sits flush, without a shadow
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawPath(RoundedRect(r.translated(1, 1), radius));
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (face == Face::Main) {
        g.setColorAt(0, accent ? QColor(92, 100, 112) : QColor(84, 91, 102));
        g.setColorAt(1, accent ? QColor(52, 57, 65) : QColor(50, 54, 62));
    } else if (face == Face::Over) {
        g.setColorAt(0, accent ? QColor(104, 114, 127) : QColor(96, 104, 116));
        g.setColorAt(1, accent ? QColor(60, 66, 75) : QColor(58, 63, 72));
    } else {
        g.setColorAt(0, QColor(34, 37, 42));
        g.setColorAt(1, QColor(50, 54, 61));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(body);
    if (face == Face::Down)
        Inset(p, body, r, QColor(0, 0, 0, 150), QColor(255, 255, 255, 30));
    else
        Bevel(p, body, r, QColor(255, 255, 255, 62), QColor(0, 0, 0, 70));
    QColor rim(8, 9, 11, 200);
    if (face == Face::Over)
        rim = key.glyph == Glyph::Close ? QColor(255, 110, 110, 170) : QColor(110, 225, 255, 150);
    p.setPen(QPen(rim, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    const qreal side = window ? 11 : KeyKind(key.kind) == KeyKind::Toolbar ? 13 : 14;
    QRectF box(0, 0, side, side);
    box.moveCenter(r.center());
    const qreal stroke = window ? 2.0 : 1.8;
    const QColor lit = key.glyph == Glyph::Close ? kCloseLit : kLit;
    if (face == Face::Main) {
        DrawGlyph(p, key.glyph, box.translated(0, 1), QColor(0, 0, 0, 130), stroke);
        DrawGlyph(p, key.glyph, box, accent ? QColor(236, 240, 244) : kGlyph, stroke);
    } else if (face == Face::Over) {
        Glow(p, key.glyph, box, lit, stroke);
        DrawGlyph(p, key.glyph, box.translated(0, 1), QColor(0, 0, 0, 110), stroke);
        DrawGlyph(p, key.glyph, box, lit, stroke);
    } else {
        const QColor pressed = key.glyph == Glyph::Close ? QColor(240, 96, 96) : kPressedGlyph;
        DrawGlyph(p, key.glyph, box.translated(0.5, 1), pressed, stroke);
    }
}

void PaintModule(QPainter& p, const QRectF& r, qreal radius, QColor top, QColor bottom) {
    const QPainterPath path = RoundedRect(r, radius);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
    // dark outer edge, then the lit and shaded bevel inside it
    p.setPen(QPen(QColor(6, 7, 8), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    const QRectF in = r.adjusted(1, 1, -1, -1);
    Bevel(p, RoundedRect(in, radius - 1), in, QColor(255, 255, 255, 58), QColor(0, 0, 0, 90));
}

void PaintWell(QPainter& p, const QRectF& r, qreal radius, QColor top, QColor bottom) {
    Well(p, r, radius, top, bottom,
         {QColor(0, 0, 0, 110), QColor(255, 255, 255, 46), QColor(0, 0, 0, 170), QColor(255, 255, 255, 14)});
}

void PaintEngraved(QPainter& p, QPointF at, const QString& text, const QFont& font, QColor color) {
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 34));
    p.drawText(at + QPointF(0, 1), text);
    p.setPen(color);
    p.drawText(at, text);
}

void PaintSeekGroove(QPainter& p, const QRect& seek) {
    const QRectF groove(seek.x() + 3, seek.center().y() - 1.5, seek.width() - 6, 4);
    PaintWell(p, groove, 2, QColor(8, 10, 12), QColor(20, 24, 28));
}

void PaintVolume(QPainter& p, const QRect& vol, bool filled) {
    const int ticks = 14;
    const qreal pitch = vol.width() / qreal(ticks);
    for (int i = 0; i < ticks; ++i) {
        const qreal h = 4 + (vol.height() - 5) * i / qreal(ticks - 1);
        const QRectF t(vol.x() + i * pitch + 0.5, vol.bottom() - h, pitch - 2, h);
        if (filled) {
            const qreal k = i / qreal(ticks - 1);
            const QColor c = QColor::fromRgbF(0.12 + 0.55 * k, 0.66 + 0.3 * k, 0.78 + 0.22 * k);
            p.setPen(Qt::NoPen);
            p.setBrush(WithAlpha(c, 60));
            p.drawRoundedRect(t.adjusted(-0.8, -0.8, 0.8, 0.8), 1.5, 1.5);
            p.setBrush(c);
            p.drawRoundedRect(t, 1, 1);
            p.setBrush(QColor(255, 255, 255, 70));
            p.drawRect(QRectF(t.x(), t.y(), t.width(), 1));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 26));
            p.drawRoundedRect(t.translated(0, 1), 1, 1);
            p.setBrush(QColor(14, 17, 20));
            p.drawRoundedRect(t, 1, 1);
        }
    }
}

void PaintFace(QPainter& p, Face face, const SkinSpec& s) {
    // hinges between the modules
    for (const QRectF& h : kHinges) {
        QLinearGradient g(h.topLeft(), h.bottomLeft());
        g.setColorAt(0, QColor(70, 76, 86));
        g.setColorAt(1, QColor(24, 27, 31));
        p.setPen(QPen(QColor(6, 7, 8), 1));
        p.setBrush(g);
        p.drawRoundedRect(h.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    PaintModule(p, kListModule, 12, QColor(52, 57, 65), QColor(33, 36, 41));
    PaintModule(p, kPlayerModule, 16, QColor(64, 70, 80), QColor(37, 41, 47));

    // a faint sheen across the upper half of the player, lit from the top-left
    {
        QLinearGradient sheen(0, 0, kWidth * 0.7, kPlayerHeight);
        sheen.setColorAt(0, QColor(255, 255, 255, 16));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.save();
        p.setClipPath(RoundedRect(kPlayerModule.adjusted(2, 2, -2, -2), 14));
        p.fillRect(QRectF(0, 0, kWidth, 28), sheen);
        p.restore();
    }

    QFont logo("DejaVu Sans");
    logo.setPixelSize(11);
    logo.setBold(true);
    logo.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    PaintEngraved(p, QPointF(24, 22), QStringLiteral("SONVARA"), logo, QColor(20, 23, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 220, 245));
    p.drawEllipse(QPointF(16.5, 17.5), 2.2, 2.2);

    // ridges between the name and the window keys: a place to grab the window
    for (int i = 0; i < 3; ++i) {
        const qreal y = 13.5 + i * 4;
        p.setPen(QPen(QColor(0, 0, 0, 120), 1));
        p.drawLine(QPointF(118, y), QPointF(308, y));
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.drawLine(QPointF(118, y + 1), QPointF(308, y + 1));
    }

    // the display
    PaintWell(p, kDisplay, 6, QColor(9, 18, 22), QColor(13, 28, 33));
    {
        QLinearGradient glass(kDisplay.topLeft(), QPointF(kDisplay.left(), kDisplay.top() + 30));
        glass.setColorAt(0, QColor(255, 255, 255, 12));
        glass.setColorAt(1, QColor(255, 255, 255, 0));
        p.save();
        p.setClipPath(RoundedRect(kDisplay.adjusted(1, 1, -1, -1), 5));
        p.fillRect(kDisplay, glass);
        p.restore();
    }
    p.setPen(QPen(QColor(30, 62, 72), 1));
    p.drawLine(QPointF(20, 54.5), QPointF(380, 54.5));
    p.drawLine(QPointF(s.labels[0].pos.x() - 7.5, 59), QPointF(s.labels[0].pos.x() - 7.5, 105));
    // the waveform panel's frame
    p.setPen(QPen(QColor(36, 74, 86), 1));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(s.vis).adjusted(-0.5, -0.5, 0.5, 0.5));

    PaintUnlitIndicators(p, s, QColor(52, 50, 36));
    PaintSeekGroove(p, s.seek);
    PaintVolume(p, s.volume, face == Face::Down);

    // playlist module: count well and the frame round the box
    PaintWell(p, kCountWell, 4, QColor(9, 18, 22), QColor(13, 28, 33));
    PaintWell(p, kListFrame, 3, QColor(0, 0, 0), QColor(0, 0, 0));

    // engraved marks between the playlist key groups
    for (qreal x : {77.5, 141.5}) {
        p.setPen(QPen(QColor(0, 0, 0, 140), 1));
        p.drawLine(QPointF(x, 181), QPointF(x, 198));
        p.setPen(QPen(QColor(255, 255, 255, 34), 1));
        p.drawLine(QPointF(x + 1, 181), QPointF(x + 1, 198));
    }

    for (const ButtonSpec& k : Keys()) PaintKey(p, k, face);
}

QImage PaintThumb(const SkinSpec& s, bool dragging) {
    const int tw = 22, th = s.seek.height();
    QImage thumb = ThumbBackground(s, tw);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF knob(0.5, 0.5, tw - 1, th - 1.5);
    const QPainterPath path = RoundedRect(knob, knob.height() / 2);
    QLinearGradient g(knob.topLeft(), knob.bottomLeft());
    g.setColorAt(0, dragging ? QColor(238, 250, 255) : QColor(226, 230, 236));
    g.setColorAt(1, dragging ? QColor(120, 196, 214) : QColor(128, 136, 148));
    p.setPen(QPen(QColor(8, 9, 11), 1));
    p.setBrush(g);
    p.drawPath(path);
    Bevel(p, RoundedRect(knob.adjusted(1, 1, -1, -1), knob.height() / 2 - 1), knob,
          QColor(255, 255, 255, 150), QColor(0, 0, 0, 40));
    // grip
    const QColor grip = dragging ? QColor(20, 150, 185) : QColor(70, 78, 88);
    p.setPen(QPen(grip, 1.2));
    for (qreal x : {tw / 2.0 - 3, tw / 2.0, tw / 2.0 + 3}) p.drawLine(QPointF(x, 4), QPointF(x, th - 5));
    return thumb;
}

}  // namespace

SkinSpec MakeGraphiteSkin() {
    SkinSpec s;
    s.folder = "defskin";
    s.size = QSize(kWidth, kHeight);
    s.collapsedHeight = kPlayerHeight;
    s.outsideColor = kOutside;
    QPainterPath outline = RoundedRect(kPlayerModule, 16).united(RoundedRect(kListModule, 12));
    for (const QRectF& h : kHinges) outline = outline.united(RoundedRect(h, 3));
    s.outline = outline;
    s.buttons = Keys();
    s.seek = QRect(16, 118, 368, 14);
    s.volume = QRect(300, 142, 84, 16);
    s.playlist = QRect(18, 208, 364, 221);
    s.titleRect = QRect(20, 37, 360, 16);
    s.title = {"Info_Box", {}, "DejaVu Sans", 9, QColor(150, 235, 255), kPlain, {}, {}, {}};
    s.vis = QRect(20, 59, 104, 46);

    const QString sans = "DejaVu Sans", mono = "DejaVu Sans Mono";
    const QColor bright(190, 244, 255), dim(98, 190, 212), amber(255, 178, 64);
    const int col = 242;
    s.labels = {
        {"Curent_Time", {134, 57}, mono, 18, bright, kBold, "000:00", "-000:00", {}},
        {"Total_Time", {136, 88}, mono, 8, dim, kBold, "000:00", "-000:00", {}},
        {"File_BitRate", {col, 60}, sans, 8, dim, kPlain, "000 kbps", "0000 kbps", {}},
        {"File_FreqRate", {col + 72, 60}, sans, 8, dim, kPlain, "00000 Hz", "000000 Hz", {}},
        {"Channel_Mode", {col, 75}, sans, 8, dim, kPlain, "Stereo", "Stereo", {}},
        {"File_Format", {col + 72, 75}, sans, 8, dim, kBold, "[FRM]", "[MMM]", {}},
        {"Opt_Mute", {col, 92}, sans, 7, amber, kBold, "Mute", "Mute", {}},
        {"Opt_Repeat", {col + 34, 92}, sans, 7, amber, kBold, "Repeat", "Repeat", {}},
        {"Opt_Shuffle", {col + 80, 92}, sans, 7, amber, kBold, "Shuffle", "Shuffle", {}},
        {"List_Count", {272, 182}, sans, 8, dim, kPlain, "[999999/999999]", "[999999/999999]", {}},
    };
    // the time display's font travels with the skin, with its licence
    s.shippedFiles = {{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Bold.ttf"},
                      {"/usr/share/doc/fonts-dejavu-core/copyright", "DejaVuSansMono-Bold.LICENSE.txt"}};
    s.paintFace = [sp = s](QPainter& p, Face f) { PaintFace(p, f, sp); };
    s.paintThumb = [sp = s](bool dragging) { return PaintThumb(sp, dragging); };
    return s;
}
