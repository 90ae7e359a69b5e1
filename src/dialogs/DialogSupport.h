#pragma once
// Small pieces shared by the tag dialog and the about box.
#include <QFont>
#include <QPoint>
#include <QString>

class QLabel;
class QWidget;

namespace DialogSupport {
// The dialogs' font: a plain sans serif, characters 11 pixels high.
QFont FormFont();
// A plain-text label at pos whose size follows its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QPoint& pos, const QString& text);
// Puts the window in the middle of its screen.
void CenterOnScreen(QWidget* window);
}  // namespace DialogSupport
