#pragma once
// A transparent text label over the window face: the face shows through
// around its text. It takes presses itself (a click on the time label
// switches the time mode), so a press on a label never moves the window.
#include <QLabel>
#include <functional>

class TSkinLabel : public QLabel {
public:
    TSkinLabel(const QString& name, const QString& caption, QWidget* parent);
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
