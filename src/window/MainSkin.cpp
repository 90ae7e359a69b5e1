// The skin loader, the window's shape and move, collapsing the window, and
// the skin menu.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <algorithm>

#include "base/AppError.h"
#include "base/DirectoryListing.h"
#include "base/EventPump.h"
#include "base/IniFile.h"
#include "base/Location.h"
#include "base/SonvaraTimer.h"
#include "display/ImgRunString.h"
#include "display/VisBox.h"
#include "engine/PlayerCore.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "skin/GraphLib.h"
#include "skin/JpegPicture.h"
#include "skin/PictureControl.h"
#include "skin/SkinButton.h"
#include "skin/SkinFields.h"
#include "skin/SkinLabel.h"
#include "skin/WindowMove.h"
#include "ui/HandlerBinding.h"
#include "window/TForm1.h"

namespace {

using SkinFields::Number;

// The component of the main window that a name field addresses: a direct
// child of the wanted kind whose name matches without regard to case. The
// controls carry no meta-object of their own, so the kind is checked with
// dynamic_cast (findChildren<T> would take any widget for one).
template <class... Kinds>
QWidget* FindComponentOf(QWidget* form, const QString& name, const char* kind) {
    const auto children = form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            if ((dynamic_cast<Kinds*>(child) || ...)) return child;
    throw AppError(QStringLiteral("'%1' names no %2 of the main window").arg(name, QLatin1String(kind)));
}

template <class T>
T* FindComponent(QWidget* form, const QString& name, const char* kind) {
    return static_cast<T*>(FindComponentOf<T>(form, name, kind));
}

// left, top, width, height from four consecutive fields, each converted and
// set in turn, so a bad field leaves the ones before it applied.
void SetBounds(QWidget* w, const QStringList& f, int first, int leftOffset = 0) {
    const std::int64_t left = std::int64_t(Number(f[first])) + leftOffset;
    w->move(int(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX)), w->y());
    w->move(w->x(), Number(f[first + 1]));
    w->resize(SkinFields::Size(f[first + 2]), w->height());
    w->resize(w->width(), SkinFields::Size(f[first + 3]));
}

// A label's or the title line's font fields: name, size in points, colour,
// each applied before the next is converted.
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

