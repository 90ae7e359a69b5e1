#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "TestSupport.h"
#include "playlistbox/PlayListBox.h"
#include "skin/SkinButton.h"
#include "window/TForm1.h"

TEST(MainWindow, IsBorderlessWithItsComponents) {
    TestSupport::ProgramFolder prog;
    // The user declined the association before: no question at creation.
    ASSERT_TRUE(AppTest::WriteAll(prog.Path() + "Config.ini", AppTest::kQuietConfig));
    TForm1 form({}, prog.Path());
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.findChild<QWidget*>("PLAY_LIST"), reinterpret_cast<QWidget*>(form.PLAY_LIST));
    EXPECT_EQ(form.BUTTON_PLAYLIST->Tag, 1);
}
