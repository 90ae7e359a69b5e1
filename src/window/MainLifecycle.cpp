// The main window's life cycle: creation, show, close and destroy, the paths
// a second instance forwards, quitting, minimising and the memory trim.
#include <QCoreApplication>
#include <QMetaObject>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "base/AppError.h"
#include "base/FileReplace.h"
#include "base/IniFile.h"
#include "base/Location.h"
#include "base/ProcessEnd.h"
#include "base/ProgramNames.h"
#include "display/ImgRunString.h"
#include "playlist/PlayListFunctions.h"
#include "playlist/PlaylistNotifications.h"
#include "playlistbox/DropTarget.h"
#include "playlistbox/PlayListBox.h"
#include "ui/Guarded.h"
#include "ui/UiDialogs.h"
#include "ui/Winutils.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;

namespace {

// Clears AddingForwarded however the adding ends.
struct ForwardedScope {
    ForwardedScope() { AddingForwarded = true; }
    ~ForwardedScope() { AddingForwarded = false; }
    ForwardedScope(const ForwardedScope&) = delete;
    ForwardedScope& operator=(const ForwardedScope&) = delete;
};

}  // namespace

void TForm1::FormCreate() {
    // Qt paints every widget double-buffered already.
    QCoreApplication::setApplicationName(ProgramNames::kApplicationName);
    // The shuffles draw from QRandomGenerator, which seeds itself; the C
    // generator is seeded for anything that still uses it.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    DropFileTarget1->Register(PLAY_LIST);
    PlayerCore::EngineInit(-1, this);
    // What the list holds, restored or added, tells the library which
    // decoders to load ahead of a start.
    const PlaylistNotifications* playlist = &PlaylistNotifications::Instance();
    connect(playlist, &PlaylistNotifications::RowsInserted, this,
            [this](int first, int last) { ExpectEntries(first, last); });
    connect(playlist, &PlaylistNotifications::Reset, this,
            [this] { ExpectEntries(0, int(PlaylistLocations.size()) - 1); });

    ClearEntries();
    SkinFolders.clear();
    SkinMain = VolumeDown = SeekThumb = SeekDragThumb = QImage();

    Settings = std::make_unique<TIniFile>(ProgramFolder + "Config.ini");
    // What a save killed half-way left beside the two files goes now, not
    // only at the next save.
    RemoveLeftTemporariesOf(ProgramFolder + "Config.ini");
    RemoveLeftTemporariesOf(ProgramFolder + "CurPlayList.M3U");
    // A skin of an earlier root hides one of the same name in a later root.
    for (const QString& root : Folders.skinRoots) EnumerateSkins(root);
    SkinFolder = FileLayout::ResolveSavedSkin(Folders, Settings->ReadString("Player", "Skindat", QString()));

    // A skin that is missing, or whose load failed half-way (its error has
    // been shown), gives way to the default skin: a half-applied skin at
    // start leaves a window without usable buttons.
    int loaded = 0;
    Guarded(this, [&] { loaded = LoadSkin(); });
    if (loaded != 1) {
        SkinFolder = FileLayout::DefaultSkinFolder(Folders);
        Guarded(this, [&] { loaded = LoadSkin(); });
        if (loaded == -1) {
            UiDialogs::ShowMessage(
                this, {QStringLiteral("Fatal error application is crash"), QStringLiteral("error"),
                       UiDialogs::Icon::Stop, UiDialogs::Buttons::Ok});
            EndProcess(0);
            return;
        }
    }

    NoRegExt = Settings->ReadBool("Player", "noregext", false);
    AskAssociation();
    Info_Box->SetRun(true);
}

void TForm1::FormShow() {
    Gesture.DragArmed = false;
    // A step that fails does not stop the start-up: the settings, the other
    // paths and above all the caption (without which no second start can
    // hand its paths over) must not hang on one unreadable file. The errors
    // are shown once the window is up and answers second starts, so that a
    // box left open does not hold them either.
    std::vector<AppError> errors;
    auto step = [&errors](auto&& body) {
        try {
            body();
        } catch (const AppError& e) {
            errors.push_back(e);
        }
    };
    // The saved list, its entry and the command line's paths are shown once,
    // when all of them are in.
    qsizetype oldCount = 0;
    ChangeAsAWhole([&] {
        step([&] {
            try {
                ReadM3U(ProgramFolder + "CurPlayList.M3U", true);
            } catch (const AppError&) {
                // The user's list stays as it is: neither the saves while the
                // player runs nor the close replace it.
                PlaylistUnreadable = true;
                throw;
            }
        });
        playlistChangesAtRead_ = ChangeCount();
        step([&] { LoadSettings(); });

        oldCount = PlaylistLocations.size();
        for (const QString& path : CommandLine) step([&] { AddPath(path); });
    });
    step([&] {
        if (PlaylistLocations.size() != oldCount) {
            // The first entry the command line added plays.
            PLAY_LIST->SelectLine(int(oldCount));
            PLAY_LISTDblClick();
        }
    });

    // From now on a second instance finds this window.
    setWindowTitle(ProgramNames::kMainCaption);

    if (!State.StoppedFlag && CommandLine.isEmpty()) {
        if (PLAY_LIST->count() == 0) {
            State.StoppedFlag = true;
        } else {
            // RefreshPlaylistBox selected the restored entry; it resumes at
            // the saved percentage (1 % steps of the track).
            step([&] {
                PLAY_LISTDblClick();
                PlayerCore::SeekSeconds(PlayerCore::SecondsAtPercent(SeekPercent, State.TrackSeconds));
            });
        }
    }
    // From now on what changes is saved as it changes.
    if (!closed_) StartSaving();
    for (const AppError& e : errors) {
        if (closed_) break;  // closed from an earlier box: the rest would keep the process alive
        ShowHandlerError(this, e);
    }
}

void TForm1::FormClose() {
    // The saves under way end first, so that none of them lands after these.
    StopSaving();
    // Both files are written, also when the playlist cannot be; its error is
    // shown once the settings are safe. A playlist that could not be read at
    // start is left as it is.
    std::optional<AppError> playlistError;
    // An installed player's first save makes its folder.
    FileLayout::MakeSettingsFolder(Folders);
    try {
        if (!PlaylistUnreadable) WriteM3U(ProgramFolder + "CurPlayList.M3U");
    } catch (const AppError& e) {
        playlistError = e;
    }
    SaveSettings();
    if (playlistError) ShowHandlerError(this, *playlistError);
}

void TForm1::FormDestroy() {
    StopSaving();
    DropFileTarget1->Unregister(PLAY_LIST);
}

void TForm1::WMCopyData(const QString& path) {
    const qsizetype oldCount = PlaylistLocations.size();
    ForwardedScope forwarded;
    // The sender made a relative path absolute; a file URI names its path.
    // The box shows the list anew, also when nothing was added.
    ChangeAsAWhole([&path] { AddPath(Location::FromArgument(path, QString())); });
    if (PLAY_LIST->count() != oldCount) PLAY_LIST->SelectLine(int(oldCount));
    // Also when nothing was added: the selected entry starts again.
    PLAY_LISTDblClick();
}

void TForm1::BUTTON_QUITClick() { close(); }

void TForm1::BUTTON_MINIMIZEClick() {
    QMetaObject::invokeMethod(
        this, [this] { showMinimized(); }, Qt::QueuedConnection);
}

void TForm1::Timer2Timer() { TrimWorkingSet(); }
