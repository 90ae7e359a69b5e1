// The drop target component on a list control: what it accepts, the effect
// it answers, the file list it reads, the edge scrolling, and registration.
#include <QListWidget>
#include <QScrollBar>

#include "BoxFixture.h"
#include "base/AppError.h"
#include "playlistbox/DropTarget.h"

namespace {

using BoxTest::FileData;
using BoxTest::SendDrag;

class DropTargetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        list.setObjectName("PLAY_LIST");
        for (int i = 0; i < 60; ++i) list.addItem(QString("line %1").arg(i));
        QFont f = list.font();
        f.setPixelSize(11);
        list.setFont(f);
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        list.resize(200, 120);
        list.show();
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return list.verticalScrollBar()->isVisible(); }, 3000));
        target.Dragtypes = int(TDragType::Link);
        target.GetDataOnEnter = true;
        target.Register(&list);
        target.OnDrop = [this](Qt::KeyboardModifiers keys, QPoint point, int effect) {
            dropped.append(target.Files);
            dropKeys = keys;
            dropPoint = point;
            dropEffect = effect;
            ++drops;
        };
    }
    QWidget* Surface() { return list.viewport(); }
    QPoint Middle() { return Surface()->rect().center(); }

    QListWidget list;
    TDropFileTarget target;
    QStringList dropped;
    Qt::KeyboardModifiers dropKeys;
    QPoint dropPoint;
    int dropEffect = -1;
    int drops = 0;
};

TEST_F(DropTargetFixture, AcceptsFileListsWithTheLinkActionWhateverTheKeys) {
    const auto data = FileData({"/tmp/a.mp3"});
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    struct Case {
        Qt::DropActions allowed;
        Qt::KeyboardModifiers keys;
        Qt::DropAction expected;
    };
    const Case cases[] = {
        {all, Qt::NoModifier, Qt::LinkAction},
        {all, Qt::ControlModifier, Qt::LinkAction},
        {all, Qt::ShiftModifier, Qt::LinkAction},
        {all, Qt::ControlModifier | Qt::ShiftModifier, Qt::LinkAction},
        {Qt::LinkAction, Qt::AltModifier, Qt::LinkAction},
        {Qt::CopyAction | Qt::LinkAction, Qt::NoModifier, Qt::LinkAction},
        {Qt::CopyAction, Qt::NoModifier, Qt::IgnoreAction},
        {Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "allowed " << int(c.allowed) << " keys " << int(c.keys));
        EXPECT_EQ(SendDrag(Surface(), QEvent::DragEnter, Middle(), data.get(), c.allowed, c.keys),
                  c.expected);
        EXPECT_EQ(SendDrag(Surface(), QEvent::DragMove, Middle(), data.get(), c.allowed, c.keys), c.expected);
        SendDrag(Surface(), QEvent::DragLeave, {}, nullptr, {});
    }
}

TEST_F(DropTargetFixture, RefusesDragsThatOfferNoLocalFileList) {
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    std::vector<std::unique_ptr<QMimeData>> offers;
    offers.push_back(std::make_unique<QMimeData>());
    offers.back()->setText("/tmp/a.mp3");
    offers.push_back(std::make_unique<QMimeData>());
    offers.back()->setUrls({QUrl("http://example.com/a.mp3")});
    offers.push_back(std::make_unique<QMimeData>());
    offers.back()->setUrls({QUrl("file://otherhost/srv/a.mp3")});
    offers.push_back(std::make_unique<QMimeData>());
    offers.back()->setHtml("<a href='file:///tmp/a.mp3'>a</a>");
    for (const auto& data : offers) {
        SCOPED_TRACE(data->formats().join(',').toStdString());
        EXPECT_EQ(SendDrag(Surface(), QEvent::DragEnter, Middle(), data.get(), all), Qt::IgnoreAction);
        EXPECT_EQ(SendDrag(Surface(), QEvent::DragMove, Middle(), data.get(), all), Qt::IgnoreAction);
        EXPECT_EQ(SendDrag(Surface(), QEvent::Drop, Middle(), data.get(), all), Qt::IgnoreAction);
        EXPECT_TRUE(target.Files.isEmpty());
    }
    EXPECT_EQ(drops, 0);
}

