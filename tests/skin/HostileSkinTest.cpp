// Skins whose pictures are no regular files, or too large to be pictures:
// the load stops at once with the message of a file that cannot be opened,
// and a saved skin like that gives way to the default skin at every start.
#include <QFile>
#include <QRegularExpression>

#include "HostileFiles.h"
#include "SkinFormFixture.h"
#include "base/IniFile.h"
#include "skin/JpegPicture.h"
#include "skin/SkinFields.h"

using namespace SkinTest;
using HostileFiles::Kind;

namespace {
// Over any picture the loader takes, and sparse: no disk space.
constexpr qint64 kHugeFile = 2ll * 1024 * 1024 * 1024;
}  // namespace

TEST_F(SkinForm, PicturesThatAreNoRegularFilesFailAtOnce) {
    const struct {
        Kind kind;
        const char* reason;
    } kinds[] = {
        {Kind::Fifo, "Not a regular file"},
        {Kind::DevZero, "Not a regular file"},
        {Kind::Socket, "Not a regular file"},
        {Kind::Sparse, "File too large"},
    };
    // Each picture the loader reads: the mask, a whole-window picture, a seek thumb.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } uses[] = {
        {"SCREEN", "Mask", "bad"},
        {"SCREEN", "Main", "bad"},
        {"TRACKBARINFO", "1", "TRACKBAR_SONG,thumb.jpg,bad,20,40,200,8"},
    };
    int n = 0;
    for (const auto& use : uses) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(use.key) + " " + use.section + ", " + HostileFiles::Name(k.kind));
            SkinBuilder b;
            b.Set(use.section, use.key, use.value);
            // Short folder names: a socket's path has a small limit.
            const QString folder = MakeSkin(QString::number(++n), b);
            const QString bad = folder + "bad";
            if (!HostileFiles::Make(bad, k.kind, kHugeFile)) continue;
            // The reader first, on a watched thread; once it is known not to
            // wait, the whole load on the form's thread.
            QString error;
            HostileFiles::ExpectReturnsAtOnce(bad, [&] {
                try {
                    use.key == std::string("Mask") ? LoadSkinBitmap(bad) : LoadSkinPicture(bad);
                } catch (const AppError& e) {
                    error = e.text();
                }
            });
            const QString expected = QStringLiteral("Cannot open file \"%1\". %2").arg(bad, k.reason);
            EXPECT_EQ(error.toStdString(), expected.toStdString());
            if (!HasFailure()) {
                EXPECT_EQ(Load(folder).toStdString(), expected.toStdString());
            }
        }
    }
}

TEST(HostileSkin, SavedSkinWithAnEndlessPictureGivesWayToTheDefaultSkinAtStart) {
    for (const char* key : {"Mask", "Main"}) {
        SCOPED_TRACE(key);
        TestSupport::ProgramFolder prog;
        const QString folder = prog.Path() + "skins/zero/";
        SkinBuilder b;
        b.Set("SCREEN", key, "zero");
        ASSERT_TRUE(b.Write(folder));
        ASSERT_TRUE(HostileFiles::Make(folder + "zero", Kind::DevZero));
        TIniFile(prog.Path() + "Config.ini").WriteString("Player", "Skindat", folder);

        QStringList messages;
        UiDialogs::SetResponder({[&](const UiDialogs::Message& m) {
                                     messages << m.text;
                                     return UiDialogs::Result::No;
                                 },
                                 [](const UiDialogs::FileDialog&) { return QStringList(); },
                                 [](const QString&) { return QString(); }});
        {
            TForm1 form({}, prog.Path());
            EXPECT_EQ(form.SkinFolder, prog.Path() + "skins/defskin/");
            EXPECT_GT(form.SkinWidth, 0);
        }
        UiDialogs::ClearResponder();
        EXPECT_TRUE(messages.contains("Cannot open file \"" + folder + "zero\". Not a regular file"))
            << messages.join(" | ").toStdString();
    }
}

