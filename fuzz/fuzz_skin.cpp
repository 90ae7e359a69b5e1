// The skin loader over an arbitrary skin description: the bytes become the
// skin.ini of a skin folder whose pictures are small and valid, and the main
// window loads it. A bad value may stop the load with its message; nothing
// may crash, and nothing of the window may grow beyond the largest size a
// skin can give.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/AppError.h"
#include "skin/SkinFields.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

namespace {

QApplication* app = nullptr;
QTemporaryDir* folder = nullptr;
TForm1* form = nullptr;
QString skin;

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool WritePicture(const QString& path, int w, int h, const QColor& colour, const char* format) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    // A body inside the cut-away border, so that the outline has something to hold.
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) picture.setPixelColor(x, y, Qt::black);
    return picture.save(path, format);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    app = new QApplication(*argc, *argv);
    folder = new QTemporaryDir;
    const QString program = folder->path() + "/prog/";
    qputenv("XDG_RUNTIME_DIR", (folder->path() + "/runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder->path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (folder->path() + "/data").toUtf8());
    for (const char* sub : {"prog/skins", "runtime", "config", "data", "skin"})
        QDir(folder->path()).mkpath(sub);
    QFile::setPermissions(folder->path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The window starts on the real default skin, as the player does.
    if (!QFile::link(QStringLiteral(SONVARA_SOURCE_DIR "/skins/defskin"), program + "skins/defskin"))
        Fail("cannot link the default skin");
    skin = folder->path() + "/skin/";
    const bool pictures = WritePicture(skin + "mask.bmp", 120, 90, Qt::magenta, "BMP") &&
                          WritePicture(skin + "main.jpg", 120, 90, Qt::blue, "JPG") &&
                          WritePicture(skin + "over.jpg", 120, 90, Qt::green, "JPG") &&
                          WritePicture(skin + "down.jpg", 120, 90, Qt::red, "JPG") &&
                          WritePicture(skin + "thumb.jpg", 8, 6, Qt::white, "JPG") &&
                          WritePicture(skin + "thumbdrag.jpg", 8, 6, Qt::yellow, "JPG");
    if (!pictures) Fail("cannot write the skin's pictures");
    // Nobody answers: every question is declined.
    UiDialogs::SetResponder({[](const UiDialogs::Message&) { return UiDialogs::Result::No; },
                             [](const UiDialogs::FileDialog&) { return QStringList(); },
                             [](const QString&) { return QString(); }});
    form = new TForm1({}, program);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile ini(skin + "skin.ini");
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write skin.ini");
        ini.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    form->SkinFolder = skin;
    try {
        if (form->LoadSkin() != 1) Fail("a skin folder with a skin.ini was taken for none");
    } catch (const AppError&) {
        // A bad value or a missing picture stops the load with its message.
    }
    const auto tooLarge = [](const QSize& s) {
        return s.width() > SkinFields::kMaxSize || s.height() > SkinFields::kMaxSize;
    };
    if (tooLarge(form->size()) || tooLarge(form->SkinMask.size()))
        Fail("the window grew beyond the largest skin size");
    for (const QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (tooLarge(child->size())) Fail("a component grew beyond the largest skin size");
    return 0;
}
