#pragma once
// The program's names, each written here only.
#include <QLatin1StringView>

namespace ProgramNames {

// The main window's caption; a second instance finds the first by it.
inline constexpr QLatin1StringView kMainCaption{"Sonvara v1.0 beta"};
// The application's name, the class of the .mp3 association and the caption
// of the default error box.
inline constexpr QLatin1StringView kApplicationName{"SonvaraPlayer"};
// The installed menu entry's name (sonvara.desktop, without its suffix): the
// desktop matches the window, its icon and the panel's player to it.
inline constexpr QLatin1StringView kDesktopEntry{"sonvara"};
// The single-instance mutex text, which names the instance's lock and socket.
inline constexpr QLatin1StringView kMutexText{"esgfgjhk;kljihugjyfg"};

}  // namespace ProgramNames