TEST(SkinFields, SizeFieldsAreAtMost8192) {
    const struct {
        const char* text;
        std::int32_t value;  // -1: refused
    } cases[] = {
        {"0", 0},     {"8192", 8192}, {"$2000", 8192},    {" 16", 16},   {"-3", -3},
        {"8193", -1}, {"$2001", -1},  {"0x7FFFFFFF", -1}, {"20000", -1}, {"abc", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        try {
            EXPECT_EQ(SkinFields::Size(text), c.value);
        } catch (const AppError& e) {
            EXPECT_EQ(c.value, -1);
            EXPECT_EQ(e.text().toStdString(), ("'" + text + "' is not a valid integer value").toStdString());
        }
    }
}

TEST_F(SkinForm, ComponentsAndWindowsLargerThan8192AreRefused) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
        const char* bad;  // the field the error names; nullptr: loads
    } cases[] = {
        {"BUTTONINFO", "1", "BUTTON_PLAY,10,10,20000,16,x", "20000"},
        {"BUTTONINFO", "1", "BUTTON_PLAY,10,10,20,$2001,x", "$2001"},
        {"BUTTONINFO", "1", "BUTTON_PLAY,10,10,8192,16,x", nullptr},
        {"BUTTONINFO", "1", "BUTTON_PLAY,10,10,16,$2000,x", nullptr},
        {"TRACKBARINFO", "1", "TRACKBAR_SONG,thumb.jpg,thumbdrag.jpg,20,40,9000,8", "9000"},
        {"PROGRESSINFO", "1", "PROGRESS_VOLUME,volume,250,40,49,8193", "8193"},
        {"PLAYLISTBOX", "1", "PLAY_LIST,20,150,300,65536", "65536"},
        {"DISPLAYBOX", "1", "Curent_Time,10,60,100000,12,Sans,8,65280,-1,x", "100000"},
        {"DISPLAYBOX", "11", "Info_Box,20,80,300,8200,Sans,9,16777215,-1", "8200"},
        {"DISPLAYBOX", "12", "VIS_BOX,20,100,0x7FFFFFFF,30", "0x7FFFFFFF"},
        {"PLAYLISTPANEL", "1", "10000,0", "10000"},
        {"PLAYLISTPANEL", "1", "0,8193", "8193"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SkinBuilder b;
        b.Set(c.section, c.key, c.value);
        const QString error = Load(MakeSkin(QString(c.section) + c.key + (c.bad ? c.bad : "ok"), b));
        EXPECT_EQ(error.toStdString(),
                  c.bad ? "'" + std::string(c.bad) + "' is not a valid integer value" : "");
    }

    // The mask gives the window's size: a wider one is refused before it
    // replaces the current size.
    ASSERT_EQ(Load(MakeSkin("small")), "");
    for (const QSize size : {QSize(8193, 4), QSize(4, 8200)}) {
        SkinBuilder b;
        b.width = size.width();
        b.height = size.height();
        b.border = 1;
        const QString error =
            Load(MakeSkin(QStringLiteral("mask%1x%2").arg(size.width()).arg(size.height()), b));
        const int bad = std::max(size.width(), size.height());
        EXPECT_EQ(error.toStdString(), "'" + std::to_string(bad) + "' is not a valid integer value");
        EXPECT_EQ(QSize(form->SkinWidth, form->SkinHeight), QSize(400, 300));
        EXPECT_EQ(form->size(), QSize(400, 300));
    }
}

TEST(HostileSkin, MaskWhoseHeaderClaimsMoreThan64MPixelsIsRefusedBeforeDecoding) {
    // A run-length coded 8-bit bitmap: a few bytes that claim any size.
    const auto rle8 = [](std::int32_t width, std::int32_t height) {
        QByteArray info(40, '\0');
        const auto put32 = [&](int at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) info[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        put32(0, 40);
        put32(4, std::uint32_t(width));
        put32(8, std::uint32_t(height));
        info[12] = 1;  // planes
        info[14] = 8;  // bits a pixel
        put32(16, 1);  // run-length coded
        put32(32, 2);  // colours used
        const QByteArray palette("\xff\x00\xff\x00\x00\x00\x00\x00", 8);
        const QByteArray pixels("\x02\x01\x00\x01", 4);  // two pixels of colour 1, end of bitmap
        QByteArray file = "BM" + QByteArray(12, '\0') + info + palette + pixels;
        const std::uint32_t offset = 14 + 40 + 8;
        for (int i = 0; i < 4; ++i) {
            file[2 + i] = char((std::uint32_t(file.size()) >> (8 * i)) & 0xFF);
            file[10 + i] = char((offset >> (8 * i)) & 0xFF);
        }
        return file;
    };
    for (const QSize size : {QSize(9000, 8000), QSize(65535, 65535), QSize(2000000, 40)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        try {
            DecodeSkinBitmap(rle8(size.width(), size.height()));
            ADD_FAILURE() << "decoded";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text().toStdString(), "Bitmap image is not valid");
        }
    }
    // The same coding at a window's size decodes.
    const QImage small = DecodeSkinBitmap(rle8(16, 4));
    EXPECT_EQ(small.size(), QSize(16, 4));
    EXPECT_EQ(small.pixel(0, 3) & 0xFFFFFF, 0x000000u);  // the two coded pixels, bottom row first
}
