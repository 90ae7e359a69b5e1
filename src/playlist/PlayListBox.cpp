#include "playlist/PlayListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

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
}

int TPlayListBox::ItemAtPos(const QPoint& point) const {
    QListWidgetItem* it = itemAt(point);
    return it ? row(it) : -1;
}

void TPlayListBox::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown && OnKeyDown(event)) return;
    if (!event->text().isEmpty() && event->text()[0].isPrint() && OnKeyPress && OnKeyPress(event)) return;
    QListWidget::keyPressEvent(event);
}

void TPlayListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    if (OnMouseDown) OnMouseDown(event);
}

void TPlayListBox::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) OnMouseMove(event);
}

void TPlayListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (OnMouseUp) OnMouseUp(event);
}

void TPlayListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick();
}
