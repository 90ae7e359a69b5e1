#include <QByteArray>
#include <QtGlobal>

#include "app/ProgramEntry.h"

int main(int argc, char** argv) {
    // The window is small and redrawn many times a second. Qt's shared-memory
    // images make every flush wait for the X server to finish the previous
    // one, and wake Qt's reader thread for each completion; plain image puts
    // need neither. Read once, when the application connects to the display;
    // a value the user set stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
    return RunProgram(argc, argv);
}
