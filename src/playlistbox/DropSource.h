#pragma once
// Drag source components: a file list offered to the desktop by Qt drag and
// drop (text/uri-list). The drop effects keep their usual bit values, which
// are also the values of Qt's drop actions: copy 1, move 2, link 4.
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

enum class TDragType { Copy = 1, Move = 2, Link = 4 };
using TDragTypes = int;  // bit set of TDragType values

namespace DropEffect {
constexpr int None = 0;
constexpr int Copy = 1;
constexpr int Move = 2;
constexpr int Link = 4;
constexpr int Scroll = int(0x80000000u);
constexpr int ActionMask = Copy | Move | Link;
}  // namespace DropEffect

class TDropSource : public QObject {
public:
    explicit TDropSource(QObject* parent = nullptr) : QObject(parent) {}

    TDragTypes Dragtypes = int(TDragType::Copy);
    // Drag image: shown only when ShowImage is on and Images holds ImageIndex.
    QList<QPixmap> Images;
    bool ShowImage = false;
    int ImageIndex = 0;
    int ImageHotSpotX = 16;
    int ImageHotSpotY = 16;

    // The effect the target showed last while the drag ran.
    int LastFeedbackEffect() const { return lastEffect_; }

    // Fired when a drag ended in a drop of a type in Dragtypes. The desktop's
    // drag protocol gives no moment to withdraw a drop at the source, so
    // continueDrop is informational here.
    std::function<void(TDragType, bool& continueDrop)> OnDrop;
    // Fired whenever the target changes the effect it offers.
    std::function<void(int effect)> OnFeedback;

    // Runs a drag of the given data from the widget until it is dropped or
    // cancelled; the result is the action the drop ended with.
    Qt::DropAction ExecuteData(QWidget* dragSource, QMimeData* data);

    // Test hook: when set it answers instead of a real drag loop. It sees the
    // offered data, the allowed actions and the default action.
    using DragRunner = std::function<Qt::DropAction(const QMimeData& data, Qt::DropActions allowed,
                                                    Qt::DropAction defaultAction)>;
    static void SetDragRunner(DragRunner runner);

protected:
    int lastEffect_ = DropEffect::None;
};

class TDropFileSource : public TDropSource {
public:
    explicit TDropFileSource(QObject* parent = nullptr) : TDropSource(parent) {}
    QStringList Files;
    QStringList MappedNames;  // kept for the interface; the desktop has no name maps

    // The data a drag of Files offers: one URL per name, in order. A path
    // becomes a file URL; an address ("http://...") is offered unchanged.
    // Null when Files is empty.
    QMimeData* MakeData() const;

    // Runs the drag from the given widget until it is dropped or cancelled.
    // Returns the action the drop ended with (Qt::IgnoreAction when cancelled
    // or when Files is empty, in which case no drag starts).
    Qt::DropAction Execute(QWidget* dragSource);
};