TEST_F(DropTargetFixture, EffectRulesForOtherDragTypes) {
    target.Dragtypes = int(TDragType::Copy) | int(TDragType::Move) | int(TDragType::Link);
    const int all = DropEffect::Copy | DropEffect::Move | DropEffect::Link;
    struct Case {
        int allowed;
        Qt::KeyboardModifiers keys;
        int expected;
    };
    const Case cases[] = {
        {all, Qt::NoModifier, DropEffect::Copy},
        {all, Qt::ShiftModifier, DropEffect::Move},
        {all, Qt::ControlModifier | Qt::ShiftModifier, DropEffect::Link},
        {all, Qt::ControlModifier, DropEffect::Copy},
        {DropEffect::Copy | DropEffect::Move, Qt::ControlModifier | Qt::ShiftModifier, DropEffect::Copy},
        {DropEffect::Move | DropEffect::Link, Qt::NoModifier, DropEffect::Move},
        {DropEffect::Link, Qt::ShiftModifier, DropEffect::Link},
        {0, Qt::NoModifier, DropEffect::None},
    };
    for (const Case& c : cases) EXPECT_EQ(target.ChooseEffect(c.allowed, c.keys, {5, 50}), c.expected);
    target.Dragtypes = 0;
    EXPECT_EQ(target.ChooseEffect(all, Qt::NoModifier, {5, 50}), DropEffect::None);
    target.OnGetDropEffect = [](int allowed, Qt::KeyboardModifiers, QPoint) {
        return allowed == 0 ? DropEffect::Move : 0;
    };
    EXPECT_EQ(target.ChooseEffect(all, Qt::NoModifier, {5, 50}), DropEffect::Move);
}

TEST_F(DropTargetFixture, DropGivesTheFilesInOrderWithKeysPointAndEffectThenClears) {
    const auto data = FileData({"/tmp/one.mp3", "/tmp/two dir/", "/tmp/три.m3u"});
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    ASSERT_EQ(SendDrag(Surface(), QEvent::DragEnter, Middle(), data.get(), all), Qt::LinkAction);
    EXPECT_EQ(target.Files.size(), 3) << "read on enter";
    EXPECT_EQ(SendDrag(Surface(), QEvent::Drop, QPoint(7, 30), data.get(), all, Qt::ShiftModifier),
              Qt::LinkAction);
    ASSERT_EQ(drops, 1);
    EXPECT_EQ(dropped, QStringList({"/tmp/one.mp3", "/tmp/two dir/", "/tmp/три.m3u"}));
    EXPECT_EQ(dropPoint, QPoint(7, 30));
    EXPECT_EQ(dropKeys, Qt::ShiftModifier);
    EXPECT_EQ(dropEffect, DropEffect::Link);
    EXPECT_TRUE(target.Files.isEmpty());
    EXPECT_TRUE(target.MappedNames.isEmpty());
    EXPECT_EQ(target.CurrentControl(), nullptr);
}

TEST_F(DropTargetFixture, LeaveClearsTheListAndStopsScrolling) {
    const auto data = FileData({"/tmp/one.mp3"});
    SendDrag(Surface(), QEvent::DragEnter, QPoint(5, 2), data.get(), Qt::LinkAction);
    EXPECT_TRUE(target.ScrollTimerRunning());
    EXPECT_FALSE(target.Files.isEmpty());
    SendDrag(Surface(), QEvent::DragLeave, {}, nullptr, {});
    EXPECT_FALSE(target.ScrollTimerRunning());
    EXPECT_TRUE(target.Files.isEmpty());
    EXPECT_EQ(drops, 0);
}

TEST_F(DropTargetFixture, WithoutDataOnEnterTheListIsReadAtTheDrop) {
    target.GetDataOnEnter = false;
    const auto data = FileData({"/tmp/one.mp3"});
    SendDrag(Surface(), QEvent::DragEnter, Middle(), data.get(), Qt::LinkAction);
    EXPECT_TRUE(target.Files.isEmpty());
    SendDrag(Surface(), QEvent::Drop, Middle(), data.get(), Qt::LinkAction);
    EXPECT_EQ(dropped, QStringList({"/tmp/one.mp3"}));
}

