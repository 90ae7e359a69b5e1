// Skins whose pictures are no regular files, or too large to be pictures:
// the load stops at once with the message of a file that cannot be opened,
// and a saved skin like that gives way to the default skin at every start.
#include <QFile>
#include <QRegularExpression>

#include "HostileFiles.h"
#include "SkinFormFixture.h"
#include "app/Settings.h"
#include "skin/JpegPicture.h"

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
