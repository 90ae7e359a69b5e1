// The tag window opened from the playlist menu and the about box opened from
// its button and the window menu.
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <map>

#include "TestSupport.h"
#include "dialogs/About.h"
#include "dialogs/TagDLG.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"
#include "skin/SkinButton.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

namespace {

namespace PL = PlayListFunctions;

class MainWithDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        UiDialogs::SetResponder({[](const UiDialogs::Message&) { return UiDialogs::Result::No; },
                                 [](const UiDialogs::FileDialog&) { return QStringList(); },
                                 [](const QString&) { return QString(); }});
        form = std::make_unique<TForm1>(QStringList(), prog.Path());
        if (form->Form10 == nullptr) form->Form10 = new TForm10(form.get());
        if (form->Form4 == nullptr) form->Form4 = new TForm4(form.get());
        PL::ClearEntries();
        PlaylistView::RefreshPlaylistBox();
    }
    void TearDown() override {
        form.reset();
        PL::ClearEntries();
        UiDialogs::ClearResponder();
    }

    void Playlist(const QStringList& locations) {
        PL::ClearEntries();
        for (const QString& l : locations) PL::AddEntry(l);
        PlaylistView::RefreshPlaylistBox();
    }

    // Stands in for the engine: the tags of each location.
    void FakeTags(std::map<QString, TaudioInfo> tags) {
        form->Form10->ReadInfo = [this, tags](const QString& location, TaudioInfo& info) {
            ++reads;
            const auto it = tags.find(location);
            info = it == tags.end() ? TaudioInfo{} : it->second;
        };
    }

    QStringList Fields() const {
        const TForm10* d = form->Form10;
        return {d->Edit6->text(), d->Edit1->text(), d->Edit2->text(),       d->Edit3->text(),
                d->Edit4->text(), d->Edit5->text(), d->Memo1->toPlainText()};
    }

    TestSupport::ProgramFolder prog;
    std::unique_ptr<TForm1> form;
    int reads = 0;
};

TaudioInfo Tags(const char* title, const char* artist, const char* album, const char* year, const char* genre,
                const char* comment) {
    TaudioInfo i;
    i.Title = QString::fromUtf8(title);
    i.Artist = QString::fromUtf8(artist);
    i.Album = QString::fromUtf8(album);
    i.Year = QString::fromUtf8(year);
    i.Genre = QString::fromUtf8(genre);
    i.Comment = QString::fromUtf8(comment);
    return i;
}

}  // namespace

TEST_F(MainWithDialogs, InformationDoesNothingWithoutAnEntryToShow) {
    FakeTags({});
    const QStringList untouched = Fields();
    form->N18Click();  // empty playlist
    EXPECT_FALSE(form->Form10->isVisible());

    Playlist({"/music/a.mp3", "/music/b.mp3"});
    form->PLAY_LIST->setCurrentRow(-1);
    form->N18Click();  // entries, none selected
    EXPECT_FALSE(form->Form10->isVisible());
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(Fields(), untouched);
}

TEST_F(MainWithDialogs, ASecondRequestShowsOnlyTheSecondEntry) {
    FakeTags({{"/music/a.mp3", Tags("Первая", "Артист А", "Альбом А", "1999", "Rock", "первый комментарий")},
              {"/music/b.mp3", Tags("Second", "Artist B", "Album B", "2011", "Jazz", "second comment")}});
    Playlist({"/music/a.mp3", "/music/b.mp3"});

    form->PLAY_LIST->setCurrentRow(0);
    form->N18Click();
    ASSERT_TRUE(form->Form10->isVisible());
    EXPECT_FALSE(form->Form10->isModal()) << "the main window stays usable";
    EXPECT_EQ(Fields(), (QStringList{"/music/a.mp3", "Первая", "Артист А", "Альбом А", "1999", "Rock",
                                     "первый комментарий"}));

    form->PLAY_LIST->setCurrentRow(1);
    form->N18Click();  // still open: filled again in place
    EXPECT_TRUE(form->Form10->isVisible());
    EXPECT_EQ(Fields(), (QStringList{"/music/b.mp3", "Second", "Artist B", "Album B", "2011", "Jazz",
                                     "second comment"}));
    EXPECT_EQ(form->Form10->Memo1->document()->blockCount(), 1) << "one comment, not two";
}

