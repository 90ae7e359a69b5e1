// The player's settings in Config.ini and the start-up question about the
// .mp3 association.
#include "app/TForm1.h"

#include <QCoreApplication>

#include "app/AppError.h"
#include "app/Settings.h"
#include "app/UiDialogs.h"
#include "app/Winutils.h"
#include "playlist/PlayListFunctions.h"
#include "skin/SkinButton.h"

using PlayListFunctions::CurrentIndex;

void TForm1::LoadSettings() {
    VolumeLevel = Settings->ReadInteger("player", "Volume", 60);
    DrawVolumeBar(VolumeLevel);
    CurrentIndex = Settings->ReadInteger("Player", "Playind", 0);
    SeekPercent = Settings->ReadInteger("Player", "Playpos", 0);
    StoppedFlag = Settings->ReadBool("player", "Stop", true);

    // Each switch is set to the opposite of its stored value and then
    // clicked: the click flips it back and brings the display in line.
    RepeatOn = !Settings->ReadBool("player", "Repeat", false);
    BUTTON_REPEATClick();
    ShuffleOn = !Settings->ReadBool("player", "Random", false);
    BUTTON_SHUFFLEClick();
    MuteOn = !Settings->ReadBool("Player", "Mute", false);
    BUTTON_MUTEClick();
    BUTTON_PLAYLIST->Tag = Settings->ReadInteger("Player", "ListHiden", 0);
    BUTTON_PLAYLISTClick();
    ShowElapsed = !Settings->ReadBool("Player", "ispl", true);
    Curent_TimeClick();

    WebListFolder = Settings->ReadString("Player", "vkovn", QString());
}

void TForm1::SaveSettings() {
    // When even the first value cannot be written the folder or the file is
    // not writable: the save stops silently and the old file stays.
    if (!Settings->WriteInteger("player", "Volume", VolumeLevel)) return;
    Settings->WriteInteger("Player", "Playind", CurrentIndex);
    Settings->WriteInteger("Player", "Playpos", SeekPercent);
    Settings->WriteBool("player", "Stop", StoppedFlag);
    Settings->WriteBool("player", "Repeat", RepeatOn);
    Settings->WriteBool("player", "Random", ShuffleOn);
    Settings->WriteBool("Player", "Mute", MuteOn);
    Settings->WriteInteger("Player", "ListHiden", BUTTON_PLAYLIST->Tag == 0 ? 1 : 0);
    Settings->WriteBool("Player", "ispl", ShowElapsed);
    Settings->WriteBool("Player", "noregext", NoRegExt);
    Settings->WriteString("Player", "Skindat", SkinFolder);
    Settings->WriteString("Player", "vkovn", WebListFolder);
}

void TForm1::AskAssociation() {
    static const QString kExtension = QStringLiteral(".mp3");
    static const QString kClass = QStringLiteral("SonvaraPlayer");
    if (IsAssociated(kExtension, kClass) || NoRegExt) return;
    const UiDialogs::Result answer = UiDialogs::ShowMessage(
        this, {QStringLiteral("Файлы mp3 не ассоциированы с Sonvara ! ") + "\r" + QStringLiteral("Исправить это ?"),
               QStringLiteral("WARNING"), UiDialogs::Icon::Question, UiDialogs::Buttons::YesNoCancel});
    switch (answer) {
        case UiDialogs::Result::Yes:
            // A failed write is shown; the window's creation goes on.
            Guarded(this, [&] {
                Associate(kExtension, QCoreApplication::applicationFilePath(), SkinsRoot + "Import_13.Ico", kClass);
            });
            break;
        case UiDialogs::Result::No: NoRegExt = true; break;
        default: break;
    }
}
