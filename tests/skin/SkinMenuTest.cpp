#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include "SkinFormFixture.h"

using namespace SkinTest;

namespace {

QStringList Captions(QMenu* menu) {
    QStringList c;
    for (QAction* a : menu->actions()) c << a->text();
    return c;
}

}  // namespace

class SkinMenu : public SkinForm {
protected:
    QString root;
    void SetUp() override {
        SkinForm::SetUp();
        root = skins.path() + "/root/";
        QDir().mkpath(root);
    }
    // Removes the submenu items a start-up scan may have added, and their folders.
    void ResetMenu() {
        const auto items = form->N8->actions();
        for (qsizetype i = 1; i < items.size(); ++i) {
            form->N8->removeAction(items[i]);
            delete items[i];
        }
        form->SkinFolders.clear();
    }
    QString Skin(const QString& name, int width) {
        SkinBuilder b;
        b.width = width;
        b.Set("PLAYLISTPANEL", "1", "0,100");
        const QString folder = root + name + "/";
        EXPECT_TRUE(b.Write(folder));
        return folder;
    }
};

TEST_F(SkinMenu, ListsPlainSkinFoldersInListingOrder) {
    Skin("alpha", 300);
    Skin("beta", 320);
    Skin("gamma", 340);
    Skin("defskin", 360);
    Skin("DefSkin2", 360);  // only the exact name, in any case, is the default
    const QString upper = Skin("DEFSKIN", 360);
    Q_UNUSED(upper);
    QFile::remove(Skin("noMain", 300) + "main.jpg");
    QFile::remove(Skin("noIni", 300) + "skin.ini");
    const QString ro = Skin("readonly", 300);
    QFile::setPermissions(root + "readonly", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Skin(".hidden", 300);
    QFile::link(root + "alpha", root + "linked");
    QFile f(root + "plainfile");
    f.open(QIODevice::WriteOnly);
    f.close();
    // The root itself a skin: "." would still not count.
    SkinBuilder().Write(root);

    ResetMenu();
    form->EnumerateSkins(root);

    QStringList expected;
    for (const QString& name :
         QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted))
        if (name == "alpha" || name == "beta" || name == "gamma" || name == "DefSkin2") expected << name;
    ASSERT_EQ(expected.size(), 4);
    QStringList folders;
    for (const QString& n : expected) folders << root + n + "/";
    EXPECT_EQ(form->SkinFolders, folders);
    EXPECT_EQ(Captions(form->N8), QStringList{QStringLiteral("По умолчанию")} + expected);
    QFile::setPermissions(root + "readonly",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Q_UNUSED(ro);
}

TEST_F(SkinMenu, MissingRootListsNothing) {
    ResetMenu();
    form->EnumerateSkins(root + "nothere/");
    EXPECT_TRUE(form->SkinFolders.isEmpty());
    EXPECT_EQ(Captions(form->N8), QStringList{QStringLiteral("По умолчанию")});
}

TEST_F(SkinMenu, ItemsLoadTheirSkinAtFullSize) {
    Skin("one", 300);
    Skin("two", 340);
    ResetMenu();
    form->EnumerateSkins(root);
    ASSERT_EQ(form->SkinFolders.size(), 2);
    const auto items = form->N8->actions();
    ASSERT_EQ(items.size(), 3);

    // The second folder item loads entry 1.
    items[2]->trigger();
    EXPECT_EQ(form->SkinFolder, form->SkinFolders[1]);
    const int width = form->SkinFolders[1].endsWith("two/") ? 340 : 300;
    EXPECT_EQ(form->size(), QSize(width, 300));
    EXPECT_EQ(form->BUTTON_PLAYLIST->Tag, 1);

    // Collapsed, then the same skin again: full size, and the next click collapses.
    form->BUTTON_PLAYLISTClick();
    ASSERT_EQ(form->size(), QSize(width, 100));
    items[2]->trigger();
    EXPECT_EQ(form->size(), QSize(width, 300));
    EXPECT_EQ(form->BUTTON_PLAYLIST->Tag, 1);
    form->BUTTON_PLAYLISTClick();
    EXPECT_EQ(form->size(), QSize(width, 100));

    // The first folder item loads entry 0.
    items[1]->trigger();
    EXPECT_EQ(form->SkinFolder, form->SkinFolders[0]);
    EXPECT_EQ(form->size(), QSize(width == 340 ? 300 : 340, 300));
}

TEST_F(SkinMenu, DefaultItemLoadsDefskinBelowTheRoot) {
    form->Folders.skinRoots = {root};
    Skin("defskin", 310);
    form->N11->trigger();
    EXPECT_EQ(form->SkinFolder, root + "defskin/");
    EXPECT_EQ(form->size(), QSize(310, 300));
    EXPECT_EQ(form->BUTTON_PLAYLIST->Tag, 1);

    // Without a default skin nothing changes but the folder and the flag.
    form->BUTTON_PLAYLISTClick();
    ASSERT_EQ(form->BUTTON_PLAYLIST->Tag, 0);
    form->Folders.skinRoots = {root + "elsewhere/"};
    form->N11->trigger();
    EXPECT_EQ(form->SkinFolder, root + "elsewhere/defskin/");
    EXPECT_EQ(form->size(), QSize(310, 100));
    EXPECT_EQ(form->BUTTON_PLAYLIST->Tag, 1);
}

TEST_F(SkinMenu, FailedLoadFromTheMenuIsShownAndKeepsTheFolder) {
    const QString broken = Skin("broken", 300);
    QFile::remove(broken + "over.jpg");
    ResetMenu();
    form->EnumerateSkins(root);
    ASSERT_EQ(form->SkinFolders.size(), 1);
    form->N8->actions()[1]->trigger();
    EXPECT_EQ(messages,
              QStringList{"Cannot open file \"" + broken + "over.jpg\". No such file or directory"});
    EXPECT_EQ(form->SkinFolder, broken);
}

// Installed, the menu lists the user's skins and then the shipped ones; a
// user's skin hides a shipped one of the same name, in the menu and as the
// saved skin, and the default skin comes from the first root that has one.
TEST_F(SkinMenu, TheUsersSkinsComeFirstAndHideShippedOnesOfTheSameName) {
    const QString user = root + "user/", shipped = root + "shipped/", config = root + "config/";
    auto skin = [](const QString& folder, int width) {
        SkinBuilder b;
        b.width = width;
        EXPECT_TRUE(b.Write(folder));
    };
    skin(user + "alpha/", 300);
    skin(shipped + "alpha/", 320);
    skin(shipped + "beta/", 340);
    skin(shipped + "defskin/", 360);
    QDir().mkpath(config);
    QFile ini(config + "Config.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[Player]\r\nnoregext=1\r\nSkindat=" + shipped + "alpha/\r\n").toUtf8());
    ini.close();

    FileLayout::Folders folders;
    folders.installed = true;
    folders.settings = config;
    folders.skinRoots = {user, shipped};
    form.reset();
    form = std::make_unique<TForm1>(QStringList{}, folders);

    EXPECT_EQ(form->SkinFolders, (QStringList{user + "alpha/", shipped + "beta/"}));
    EXPECT_EQ(Captions(form->N8), (QStringList{QStringLiteral("По умолчанию"), "alpha", "beta"}));
    EXPECT_EQ(form->SkinFolder, user + "alpha/");
    EXPECT_EQ(form->width(), 300);
    form->N8->actions()[2]->trigger();
    EXPECT_EQ(form->width(), 340);
    form->N11->trigger();
    EXPECT_EQ(form->SkinFolder, shipped + "defskin/");
    EXPECT_EQ(form->width(), 360);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}