TEST_F(MainWithDialogs, ClosingEmptiesTheTagsAndTheNextRequestShowsNothingOld) {
    FakeTags({{"/music/a.mp3", Tags("Title A", "Artist A", "Album A", "1999", "Rock", "comment A")},
              {"/music/none.mp3", TaudioInfo{}}});
    Playlist({"/music/a.mp3", "/music/none.mp3"});
    form->PLAY_LIST->setCurrentRow(0);
    form->N18Click();

    // OK, and the other ways of closing, all empty the tag fields; the location stays.
    const struct {
        const char* how;
        std::function<void(TForm10*)> close;
    } ways[] = {
        {"OK", [](TForm10* d) { QTest::mouseClick(d->Button3, Qt::LeftButton); }},
        {"Escape", [](TForm10* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"window close", [](TForm10* d) { d->close(); }},
    };
    for (const auto& way : ways) {
        form->PLAY_LIST->setCurrentRow(0);
        form->N18Click();
        ASSERT_TRUE(form->Form10->isVisible());
        way.close(form->Form10);
        EXPECT_FALSE(form->Form10->isVisible()) << way.how;
        EXPECT_EQ(Fields(), (QStringList{"/music/a.mp3", "", "", "", "", "", ""})) << way.how;
    }

    form->PLAY_LIST->setCurrentRow(1);
    form->N18Click();
    EXPECT_EQ(Fields(), (QStringList{"/music/none.mp3", "", "", "", "", "", ""}));
}

TEST_F(MainWithDialogs, ACommentWithLineBreaksShowsAsSeveralLines) {
    FakeTags({{"/music/a.mp3", Tags("", "", "", "", "", "one\r\ntwo\nthree")}});
    Playlist({"/music/a.mp3"});
    form->PLAY_LIST->setCurrentRow(0);
    form->N18Click();
    EXPECT_EQ(form->Form10->Memo1->document()->blockCount(), 3);
    EXPECT_EQ(form->Form10->Memo1->toPlainText(), QStringLiteral("one\ntwo\nthree"));
}

TEST_F(MainWithDialogs, TheTagsOfARealFileComeFromTheEngine) {
    const QString tagged = TestSupport::Fixtures() + "audio/id3v2_all.mp3";
    const QString plain = TestSupport::Fixtures() + "audio/tone.wav";
    Playlist({tagged, plain});
    form->PLAY_LIST->setCurrentRow(0);
    form->N18Click();
    const QStringList first = Fields();
    EXPECT_EQ(first, (QStringList{tagged, "Заголовок", "Исполнитель", "Tagged Album", "2004", "Ambient",
                                  "Комментарий"}));
    QTest::mouseClick(form->Form10->Button3, Qt::LeftButton);
    form->PLAY_LIST->setCurrentRow(1);
    form->N18Click();
    for (const QString& old : first.mid(1))
        if (!old.isEmpty()) {
            EXPECT_FALSE(Fields().contains(old)) << old.toStdString();
        }
    EXPECT_EQ(form->Form10->Edit6->text(), plain);
}

TEST(TagDialog, IsAReadOnlyWindowWithItsTabOrder) {
    TForm10 d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Mp3 Тег"));
    EXPECT_EQ(d.size(), QSize(242, 305));
    for (QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3, d.Edit4, d.Edit5, d.Edit6}) EXPECT_TRUE(e->isReadOnly());
    EXPECT_TRUE(d.Memo1->isReadOnly());
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);

    const QList<QWidget*> order = {d.Edit1, d.Edit2, d.Edit3, d.Edit4, d.Memo1, d.Edit5, d.Button3, d.Edit6};
    QList<QWidget*> chain;
    QWidget* w = d.Edit1;
    do {
        if (order.contains(w)) chain << w;
        w = w->nextInFocusChain();
    } while (w != d.Edit1 && chain.size() < order.size());
    EXPECT_EQ(chain, order);
}

TEST_F(MainWithDialogs, TheAboutBoxOpensModallyFromTheButtonAndTheMenu) {
    TForm4* about = form->Form4;
    const struct {
        const char* from;
        std::function<void()> open;
    } ways[] = {
        {"button", [&] { form->BUTTON_ABOUT->OnClick(); }},
        {"menu item N7", [&] { form->N7->trigger(); }},
    };
    for (const auto& way : ways) {
        bool sawModal = false;
        QWidget* seen = nullptr;
        QTimer::singleShot(0, [&] {
            seen = QApplication::activeModalWidget();
            sawModal = about->isVisible() && about->isModal();
            QTest::mouseClick(about->Button1, Qt::LeftButton);
        });
        way.open();  // returns once OK has closed the box
        EXPECT_TRUE(sawModal) << way.from;
        EXPECT_EQ(seen, about) << way.from << ": the same window every time";
        EXPECT_FALSE(about->isVisible()) << way.from;
    }
}

namespace {
// Catches the addresses that the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};
}  // namespace

TEST_F(MainWithDialogs, TheLinkOpensTheSiteAndTheBoxStaysOpen) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    TForm4* about = form->Form4;
    bool openAfterClick = false, modalAfterClick = false;
    QTimer::singleShot(0, [&] {
        QLabel* link = about->Label6;
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        openAfterClick = about->isVisible();
        modalAfterClick = QApplication::activeModalWidget() == about;
        QTest::mouseClick(about->Button1, Qt::LeftButton);
    });
    form->BUTTON_ABOUTClick();
    QDesktopServices::unsetUrlHandler("https");

    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(QString::fromLatin1(TForm4::kProjectSite)));
    EXPECT_TRUE(openAfterClick);
    EXPECT_TRUE(modalAfterClick);
    EXPECT_EQ(about->Label6->text(), QStringLiteral("Сайт разработчика :)"));
    EXPECT_TRUE(about->Label6->font().underline());
    EXPECT_EQ(about->Label6->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(about->Image1->pixmap().isNull()) << "the program icon";
}

#include "DialogsTest.moc"
