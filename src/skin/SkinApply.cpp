#include "skin/SkinApply.h"

#include <QWidget>
#include <algorithm>

#include "base/IniFile.h"
#include "base/Location.h"
#include "skin/GraphLib.h"
#include "skin/JpegPicture.h"
#include "skin/PictureControl.h"
#include "skin/SkinButton.h"
#include "skin/SkinControls.h"
#include "skin/SkinFields.h"
#include "skin/SkinLabel.h"

namespace SkinApply {

using SkinFields::Number;

void SetBounds(QWidget* w, const QStringList& f, int first, int leftOffset) {
    const std::int64_t left = std::int64_t(Number(f[first])) + leftOffset;
    w->move(int(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX)), w->y());
    w->move(w->x(), Number(f[first + 1]));
    w->resize(SkinFields::Size(f[first + 2]), w->height());
    w->resize(w->width(), SkinFields::Size(f[first + 3]));
}

void SetFontFields(QWidget* w, const QStringList& f, int first) {
    QFont font = w->font();
    font.setFamily(f[first]);
    w->setFont(font);
    const std::int32_t size = Number(f[first + 1]);
    // A negative size is a height in pixels, and 0 keeps the size, as font
    // sizes of the skin format always allowed.
    if (size > 0)
        font.setPointSize(size);
    else if (size < 0 && size > INT32_MIN)
        font.setPixelSize(-size);
    w->setFont(font);
    const QColor colour = SkinFields::Colour(Number(f[first + 2]));
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

void SetFontStyle(QWidget* w, std::int32_t style) {
    if (style < 0) return;
    QFont font = w->font();
    SkinFields::ApplyStyle(font, style);
    w->setFont(font);
}

namespace {

// A bar's own bitmap, sized to the control.
void SizeBarPicture(TPictureControl* bar) {
    QImage picture(bar->width(), bar->height(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    bar->Picture = picture;
}

// skin.ini as the steps read it: a value, or a value cut into its fields.
class Description {
public:
    explicit Description(const QString& path) : ini_(path) {}
    QString Read(const char* section, const QString& key) const {
        return ini_.ReadString(QLatin1String(section), key, QString());
    }
    QStringList Fields(const char* section, int key) const {
        return SkinFields::Split(Read(section, QString::number(key)));
    }

private:
    const TIniFile ini_;
};

// The hover and pressed pictures, whole, while the buttons and the volume
// bar take their pieces of them.
struct StatePictures {
    QImage over, down;
};

// The mask and the three whole-window pictures; the window's size and outline.
StatePictures ApplyFace(const Description& d, const QString& folder, QWidget* window, const SkinState& state) {
    // The mask's size is the window's: held to the same bound as a size field.
    const QImage mask = LoadSkinBitmap(folder + d.Read("SCREEN", "Mask"));
    SkinFields::Size(QString::number(mask.width()));
    SkinFields::Size(QString::number(mask.height()));
    state.SkinMain = LoadSkinPicture(folder + d.Read("SCREEN", "Main"));
    StatePictures pictures;
    pictures.over = LoadSkinPicture(folder + d.Read("SCREEN", "Over"));
    pictures.down = LoadSkinPicture(folder + d.Read("SCREEN", "Down"));

    state.SkinWidth = mask.width();
    state.SkinHeight = mask.height();
    window->resize(state.SkinWidth, state.SkinHeight);

    const QRgb cut = mask.pixel(0, 0);
    const QRegion region = GraphLib::RegionFromMask(mask, cut);
    if (region.isEmpty())
        window->clearMask();
    else
        window->setMask(region);
    window->update();
    return pictures;
}

void ApplyButtons(const Description& d, const SkinControls& controls, const SkinState& state,
                  const StatePictures& pictures) {
    for (int key = 1; key <= 16; ++key) {
        const QStringList f = d.Fields("BUTTONINFO", key);
        SkinButton* button = controls.Button(f[0]);
        SetBounds(button, f, 1);
        button->setToolTip(f[5]);
        button->SetImagesFromSkin(state.SkinMain, pictures.over, pictures.down);
    }
}

// The seek bar with its thumbs, then the volume bar, which fills with the
// pressed picture's piece under it.
void ApplyBars(const Description& d, const QString& folder, const SkinControls& controls,
               const SkinState& state, const StatePictures& pictures, const BarDrawing& bars) {
    {
        const QStringList f = d.Fields("TRACKBARINFO", 1);
        TPictureControl* bar = controls.PictureControl(f[0]);
        SetBounds(bar, f, 3);
        SizeBarPicture(bar);
        state.SeekThumb = LoadSkinPicture(folder + f[1]);
        state.SeekDragThumb = LoadSkinPicture(folder + f[2]);
        bars.redrawSeekBar();
    }
    const QStringList f = d.Fields("PROGRESSINFO", 1);
    TPictureControl* bar = controls.PictureControl(f[0]);
    SetBounds(bar, f, 2);
    bar->setToolTip(f[1]);
    SizeBarPicture(bar);
    // Only the part of the picture that lies under the bar, so that drawing
    // from it clips exactly as drawing from the whole picture did.
    const QRect under = pictures.down.rect() & bar->geometry();
    state.VolumeDown = under.isEmpty() ? QImage() : pictures.down.copy(under);
    state.VolumeDownAt = under.topLeft();
}

void ApplyLabels(const Description& d, const SkinControls& controls) {
    for (int key = 1; key <= 10; ++key) {
        const QStringList f = d.Fields("DISPLAYBOX", key);
        TSkinLabel* label = controls.Label(f[0]);
        SetBounds(label, f, 1);
        SetFontFields(label, f, 5);
        SetFontStyle(label, Number(f[8]));
        label->setText(f[9]);
    }
}

// Its bounds first, as it copies the face under them.
void ApplyTitleLine(const Description& d, const SkinControls& controls, const SkinState& state) {
    const QStringList f = d.Fields("DISPLAYBOX", 11);
    QWidget* line = controls.TitleLine(f[0]);
    SetBounds(line, f, 1);
    SetFontFields(line, f, 5);
    controls.GiveFace(line, state.SkinMain);
    SetFontStyle(line, Number(f[8]));
}

void ApplyCollapsedSize(const Description& d, const SkinState& state) {
    const QStringList f = d.Fields("PLAYLISTPANEL", 1);
    const std::int32_t w = SkinFields::Size(f[0]);
    const std::int32_t h = SkinFields::Size(f[1]);
    const QSize collapsed = SkinFields::CollapsedSize(w, h, state.SkinWidth, state.SkinHeight);
    state.CollapsedWidth = collapsed.width();
    state.CollapsedHeight = collapsed.height();
}

}  // namespace

int ApplySkin(const QString& folder, QWidget* window, const SkinControls& controls, const SkinState& state,
              const BarDrawing& bars) {
    const QString iniPath = folder + "skin.ini";
    if (!Location::IsRegularFile(iniPath)) return -1;
    const Description d(iniPath);

    {
        const StatePictures pictures = ApplyFace(d, folder, window, state);
        ApplyButtons(d, controls, state, pictures);
        ApplyBars(d, folder, controls, state, pictures, bars);
    }
    {
        // The playlist box, two pixels right of the given left.
        const QStringList f = d.Fields("PLAYLISTBOX", 1);
        SetBounds(controls.ListBox(f[0]), f, 1, 2);
    }
    ApplyLabels(d, controls);
    ApplyTitleLine(d, controls, state);
    {
        // The waveform panel's place. The title line is a panel too, so a
        // skin may name it here.
        const QStringList f = d.Fields("DISPLAYBOX", 12);
        SetBounds(controls.Panel(f[0]), f, 1);
    }
    ApplyCollapsedSize(d, state);

    // The bars over the new face.
    bars.redrawVolumeBar();
    bars.redrawSeekBar();
    return 1;
}

}  // namespace SkinApply
