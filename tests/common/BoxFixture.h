#pragma once
// A shown main window with a playlist of short silent tracks, for the tests
// of the playlist box: keys, mouse gestures, removals and drops.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

#include "TestSupport.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/DropSource.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"
#include "skin/SkinLabel.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

namespace BoxTest {

// A PCM WAV file of silence: 8000 Hz, mono, 16 bits.
inline void WriteSilentWav(const QString& path, int seconds) {
    const quint32 dataBytes = quint32(8000 * 2 * seconds);
    QByteArray b;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    b.append("RIFF");
    u32(36 + dataBytes);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    b.append("data");
    u32(dataBytes);
    b.append(QByteArray(int(dataBytes), '\0'));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Delivers one drag event of the given kind to a widget, as the desktop's
// drag protocol would; the answer is the accepted action, or IgnoreAction.
inline Qt::DropAction SendDrag(QWidget* to, QEvent::Type type, QPoint pos, const QMimeData* data,
                               Qt::DropActions allowed, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    if (type == QEvent::DragLeave) {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(to, &e);
        return Qt::IgnoreAction;
    }
    if (type == QEvent::Drop) {
        QDropEvent e(QPointF(pos), allowed, data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(to, &e);
        return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
    }
    std::unique_ptr<QDragMoveEvent> e;
    if (type == QEvent::DragEnter)
        e = std::make_unique<QDragEnterEvent>(pos, allowed, data, Qt::LeftButton, keys);
    else
        e = std::make_unique<QDragMoveEvent>(pos, allowed, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(to, e.get());
    return e->isAccepted() ? e->dropAction() : Qt::IgnoreAction;
}

// URL-list data naming the given paths as file URLs.
inline std::unique_ptr<QMimeData> FileData(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
}

// Public members: the tables of cases drive the fixture from lambdas.
class BoxFixture : public ::testing::Test {
public:
    void SetUp() override {
        UiDialogs::SetResponder({[this](const UiDialogs::Message& m) {
                                     messages.append(m.text);
                                     return UiDialogs::Result::No;
                                 },
                                 [this](const UiDialogs::FileDialog&) {
                                     ++fileDialogs;
                                     return QStringList();
                                 },
                                 [](const QString&) { return QString(); }});
        form = std::make_unique<TForm1>(QStringList(), prog.Path());
        form->resize(400, 300);
        form->show();
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->CaptionSet(); }, 5000));
        box = form->PLAY_LIST;
        // Room for six lines: five entries leave blank space below the last.
        box->setGeometry(10, 120, 240, 6 * TPlayListBox::kItemHeight);
        box->show();
        messages.clear();
    }

    void TearDown() override {
        TDropSource::SetDragRunner({});
        form.reset();
        UiDialogs::ClearResponder();
        PlayListFunctions::ClearEntries();
        PlayListFunctions::CurrentIndex = 0;
    }

    // Entries named after the letters ("A.wav", ...), each a real short track.
    void SetEntries(const QString& letters, int current, int selected = -2) {
        using namespace PlayListFunctions;
        using namespace PlaylistView;
        ClearEntries();
        for (QChar c : letters) {
            const QString path = media.path() + '/' + c + ".wav";
            if (!QFile::exists(path)) WriteSilentWav(path, 2);
            AddEntry(path);
        }
        CurrentIndex = current;
        RefreshPlaylistBox();
        if (selected != -2) box->SelectLine(selected);
    }

    // The entries as their letters, and the box lines the same way.
    static QString Letters() {
        QString s;
        for (const QString& loc : PlayListFunctions::PlaylistLocations)
            s += PlayListFunctions::FileNamePart(loc).left(1);
        return s;
    }
    QString BoxLetters() const {
        QString s;
        for (int i = 0; i < box->count(); ++i) s += box->item(i)->text().left(1);
        return s;
    }
    QString PathOf(QChar letter) const { return media.path() + '/' + letter + ".wav"; }

    QPoint LinePoint(int line) const { return box->visualItemRect(box->item(line)).center(); }
    QPoint BlankPoint() const { return QPoint(20, box->count() * TPlayListBox::kItemHeight + 5); }
    QPoint OutsidePoint() const { return QPoint(20, -8); }

    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* vp = box->viewport();
        QMouseEvent e(type, QPointF(pos), QPointF(vp->mapToGlobal(pos)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    }
    void Press(QPoint pos, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, pos, b, b); }
    void MoveHeld(QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseMove, pos, Qt::NoButton, b);
    }
    void Release(QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
    }
    // A press on one line, moves over every line up to the other, a release there.
    void DragLine(int from, int to) {
        Press(LinePoint(from));
        const int step = to >= from ? 1 : -1;
        for (int line = from + step; line != to + step; line += step) MoveHeld(LinePoint(line));
        Release(LinePoint(to));
    }

    TestSupport::ProgramFolder prog;
    QTemporaryDir media;
    std::unique_ptr<TForm1> form;
    TPlayListBox* box = nullptr;
    QStringList messages;
    int fileDialogs = 0;
};

}  // namespace BoxTest
