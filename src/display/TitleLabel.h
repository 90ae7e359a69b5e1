#pragma once
// The title line's text label. A moving title is repainted at every step,
// and laying out and shaping its text each time costs more than the rest of
// the frame: the label draws its text once into a picture and copies that
// picture while text, font, colour and size stay the same.
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QString>

class TTitleLabel : public QLabel {
public:
    explicit TTitleLabel(QWidget* parent = nullptr);

    // How often the text was laid out and drawn anew (for tests and benchmarks).
    int Renders() const { return renders_; }
    // The picture the label paints, drawn anew first if text, font, colour or size changed; null when there
    // is no memory for it (the label then paints as a plain one does).
    const QImage& Picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool CacheFits() const;
    void Render();

    QImage cache_;
    QString text_;
    QFont font_;
    QRgb colour_ = 0;
    bool enabled_ = true;
    int renders_ = 0;
};
