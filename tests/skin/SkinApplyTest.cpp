// A skin description applied to named controls on a plain widget: the
// loader needs no main window, only the controls by name and kind.
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "SkinBuilder.h"
#include "base/AppError.h"
#include "skin/PictureControl.h"
#include "skin/SkinApply.h"
#include "skin/SkinButton.h"
#include "skin/SkinControls.h"
#include "skin/SkinLabel.h"

using namespace SkinTest;

namespace {

QRgb Centre(const QImage& img) { return img.pixel(img.width() / 2, img.height() / 2); }

// The components a skin names, as plain controls of their kinds on a host
// widget; the list box, the title line and the panel are any widgets.
class SkinHost : public ::testing::Test {
protected:
    QWidget host;
    QTemporaryDir dir;
    std::vector<SkinButton*> buttons;
    std::vector<TSkinLabel*> labels;
    TPictureControl *seek = nullptr, *volume = nullptr;
    QWidget *box = nullptr, *line = nullptr, *panel = nullptr;
    SkinControls controls;

    // What the loader asked of its owner, in order; the title line's bounds
    // and the face's size when it was given the face.
    QStringList calls;
    QRect lineWhenFaced;
    QImage main, volumeDown, thumb, dragThumb;
    QPoint volumeDownAt;
    int width = 0, height = 0, collapsedWidth = 0, collapsedHeight = 0;

    void SetUp() override {
        static const char* buttonNames[16] = {
            "BUTTON_PLAY",     "BUTTON_STOP",   "BUTTON_SKIP",     "BUTTON_REVERSE",
            "BUTTON_MUTE",     "BUTTON_REPEAT", "BUTTON_SHUFFLE",  "BUTTON_PLAYLIST",
            "BUTTON_ADD",      "BUTTON_REMOVE", "BUTTON_LOAD",     "BUTTON_SAVE",
            "BUTTON_INTERNET", "BUTTON_ABOUT",  "BUTTON_MINIMIZE", "BUTTON_QUIT"};
        for (const char* name : buttonNames) {
            auto* b = new SkinButton(&host);
            b->setObjectName(name);
            controls.Add(b);
            buttons.push_back(b);
        }
        seek = Named(new TPictureControl(&host), "TRACKBAR_SONG");
        volume = Named(new TPictureControl(&host), "PROGRESS_VOLUME");
        controls.Add(seek);
        controls.Add(volume);
        box = Named(new QListWidget(&host), "PLAY_LIST");
        controls.AddListBox(box);
        static const char* labelNames[10] = {"Curent_Time",  "Total_Time",  "File_BitRate", "File_FreqRate",
                                             "Channel_Mode", "File_Format", "List_Count",   "Opt_Mute",
                                             "Opt_Repeat",   "Opt_Shuffle"};
        for (const char* name : labelNames) {
            auto* l = new TSkinLabel(name, "caption", &host);
            controls.Add(l);
            labels.push_back(l);
        }
        line = Named(new QWidget(&host), "Info_Box");
        controls.AddTitleLine(line, [this](const QImage& face) {
            calls << "face";
            lineWhenFaced = line->geometry();
            EXPECT_TRUE(Near(Centre(face), kMain));
        });
        panel = Named(new QWidget(&host), "VIS_BOX");
        controls.AddPanel(panel);
    }

    template <class W>
    static W* Named(W* w, const char* name) {
        w->setObjectName(name);
        return w;
    }

    // Applies the skin the builder writes; an AppError's text, or "" when applied.
    QString Apply(const SkinBuilder& b, int* result = nullptr, const char* folderName = "skin") {
        const QString folder = dir.path() + "/" + folderName + "/";
        EXPECT_TRUE(b.Write(folder));
        return ApplyFolder(folder, result);
    }
    QString ApplyFolder(const QString& folder, int* result) {
        const SkinApply::SkinState state{main,  volumeDown, volumeDownAt,   thumb,          dragThumb,
                                         width, height,     collapsedWidth, collapsedHeight};
        const SkinApply::BarDrawing bars{[this] {
                                             // The thumbs are there before the seek bar is first drawn.
                                             EXPECT_FALSE(thumb.isNull());
                                             calls << "seek bar";
                                         },
                                         [this] { calls << "volume bar"; }};
        try {
            const int r = SkinApply::ApplySkin(folder, &host, controls, state, bars);
            if (result) *result = r;
            return QString();
        } catch (const AppError& e) {
            return e.text();
        }
    }
};

}  // namespace

