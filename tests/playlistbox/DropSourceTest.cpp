// Dragging an entry out of the playlist box, and the drag source component.
#include <QMimeData>
#include <QUrl>

#include "BoxFixture.h"
#include "base/Location.h"
#include "playlistbox/DropTarget.h"

using namespace PlayListFunctions;

namespace {

using BoxTest::SendDrag;

// What the drag runner saw of each drag.
struct SeenDrag {
    QList<QUrl> urls;
    QStringList formats;
    Qt::DropActions allowed;
    Qt::DropAction defaultAction;
    int targetDragtypes = -1;
    Qt::DropAction ownBoxAnswer = Qt::CopyAction;
    QStringList sourceFiles;
};

class DragOut : public BoxTest::BoxFixture {
protected:
    void SetUp() override {
        BoxFixture::SetUp();
        form->DropFileTarget1->Register(box);
        TDropSource::SetDragRunner(
            [this](const QMimeData& data, Qt::DropActions allowed, Qt::DropAction def) {
                SeenDrag seen;
                seen.urls = data.urls();
                seen.formats = data.formats();
                seen.allowed = allowed;
                seen.defaultAction = def;
                seen.targetDragtypes = form->DropFileTarget1->Dragtypes;
                seen.sourceFiles = form->DropFileSource1->Files;
                // The drag passes over the box itself on its way: the box refuses it.
                QWidget* vp = box->viewport();
                const QPoint inside = LinePoint(0);
                // Even a drag that also allowed linking would be refused.
                const Qt::DropActions any = allowed | Qt::LinkAction;
                const Qt::DropAction entered = SendDrag(vp, QEvent::DragEnter, inside, &data, any);
                const Qt::DropAction moved = SendDrag(vp, QEvent::DragMove, inside, &data, any);
                seen.ownBoxAnswer = entered != Qt::IgnoreAction ? entered : moved;
                SendDrag(vp, QEvent::DragLeave, {}, nullptr, {});
                drags.append(seen);
                return answer;
            });
    }

