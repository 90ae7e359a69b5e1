#pragma once
// The program entry: single-instance test, second-instance hand-off, fonts,
// window creation, the loop, and the removal of the fonts. Returns the exit code.
#include "base/ProcessEnd.h"

int RunProgram(int argc, char** argv);

class TForm1;
// From now on, once the main window has closed (and so saved the playlist
// and the settings), the next pump of any long loop ends the process.
void EndLongLoopsAfterClose(const TForm1& form);
