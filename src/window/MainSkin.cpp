// Loading a skin (the skin layer applies it to the named controls), the
// window's move, collapsing the window, and the skin menu.
#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <algorithm>

#include "base/DirectoryListing.h"
#include "base/EventPump.h"
#include "base/Location.h"
#include "base/SonvaraTimer.h"
#include "display/ImgRunString.h"
#include "display/VisBox.h"
#include "engine/PlayerCore.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "skin/PictureControl.h"
#include "skin/SkinApply.h"
#include "skin/SkinButton.h"
#include "skin/SkinControls.h"
#include "skin/SkinLabel.h"
#include "skin/WindowMove.h"
#include "ui/HandlerBinding.h"
#include "window/TForm1.h"

namespace {

// The window's components by kind, as a skin names them. The controls carry
// no meta-object of their own, so the kind is told with dynamic_cast.
SkinControls NamedControls(QWidget* form) {
    SkinControls controls;
    for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* button = dynamic_cast<SkinButton*>(child))
            controls.Add(button);
        else if (auto* picture = dynamic_cast<TPictureControl*>(child))
            controls.Add(picture);
        else if (auto* label = dynamic_cast<TSkinLabel*>(child))
            controls.Add(label);
        else if (dynamic_cast<TPlayListBox*>(child))
            controls.AddListBox(child);
        else if (auto* line = dynamic_cast<TImgRunString*>(child))
            controls.AddTitleLine(line, [line](const QImage& face) { line->SetMain(face); });
        else if (dynamic_cast<TVisBox*>(child))
            controls.AddPanel(child);
    }
    return controls;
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
    const SkinApply::SkinState state{SkinMain,  VolumeDown, VolumeDownAt,   SeekThumb,      SeekDragThumb,
                                     SkinWidth, SkinHeight, CollapsedWidth, CollapsedHeight};
    const SkinApply::BarDrawing bars{[this] { DrawSeekBar(SeekPercent, false); },
                                     [this] { DrawVolumeBar(State.VolumeLevel); }};
    if (SkinApply::ApplySkin(SkinFolder, this, NamedControls(this), state, bars) < 0) return -1;

    // The waveform surface.
    PlayerCore::InitVisual(VIS_BOX->width(), VIS_BOX->height(), VIS_BOX);

    // The format of the current entry.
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
