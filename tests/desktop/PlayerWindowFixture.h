#pragma once
// A main window of this process on the X server, started from a playlist
// and settings written beforehand, with every message box answered OK.
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "AppTestSupport.h"
#include "TestSupport.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

namespace WindowTest {

class PlayerWindow : public ::testing::Test {
protected:
    TestSupport::ProgramFolder prog;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
        UiDialogs::SetResponder({[](const UiDialogs::Message&) { return UiDialogs::Result::Ok; },
                                 [](const UiDialogs::FileDialog&) { return QStringList(); },
                                 [](const QString&) { return QString(); }});
    }
    void TearDown() override {
        form.reset();
        UiDialogs::ClearResponder();
    }

    // `entries` copies of the fixture track as CurPlayList.M3U, the
    // [player] lines of Config.ini (the association question is off), then
    // the window shown.
    void Start(int entries, const char* track, const QString& settings) {
        QByteArray list;
        for (int i = 0; i < entries; ++i) list += (TestSupport::Fixtures() + track + "\r\n").toUtf8();
        ASSERT_TRUE(AppTest::WriteAll(prog.Path() + "CurPlayList.M3U", list));
        ASSERT_TRUE(AppTest::WriteAll(prog.Path() + "Config.ini",
                                      ("[player]\r\nnoregext=1\r\n" + settings).toUtf8()));
        form = std::make_unique<TForm1>(QStringList{}, prog.Path());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
};

}  // namespace WindowTest
