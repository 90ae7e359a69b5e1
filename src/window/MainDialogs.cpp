// The main window's dialogs: the tag window for the selected playlist entry
// and the about box.
#include "dialogs/About.h"
#include "dialogs/TagDLG.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "window/TForm1.h"

void TForm1::N18Click() {
    if (Form10 == nullptr || PLAY_LIST->count() == 0) return;
    // Items in the box but none selected: there is nothing to show.
    const int row = PLAY_LIST->SelectedLine();
    if (row < 0 || row >= PlayListFunctions::PlaylistLocations.size()) return;
    Form10->FillFor(PlayListFunctions::PlaylistLocations.at(row));
    Form10->show();
    Form10->raise();
    Form10->activateWindow();
}

void TForm1::BUTTON_ABOUTClick() {
    if (Form4 == nullptr) return;
    Form4->exec();
}
