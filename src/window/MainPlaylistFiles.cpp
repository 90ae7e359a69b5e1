// The main window's playlist file handlers: load and save M3U files, add
// folders and files, import web lists.
#include <QMenu>

#include "engine/PlayerCore.h"
#include "playlist/PlayListFunctions.h"
#include "playlist/WebImport.h"
#include "skin/SkinButton.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;

namespace {

using Kind = UiDialogs::FileDialog::Kind;

// The dialogs as the window description declares them.
UiDialogs::FileDialog Dialog(Kind kind, const QString& filter, bool fileMustExist) {
    UiDialogs::FileDialog d;
    d.kind = kind;
    d.filter = filter;
    d.fileMustExist = fileMustExist;
    return d;
}

UiDialogs::FileDialog OpenDialog1() {
    return Dialog(Kind::Open, QStringLiteral("Winamp Play List|*.m3u*"), true);
}

UiDialogs::FileDialog SaveDialog1() {
    UiDialogs::FileDialog d = Dialog(Kind::Save, QStringLiteral("Winamp Play List|*.M3U*"), false);
    d.defaultSuffix = QStringLiteral("M3U");
    d.initialName = QStringLiteral("New");
    d.confirmOverwrite = true;
    return d;
}

// The design's "MP3" filter first, then one with every audio type.
UiDialogs::FileDialog OpenDialog2() {
    QStringList patterns;
    for (const QString& extension : PlayerCore::PlayableExtensions) patterns << '*' + extension;
    return Dialog(Kind::OpenMany, QStringLiteral("MP3|*.mp3*|Звуковые файлы|") + patterns.join(';'), true);
}

UiDialogs::FileDialog OpenDialog3() {
    return Dialog(Kind::Open, QStringLiteral("VK_audio|*.vkpl*|VK_GET|*.get*"), false);
}

QString PickOne(QWidget* parent, const UiDialogs::FileDialog& dialog) {
    const QStringList files = UiDialogs::ShowFileDialog(parent, dialog);
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace

void TForm1::BUTTON_LOADClick() {
    const QString file = PickOne(this, OpenDialog1());
    if (file.isEmpty()) return;
    ReplaceEntries([&file] { ReadM3U(file, true); });  // playback goes on
}

void TForm1::BUTTON_SAVEClick() {
    const QString file = PickOne(this, SaveDialog1());
    if (file.isEmpty()) return;
    WriteM3U(file);
}

void TForm1::BUTTON_ADDClick() { PopupMenu1->popup(BUTTON_ADD->mapToGlobal(QPoint(0, 0))); }

void TForm1::N1Click() {
    const QString folder = PickFolder(this);
    if (folder.isEmpty()) return;
    ScanFolder(folder);
}

void TForm1::N2Click() {
    // The box shows each as it comes, unshortened until the next rebuild.
    for (const QString& file : UiDialogs::ShowFileDialog(this, OpenDialog2())) AddEntry(file);
}

void TForm1::BUTTON_INTERNETClick() {
    const QString file = PickOne(this, OpenDialog3());
    if (file.isEmpty()) return;
    const QString ext = ExtensionPart(file).toLower();
    // A failed import may already have changed the playlist (a .vkpl that
    // cannot be opened has emptied it, a bad duration keeps what came
    // before): the box then shows the playlist as it is. Playback goes on.
    ReplaceEntries([&] {
        if (ext == QLatin1String(".vkpl")) {
            ImportVkpl(file);
        } else if (ext == QLatin1String(".get")) {
            WebListFolder = QStringLiteral("TEST_DL");
            SettingsChanged();
            ImportGet(file);
        }
    });
}
