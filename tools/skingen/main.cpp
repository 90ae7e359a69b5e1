// skingen: draws the skins that ship with the player and the program icon.
//   skingen SKINS_DIR                 writes the skin folders and Import_13.Ico
//   skingen --preview DIR [SKINS_DIR] also writes PNG composites into DIR
//   skingen --icons THEME_DIR         writes the installed icon (hicolor sizes, SVG)
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "SkinModel.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "--icons") return WriteThemeIcons(args[1]) ? 0 : 1;
    QString preview;
    if (args.size() >= 2 && args[0] == "--preview") {
        preview = args[1];
        args = args.mid(2);
    }
    if (args.size() > 1 || (args.isEmpty() && preview.isEmpty())) {
        std::fprintf(stderr, "usage: skingen [--preview DIR] [SKINS_DIR] | --icons THEME_DIR\n");
        return 2;
    }
    const QString root = args.isEmpty() ? QString() : args[0];
    bool ok = true;
    for (SkinSpec s : {MakeGraphiteSkin(), MakePearlSkin()}) {
        ok = FitLabels(s) && ok;
        if (!root.isEmpty()) ok = WriteSkin(s, root) && ok;
        if (!preview.isEmpty()) ok = WritePreview(s, preview) && ok;
    }
    if (!root.isEmpty() || !preview.isEmpty())
        ok = WriteProgramIcon(root.isEmpty() ? QString() : root + "/Import_13.Ico", preview) && ok;
    return ok ? 0 : 1;
}
