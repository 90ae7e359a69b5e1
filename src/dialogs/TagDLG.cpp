#include "dialogs/TagDLG.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <iterator>

#include "dialogs/DialogSupport.h"

namespace {
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& bounds, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setGeometry(bounds);
    e->setReadOnly(true);
    return e;
}
}  // namespace

TForm10::TForm10(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("Form10");
    setWindowTitle(QStringLiteral("Mp3 Тег"));
    setFont(DialogSupport::FormFont());
    setFixedSize(242, 305);
    setModal(false);

    Edit6 = MakeEdit(this, "Edit6", QRect(9, 8, 224, 21), QStringLiteral("File name"));
    {
        QPalette pal = Edit6->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        Edit6->setPalette(pal);
    }

    GroupBox1 = new QGroupBox(QStringLiteral("ID TAG"), this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 40, 225, 225);

    Label1 = DialogSupport::MakeLabel(GroupBox1, "Label1", QPoint(16, 24), QStringLiteral("Имя:"));
    Label2 = DialogSupport::MakeLabel(GroupBox1, "Label2", QPoint(8, 48), QStringLiteral("Артист:"));
    Label3 = DialogSupport::MakeLabel(GroupBox1, "Label3", QPoint(8, 72), QStringLiteral("Альбом:"));
    Label4 = DialogSupport::MakeLabel(GroupBox1, "Label4", QPoint(8, 96), QStringLiteral("Год:"));
    Label5 = DialogSupport::MakeLabel(GroupBox1, "Label5", QPoint(88, 96), QStringLiteral("Жанр:"));
    Label6 = DialogSupport::MakeLabel(GroupBox1, "Label6", QPoint(24, 120), QStringLiteral("Комментарий:"));

    Edit1 = MakeEdit(GroupBox1, "Edit1", QRect(56, 16, 153, 21), QStringLiteral("Без имени "));
    Edit2 = MakeEdit(GroupBox1, "Edit2", QRect(56, 40, 153, 21), QStringLiteral("Неизвестный артист"));
    Edit3 = MakeEdit(GroupBox1, "Edit3", QRect(56, 64, 153, 21), QStringLiteral("Неизвестный альбом"));
    Edit4 = MakeEdit(GroupBox1, "Edit4", QRect(40, 96, 41, 21), QStringLiteral("2011"));
    Edit5 = MakeEdit(GroupBox1, "Edit5", QRect(128, 96, 73, 21), QStringLiteral("нет жанра"));
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(24, 136, 185, 81);
    Memo1->setReadOnly(true);

    Button3 = new QPushButton(QStringLiteral("OK"), this);
    Button3->setObjectName("Button3");
    Button3->setGeometry(152, 272, 75, 25);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    QWidget* const order[] = {Edit1, Edit2, Edit3, Edit4, Memo1, Edit5, Button3, Edit6};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm10::FillFor(const QString& location) {
    FormClose();  // the tag fields and the memo start empty
    Edit6->setText(location);
    Edit6->setCursorPosition(0);

    TaudioInfo info;
    if (ReadInfo) ReadInfo(location, info);
    Edit1->setText(info.Title);
    Edit2->setText(info.Artist);
    Edit3->setText(info.Album);
    Edit4->setText(info.Year);
    Edit5->setText(info.Genre);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->setCursorPosition(0);
    // One line added to the memo; a comment with line breaks shows as several lines.
    QString comment = info.Comment;
    comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->appendPlainText(comment);
}

void TForm10::Button3Click() { close(); }

void TForm10::FormClose() {
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->clear();
    Memo1->clear();
}

void TForm10::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TForm10::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        DialogSupport::CenterOnScreen(this);
    }
}
