#pragma once
// Frames for the waveform panel's tests, and a filled control to lay over it.
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

namespace PanelFrames {

inline const QColor kLabelColour(10, 200, 30);

// A frame whose pixels differ from their neighbours and from frame to frame,
// with the fourth byte left at zero as the waveform's surface leaves it.
inline QImage Pattern(QSize size, int seed) {
    QImage frame(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            reinterpret_cast<quint32*>(frame.scanLine(y))[x] =
                quint32((x * 7 + y * 131 + seed * 4099) & 0xFFFFFF);
    return frame;
}

// A label of one plain colour at `geometry`, made now, so stacked above what was made before it.
inline QLabel* FilledLabel(QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, kLabelColour);
    label->setPalette(pal);
    label->setGeometry(geometry);
    return label;
}

// A plain frameless window of `size` with a waveform panel of its own at `place`, shown; null when the
// window was not exposed in time.
template <class Panel>
Panel* ShownPanel(QWidget& window, QSize size, const QRect& place) {
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.resize(size);
    auto* panel = new Panel(&window);
    panel->setGeometry(place);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return nullptr;
    QTest::qWait(50);
    return panel;
}

}  // namespace PanelFrames