TEST_F(SkinHost, AppliesTheDescriptionToTheNamedControls) {
    int result = 0;
    ASSERT_EQ(Apply(SkinBuilder(), &result), "");
    EXPECT_EQ(result, 1);

    EXPECT_EQ(host.size(), QSize(400, 300));
    EXPECT_EQ(QSize(width, height), QSize(400, 300));
    EXPECT_EQ(host.mask().boundingRect(), QRect(2, 2, 396, 296));  // the mask's cut-away border
    EXPECT_TRUE(Near(Centre(main), kMain));
    // Of the pressed picture only the piece under the volume bar is kept.
    EXPECT_EQ(volumeDown.size(), QSize(49, 8));
    EXPECT_EQ(volumeDownAt, volume->pos());
    EXPECT_TRUE(Near(Centre(volumeDown), kDown));
    EXPECT_EQ(buttons[0]->geometry(), QRect(10, 10, 20, 16));
    EXPECT_EQ(buttons[15]->geometry(), QRect(10 + 22 * 15, 10, 20, 16));
    EXPECT_EQ(buttons[15]->toolTip(), "hint 16");
    EXPECT_TRUE(Near(Centre(buttons[3]->MouseOverPicture()), kOver));
    EXPECT_EQ(seek->geometry(), QRect(20, 40, 200, 8));
    EXPECT_EQ(seek->Picture.size(), QSize(200, 8));
    EXPECT_EQ(volume->toolTip(), "volume");
    EXPECT_EQ(volume->Picture.size(), QSize(49, 8));
    EXPECT_TRUE(Near(Centre(dragThumb), kDragThumb));
    EXPECT_EQ(box->geometry(), QRect(22, 150, 300, 100));  // two pixels right
    EXPECT_EQ(labels[9]->geometry(), QRect(10 + 38 * 9, 60, 36, 12));
    EXPECT_EQ(labels[9]->text(), "cap10");
    EXPECT_EQ(labels[0]->font().pointSize(), 8);
    EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(line->font().pointSize(), 9);
    EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(lineWhenFaced, QRect(20, 80, 300, 12));  // given the face at its new bounds
    EXPECT_EQ(panel->geometry(), QRect(20, 100, 92, 30));
    EXPECT_EQ(QSize(collapsedWidth, collapsedHeight), QSize(400, 140));
    // The seek bar once its thumbs are in, then both bars over the new face.
    EXPECT_EQ(calls, QStringList({"seek bar", "face", "volume bar", "seek bar"}));

    // No description: -1, and nothing is touched.
    calls.clear();
    const QString empty = dir.path() + "/empty/";
    QDir().mkpath(empty);
    result = 0;
    EXPECT_EQ(ApplyFolder(empty, &result), "");
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(buttons[0]->geometry(), QRect(10, 10, 20, 16));
}

TEST_F(SkinHost, NamesAreFoundByKindWithoutRegardToCase) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* error;  // nullptr: applied
    } cases[] = {
        {"BUTTONINFO", "1", "button_play,10,10,20,16", nullptr},
        {"PLAYLISTBOX", "1", "Play_List,20,150,300,100", nullptr},
        {"DISPLAYBOX", "12", "info_box,30,110,150,20", nullptr},  // the title line is a panel too
        {"TRACKBARINFO", "1", "PROGRESS_VOLUME,thumb.jpg,thumbdrag.jpg,20,40,200,8", nullptr},
        {"BUTTONINFO", "1", "BUTTON_PLAY ,10,10,20,16", "'BUTTON_PLAY ' names no button of the main window"},
        {"DISPLAYBOX", "3", "BUTTON_PLAY,10,60,36,12,Sans,8,65280,-1,x",
         "'BUTTON_PLAY' names no label of the main window"},
        {"DISPLAYBOX", "11", "VIS_BOX,20,80,300,12,Sans,9,16777215,-1",
         "'VIS_BOX' names no title line of the main window"},
        {"PLAYLISTBOX", "1", "VIS_BOX,20,150,300,100", "'VIS_BOX' names no list box of the main window"},
        {"DISPLAYBOX", "12", "PLAY_LIST,20,100,92,30", "'PLAY_LIST' names no panel of the main window"},
        {"PROGRESSINFO", "1", "PLAY_LIST,volume,250,40,49,8",
         "'PLAY_LIST' names no picture control of the main window"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SkinBuilder b;
        b.Set(c.section, c.key, c.value);
        EXPECT_EQ(Apply(b, nullptr, QByteArray::number(++n).constData()), c.error ? QString(c.error) : QString());
    }
}

