#pragma once
// "Mp3 Тег": a read-only window with the tags of one playlist entry.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

class TForm10 : public QDialog {
public:
    explicit TForm10(QWidget* parent = nullptr);
    // Empties the fields, shows the location and the tags that the engine reads for it.
    void FillFor(const QString& location);
};
