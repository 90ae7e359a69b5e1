#pragma once
// A main window over a temporary program folder for the playback tests, with
// the message boxes and file dialogs answered, a media folder for copies of
// the fixtures, and a way to lay out a playlist without the file dialogs.
#include <QFile>
#include <QListWidget>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "base/SonvaraTimer.h"
#include "display/ImgRunString.h"
#include "engine/PlayerCore.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "skin/PictureControl.h"
#include "skin/SkinLabel.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        prog_ = std::make_unique<TestSupport::ProgramFolder>();
        QDir().mkpath(MediaFolder());
        UiDialogs::SetResponder({
            [this](const UiDialogs::Message& m) {
                messages.push_back(m);
                return m.buttons == UiDialogs::Buttons::Ok ? UiDialogs::Result::Ok
                                                           : UiDialogs::Result::Cancel;
            },
            [this](const UiDialogs::FileDialog& d) {
                fileDialogs.push_back(d);
                return fileAnswer;
            },
            [](const QString&) { return QString(); },
        });
        form = std::make_unique<TForm1>(QStringList{}, prog_->Path());
        messages.clear();  // whatever the window asked while it was created
        PlayListFunctions::ClearEntries();
        PlayListFunctions::CurrentIndex = -1;
        form->PLAY_LIST->clear();
    }

    void TearDown() override {
        form.reset();
        PlayerCore::FreeStream();
        PlayListFunctions::ClearEntries();
        PlayListFunctions::CurrentIndex = -1;
        UiDialogs::ClearResponder();
        prog_.reset();
    }

    QString MediaFolder() const { return prog_->Root() + "media/"; }

    // A copy of a committed fixture under another name in the media folder.
    QString Media(const QString& fixture, const QString& name) {
        const QString path = MediaFolder() + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TestSupport::Fixtures() + "playback/" + fixture, path))
            << fixture.toStdString();
        return path;
    }

    // An existing file that the engine cannot play: it ends at the clock's next tick.
    QString Unplayable(const QString& name) {
        const QString path = MediaFolder() + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not audio");
        return path;
    }

    // Entries with their file names as titles, one box line each (the box
    // follows the model), the current entry's line selected.
    void SetPlaylist(const QStringList& locations, int current) {
        PlayListFunctions::ClearEntries();
        for (const QString& l : locations) PlayListFunctions::AddEntry(l);
        PlayListFunctions::CurrentIndex = current;
        if (current >= 0 && current < locations.size()) form->PLAY_LIST->setCurrentRow(current);
    }

    // Makes entry index current and starts it, as a double click does.
    void StartEntry(int index) {
        PlayListFunctions::CurrentIndex = index;
        form->PLAY_LIST->setCurrentRow(index);
        form->StartTrack(PlayListFunctions::PlaylistLocations[index]);
    }

    float StreamVolume() const {
        float v = -1;
        BASS_ChannelGetAttribute(PlayerCore::CurrentStream, BASS_ATTRIB_VOL, &v);
        return v;
    }

    // The stream plays (a fresh stream may stall a moment until its first data is decoded).
    static bool Plays(HSTREAM stream) {
        return TestSupport::WaitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; },
                                      2000);
    }

    int SelectedRow() const {
        const auto items = form->PLAY_LIST->selectedItems();
        return items.isEmpty() ? -1 : form->PLAY_LIST->row(items.first());
    }

    // The display of a stopped player.
    void ExpectIdleDisplay() const {
        EXPECT_TRUE(form->State.StoppedFlag);
        EXPECT_FALSE(form->State.PausedFlag);
        EXPECT_FALSE(form->Timer3->Enabled());
        EXPECT_EQ(form->Info_Box->Text(), QStringLiteral("Sonvara Project Version 1.0"));
        EXPECT_EQ(form->File_Format->text(), QStringLiteral("[FRM]"));
        EXPECT_EQ(form->Curent_Time->text(), QStringLiteral(" 00:00"));
        EXPECT_EQ(form->Total_Time->text(), QStringLiteral(" 00:00"));
        EXPECT_TRUE(form->File_BitRate->isHidden());
        EXPECT_TRUE(form->File_FreqRate->isHidden());
        EXPECT_TRUE(form->Channel_Mode->isHidden());
        EXPECT_FALSE(form->TRACKBAR_SONG->isEnabled());
        EXPECT_EQ(PlayerCore::CurrentStream, 0u);
    }

    // A track has been started: the clock runs and the figures are shown.
    void ExpectStarted() const {
        EXPECT_FALSE(form->State.StoppedFlag);
        EXPECT_TRUE(form->Timer3->Enabled());
        EXPECT_TRUE(form->TRACKBAR_SONG->isEnabled());
        EXPECT_FALSE(form->File_BitRate->isHidden());
        EXPECT_FALSE(form->File_FreqRate->isHidden());
        EXPECT_FALSE(form->Channel_Mode->isHidden());
    }

    std::unique_ptr<TestSupport::ProgramFolder> prog_;
    std::unique_ptr<TForm1> form;
    std::vector<UiDialogs::Message> messages;
    std::vector<UiDialogs::FileDialog> fileDialogs;
    QStringList fileAnswer;
};
