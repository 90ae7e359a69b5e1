#include "playlistbox/PlayListBox.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

#include "ui/ContextMenus.h"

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
    setStyleSheet(
        "QListWidget { background: black; color: lime; border: none; }"
        "QListWidget::item { height: 13px; padding: 0px; }"
        "QListWidget::item:selected { background: #0a246a; color: lime; }");
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFocusPolicy(Qt::StrongFocus);
    // Reordering and dragging out are the main window's gesture; the view's
    // own drag and drop and its edge scrolling while pressed stay off. The
    // view's scrolling to a new current line goes with its edge scrolling,
    // so ShowSelectedLine does that part.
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
        // Also when it was current already: the user may have scrolled it away.
        ShowSelectedLine();
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
}

bool TPlayListBox::PressHeld() const {
    // A press whose release never came here (a dialog opened by a double
    // click took it) counts only while a button is still down.
    return pressHeld_ && QGuiApplication::mouseButtons() != Qt::NoButton;
}

void TPlayListBox::ShowSelectedLine() {
    if (PressHeld()) return;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    // A hidden box has no settled viewport yet to scroll against.
    if (!isVisible()) {
        scrollWhenShown_ = true;
        return;
    }
    scrollTo(current);
}

void TPlayListBox::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (!ContextMenus::IsPressTime(event) && OnContextMenu) OnContextMenu(event->globalPos());
}

void TPlayListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListWidget::currentChanged(current, previous);
    ShowSelectedLine();
}

void TPlayListBox::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    if (std::exchange(scrollWhenShown_, false)) ShowSelectedLine();
}

void TPlayListBox::MoveLine(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
    QListWidgetItem* item = takeItem(from);
    insertItem(to, item);
}

void TPlayListBox::EndPressAfterDrag() {
    setState(NoState);
    pressHeld_ = false;
}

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
    pressHeld_ = true;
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
    pressHeld_ = event->buttons() != Qt::NoButton;
    QListWidget::mouseReleaseEvent(event);
    event->accept();
    if (OnMouseUp) OnMouseUp(event);
}

void TPlayListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like any other for the
    // selection and the gesture; then the double click itself.
    pressHeld_ = true;
    if (event->button() == Qt::LeftButton) QListWidget::mousePressEvent(event);
    event->accept();
    if (OnMouseDown) OnMouseDown(event);
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}
