#include "playlistbox/DropSource.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "base/Location.h"

namespace {

TDropSource::DragRunner& Runner() {
    static TDropSource::DragRunner runner;
    return runner;
}

Qt::DropActions ActionsOf(TDragTypes types) {
    Qt::DropActions actions;
    if (types & int(TDragType::Copy)) actions |= Qt::CopyAction;
    if (types & int(TDragType::Move)) actions |= Qt::MoveAction;
    if (types & int(TDragType::Link)) actions |= Qt::LinkAction;
    return actions;
}

Qt::DropAction DefaultActionOf(TDragTypes types) {
    if (types & int(TDragType::Copy)) return Qt::CopyAction;
    if (types & int(TDragType::Move)) return Qt::MoveAction;
    if (types & int(TDragType::Link)) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// The drag type that a finished drag's action stands for; none for a cancel.
int DragTypeOf(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction:
            return int(TDragType::Copy);
        case Qt::MoveAction:
            return int(TDragType::Move);
        case Qt::LinkAction:
            return int(TDragType::Link);
        default:
            return 0;
    }
}

}  // namespace

void TDropSource::SetDragRunner(DragRunner runner) { Runner() = std::move(runner); }

Qt::DropAction TDropSource::ExecuteData(QWidget* dragSource, QMimeData* data) {
    const Qt::DropActions allowed = ActionsOf(Dragtypes);
    if (!data || !dragSource || allowed == Qt::DropActions()) {
        delete data;
        return Qt::IgnoreAction;
    }
    lastEffect_ = DropEffect::None;
    Qt::DropAction result = Qt::IgnoreAction;
    if (Runner()) {
        result = Runner()(*data, allowed, DefaultActionOf(Dragtypes));
        delete data;
    } else {
        // Qt owns the drag once it runs: it deletes it when the target has
        // taken the data, which on X11 can be well after exec returns.
        auto* drag = new QDrag(dragSource);
        drag->setMimeData(data);
        if (ShowImage && ImageIndex >= 0 && ImageIndex < Images.size()) {
            drag->setPixmap(Images.at(ImageIndex));
            drag->setHotSpot(QPoint(ImageHotSpotX, ImageHotSpotY));
        }
        QObject::connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            lastEffect_ = int(action) & DropEffect::ActionMask;
            if (OnFeedback) OnFeedback(lastEffect_);
        });
        result = drag->exec(allowed, DefaultActionOf(Dragtypes));
    }
    const int type = DragTypeOf(result);
    if (type != 0 && (Dragtypes & type) && OnDrop) {
        bool continueDrop = true;
        OnDrop(TDragType(type), continueDrop);
    }
    return result;
}

QMimeData* TDropFileSource::MakeData() const {
    if (Files.isEmpty()) return nullptr;
    QList<QUrl> urls;
    urls.reserve(Files.size());
    for (const QString& name : Files) {
        // A path goes out as its file URI with its bytes percent-encoded, so
        // a name that is not UTF-8 reaches the other program unchanged.
        if (name.startsWith('/'))
            urls.append(QUrl::fromEncoded(Location::FileUriOf(name).toLatin1()));
        else
            urls.append(QUrl(name));
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

Qt::DropAction TDropFileSource::Execute(QWidget* dragSource) { return ExecuteData(dragSource, MakeData()); }
