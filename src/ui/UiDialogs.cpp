#include "ui/UiDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace UiDialogs {
namespace {
Responder g_responder;
}

void SetResponder(Responder responder) { g_responder = std::move(responder); }
void ClearResponder() { g_responder = Responder{}; }

QString QtFilter(const QString& designFilter) {
    const QStringList parts = designFilter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}

Result ShowMessage(QWidget* parent, const Message& message) {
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
