// The playlist box's own handlers: double click and the keyboard shortcuts,
// the reordering gesture and the drag out, the remove menu, shuffling, and
// files dropped on the box.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "playlist/PlayListFunctions.h"
#include "playlistbox/BoxKeys.h"
#include "playlistbox/DropSource.h"
#include "playlistbox/DropTarget.h"
#include "playlistbox/PlayListBox.h"
#include "skin/SkinButton.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;

namespace {

// The key's X key code where the platform reports one (X11 and Wayland
// both use X keyboard key codes), else 0.
std::uint32_t XKeyCode(const QKeyEvent* event) {
    static const bool xkb = QGuiApplication::platformName() == QLatin1String("xcb") ||
                            QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return xkb ? event->nativeScanCode() : 0;
}

}  // namespace

void TForm1::PLAY_LISTDblClick() {
    StopAndReset();
    SetCurrentIndex(PLAY_LIST->SelectedLine());
    BUTTON_PLAYClick();
}

bool TForm1::PLAY_LISTKeyDown(QKeyEvent* event, bool fromBox) {
    using BoxKeys::Action;
    const BoxKeys::Rule rule = BoxKeys::Classify(event->key(), event->modifiers(), fromBox, XKeyCode(event));
    switch (rule.action) {
        case Action::None:
            break;
        case Action::PlaySelected:
            PLAY_LISTDblClick();
            if (State.StoppedFlag) PlayPause();
            break;
        case Action::PauseResume:
            if (!State.StoppedFlag) PlayPause();
            break;
        case Action::SeekBack:
            SeekStep(-1);
            break;
        case Action::SeekForward:
            SeekStep(1);
            break;
        case Action::Previous:
            SkipEntries(-1);
            break;
        case Action::Next:
            SkipEntries(1);
            break;
        case Action::VolumeUp:
            VolumeStep(1);
            break;
        case Action::VolumeDown:
            VolumeStep(-1);
            break;
        case Action::RemoveSelected:
            N4Click();
            break;
        case Action::Mute:
            BUTTON_MUTEClick();
            break;
        case Action::Stop:
            Stop();
            break;
        case Action::Repeat:
            SetRepeat(!State.RepeatOn);
            break;
        case Action::Shuffle:
            SetShuffle(!State.ShuffleOn);
            break;
    }
    return rule.consumed;
}

bool TForm1::PLAY_LISTKeyPress(QKeyEvent*) { return true; }

void TForm1::PLAY_LISTMouseDown(QMouseEvent* event) {
    Gesture.HoverIndex = Gesture.PressIndex = PLAY_LIST->ItemAtPos(event->position().toPoint());
    Gesture.DragArmed = true;
    Gesture.PressSelection = PLAY_LIST->SelectedLine();
    Gesture.DragOutTaken = false;
}

void TForm1::PLAY_LISTMouseMove(QMouseEvent* event) {
    if (Gesture.DragArmed) {
        // The player never takes its own drag.
        DropFileTarget1->Dragtypes = 0;
        const QPoint pos = event->position().toPoint();
        if (PLAY_LIST->ClientContains(pos)) {
            Gesture.HoverIndex = PLAY_LIST->ItemAtPos(pos);
        } else if (event->buttons() != Qt::NoButton && !Gesture.DragOutRunning && !Gesture.DragOutTaken &&
                   IsEntry(Gesture.PressSelection)) {
            // The pressed pointer left the box: the entry goes out as a file.
            Gesture.DragOutRunning = true;
            Gesture.DragOutTaken = true;
            DropFileSource1->Files.clear();
            DropFileSource1->Files.append(PlaylistLocations[Gesture.PressSelection]);
            DropFileSource1->Execute(PLAY_LIST);
            DropFileSource1->Files.clear();
            PLAY_LIST->EndPressAfterDrag();
            Gesture.DragOutRunning = false;
        }
    }
    DropFileTarget1->Dragtypes = int(TDragType::Link);
}

void TForm1::PLAY_LISTMouseUp(QMouseEvent* event) {
    if (!PLAY_LIST->ClientContains(event->position().toPoint())) {
        PLAY_LIST->SelectLine(Gesture.PressSelection);
        Gesture.DragArmed = false;
        return;
    }
    if (Gesture.PressIndex == Gesture.HoverIndex) {
        Gesture.DragArmed = false;
        return;
    }
    if (PLAY_LIST->SelectedLine() < 0) return;

    // The release uses the line of the latest move; blank space below the
    // last line counts as line 0.
    const int entries = int(PlaylistLocations.size());
    const int target = std::min(std::max(Gesture.HoverIndex, 0), entries - 1);
    if (Gesture.PressIndex == target) {
        Gesture.DragArmed = false;
        return;
    }
    Gesture.DragArmed = false;
    // A press off the lines, or no current entry to find again: nothing moves
    // (ReorderEntry); nor while the box does not show the list line for entry.
    if (PLAY_LIST->count() != entries) return;
    ReorderEntry(Gesture.PressIndex, target);
}

void TForm1::BUTTON_REMOVEClick() { PopupMenu2->popup(BUTTON_REMOVE->mapToGlobal(QPoint(0, 0))); }

void TForm1::N3Click() {
    ReplaceEntries([] { ClearEntries(); });
}

void TForm1::N4Click() {
    const int sel = PLAY_LIST->SelectedLine();
    if (PLAY_LIST->count() == 0 || sel < 0) return;
    RemoveEntry(sel);
}

void TForm1::N5Click() {
    const int sel = PLAY_LIST->SelectedLine();
    if (PLAY_LIST->count() == 0 || sel < 0 || !IsEntry(sel)) return;
    ReplaceEntries([sel] { KeepOnlyEntry(sel); });
}

void TForm1::N12Click() { ShuffleEntries(CurrentIndex); }

void TForm1::DropFileTarget1Drop(Qt::KeyboardModifiers, QPoint, int) {
    // A copy: adding may run the event loop, and the target clears its list
    // once the drop is over.
    const QStringList files = DropFileTarget1->Files;
    ChangeAsAWhole([&files] {
        for (const QString& name : files) AddPath(name);
    });
}
