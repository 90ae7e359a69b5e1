#pragma once
// The program entry: single-instance test, second-instance hand-off, fonts,
// window creation, the loop, and the removal of the fonts. Returns the exit code.
int RunProgram(int argc, char** argv);
