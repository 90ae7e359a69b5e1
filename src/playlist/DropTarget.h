#pragma once
// Drop target components: accept local file lists dropped on registered
// controls, with an edge-scroll timer while a drag hovers near an edge.
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>

#include "playlist/DropSource.h"

class QWidget;

class TDropTarget : public QObject {
public:
    explicit TDropTarget(QObject* parent = nullptr) : QObject(parent) {}
    TDragTypes Dragtypes = int(TDragType::Copy);
    bool GetDataOnEnter = false;
    bool ShowImage = true;
    virtual void Register(QWidget* control);
    virtual void Unregister(QWidget* control);
    // (modifiers, point in the control's client coordinates, effect)
    std::function<void(Qt::KeyboardModifiers, QPoint, int)> OnDrop;
};

class TDropFileTarget : public TDropTarget {
public:
    explicit TDropFileTarget(QObject* parent = nullptr) : TDropTarget(parent) {}
    QStringList Files;
    QStringList MappedNames;
};
