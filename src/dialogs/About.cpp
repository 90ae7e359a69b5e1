#include "dialogs/About.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "base/FileLayout.h"
#include "base/WholeFile.h"
#include "dialogs/DialogSupport.h"

namespace {

// Room kept between a text and the group box's frame line.
constexpr int kFrameInset = 4;

// The program's icon: the one shipped beside the skins, else a drawn note.
QPixmap ProgramIcon() {
    const QString file =
        FileLayout::FindInSkinRoots(FileLayout::OfThisProgram(), QStringLiteral("Import_13.Ico"));
    const WholeFile data = ReadWholeFile(file, kListFileLimit);
    if (data.ok()) {
        // The icon reader only: a guess would load every image plugin.
        QBuffer buffer;
        buffer.setData(data.bytes);
        QImageReader reader(&buffer, "ico");
        reader.setAutoDetectImageFormat(false);
        const QImage shipped = reader.read();
        if (!shipped.isNull())
            return QPixmap::fromImage(shipped.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x30, 0x60));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setBrush(QColor(0x60, 0xE0, 0xFF));
    p.drawEllipse(QRectF(7, 19, 8, 6));
    p.drawEllipse(QRectF(18, 16, 8, 6));
    p.drawRect(QRectF(13, 7, 2, 15));
    p.drawRect(QRectF(24, 5, 2, 14));
    p.drawPolygon(QPolygonF({QPointF(13, 7), QPointF(26, 4), QPointF(26, 8), QPointF(13, 11)}));
    return icon;
}

// A small picture in the spirit of the player's waveform: three fading traces.
QPixmap TracePicture() {
    QPixmap pic(105, 49);
    pic.fill(Qt::black);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(0x40, 0x60, 0xFF), QColor(0x30, 0xE0, 0x60), QColor(0xFF, 0x40, 0x40)};
    for (int t = 0; t < 3; ++t) {
        QPainterPath path;
        for (int x = 0; x <= 105; ++x) {
            const double y = 24.5 + (14 - 4 * t) * std::sin((x + 9 * t) / (8.0 + 3 * t));
            if (x == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.setPen(QPen(colours[t], 1.5));
        p.drawPath(path);
    }
    return pic;
}

}  // namespace

TForm4::TForm4(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("Form4");
    setWindowTitle(QStringLiteral("О программе"));
    setFont(DialogSupport::FormFont());
    setFixedSize(289, 209);
    setModal(true);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 273, 129);

    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(8, 16, 33, 33);
    // The picture comes at the first show: reading it loads an image plugin,
    // which at start would wait for the audio library's load.

    Label1 = DialogSupport::MakeLabel(GroupBox1, "Label1", QPoint(72, 16), QStringLiteral("Sonvara 1.0 "));
    {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(13);
        f.setBold(true);
        Label1->setFont(f);
        Label1->adjustSize();
    }
    Label2 = DialogSupport::MakeLabel(GroupBox1, "Label2", QPoint(200, 8), QStringLiteral(" Beta version"));
    // This system's dialog font is wider than the one the layout was made
    // for: the line moves left as far as it must to end inside the frame.
    Label2->move(std::min(Label2->x(), GroupBox1->width() - kFrameInset - Label2->width()), Label2->y());
    Label4 = DialogSupport::MakeLabel(GroupBox1, "Label4", QPoint(56, 40),
                                      QStringLiteral("Здесь могла быть ваша  реклама,"));
    Label7 = DialogSupport::MakeLabel(GroupBox1, "Label7", QPoint(112, 56), QStringLiteral("но ее нет ))))"));
    Label3 = DialogSupport::MakeLabel(GroupBox1, "Label3", QPoint(48, 80),
                                      QStringLiteral("Программа: разработчики Sonvara"));
    Label5 = DialogSupport::MakeLabel(GroupBox1, "Label5", QPoint(54, 104),
                                      QStringLiteral("Sonvara Project, 2026"));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setGeometry(16, 144, 249, 2);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    Label6 =
        DialogSupport::MakeLabel(this, "Label6", QPoint(16, 152), QStringLiteral("Сайт разработчика :)"));
    {
        QFont f = Label6->font();
        f.setUnderline(true);
        Label6->setFont(f);
        QPalette pal = Label6->palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        Label6->setPalette(pal);
        Label6->setCursor(Qt::PointingHandCursor);
        Label6->adjustSize();
        Label6->installEventFilter(this);
    }

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(160, 152, 105, 49);
    Image2->setScaledContents(true);
    Image2->setPixmap(TracePicture());

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(16, 176, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm4::Button1Click() { close(); }

void TForm4::Label6Click() {
    // The result is not examined; the box stays open and modal.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kProjectSite)));
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label6 && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && Label6->rect().contains(e->position().toPoint())) Label6Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        Image1->setPixmap(ProgramIcon());
        DialogSupport::CenterOnScreen(this);
    }
}
