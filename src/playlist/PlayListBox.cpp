#include "playlist/PlayListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// A key that types a character: the box swallows those, so it never jumps
// to a line by its first letter.
bool TypesCharacter(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isPrint()) return false;
    return true;
}

}  // namespace

TPlayListBox::TPlayListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName("PLAY_LIST");
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setStyleSheet("QListWidget { background: black; color: lime; border: none; }"
                  "QListWidget::item { height: 13px; padding: 0px; }"
                  "QListWidget::item:selected { background: #0a246a; color: lime; }");
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFocusPolicy(Qt::StrongFocus);
    // Reordering and dragging out are the main window's gesture; the view's
    // own drag and drop and its edge scrolling while pressed stay off.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDragEnabled(false);
    setAutoScroll(false);
    // Every move over the box reaches the handlers, pressed or not.
    setMouseTracking(true);
}

int TPlayListBox::ItemAtPos(const QPoint& point) const {
    if (!ClientContains(point)) return -1;
    QListWidgetItem* it = itemAt(point);
    return it ? row(it) : -1;
}

bool TPlayListBox::ClientContains(const QPoint& point) const { return viewport()->rect().contains(point); }

int TPlayListBox::SelectedLine() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TPlayListBox::SelectLine(int line) {
    if (line >= 0 && line < count()) {
        setCurrentRow(line);
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
}

void TPlayListBox::MoveLine(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
    QListWidgetItem* item = takeItem(from);
    insertItem(to, item);
}

void TPlayListBox::EndPressAfterDrag() { setState(NoState); }

void TPlayListBox::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown && OnKeyDown(event)) {
        event->accept();
        return;
    }
    if (TypesCharacter(event) && OnKeyPress && OnKeyPress(event)) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
    // A key for the box is the box's alone; passed on, the main window would
    // run the same key's action a second time.
    event->accept();
}

void TPlayListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) QListWidget::mousePressEvent(event);
    event->accept();  // a press in the box never moves the window
    if (OnMouseDown) OnMouseDown(event);
}

void TPlayListBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Selection tracking over the lines only: over blank space below the last
    // line the selection stays on the line it had.
    if (ClientContains(pos) && (event->buttons() == Qt::NoButton || ItemAtPos(pos) >= 0))
        QListWidget::mouseMoveEvent(event);
    event->accept();
    if (OnMouseMove) OnMouseMove(event);
}

void TPlayListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    event->accept();
    if (OnMouseUp) OnMouseUp(event);
}

void TPlayListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like any other for the
    // selection and the gesture; then the double click itself.
    if (event->button() == Qt::LeftButton) QListWidget::mousePressEvent(event);
    event->accept();
    if (OnMouseDown) OnMouseDown(event);
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}
