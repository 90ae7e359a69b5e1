// The box as a view of the playlist model: the binding and the model's
// rebuild hook, the count text, re-fitting one line.
#include <QLabel>
#include <climits>
#include <cstdint>
#include <limits>

#include "ModelTestFixture.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"

using namespace PlayListFunctions;
using namespace PlaylistView;

namespace {

using PlaylistViewTest = PlaylistModelTest;

TEST_F(PlaylistViewTest, CountTextIsBothNumbersInDecimal) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t shown, lines;
        const char* text;
    } cases[] = {
        {0, 0, "[0/0]"},
        {1, 5, "[1/5]"},
        {10, 100, "[10/100]"},
        {0, 5, "[0/5]"},  // CurrentIndex -1
        {std::int64_t(INT_MAX) + 1, 1, "[2147483648/1]"},
        {-7, 3, "[-7/3]"},
        {kMax, kMax, "[9223372036854775807/9223372036854775807]"},
        {kMin, kMin, "[-9223372036854775808/-9223372036854775808]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The widest texts must fit the buffer with room to spare: a canary
        // after it stays untouched.
        char buffer[kCountBufferSize + 1];
        buffer[kCountBufferSize] = '#';
        const int length = FormatCount(buffer, c.shown, c.lines);
        EXPECT_EQ(std::string(buffer, size_t(length)), c.text);
        EXPECT_EQ(buffer[kCountBufferSize], '#');
        EXPECT_EQ(CountText(c.shown, c.lines), QString::fromLatin1(c.text));
    }
}

TEST_F(PlaylistViewTest, BindingRegistersTheRebuildWithTheModel) {
    Fill({{"/m/a.mp3", "A"}, {"/m/b.mp3", "B"}});
    CurrentIndex = 1;
    RefreshView();  // nothing bound: nothing to do, and no crash

    BindBox();
    ASSERT_EQ(PlaylistBox(), box.get());
    RefreshView();
    EXPECT_EQ(BoxLines(), QStringList({"A", "B"}));
    EXPECT_EQ(box->SelectedLine(), 1);
    EXPECT_EQ(label->text(), "[2/2]");

    // Unbound, the model's request reaches the old box no more.
    BindPlaylistBox(nullptr, nullptr);
    EXPECT_EQ(PlaylistBox(), nullptr);
    AddEntry("/m/c.mp3", "C");
    RefreshView();
    EXPECT_EQ(BoxLines(), QStringList({"A", "B"}));
    EXPECT_EQ(label->text(), "[2/2]");

    // A box that is gone unbinds itself.
    BindBox();
    box.reset();
    EXPECT_EQ(PlaylistBox(), nullptr);
    RefreshView();
    EXPECT_EQ(label->text(), "[999999/999999]");
}

TEST_F(PlaylistViewTest, RefitLineFitsOneLineAndLeavesLinesTheBoxLacks) {
    BindBox(60);
    const QString longTitle = QStringLiteral("A title far too long for a box of sixty pixels");
    Fill({{"/m/a.mp3", "a"}, {"/m/b.mp3", "b"}, {"/m/c.mp3", "c"}});
    RefreshPlaylistBox();
    SetTitle(1, longTitle);
    RefitLine(box.get(), 1);
    EXPECT_EQ(BoxLines(), QStringList({"a", FitTitle(longTitle, 60), "c"}));
    EXPECT_NE(FitTitle(longTitle, 60), longTitle) << "the title must need cutting";

    // A box that is shorter for the moment, or an index of no entry.
    delete box->takeItem(2);
    AddEntry("/m/d.mp3", "d");
    for (int index : {-1, 2, 3, 4}) {
        SCOPED_TRACE(index);
        RefitLine(box.get(), index);
        EXPECT_EQ(BoxLines(), QStringList({"a", FitTitle(longTitle, 60)}));
    }
}

}  // namespace
