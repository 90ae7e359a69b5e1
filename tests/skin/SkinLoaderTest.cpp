#include <QListWidget>
#include <QRegularExpression>
#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <jerror.h>
#include <jpeglib.h>
#include <vector>

#include "SkinFormFixture.h"
#include "playlist/PlayListFunctions.h"

using namespace SkinTest;

namespace {
QRgb Centre(const QImage& img) { return img.pixel(img.width() / 2, img.height() / 2); }
}  // namespace

TEST_F(SkinForm, PlacesEveryComponentFromTheDescription) {
    int result = 0;
    ASSERT_EQ(Load(MakeSkin("a"), &result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(form->size(), QSize(400, 300));
    EXPECT_EQ(form->SkinWidth, 400);
    EXPECT_EQ(form->SkinHeight, 300);
    EXPECT_EQ(form->BUTTON_PLAY->geometry(), QRect(10, 10, 20, 16));
    EXPECT_EQ(form->BUTTON_PLAY->toolTip(), "hint 1");
    EXPECT_EQ(form->BUTTON_QUIT->geometry(), QRect(10 + 22 * 15, 10, 20, 16));
    EXPECT_TRUE(Near(Centre(form->BUTTON_PLAY->NormalPicture()), kMain));
    EXPECT_TRUE(Near(Centre(form->BUTTON_PLAY->MouseOverPicture()), kOver));
    EXPECT_TRUE(Near(Centre(form->BUTTON_PLAY->MouseClickPicture()), kDown));
    EXPECT_EQ(form->BUTTON_PLAY->ShownPicture().size(), QSize(20, 16));
    EXPECT_EQ(form->TRACKBAR_SONG->geometry(), QRect(20, 40, 200, 8));
    EXPECT_EQ(form->TRACKBAR_SONG->Picture.size(), QSize(200, 8));
    EXPECT_EQ(form->PROGRESS_VOLUME->geometry(), QRect(250, 40, 49, 8));
    EXPECT_EQ(form->PROGRESS_VOLUME->toolTip(), "volume");
    EXPECT_EQ(form->PROGRESS_VOLUME->Picture.size(), QSize(49, 8));
    EXPECT_EQ(form->PLAY_LIST->geometry(), QRect(22, 150, 300, 100));  // two pixels right
    EXPECT_EQ(form->Curent_Time->geometry(), QRect(10, 60, 36, 12));
    EXPECT_EQ(form->Curent_Time->text(), "cap1");
    EXPECT_EQ(form->Opt_Shuffle->text(), "cap10");
    EXPECT_EQ(form->Curent_Time->font().family(), "Sans");
    EXPECT_EQ(form->Curent_Time->font().pointSize(), 8);
    EXPECT_EQ(form->Curent_Time->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(form->Info_Box->pos(), QPoint(20, 80));
    EXPECT_EQ(form->Info_Box->width(), 300);
    EXPECT_GE(form->Info_Box->height(), 12);  // the title line may grow to its text
    EXPECT_EQ(form->Info_Box->font().pointSize(), 9);
    EXPECT_EQ(form->Info_Box->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_FALSE(form->Info_Box->Main().isNull());
    EXPECT_EQ(form->VIS_BOX->geometry(), QRect(20, 100, 92, 30));
    EXPECT_EQ(QSize(form->CollapsedWidth, form->CollapsedHeight), QSize(400, 140));
    EXPECT_EQ(form->SeekThumb.size(), QSize(10, 8));
    EXPECT_TRUE(Near(Centre(form->SeekDragThumb), kDragThumb));
}

TEST_F(SkinForm, ButtonFieldListsAndNumbers) {
    struct Case {
        const char* value;
        QRect geometry;
        const char* hint;
        const char* error;  // nullptr: loads
    } cases[] = {
        {"BUTTON_PLAY,10,10,20,16", {10, 10, 20, 16}, "", nullptr},
        {"BUTTON_PLAY,10,10,20,16,tip,x,y,z,w,v,u", {10, 10, 20, 16}, "tip", nullptr},
        {"button_play,10,10,20,16,case", {10, 10, 20, 16}, "case", nullptr},
        {"   BUTTON_PLAY,10,10,20,16,lead", {10, 10, 20, 16}, "lead", nullptr},  // the INI reading drops it
        {"BUTTON_PLAY, 12,$0A,0x14,16,blank", {12, 10, 20, 16}, "blank", nullptr},
        {"BUTTON_PLAY,$FF,0xFF,255,1,hex", {255, 255, 255, 1}, "hex", nullptr},
        {"BUTTON_PLAY,10,10,20,16, tip with blanks ,x", {10, 10, 20, 16}, " tip with blanks ", nullptr},
        {"BUTTON_PLAY,12 ,10,20,16", {}, nullptr, "'12 ' is not a valid integer value"},
        {"BUTTON_PLAY,10,10,,16", {}, nullptr, "'' is not a valid integer value"},
        {"BUTTON_PLAY ,10,10,20,16", {}, nullptr, "BUTTON_PLAY "},
        {"TRACKBAR_SONG,10,10,20,16", {}, nullptr, "TRACKBAR_SONG"},
        {"", {}, nullptr, "''"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SkinBuilder b;
        b.Set("BUTTONINFO", "1", c.value);
        const QString error = Load(MakeSkin(QString::number(++n), b));
        if (!c.error) {
            EXPECT_EQ(error, "") << c.value;
            EXPECT_EQ(form->BUTTON_PLAY->geometry(), c.geometry) << c.value;
            EXPECT_EQ(form->BUTTON_PLAY->toolTip(), c.hint) << c.value;
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error)))
                << c.value << " -> " << error.toStdString();
        }
    }
}

TEST_F(SkinForm, LabelColourStyleAndCaption) {
    struct Case {
        const char* value;
        QColor colour;
        bool bold, italic, strike;
        const char* caption;
    } cases[] = {
        // in this order: each row starts from the style the row before left
        {"Curent_Time,10,60,36,12,Sans,8,255,0,red", {255, 0, 0}, true, false, false, "red"},
        {"Curent_Time,10,60,36,12,Sans,8,16711680,-1,blue", {0, 0, 255}, true, false, false, "blue"},
        {"Curent_Time,10,60,36,12,Sans,8,255,1,", {255, 0, 0}, false, true, false, ""},
        {"Curent_Time,10,60,36,12,Sans,8,255,-1,kept", {255, 0, 0}, false, true, false, "kept"},
        {"Curent_Time,10,60,36,12,Sans,8,255,3,strike", {255, 0, 0}, false, false, true, "strike"},
        {"Curent_Time,10,60,36,12,Sans,8,255,5,plain", {255, 0, 0}, false, false, false, "plain"},
        {"Curent_Time,10,60,36,12,Sans,8,255,0,cap,extra,more", {255, 0, 0}, true, false, false, "cap"},
        {"Curent_Time,10,60,36,12,Sans,8,$FF00,-1, a b ", {0, 255, 0}, true, false, false, " a b"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SkinBuilder b;
        b.Set("DISPLAYBOX", "1", c.value);
        ASSERT_EQ(Load(MakeSkin(QString::number(++n), b)), "") << c.value;
        const QFont f = form->Curent_Time->font();
        EXPECT_EQ(form->Curent_Time->palette().color(QPalette::WindowText), c.colour) << c.value;
        EXPECT_EQ(f.bold(), c.bold) << c.value;
        EXPECT_EQ(f.italic(), c.italic) << c.value;
        EXPECT_EQ(f.strikeOut(), c.strike) << c.value;
        EXPECT_FALSE(f.underline()) << c.value;
        EXPECT_EQ(form->Curent_Time->text(), c.caption) << c.value;
    }
}

TEST_F(SkinForm, CollapsedSizeFromThePanelKey) {
    struct Case {
        const char* value;
        QSize collapsed;
        const char* error;
    } cases[] = {
        {"0,0", {0, 0}, nullptr},
        {"0,100", {400, 100}, nullptr},
        {"200,0", {200, 300}, nullptr},
        {"200,100", {200, 100}, nullptr},
        {"200", {}, "'' is not a valid integer value"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SkinBuilder b;
        b.Set("PLAYLISTPANEL", "1", c.value);
        const QString error = Load(MakeSkin(QString::number(++n), b));
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.value;
            continue;
        }
        ASSERT_EQ(error, "") << c.value;
        EXPECT_EQ(QSize(form->CollapsedWidth, form->CollapsedHeight), c.collapsed) << c.value;
    }
    // An absent key reads as empty text.
    SkinBuilder b;
    b.Remove("PLAYLISTPANEL", "1");
    EXPECT_EQ(Load(MakeSkin("absent", b)), "'' is not a valid integer value");
}

TEST_F(SkinForm, MissingMainPictureFailsAfterTheMask) {
    ASSERT_EQ(Load(MakeSkin("old")), "");
    const QStringList before = DescribeLines(*form);

    SkinBuilder b;
    b.width = 300;
    b.height = 200;
    b.Set("SCREEN", "Main", "nothere.jpg");
    const QString folder = MakeSkin("new", b);
    EXPECT_EQ(Load(folder), "Cannot open file \"" + folder + "nothere.jpg\". No such file or directory");

    // The mask was read and is not kept: size, outline, pictures and
    // controls are all the old skin's.
    EXPECT_EQ(DescribeLines(*form).join('\n').toStdString(), before.join('\n').toStdString());
    EXPECT_EQ(form->size(), QSize(400, 300));
}

TEST_F(SkinForm, LoadingTheSameSkinTwiceGivesTheSameWindow) {
    // Shown, as when the skin menu loads: size changes reach the controls at once.
    form->show();
    const QString folder = MakeSkin("a");
    ASSERT_EQ(Load(folder), "");
    const std::string once = Describe(*form);
    ASSERT_EQ(Load(folder), "");
    EXPECT_EQ(Describe(*form), once);
}

TEST_F(SkinForm, NoDescriptionReturnsMinusOneAndChangesNothing) {
    ASSERT_EQ(Load(MakeSkin("a")), "");
    const std::string before = Describe(*form);

    const QString empty = skins.path() + "/empty/";
    QDir().mkpath(empty);
    QFile::copy(skins.path() + "/a/main.jpg", empty + "main.jpg");
    int result = 0;
    EXPECT_EQ(Load(empty, &result), "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Describe(*form), before);

    // A folder named skin.ini is no description either.
    QDir().mkpath(empty + "skin.ini");
    result = 0;
    EXPECT_EQ(Load(empty, &result), "");
    EXPECT_EQ(result, -1);

    // An empty skin folder looks in the current folder.
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty));
    result = 0;
    EXPECT_EQ(Load(QString(), &result), "");
    EXPECT_EQ(result, -1);
    ASSERT_TRUE(QDir::setCurrent(skins.path() + "/a"));
    result = 0;
    EXPECT_EQ(Load(QString(), &result), "");
    EXPECT_EQ(result, 1);
    QDir::setCurrent(oldCurrent);
}

TEST_F(SkinForm, BadPictureFilesGiveTheirMessages) {
    const QByteArray validJpeg = [&] {
        const QString folder = MakeSkin("source");
        QFile f(folder + "main.jpg");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    struct Case {
        const char* key;     // SCREEN key that names the bad file
        QByteArray content;  // written to bad.file; empty QByteArray() with null: no file
        bool writeFile;
        QString pattern;  // regular expression for the error; empty: loads
    } cases[] = {
        {"Main", "this is not a picture", true, "^JPEG error #" + QString::number(JERR_NO_SOI) + "$"},
        {"Over", QByteArray(), true, "^JPEG error #\\d+$"},
        {"Down", QByteArray("\xFF\xD8\xFF\xE0garbage"), true, "^JPEG error #\\d+$"},
        {"Main", validJpeg.left(validJpeg.size() / 2), true, ""},  // truncated: decodes what there is
        {"Mask", "BMnot really a bitmap", true, "^Bitmap image is not valid$"},
        {"Mask", validJpeg, true, "^Bitmap image is not valid$"},
        {"Mask", QByteArray(), true, "^Bitmap image is not valid$"},
        {"Main", QByteArray(), false, "^Cannot open file \".*/bad.file\". No such file or directory$"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SkinBuilder b;
        b.Set("SCREEN", c.key, "bad.file");
        const QString folder = MakeSkin(QString::number(++n), b);
        if (c.writeFile) {
            QFile f(folder + "bad.file");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const QString error = Load(folder);
        if (c.pattern.isEmpty())
            EXPECT_EQ(error, "") << n;
        else
            EXPECT_TRUE(QRegularExpression(c.pattern).match(error).hasMatch())
                << n << ": " << error.toStdString();
    }

    // An empty value names the skin folder itself.
    SkinBuilder b;
    b.Set("SCREEN", "Mask", " ");
    const QString folder = MakeSkin("emptyvalue", b);
    EXPECT_EQ(Load(folder), "Cannot open file \"" + folder + "\". Is a directory");

    // The seek bar's thumbs are pictures too.
    SkinBuilder t;
    t.Set("TRACKBARINFO", "1", "TRACKBAR_SONG,thumb.jpg,gone.jpg,20,40,200,8");
    const QString tf = MakeSkin("thumbs", t);
    EXPECT_EQ(Load(tf), "Cannot open file \"" + tf + "gone.jpg\". No such file or directory");
}

TEST_F(SkinForm, ComponentsOfTheWrongKindStopTheLoad) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"TRACKBARINFO", "1", "PROGRESS_VOLUMEX,thumb.jpg,thumbdrag.jpg,20,40,200,8"},
        {"PROGRESSINFO", "1", "PLAY_LIST,volume,250,40,49,8"},
        {"PLAYLISTBOX", "1", "VIS_BOX,20,150,300,100"},
        {"DISPLAYBOX", "3", "BUTTON_PLAY,10,60,36,12,Sans,8,65280,-1,x"},
        {"DISPLAYBOX", "11", "Curent_Time,20,80,300,12,Sans,9,16777215,-1"},
        {"DISPLAYBOX", "12", "PLAY_LIST,20,100,92,30"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SkinBuilder b;
        b.width = 380 - n;  // each skin its own size: step 5 is done before the failure
        b.Set(c.section, c.key, c.value);
        const QString error = Load(MakeSkin(QString::number(n), b));
        const QString name = QString::fromUtf8(c.value).section(',', 0, 0);
        EXPECT_TRUE(error.contains("'" + name + "'")) << c.value << " -> " << error.toStdString();
        EXPECT_EQ(form->width(), 380 - n) << c.value;
        ++n;
    }
}

// Components of a kind the section allows by the class tree: the title line
// is a panel, and either bar is a picture control.
TEST_F(SkinForm, ComponentsOfAKindTheSectionAllowsLoad) {
    struct Case {
        const char* name;
        std::vector<std::array<const char*, 3>> values;  // section, key, value
        std::function<QWidget*(TForm1&)> placed;
        QRect bounds;
    } cases[] = {
        {"title_line_as_the_panel",
         {{"DISPLAYBOX", "12", "Info_Box,30,110,150,20"}},
         [](TForm1& f) { return f.Info_Box; },
         QRect(30, 110, 150, 20)},
        {"waveform_panel_in_any_case",
         {{"DISPLAYBOX", "12", "vis_box,31,112,60,25"}},
         [](TForm1& f) { return f.VIS_BOX; },
         QRect(31, 112, 60, 25)},
        {"bars_swapped",
         {{"TRACKBARINFO", "1", "PROGRESS_VOLUME,thumb.jpg,thumbdrag.jpg,20,40,200,8"},
          {"PROGRESSINFO", "1", "TRACKBAR_SONG,volume,250,40,49,8"}},
         [](TForm1& f) { return f.PROGRESS_VOLUME; },
         QRect(20, 40, 200, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinBuilder b;
        for (const auto& [section, key, value] : c.values) b.Set(section, key, value);
        int result = 0;
        EXPECT_EQ(Load(MakeSkin(c.name, b), &result), "");
        EXPECT_EQ(result, 1);
        EXPECT_EQ(c.placed(*form)->geometry(), c.bounds);
    }
}

TEST_F(SkinForm, FormatLabelFromTheCurrentEntry) {
    using namespace PlayListFunctions;
    const QString folder = MakeSkin("a");
    struct Case {
        QStringList locations;
        int index;
        const char* caption;  // "cap6" is the caption the skin itself gives
    } cases[] = {
        {{"/music/a.mp3"}, 0, "[mp3]"},
        {{"/music/a.mp3", "/music/b.flac"}, 1, "[fla]"},
        {{"/music/noext"}, 0, "[]"},
        {{"/music.d/noext"}, 0, "[]"},
        {{"http://host/stream.ogg"}, 0, "[ogg]"},
        {{}, -1, "cap6"},
        {{"/music/a.mp3"}, 5, "cap6"},
        {{"/music/a.mp3"}, -1, "cap6"},
    };
    const QStringList oldLocations = PlaylistLocations;
    const int oldIndex = CurrentIndex;
    for (const auto& c : cases) {
        PlaylistLocations = c.locations;
        CurrentIndex = c.index;
        form->PLAY_LIST->clear();
        for (const QString& l : c.locations) form->PLAY_LIST->addItem(l);
        ASSERT_EQ(Load(folder), "");
        EXPECT_EQ(form->File_Format->text(), c.caption) << c.locations.join(' ').toStdString();
    }
    PlaylistLocations = oldLocations;
    CurrentIndex = oldIndex;
    form->PLAY_LIST->clear();
}

TEST_F(SkinForm, OneColourMaskClearsTheOutline) {
    ASSERT_EQ(Load(MakeSkin("shaped")), "");
    ASSERT_FALSE(form->mask().isEmpty());
    SkinBuilder plain;
    plain.border = 0;  // every pixel the colour of (0, 0)
    plain.width = 350;
    ASSERT_EQ(Load(MakeSkin("plain", plain)), "");
    EXPECT_TRUE(form->mask().isEmpty());
    EXPECT_EQ(form->size(), QSize(350, 300));
}
