#pragma once
// "О программе": the modal about box with the product line, two pictures, a
// link to the project's site and OK.
#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

class TForm4 : public QDialog {
public:
    // The project's own web address, opened by the link.
    static constexpr const char* kProjectSite = "https://sonvara.example.org/";

    explicit TForm4(QWidget* parent = nullptr);

    void Button1Click();
    void Label6Click();

    QGroupBox* GroupBox1;
    QLabel *Image1, *Label1, *Label2, *Label4, *Label7, *Label3, *Label5;
    QFrame* Bevel1;
    QLabel* Label6;  // the link
    QLabel* Image2;
    QPushButton* Button1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};
