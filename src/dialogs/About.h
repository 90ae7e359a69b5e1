#pragma once
// "О программе": the modal about box.
#include <QDialog>

class TForm4 : public QDialog {
public:
    explicit TForm4(QWidget* parent = nullptr);
};
