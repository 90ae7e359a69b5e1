#pragma once
// A picture button: shows one of four state pictures (normal, disabled, hover,
// pressed), raises a click when the left button is pressed and released over
// it, and shows its hint as a tooltip. Its pictures are cut from the skin's
// three whole-window pictures at the button's own place.
#include <QImage>
#include <QWidget>
#include <functional>

class SkinButton : public QWidget {
public:
    explicit SkinButton(QWidget* parent = nullptr);

    void SetNormalPicture(const QImage& picture);
    void SetMouseOverPicture(const QImage& picture);
    void SetMouseClickPicture(const QImage& picture);
    void SetDisablePicture(const QImage& picture);
    void Loaded();
    void SetImagesFromSkin(const QImage& normalSource, const QImage& hoverSource,
                           const QImage& pressedSource);

    const QImage& NormalPicture() const { return normal_; }
    const QImage& DisablePicture() const { return disabled_; }
    const QImage& MouseOverPicture() const { return over_; }
    const QImage& MouseClickPicture() const { return click_; }
    const QImage& ShownPicture() const { return shown_; }
    bool PointerOutside() const { return pointerOutside_; }
    bool Pressed() const { return pressed_; }

    int Tag = 0;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static bool Present(const QImage& p) { return p.width() != 0 && p.height() != 0; }
    const QImage& Resting() const { return isEnabled() ? normal_ : disabled_; }
    void Show(const QImage& picture);
    // The pointer crossing the button's edge. Qt sends no enter or leave while
    // a button is held (the press grabs the mouse), so moves during a press
    // report the crossings too; `over_` state keeps each crossing single.
    void PointerEnters();
    void PointerLeaves();

    QImage normal_, disabled_, over_, click_, shown_;
    bool pointerOutside_ = false;
    bool pressed_ = false;
    bool hovering_ = false;  // the pointer is over the button, as last reported
};