    QList<SeenDrag> drags;
    Qt::DropAction answer = Qt::CopyAction;
};

TEST_F(DragOut, LeavingTheBoxWithAPressedEntryStartsOneCopyDragOfItsFile) {
    SetEntries("ABCDE", 0);
    Press(LinePoint(2));
    MoveHeld(LinePoint(1));
    MoveHeld(LinePoint(0));
    EXPECT_TRUE(drags.isEmpty()) << "moves inside the box never drag out";
    MoveHeld(OutsidePoint());
    ASSERT_EQ(drags.size(), 1);
    const SeenDrag& d = drags[0];
    EXPECT_EQ(d.urls, QList<QUrl>({QUrl::fromLocalFile(PathOf('C'))})) << "the entry selected at the press";
    EXPECT_EQ(d.formats, QStringList({"text/uri-list"}));
    EXPECT_EQ(d.allowed, Qt::DropActions(Qt::CopyAction));
    EXPECT_EQ(d.defaultAction, Qt::CopyAction);
    EXPECT_EQ(d.sourceFiles, QStringList({PathOf('C')}));
    EXPECT_EQ(d.targetDragtypes, 0) << "the player's own target accepts nothing during the drag";
    EXPECT_EQ(d.ownBoxAnswer, Qt::IgnoreAction);

    EXPECT_TRUE(form->DropFileSource1->Files.isEmpty());
    EXPECT_EQ(form->DropFileTarget1->Dragtypes, int(TDragType::Link));
    EXPECT_TRUE(form->DragArmed) << "the drag took the release";
    EXPECT_EQ(Letters(), QString("ABCDE"));
    EXPECT_EQ(CurrentIndex, 0);

    // The same press drags out only once; a new press can drag again.
    MoveHeld(OutsidePoint() + QPoint(3, -3));
    EXPECT_EQ(drags.size(), 1);
    Press(LinePoint(4));
    MoveHeld(QPoint(box->viewport()->width() + 4, 5));
    ASSERT_EQ(drags.size(), 2);
    EXPECT_EQ(drags[1].urls, QList<QUrl>({QUrl::fromLocalFile(PathOf('E'))}));
}

TEST_F(DragOut, AfterEveryMoveTheBoxAcceptsLinksAgain) {
    SetEntries("ABC", 0);
    form->DropFileTarget1->Dragtypes = 0;
    MoveHeld(LinePoint(1), Qt::NoButton);  // not armed
    EXPECT_EQ(form->DropFileTarget1->Dragtypes, int(TDragType::Link));
    Press(LinePoint(1));
    MoveHeld(LinePoint(2));
    EXPECT_EQ(form->DropFileTarget1->Dragtypes, int(TDragType::Link));
}

TEST_F(DragOut, NoDragWithoutAnEntryAtThePressSelectionOrWithoutAButton) {
    struct Case {
        const char* name;
        std::function<void(DragOut&)> gesture;
    };
    const Case cases[] = {
        {"press_on_blank_space_with_no_selection",
         [](DragOut& t) {
             t.box->SelectLine(-1);
             t.Press(t.BlankPoint());
             t.MoveHeld(t.OutsidePoint());
         }},
        {"selection_beyond_the_entries",
         [](DragOut& t) {
             t.Press(t.LinePoint(2));
             t.form->PressSelection = 7;
             t.MoveHeld(t.OutsidePoint());
         }},
        {"no_button_held",
         [](DragOut& t) {
             t.Press(t.LinePoint(1));
             t.MoveHeld(t.OutsidePoint(), Qt::NoButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEntries("ABC", 0);
        c.gesture(*this);
        EXPECT_TRUE(drags.isEmpty());
        EXPECT_EQ(Letters(), QString("ABC"));
        Release(LinePoint(0));
    }
}

TEST_F(DragOut, AStreamAddressIsOfferedUnchanged) {
    SetEntries("AB", 0);
    PlaylistLocations[1] = "http://radio.example/stream";
    Press(LinePoint(1));
    MoveHeld(OutsidePoint());
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags[0].urls, QList<QUrl>({QUrl("http://radio.example/stream")}));
}

TEST_F(DragOut, ACancelledOrRefusedDragChangesNothing) {
    for (Qt::DropAction result : {Qt::IgnoreAction, Qt::CopyAction}) {
        answer = result;
        SetEntries("ABC", 1, 1);
        Press(LinePoint(0));
        MoveHeld(OutsidePoint());
        EXPECT_EQ(Letters(), QString("ABC"));
        EXPECT_EQ(CurrentIndex, 1);
        EXPECT_TRUE(form->DropFileSource1->Files.isEmpty());
    }
    EXPECT_EQ(drags.size(), 2);
}

TEST(DropSourceComponent, OffersTheFilesAndReportsTheDropType) {
    TDropFileSource source;
    QWidget from;
    int runs = 0;
    TDropSource::SetDragRunner([&](const QMimeData& data, Qt::DropActions allowed, Qt::DropAction def) {
        ++runs;
        EXPECT_EQ(data.urls(),
                  QList<QUrl>({QUrl::fromLocalFile("/tmp/a b.mp3"), QUrl::fromLocalFile("/tmp/д.mp3"),
                               QUrl::fromEncoded("file:///tmp/caf%E9.mp3")}));
        // The list the other program reads: the odd byte stays percent-encoded.
        EXPECT_TRUE(data.data("text/uri-list").contains("\r\nfile:///tmp/caf%E9.mp3"))
            << data.data("text/uri-list").constData();
        EXPECT_EQ(allowed, Qt::CopyAction | Qt::LinkAction);
        EXPECT_EQ(def, Qt::CopyAction);
        return Qt::LinkAction;
    });
    std::vector<TDragType> dropped;
    source.OnDrop = [&](TDragType type, bool&) { dropped.push_back(type); };
    source.Dragtypes = int(TDragType::Copy) | int(TDragType::Link);

    EXPECT_EQ(source.Execute(&from), Qt::IgnoreAction) << "an empty list starts no drag";
    EXPECT_EQ(runs, 0);
    source.Files =
        QStringList({"/tmp/a b.mp3", QStringLiteral("/tmp/д.mp3"), Location::FromBytes("/tmp/caf\xE9.mp3")});
    EXPECT_EQ(source.Execute(&from), Qt::LinkAction);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dropped, std::vector<TDragType>({TDragType::Link}));

    source.Dragtypes = 0;
    EXPECT_EQ(source.Execute(&from), Qt::IgnoreAction) << "nothing allowed, no drag";
    EXPECT_EQ(runs, 1);
    TDropSource::SetDragRunner({});
}

}  // namespace