// A failed step leaves the steps before it done and the later ones undone.
TEST_F(SkinHost, AFailedStepKeepsWhatWasAppliedBeforeIt) {
    SkinBuilder b;
    b.Set("DISPLAYBOX", "3", "File_BitRate,10,60,36,bad,Sans,8,65280,-1,x");
    EXPECT_EQ(Apply(b), "'bad' is not a valid integer value");
    EXPECT_EQ(labels[1]->geometry(), QRect(10 + 38, 60, 36, 12));
    EXPECT_EQ(labels[1]->text(), "cap2");
    // Its left, top and width are set; the height and the rest are not.
    EXPECT_EQ(labels[2]->pos(), QPoint(10, 60));
    EXPECT_EQ(labels[2]->width(), 36);
    EXPECT_EQ(labels[2]->text(), "caption");
    EXPECT_EQ(labels[3]->text(), "caption");
    EXPECT_TRUE(lineWhenFaced.isNull());
    EXPECT_EQ(QSize(collapsedWidth, collapsedHeight), QSize(0, 0));
    EXPECT_EQ(calls, QStringList({"seek bar"}));
}

TEST(SkinFieldHelpers, EachFieldIsAppliedBeforeTheNextIsRead) {
    QWidget w;
    w.setGeometry(1, 2, 3, 4);
    const QStringList bounds = {"name", "15", "x", "30", "40"};
    EXPECT_THROW(SkinApply::SetBounds(&w, bounds, 1), AppError);
    EXPECT_EQ(w.geometry(), QRect(15, 2, 3, 4));
    SkinApply::SetBounds(&w, {"name", "-5", "6", "7", "8"}, 1, 2);
    EXPECT_EQ(w.geometry(), QRect(-3, 6, 7, 8));

    QFont bold = w.font();
    bold.setBold(true);
    w.setFont(bold);
    EXPECT_THROW(SkinApply::SetFontFields(&w, {"Serif", "big", "255"}, 0), AppError);
    EXPECT_EQ(w.font().family(), "Serif");
    SkinApply::SetFontFields(&w, {"Sans", "-20", "$FF0000"}, 0);  // a negative size is in pixels
    EXPECT_EQ(w.font().pixelSize(), 20);
    EXPECT_EQ(w.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    SkinApply::SetFontStyle(&w, -1);
    EXPECT_TRUE(w.font().bold());
    SkinApply::SetFontStyle(&w, 1);
    EXPECT_FALSE(w.font().bold());
    EXPECT_TRUE(w.font().italic());
}

// A few controls by name: the kinds a section asks for, and a control that
// is gone is found no more.
TEST(SkinControlsLookup, AControlIsFoundByItsKindAndOnlyWhileItLives) {
    QWidget host;
    auto* play = new SkinButton(&host);
    play->setObjectName("BUTTON_PLAY");
    auto* time = new TSkinLabel("Curent_Time", "000:00", &host);
    auto* line = new QWidget(&host);
    line->setObjectName("Info_Box");
    SkinControls controls;
    controls.Add(play);
    controls.Add(time);
    controls.AddTitleLine(line, {});
    EXPECT_EQ(controls.Button("Button_Play"), play);
    EXPECT_EQ(controls.Label("CURENT_TIME"), time);
    EXPECT_EQ(controls.Panel("info_box"), line);
    EXPECT_THROW(controls.Label("BUTTON_PLAY"), AppError);
    controls.GiveFace(line, QImage());  // a title line that takes no face ignores it
    delete play;
    try {
        controls.Button("BUTTON_PLAY");
        ADD_FAILURE() << "a deleted button was found";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "'BUTTON_PLAY' names no button of the main window");
    }
}
