#include "ui/UiDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>

namespace UiDialogs {
namespace {
Responder g_responder;

// The boxes open now, innermost last. A box that is already showing is not
// opened again on top of itself: whatever runs inside its loop (the clock
// moving on to another missing file) would stack the same box without end.
QList<Message> g_open;

bool SameBox(const Message& a, const Message& b) {
    return a.text == b.text && a.caption == b.caption && a.icon == b.icon && a.buttons == b.buttons;
}

struct OpenBox {
    explicit OpenBox(const Message& m) { g_open.append(m); }
    ~OpenBox() { g_open.removeLast(); }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

}  // namespace

void SetResponder(Responder responder) { g_responder = std::move(responder); }
void ClearResponder() { g_responder = Responder{}; }

QString QtFilter(const QString& designFilter) {
    const QStringList parts = designFilter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}

bool IsShowing(const Message& message) {
    return std::any_of(g_open.cbegin(), g_open.cend(), [&](const Message& m) { return SameBox(m, message); });
}

Result ShowMessage(QWidget* parent, const Message& message) {
    // The one already open answers for both: closed, as far as this caller knows.
    if (IsShowing(message)) return message.buttons == Buttons::Ok ? Result::Ok : Result::Cancel;
    const OpenBox open(message);
    if (g_responder.message) return g_responder.message(message);
    QMessageBox box(parent);
    box.setText(message.text);
    box.setWindowTitle(message.caption);
    switch (message.icon) {
        case Icon::Stop:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::None:
            break;
    }
    if (message.buttons == Buttons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Result::Yes;
        case QMessageBox::No:
            return Result::No;
        case QMessageBox::Ok:
            return Result::Ok;
        default:
            return Result::Cancel;
    }
}

QStringList ShowFileDialog(QWidget* parent, const FileDialog& dialog) {
    if (g_responder.file) return g_responder.file(dialog);
    QFileDialog fd(parent);
    fd.setNameFilter(QtFilter(dialog.filter));
    fd.setOption(QFileDialog::ReadOnly, false);
    if (!dialog.directory.isEmpty()) fd.setDirectory(dialog.directory);
    switch (dialog.kind) {
        case FileDialog::Kind::Open:
            fd.setAcceptMode(QFileDialog::AcceptOpen);
            fd.setFileMode(dialog.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
            break;
        case FileDialog::Kind::OpenMany:
            fd.setAcceptMode(QFileDialog::AcceptOpen);
            fd.setFileMode(QFileDialog::ExistingFiles);
            break;
        case FileDialog::Kind::Save:
            fd.setAcceptMode(QFileDialog::AcceptSave);
            fd.setFileMode(QFileDialog::AnyFile);
            fd.setDefaultSuffix(dialog.defaultSuffix);
            fd.setOption(QFileDialog::DontConfirmOverwrite, !dialog.confirmOverwrite);
            if (!dialog.initialName.isEmpty()) fd.selectFile(dialog.initialName);
            break;
    }
    if (fd.exec() != QDialog::Accepted) return {};
    return fd.selectedFiles();
}

QString ShowFolderDialog(QWidget* parent, const QString& caption) {
    if (g_responder.folder) return g_responder.folder(caption);
    return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

}  // namespace UiDialogs
