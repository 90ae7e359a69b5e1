// The session kept on disk while the player runs, so that a kill, a crash or
// a power cut loses at most the last second or two of changes: the playlist
// and the settings are handed to a saver thread soon after they change, each
// written as the close writes it (one atomic replacement, flushed to disk).
#include <QTimer>

#include "base/AppError.h"
#include "base/DiagnosticLog.h"
#include "base/FileSaver.h"
#include "engine/TimeText.h"
#include "playlist/PlayListFunctions.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;

namespace {

// A change waits this long for the ones that follow it (a scan adds
// thousands of entries, a drag of the volume bar makes dozens of steps),
// so that they go out in one save.
constexpr int kSaveAfterMs = 1000;
// While playing, the position is saved this often.
constexpr int kPositionEveryMs = 30000;

}  // namespace

void TForm1::StartSaving() {
    if (saver_) return;
    saver_ = std::make_unique<FileSaver>();
    saveSoon_ = new QTimer(this);
    saveSoon_->setSingleShot(true);
    connect(saveSoon_, &QTimer::timeout, this, [this] { SaveSessionNow(); });
    savePosition_ = new QTimer(this);
    savePosition_->setInterval(kPositionEveryMs);
    connect(savePosition_, &QTimer::timeout, this, [this] {
        settingsDue_ = true;
        SaveSessionNow();
    });
    SetChangeHook([this] { PlaylistChanged(); });
    // What the start-up changed: the command line's entries and the entry
    // that plays, a title read from the tags.
    if (ChangeCount() != playlistChangesAtRead_ || !CommandLine.isEmpty()) PlaylistChanged();
}

void TForm1::SettingsChanged() {
    if (!saver_) return;
    settingsDue_ = true;
    if (!saveSoon_->isActive()) saveSoon_->start(kSaveAfterMs);
}

void TForm1::PlaylistChanged() {
    if (!saver_) return;
    // Removing or moving entries moves the current one too.
    playlistDue_ = settingsDue_ = true;
    if (!saveSoon_->isActive()) saveSoon_->start(kSaveAfterMs);
}

void TForm1::SaveSessionNow() {
    if (!saver_) return;
    saveSoon_->stop();
    const FileLayout::Folders folders = Folders;
    if (playlistDue_ && !PlaylistUnreadable) {
        // The lists are shared with the saver, not copied: the next change
        // makes the window's own copy.
        const QStringList locations = PlaylistLocations, titles = PlaylistTitles;
        const QString path = ProgramFolder + "CurPlayList.M3U";
        saver_->Save(path, [path, locations, titles, folders] {
            // An installed player's first save makes its folder.
            FileLayout::MakeSettingsFolder(folders);
            // A failure keeps the old file; the close says it.
            try {
                WriteM3UText(path, M3UText(locations, titles));
            } catch (const AppError& e) {
                DiagnosticLog::Write(DiagnosticLog::Level::Warning, e.text());
            }
        });
    }
    playlistDue_ = false;
    if (settingsDue_ && SettingsLoaded) {
        // The position as it is now, not as the clock last showed it.
        if (!State.StoppedFlag && !SeekDragging && PlayerCore::CurrentStream != 0)
            SeekPercent = TimeText::SeekPercentOf(PlayerCore::GetPositionSeconds(), State.TrackSeconds);
        const std::vector<TIniFile::IniValue> values = SettingsValues();
        const QString path = Settings->FileName();
        saver_->Save(path, [path, values, folders] {
            FileLayout::MakeSettingsFolder(folders);
            TIniFile(path).WriteValues(values);
        });
    }
    settingsDue_ = false;
    // The 30 s saves run only while a stream plays.
    const bool playing = !State.StoppedFlag && !State.PausedFlag;
    if (playing != savePosition_->isActive()) {
        if (playing)
            savePosition_->start();
        else
            savePosition_->stop();
    }
}

void TForm1::StopSaving() {
    if (!saver_) return;
    SetChangeHook(nullptr);
    saveSoon_->stop();
    savePosition_->stop();
    saver_->Flush();
    saver_.reset();
}
