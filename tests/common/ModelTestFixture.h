#pragma once
// Shared setup of the playlist tests: the model's module state is reset
// around every test, and files are written into a temporary folder.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include "base/EventPump.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"
#include "ui/UiDialogs.h"

// Answers every message box with "No", so that no dialog waits for a person
// (the main window asks about the file association when it is created).
inline UiDialogs::Responder QuietResponder() {
    UiDialogs::Responder r;
    r.message = [](const UiDialogs::Message&) { return UiDialogs::Result::No; };
    return r;
}

struct QuietDialogs {
    QuietDialogs() { UiDialogs::SetResponder(QuietResponder()); }
};

class PlaylistModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        LetThePumpRest();
    }
    void TearDown() override {
        UiDialogs::ClearResponder();
        PlaylistView::BindPlaylistBox(nullptr, nullptr);
        Reset();
    }

    static void Reset() {
        PlayListFunctions::ClearEntries();
        PlayListFunctions::CurrentIndex = 0;
        PlayListFunctions::AddingForwarded = false;
    }

    // Fills the model with pairs (location, title).
    static void Fill(const QList<std::pair<QString, QString>>& entries) {
        for (const auto& [location, title] : entries) PlayListFunctions::AddEntry(location, title);
    }

    // A box and a count label bound to the model, as the main window binds them.
    void BindBox(int width = 200) {
        box = std::make_unique<TPlayListBox>();
        box->resize(width, 100);
        label = std::make_unique<QLabel>(QStringLiteral("[999999/999999]"));
        PlaylistView::BindPlaylistBox(box.get(), label.get());
    }

    // Leaves the pump ready to run at the next call, as a long loop finds it
    // when nothing slow ran before: a slow pump earlier (a rebuild run from a
    // handler) makes the next one wait several times as long.
    static void LetThePumpRest() {
        bool ran = false;
        QMetaObject::invokeMethod(
            qApp, [&] { ran = true; }, Qt::QueuedConnection);
        while (!ran) ProcessPendingMessages();
        QThread::msleep(2);  // the pump runs at most once a millisecond
    }

    QStringList BoxLines() const {
        QStringList lines;
        for (int i = 0; i < box->count(); ++i) lines << box->item(i)->text();
        return lines;
    }

    // Writes bytes to name inside the temporary folder; returns the full path.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
        return path;
    }

    static QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    std::unique_ptr<TPlayListBox> box;
    std::unique_ptr<QLabel> label;
};