TEST_F(DropTargetFixture, LocalFilesSkipOtherUrlsAndOtherHosts) {
    QMimeData data;
    data.setUrls({QUrl("http://example.com/x.mp3"), QUrl::fromLocalFile("/tmp/a b.mp3"),
                  QUrl("file://otherhost/srv/b.mp3"), QUrl("file://localhost/tmp/c.mp3"),
                  QUrl("file:///tmp/%D0%B4.mp3")});
    EXPECT_EQ(TDropFileTarget::LocalFiles(&data),
              QStringList({"/tmp/a b.mp3", "/tmp/c.mp3", QStringLiteral("/tmp/д.mp3")}));
}

TEST_F(DropTargetFixture, ScrollsLineByLineNearTheTopAndBottomEdges) {
    const auto data = FileData({"/tmp/one.mp3"});
    SendDrag(Surface(), QEvent::DragEnter, Middle(), data.get(), Qt::LinkAction);
    const int margin = target.ScrollMargin();
    ASSERT_EQ(margin, 11) << "the font's pixel height";
    QScrollBar* bar = list.verticalScrollBar();
    bar->setValue(20);
    const int bottom = Surface()->height() - 1;
    struct Case {
        QPoint point;
        bool scrolls;
    };
    const Case cases[] = {
        {QPoint(30, 0), true},
        {QPoint(30, margin - 1), true},
        {QPoint(30, margin), false},
        {Middle(), false},
        {QPoint(30, bottom - margin), false},
        {QPoint(30, bottom - margin + 1), true},
        {QPoint(30, bottom), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.point.y());
        SendDrag(Surface(), QEvent::DragMove, c.point, data.get(), Qt::LinkAction);
        EXPECT_EQ(target.ScrollTimerRunning(), c.scrolls);
    }
    // One tick, one line.
    SendDrag(Surface(), QEvent::DragMove, QPoint(30, 1), data.get(), Qt::LinkAction);
    target.ScrollTick();
    EXPECT_EQ(bar->value(), 19);
    SendDrag(Surface(), QEvent::DragMove, QPoint(30, bottom), data.get(), Qt::LinkAction);
    target.ScrollTick();
    target.ScrollTick();
    EXPECT_EQ(bar->value(), 21);
    // The timer itself keeps scrolling while the drag rests near the edge.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return bar->value() >= 23; }, 3000));
    SendDrag(Surface(), QEvent::DragMove, Middle(), data.get(), Qt::LinkAction);
    const int rested = bar->value();
    TestSupport::Pump(350);
    EXPECT_EQ(bar->value(), rested);
    SendDrag(Surface(), QEvent::DragLeave, {}, nullptr, {});
}

TEST_F(DropTargetFixture, NoScrollingWithoutAScrollBar) {
    while (list.count() > 2) delete list.takeItem(0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !list.verticalScrollBar()->isVisible(); }, 3000));
    const auto data = FileData({"/tmp/one.mp3"});
    SendDrag(Surface(), QEvent::DragEnter, QPoint(5, 1), data.get(), Qt::LinkAction);
    EXPECT_FALSE(target.ScrollTimerRunning());
    SendDrag(Surface(), QEvent::DragLeave, {}, nullptr, {});
}

TEST_F(DropTargetFixture, RegistrationErrorsAndUnregistering) {
    try {
        target.Register(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Failed to Register "));
    }
    target.Register(&list);  // again: harmless
    TDropFileTarget other;
    try {
        other.Register(&list);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Failed to Register PLAY_LIST"));
    }
    try {
        target.Unregister(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Failed to Unregister "));
    }
    EXPECT_TRUE(Surface()->acceptDrops());
    target.Unregister(&list);
    EXPECT_FALSE(target.IsRegistered(&list));
    EXPECT_FALSE(Surface()->acceptDrops());
    const auto data = FileData({"/tmp/one.mp3"});
    SendDrag(Surface(), QEvent::Drop, Middle(), data.get(), Qt::LinkAction);
    EXPECT_EQ(drops, 0);
    other.Register(&list);  // free for another target now
    EXPECT_TRUE(other.IsRegistered(&list));
    other.Unregister(&list);
}

TEST(DropTargetLifetime, AControlThatGoesAwayIsForgotten) {
    TDropFileTarget target;
    auto* list = new QListWidget;
    target.Register(list);
    delete list;
    EXPECT_FALSE(target.IsRegistered(list));
    auto* again = new QListWidget;
    target.Register(again);  // may even reuse the address
    EXPECT_TRUE(target.IsRegistered(again));
    delete again;
}

}  // namespace
