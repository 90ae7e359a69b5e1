#include "skin/SkinControls.h"

#include <algorithm>

#include "base/AppError.h"
#include "skin/PictureControl.h"
#include "skin/SkinButton.h"
#include "skin/SkinLabel.h"

void SkinControls::Add(SkinButton* button) { entries_.push_back({button, Kind::Button, {}}); }
void SkinControls::Add(TPictureControl* picture) { entries_.push_back({picture, Kind::PictureControl, {}}); }
void SkinControls::Add(TSkinLabel* label) { entries_.push_back({label, Kind::Label, {}}); }
void SkinControls::AddListBox(QWidget* box) { entries_.push_back({box, Kind::ListBox, {}}); }
void SkinControls::AddPanel(QWidget* panel) { entries_.push_back({panel, Kind::Panel, {}}); }

void SkinControls::AddTitleLine(QWidget* line, std::function<void(const QImage&)> takeFace) {
    entries_.push_back({line, Kind::TitleLine, std::move(takeFace)});
}

QWidget* SkinControls::Find(const QString& name, std::initializer_list<Kind> kinds, const char* what) const {
    for (const Entry& e : entries_)
        if (e.control && std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end() &&
            e.control->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return e.control;
    throw AppError(QStringLiteral("'%1' names no %2 of the main window").arg(name, QLatin1String(what)));
}

SkinButton* SkinControls::Button(const QString& name) const {
    return static_cast<SkinButton*>(Find(name, {Kind::Button}, "button"));
}

TPictureControl* SkinControls::PictureControl(const QString& name) const {
    return static_cast<TPictureControl*>(Find(name, {Kind::PictureControl}, "picture control"));
}

QWidget* SkinControls::ListBox(const QString& name) const { return Find(name, {Kind::ListBox}, "list box"); }

TSkinLabel* SkinControls::Label(const QString& name) const {
    return static_cast<TSkinLabel*>(Find(name, {Kind::Label}, "label"));
}

QWidget* SkinControls::TitleLine(const QString& name) const {
    return Find(name, {Kind::TitleLine}, "title line");
}

QWidget* SkinControls::Panel(const QString& name) const {
    return Find(name, {Kind::Panel, Kind::TitleLine}, "panel");
}

void SkinControls::GiveFace(const QWidget* line, const QImage& face) const {
    for (const Entry& e : entries_)
        if (e.control == line && e.kind == Kind::TitleLine && e.takeFace) e.takeFace(face);
}
