#pragma once
// A main window in a temporary program folder, with helpers that write test
// skins below a temporary folder and describe the window's whole skinned
// state, so that two states can be compared line by line.
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SkinBuilder.h"
#include "TestSupport.h"
#include "base/AppError.h"
#include "display/ImgRunString.h"
#include "display/VisBox.h"
#include "playlistbox/PlayListBox.h"
#include "skin/PictureControl.h"
#include "skin/SkinButton.h"
#include "skin/SkinLabel.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

namespace SkinTest {

inline QString ImageDigest(const QImage& img) {
    if (img.isNull()) return "null";
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash h(QCryptographicHash::Md5);
    for (int y = 0; y < rgb.height(); ++y)
        h.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4));
    return QStringLiteral("%1x%2:%3")
        .arg(rgb.width())
        .arg(rgb.height())
        .arg(QString::fromLatin1(h.result().toHex()));
}

inline QString RegionText(const QRegion& r) {
    QStringList parts;
    // The pixel set, independent of how the region stores its rectangles.
    const QRect b = r.boundingRect();
    QCryptographicHash h(QCryptographicHash::Md5);
    for (int y = b.top(); y <= b.bottom(); ++y)
        for (int x = b.left(); x <= b.right(); ++x)
            if (r.contains(QPoint(x, y)))
                h.addData(QByteArray::number(x) + "," + QByteArray::number(y) + ";");
    return QStringLiteral("region %1,%2 %3x%4 %5")
        .arg(b.x())
        .arg(b.y())
        .arg(b.width())
        .arg(b.height())
        .arg(QString::fromLatin1(h.result().toHex()));
}

inline QString Geo(const QWidget* w) {
    const QRect g = w->geometry();
    return QStringLiteral("%1 %2,%3 %4x%5 tip=%6")
        .arg(w->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(w->toolTip());
}

inline QStringList DescribeLines(TForm1& f) {
    QStringList d;
    d << QStringLiteral("window %1x%2").arg(f.width()).arg(f.height());
    d << RegionText(f.mask());
    d << QStringLiteral("skin %1x%2 collapsed %3x%4")
             .arg(f.SkinWidth)
             .arg(f.SkinHeight)
             .arg(f.CollapsedWidth)
             .arg(f.CollapsedHeight);
    d << "main " + ImageDigest(f.SkinMain)
      << QStringLiteral("volume down %1,%2 ").arg(f.VolumeDownAt.x()).arg(f.VolumeDownAt.y()) +
             ImageDigest(f.VolumeDown)
      << "thumb " + ImageDigest(f.SeekThumb) << "dragthumb " + ImageDigest(f.SeekDragThumb);
    for (auto* b :
         {f.BUTTON_PLAY, f.BUTTON_STOP, f.BUTTON_SKIP, f.BUTTON_REVERSE, f.BUTTON_MUTE, f.BUTTON_REPEAT,
          f.BUTTON_SHUFFLE, f.BUTTON_PLAYLIST, f.BUTTON_ADD, f.BUTTON_REMOVE, f.BUTTON_LOAD, f.BUTTON_SAVE,
          f.BUTTON_INTERNET, f.BUTTON_ABOUT, f.BUTTON_MINIMIZE, f.BUTTON_QUIT})
        d << Geo(b) + " " + ImageDigest(b->NormalPicture()) + " " + ImageDigest(b->MouseOverPicture()) + " " +
                 ImageDigest(b->MouseClickPicture()) + " " + ImageDigest(b->ShownPicture());
    for (auto* b : {f.TRACKBAR_SONG, f.PROGRESS_VOLUME}) d << Geo(b) + " " + ImageDigest(b->Picture);
    for (auto* l : {f.Curent_Time, f.Total_Time, f.File_BitRate, f.File_FreqRate, f.Channel_Mode,
                    f.File_Format, f.List_Count, f.Opt_Mute, f.Opt_Repeat, f.Opt_Shuffle})
        d << Geo(l) + " " + l->text() + " " + l->font().toString() + " " +
                 l->palette().color(QPalette::WindowText).name();
    d << Geo(f.PLAY_LIST) << Geo(f.VIS_BOX);
    d << Geo(f.Info_Box) + " " + f.Info_Box->font().toString() + " " +
             f.Info_Box->palette().color(QPalette::WindowText).name() + " " + ImageDigest(f.Info_Box->Main());
    return d;
}

// One line per component, as text: failures print as a readable diff.
inline std::string Describe(TForm1& f) { return DescribeLines(f).join('\n').toStdString(); }

class SkinForm : public ::testing::Test {
protected:
    TestSupport::ProgramFolder prog;
    QTemporaryDir skins;
    std::unique_ptr<TForm1> form;
    QStringList messages;  // texts of the message boxes shown, answered with OK

    void SetUp() override {
        UiDialogs::SetResponder({[this](const UiDialogs::Message& m) {
                                     messages << m.text;
                                     return UiDialogs::Result::Ok;
                                 },
                                 [](const UiDialogs::FileDialog&) { return QStringList(); },
                                 [](const QString&) { return QString(); }});
        form = std::make_unique<TForm1>(QStringList{}, prog.Path());
        messages.clear();
    }
    void TearDown() override {
        form.reset();
        UiDialogs::ClearResponder();
    }

    // Writes a skin into a new folder below the temporary skins folder; the path ends in "/".
    QString MakeSkin(const QString& name, const SkinBuilder& b = SkinBuilder()) {
        const QString folder = skins.path() + "/" + name + "/";
        EXPECT_TRUE(b.Write(folder));
        return folder;
    }

    // Loads the skin in folder; an AppError's text, or "" on success (the
    // return value in *result).
    QString Load(const QString& folder, int* result = nullptr) {
        form->SkinFolder = folder;
        try {
            const int r = form->LoadSkin();
            if (result) *result = r;
            return QString();
        } catch (const AppError& e) {
            return e.text();
        }
    }
};

}  // namespace SkinTest
