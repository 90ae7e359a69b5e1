#include <QByteArray>
#include <QtGlobal>

#include "app/ProgramEntry.h"
#include "base/ProcessEnd.h"

int main(int argc, char** argv) {
    // The window is small and redrawn many times a second. Qt's shared-memory
    // images make every flush wait for the X server to finish the previous
    // one, and wake Qt's reader thread for each completion; plain image puts
    // need neither. Read once, when the application connects to the display;
    // a value the user set stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
    const int code = RunProgram(argc, argv);
    // Everything is saved and every window is gone. Left at exit would be
    // the audio library's teardown, where closing the output lets the device
    // play out what it holds (two buffers, far longer on a sound server)
    // while the process lingers with no window; the process ends now.
    EndProcess(code);
    return code;
}