// A bar's own bitmap, sized to the control.
void SizeBarPicture(TPictureControl* bar) {
    QImage picture(bar->width(), bar->height(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    bar->Picture = picture;
}

bool IsSkinFile(const QString& path) { return Location::IsRegularFile(path); }

// True when a skin folder of that name is in the list already (from an
// earlier root, which hides this one).
bool IsListed(const QStringList& folders, const QString& name) {
    const QString tail = '/' + name + '/';
    return std::any_of(folders.begin(), folders.end(), [&](const QString& f) { return f.endsWith(tail); });
}

}  // namespace

int TForm1::LoadSkin() {
    // 1, 2: the description.
    const QString iniPath = SkinFolder + "skin.ini";
    if (!IsSkinFile(iniPath)) return -1;
    const TIniFile ini(iniPath);
    const auto read = [&](const char* section, const QString& key) {
        return ini.ReadString(QLatin1String(section), key, QString());
    };
    const auto fields = [&](const char* section, int key) {
        return SkinFields::Split(read(section, QString::number(key)));
    };

    // 3, 4: the mask and the three whole-window pictures.
    // The mask's size is the window's: held to the same bound as a size field.
    const QImage mask = LoadSkinBitmap(SkinFolder + read("SCREEN", "Mask"));
    SkinFields::Size(QString::number(mask.width()));
    SkinFields::Size(QString::number(mask.height()));
    SkinMask = mask;
    SkinMain = LoadSkinPicture(SkinFolder + read("SCREEN", "Main"));
    SkinOver = LoadSkinPicture(SkinFolder + read("SCREEN", "Over"));
    SkinDown = LoadSkinPicture(SkinFolder + read("SCREEN", "Down"));

    // 5: the full window size.
    SkinWidth = SkinMask.width();
    SkinHeight = SkinMask.height();
    resize(SkinWidth, SkinHeight);

    // 6: the outline.
    const QRgb cut = SkinMask.pixel(0, 0);
    const QRegion region = GraphLib::RegionFromMask(SkinMask, cut);
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
    update();

    // 7: buttons.
    for (int key = 1; key <= 16; ++key) {
        const QStringList f = fields("BUTTONINFO", key);
        SkinButton* button = FindComponent<SkinButton>(this, f[0], "button");
        SetBounds(button, f, 1);
        button->setToolTip(f[5]);
        button->SetImagesFromSkin(SkinMain, SkinOver, SkinDown);
    }

    // 8: seek bar.
    {
        const QStringList f = fields("TRACKBARINFO", 1);
        TPictureControl* bar = FindComponent<TPictureControl>(this, f[0], "picture control");
        SetBounds(bar, f, 3);
        SizeBarPicture(bar);
        SeekThumb = LoadSkinPicture(SkinFolder + f[1]);
        SeekDragThumb = LoadSkinPicture(SkinFolder + f[2]);
        DrawSeekBar(SeekPercent, false);
    }

    // 9: volume bar.
    {
        const QStringList f = fields("PROGRESSINFO", 1);
        TPictureControl* bar = FindComponent<TPictureControl>(this, f[0], "picture control");
        SetBounds(bar, f, 2);
        bar->setToolTip(f[1]);
        SizeBarPicture(bar);
    }

    // 10: playlist box, two pixels right of the given left.
    {
        const QStringList f = fields("PLAYLISTBOX", 1);
        SetBounds(FindComponent<TPlayListBox>(this, f[0], "list box"), f, 1, 2);
    }

    // 11: the ten labels.
    for (int key = 1; key <= 10; ++key) {
        const QStringList f = fields("DISPLAYBOX", key);
        TSkinLabel* label = FindComponent<TSkinLabel>(this, f[0], "label");
        SetBounds(label, f, 1);
        SetFontFields(label, f, 5);
        SetFontStyle(label, Number(f[8]));
        label->setText(f[9]);
    }

    // 12: the title line; its bounds first, as it copies the face under them.
    {
        const QStringList f = fields("DISPLAYBOX", 11);
        SetBounds(FindComponent<TImgRunString>(this, f[0], "title line"), f, 1);
        SetFontFields(Info_Box, f, 5);
        Info_Box->SetMain(SkinMain);
        SetFontStyle(Info_Box, Number(f[8]));
    }

    // 13: the waveform panel's place. The title line is a panel too, so a
    // skin may name it here.
    {
        const QStringList f = fields("DISPLAYBOX", 12);
        SetBounds(FindComponentOf<TVisBox, TImgRunString>(this, f[0], "panel"), f, 1);
    }

    // 14: the collapsed size.
    {
        const QStringList f = fields("PLAYLISTPANEL", 1);
        const std::int32_t w = SkinFields::Size(f[0]);
        const std::int32_t h = SkinFields::Size(f[1]);
        const QSize collapsed = SkinFields::CollapsedSize(w, h, SkinWidth, SkinHeight);
        CollapsedWidth = collapsed.width();
        CollapsedHeight = collapsed.height();
    }

    // 15: the bars over the new face.
    DrawVolumeBar(State.VolumeLevel);
    DrawSeekBar(SeekPercent, false);

    // 16: the waveform surface.
    PlayerCore::InitVisual(VIS_BOX->width(), VIS_BOX->height(), VIS_BOX);

    // 17: the format of the current entry.
    using namespace PlayListFunctions;
    if (PLAY_LIST->count() >= 1 && CurrentIndex >= 0 && CurrentIndex < PlaylistLocations.size())
        File_Format->setText("[" + ExtensionPart(PlaylistLocations[CurrentIndex]).mid(1, 3) + "]");

    return 1;
}

void TForm1::FormMouseDown() {
    // The right button is the window menu's (contextMenuEvent); any other
    // button on the face moves the window.
    if (QGuiApplication::mouseButtons() & Qt::RightButton) return;
    WindowMove::Start(this);
}

void TForm1::BUTTON_PLAYLISTClick() {
    // resize keeps the top-left corner and the mask; the smaller window just
    // clips the skin's playlist part.
    if (BUTTON_PLAYLIST->Tag == 1) {
        resize(CollapsedWidth, CollapsedHeight);
        BUTTON_PLAYLIST->Tag = 0;
    } else {
        resize(SkinWidth, SkinHeight);
        BUTTON_PLAYLIST->Tag = 1;
    }
    SettingsChanged();
}

void TForm1::EnumerateSkins(const QString& root) {
    ForEachDirectoryEntry(root, [this, &root](const DirectoryEntry& entry) {
        ProcessPendingMessages();
        const QString name = entry.Name();
        const QString path = root + name;
        // A plain skin folder: a real directory (no link), not hidden, not
        // read-only for its owner, by the same rule as the folder scans.
        if (!PlayListFunctions::IsPlainDirectory(path)) return EntryStep::Continue;
        if (IsSkinFile(path + "/skin.ini") && IsSkinFile(path + "/main.jpg") &&
            name.toUpper() != QLatin1String("DEFSKIN") && !IsListed(SkinFolders, name)) {
            SkinFolders << path + "/";
            AddSkinMenuItem(Location::DisplayName(name));
        }
        return EntryStep::Continue;
    });
}

void TForm1::AddSkinMenuItem(const QString& name) {
    QAction* item = N8->addAction(name);
    HandlerBinding::BindAction(item, this, [this, item] { SkinMenuClick(item); });
}

void TForm1::SkinMenuClick(QAction* sender) {
    BUTTON_PLAYLIST->Tag = 1;
    const qsizetype i = N8->actions().indexOf(sender);
    if (i < 1 || i - 1 >= SkinFolders.size()) return;  // not one of the skin items
    SkinFolder = SkinFolders[i - 1];
    SettingsChanged();
    LoadSkin();
    update();
}

void TForm1::N11Click() {
    SkinFolder = FileLayout::DefaultSkinFolder(Folders);
    SettingsChanged();
    LoadSkin();
    BUTTON_PLAYLIST->Tag = 1;
    update();
}
