#pragma once
// The components a skin description addresses, by name. The window lists
// its controls here by kind; the loader finds each line's component by its
// name field and never needs the window itself.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

class SkinButton;
class TPictureControl;
class TSkinLabel;

class SkinControls {
public:
    void Add(SkinButton* button);
    void Add(TPictureControl* picture);
    void Add(TSkinLabel* label);
    void AddListBox(QWidget* box);
    // The title line is given the skin's face once it stands at its new
    // bounds, and copies the part under them (takeFace).
    void AddTitleLine(QWidget* line, std::function<void(const QImage& face)> takeFace);
    void AddPanel(QWidget* panel);

    // The control of the kind whose name matches without regard to case.
    // AppError "'<name>' names no <kind> of the main window" when none does.
    SkinButton* Button(const QString& name) const;
    TPictureControl* PictureControl(const QString& name) const;
    QWidget* ListBox(const QString& name) const;
    TSkinLabel* Label(const QString& name) const;
    QWidget* TitleLine(const QString& name) const;
    // A panel; the title line is a panel too.
    QWidget* Panel(const QString& name) const;

    // Hands the face to a title line found by TitleLine.
    void GiveFace(const QWidget* line, const QImage& face) const;

private:
    enum class Kind { Button, PictureControl, ListBox, Label, TitleLine, Panel };
    struct Entry {
        QPointer<QWidget> control;
        Kind kind;
        std::function<void(const QImage&)> takeFace;
    };
    QWidget* Find(const QString& name, std::initializer_list<Kind> kinds, const char* what) const;

    std::vector<Entry> entries_;  // in the order they were added: the first match wins
};
