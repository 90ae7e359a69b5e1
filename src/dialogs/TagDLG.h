#pragma once
// "Mp3 Тег": a read-only window with the tags of one playlist entry. It is
// created hidden once, filled anew for every request and shown without
// blocking the main window; closing it empties the tag fields.
#include <QDialog>
#include <functional>

#include "engine/PlayerCore.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TForm10 : public QDialog {
public:
    explicit TForm10(QWidget* parent = nullptr);
    // Empties the fields, shows the location and the tags that the engine reads for it.
    void FillFor(const QString& location);

    void Button3Click();
    void FormClose();

    QLineEdit* Edit6;  // the location
    QGroupBox* GroupBox1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;  // title, artist, album, year, genre
    QPlainTextEdit* Memo1;                             // comment
    QPushButton* Button3;

    // Where the tags come from; the player engine unless a caller says otherwise.
    std::function<void(const QString& location, TaudioInfo& info)> ReadInfo = PlayerCore::ReadTrackInfo;

protected:
    // Every way of closing (OK, Escape, the window manager) ends here.
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};
