// The player's settings in Config.ini and the start-up question about the
// .mp3 association.
#include <QCoreApplication>

#include "base/IniFile.h"
#include "base/Location.h"
#include "base/ProgramNames.h"
#include "engine/AudioFiles.h"
#include "playlist/PlayListFunctions.h"
#include "skin/SkinButton.h"
#include "ui/Guarded.h"
#include "ui/UiDialogs.h"
#include "ui/Winutils.h"
#include "window/TForm1.h"

using PlayListFunctions::CurrentIndex;

void TForm1::LoadSettings() {
    // A file that is there but cannot be read gives the defaults for this
    // run; it is not written over at close.
    const bool readable = !Settings->Unreadable();
    State.VolumeLevel = Settings->ReadInteger("player", "Volume", 60);
    DrawVolumeBar(State.VolumeLevel);
    PlayListFunctions::SetCurrentIndex(Settings->ReadInteger("Player", "Playind", 0));
    SeekPercent = Settings->ReadInteger("Player", "Playpos", 0);
    State.StoppedFlag = Settings->ReadBool("player", "Stop", true);

    // Each switch is set to the opposite of its stored value and then
    // clicked: the click flips it back and brings the display in line.
    State.RepeatOn = !Settings->ReadBool("player", "Repeat", false);
    BUTTON_REPEATClick();
    State.ShuffleOn = !Settings->ReadBool("player", "Random", false);
    BUTTON_SHUFFLEClick();
    State.MuteOn = !Settings->ReadBool("Player", "Mute", false);
    BUTTON_MUTEClick();
    BUTTON_PLAYLIST->Tag = Settings->ReadInteger("Player", "ListHiden", 0);
    BUTTON_PLAYLISTClick();
    ShowElapsed = !Settings->ReadBool("Player", "ispl", true);
    Curent_TimeClick();

    WebListFolder = Settings->ReadString("Player", "vkovn", QString());
    SettingsLoaded = readable;
}

std::vector<TIniFile::IniValue> TForm1::SettingsValues() const {
    const QString p = QStringLiteral("player"), P = QStringLiteral("Player");
    auto number = [](int v) { return QString::number(v); };
    auto flag = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    return {
        {p, "Volume", number(State.VolumeLevel)},
        {P, "Playind", number(CurrentIndex)},
        {P, "Playpos", number(SeekPercent)},
        {p, "Stop", flag(State.StoppedFlag)},
        {p, "Repeat", flag(State.RepeatOn)},
        {p, "Random", flag(State.ShuffleOn)},
        {P, "Mute", flag(State.MuteOn)},
        {P, "ListHiden", number(BUTTON_PLAYLIST->Tag == 0 ? 1 : 0)},
        {P, "ispl", flag(ShowElapsed)},
        {P, "noregext", flag(NoRegExt)},
        {P, "Skindat", SkinFolder},
        {P, "vkovn", WebListFolder},
    };
}

void TForm1::SaveSettings() {
    // Settings that were never loaded (start-up failed before, or the file
    // could not be read) would write the defaults over the user's values.
    if (!SettingsLoaded) return;
    // All twelve values go into the file in one replacement, so a kill
    // during the save leaves the old file or the new one. When that one
    // write fails (folder or file not writable) the save stops silently and
    // the old file stays.
    Settings->WriteValues(SettingsValues());
}

void TForm1::AskAssociation() {
    static const QString kExtension = QStringLiteral(".mp3");
    // Installed with its menu entry, the player makes that entry the default
    // of every type it plays and writes none of its own, which would outlive
    // the package; a portable copy has only an entry of its own to name.
    const bool installedEntry = Folders.installed && HasInstalledMenuEntry(Folders.shippedData);
    const QString className = installedEntry ? QString(ProgramNames::kDesktopEntry)
                                          : QString(ProgramNames::kApplicationName);
    if (IsAssociated(kExtension, className) || NoRegExt) return;
    const UiDialogs::Result answer = UiDialogs::ShowMessage(
        this,
        {QStringLiteral("Файлы mp3 не ассоциированы с Sonvara ! ") + "\r" + QStringLiteral("Исправить это ?"),
         QStringLiteral("WARNING"), UiDialogs::Icon::Question, UiDialogs::Buttons::YesNoCancel});
    switch (answer) {
        case UiDialogs::Result::Yes:
            // A failed write is shown; the window's creation goes on.
            Guarded(this, [&] {
                if (installedEntry)
                    MakeDefaultForTypes(AudioFiles::MimeTypes(), className);
                else
                    Associate(kExtension, Location::ExecutablePath(),
                              FileLayout::FindInSkinRoots(Folders, QStringLiteral("Import_13.Ico")), className,
                              HasInstalledMenuEntry(Folders.shippedData));
            });
            break;
        case UiDialogs::Result::No:
            NoRegExt = true;
            SettingsChanged();
            break;
        default:
            break;
    }
}
