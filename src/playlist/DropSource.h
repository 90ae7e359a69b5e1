#pragma once
// Drag source components: a file list offered to the desktop by Qt drag and
// drop (text/uri-list of local file URLs).
#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

enum class TDragType { Copy = 1, Move = 2, Link = 4 };
using TDragTypes = int;  // bit set of TDragType values

class TDropSource : public QObject {
public:
    explicit TDropSource(QObject* parent = nullptr) : QObject(parent) {}
    TDragTypes Dragtypes = int(TDragType::Copy);
    bool ShowImage = false;
    int ImageIndex = 0;
    int ImageHotSpotX = 16;
    int ImageHotSpotY = 16;
    std::function<void(TDragType, bool& continueDrop)> OnDrop;
};

class TDropFileSource : public TDropSource {
public:
    explicit TDropFileSource(QObject* parent = nullptr) : TDropSource(parent) {}
    QStringList Files;
    QStringList MappedNames;
    // Runs the drag from the given widget until it is dropped or cancelled.
    // Returns the action the drop ended with (Qt::IgnoreAction when cancelled).
    Qt::DropAction Execute(QWidget* dragSource);
};
