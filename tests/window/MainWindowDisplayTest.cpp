// The title line and the waveform panel as the main window sets them up
// from its description and the default skin.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "display/FastDIB.h"
#include "display/ImgRunString.h"
#include "display/VisBox.h"
#include "display/Waveform.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

TEST(MainWindowDisplay, TheSkinGivesTheTitleItsPictureAndThePanelItsSurface) {
    TestSupport::ProgramFolder prog;
    UiDialogs::SetResponder({[](const UiDialogs::Message&) { return UiDialogs::Result::No; },
                             [](const UiDialogs::FileDialog&) { return QStringList(); },
                             [](const QString&) { return QString(); }});
    {
        TForm1 form({}, prog.Path());
        TImgRunString* title = form.Info_Box;
        EXPECT_TRUE(title->MoveByMouse);
        EXPECT_EQ(title->Interval(), 31);
        EXPECT_TRUE(title->Scrolling()) << "the window's creation starts the title";
        EXPECT_FALSE(title->Main().isNull());
        EXPECT_EQ(title->SourceRect().topLeft(), title->pos()) << "the cut is taken where the skin placed it";
        EXPECT_EQ(title->TextLabel()->font(), title->font()) << "the skin's font reaches the text";
        EXPECT_GE(title->height(), QFontMetrics(title->font()).height());

        const TFastDIB& surface = PlayerCore::VisualSurface();
        EXPECT_EQ(QSize(surface.Width(), surface.Height()), form.VIS_BOX->size());
        // Nothing plays: a tick of the window's waveform timer leaves the black surface alone.
        form.Timer4Timer();
        const auto* p = reinterpret_cast<const std::uint8_t*>(surface.Row(0));
        EXPECT_TRUE(
            std::all_of(p, p + surface.BWidth() * surface.Height(), [](std::uint8_t b) { return b == 0; }));
    }
    UiDialogs::ClearResponder();
}
