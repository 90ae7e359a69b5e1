// Placeholder: single instance and fonts land with the application shell work.
#include "app/ProgramEntry.h"

#include <QApplication>

#include "app/TForm1.h"

int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    TForm1 form(args, QCoreApplication::applicationDirPath() + "/");
    form.show();
    app.exec();
    return 0;
}
