// Figures for the skin loader: LoadSkin of the default skin on a main window
// (every picture decoded, the outline built, every component placed), and
// the JPEG decoding of its main picture alone. Goal: LoadSkin at most 50 ms.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "skin/JpegPicture.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

namespace {

// The program folder that the build fills: bench/ and bin/ are siblings.
QString BuiltSkins() { return QCoreApplication::applicationDirPath() + "/../bin/skins/"; }

// A program folder of its own with the built skins, so that nothing the
// window writes lands in the build or the user's folders.
struct Program {
    QTemporaryDir dir;
    QString path;
    Program() {
        path = dir.path() + "/prog/";
        const QString from = BuiltSkins();
        QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QDir().mkpath(path + "skins");
        while (it.hasNext()) {
            const QString src = it.next();
            const QString dst = path + "skins/" + src.mid(from.size());
            if (it.fileInfo().isDir())
                QDir().mkpath(dst);
            else
                QFile::copy(src, dst);
        }
        for (const char* v : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const QString d = dir.path() + "/" + v;
            QDir().mkpath(d);
            QFile::setPermissions(d,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv(v, d.toUtf8());
        }
    }
};

void BM_LoadSkin_Default(benchmark::State& state) {
    Program program;
    if (!QFile::exists(program.path + "skins/defskin/skin.ini")) {
        state.SkipWithError("no default skin in the build's program folder");
        return;
    }
    auto form = std::make_unique<TForm1>(QStringList{}, program.path);
    form->SkinFolder = program.path + "skins/defskin/";
    int result = 0;
    for (auto _ : state) {
        result = form->LoadSkin();
        benchmark::DoNotOptimize(result);
    }
    if (result != 1) state.SkipWithError("the default skin did not load");
    state.SetLabel("goal: at most 50 ms");
}
BENCHMARK(BM_LoadSkin_Default)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg_DefaultMain(benchmark::State& state) {
    QFile f(BuiltSkins() + "defskin/main.jpg");
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no default skin");
        return;
    }
    const QByteArray data = f.readAll();
    for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(data));
}
BENCHMARK(BM_DecodeJpeg_DefaultMain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    // Nobody answers message boxes here: every question is declined.
    UiDialogs::SetResponder({[](const UiDialogs::Message&) { return UiDialogs::Result::No; },
                             [](const UiDialogs::FileDialog&) { return QStringList(); },
                             [](const QString&) { return QString(); }});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
