#include "dialogs/DialogSupport.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace DialogSupport {

QFont FormFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    return f;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QPoint& pos, const QString& text) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->move(pos);
    l->adjustSize();
    return l;
}

void CenterOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace DialogSupport
