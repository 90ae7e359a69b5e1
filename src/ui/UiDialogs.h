#pragma once
// The message boxes and file dialogs of the player in one place, so that every
// message keeps its exact text, caption, icon and buttons, and so that tests can
// answer them without a person (SetResponder).
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace UiDialogs {

enum class Icon { None, Stop, Warning, Question, Information };
enum class Buttons { Ok, YesNoCancel };
enum class Result { Ok, Yes, No, Cancel };

struct Message {
    QString text;
    QString caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

// An open or save dialog as the window description declares it.
struct FileDialog {
    enum class Kind { Open, OpenMany, Save };
    Kind kind = Kind::Open;
    QString filter;         // "Name|*.ext" pairs, as the design writes them
    QString defaultSuffix;  // save: added when the typed name has none
    QString initialName;    // save: the proposed file name
    QString directory;      // start folder; empty for the dialog's own choice
    bool fileMustExist = false;
    bool confirmOverwrite = false;
};

// Blocks until answered. Returns Cancel when the box was closed. A box with
// the same message that is already open (lower in the stack of loops) is
// not opened again: the call returns at once, OK for a box with only OK,
// else Cancel.
Result ShowMessage(QWidget* parent, const Message& message);
// Whether a box with this message is open now.
bool IsShowing(const Message& message);
// The chosen files in the dialog's order; empty when cancelled.
QStringList ShowFileDialog(QWidget* parent, const FileDialog& dialog);
// The chosen folder without a trailing "/"; empty when cancelled.
QString ShowFolderDialog(QWidget* parent, const QString& caption);

// Test hooks: when a responder is set it answers instead of a real dialog.
struct Responder {
    std::function<Result(const Message&)> message;
    std::function<QStringList(const FileDialog&)> file;
    std::function<QString(const QString& caption)> folder;
};
void SetResponder(Responder responder);
void ClearResponder();

// Converts a "Name|*.ext|Name2|*.e2" filter to Qt's "Name (*.ext);;Name2 (*.e2)".
QString QtFilter(const QString& designFilter);

}  // namespace UiDialogs
