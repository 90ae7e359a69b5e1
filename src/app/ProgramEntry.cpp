#include "app/ProgramEntry.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "app/CommandLine.h"
#include "app/Fonts.h"
#include "app/PlatformChoice.h"
#include "app/QtTranslation.h"
#include "app/SingleInstance.h"
#include "base/DiagnosticLog.h"
#include "base/EventPump.h"
#include "base/FileLayout.h"
#include "base/Location.h"
#include "base/ProgramNames.h"
#include "dialogs/About.h"
#include "dialogs/TagDLG.h"
#include "display/StartupActivation.h"
#include "mpris/MprisService.h"
#include "playlist/M3UReadAhead.h"
#include "ui/HandlerBinding.h"
#include "ui/UiDialogs.h"
#include "ui/Winutils.h"
#include "window/TForm1.h"

namespace {

// SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C, the terminal gone)
// close the main window as the quit button does, so that the playlist and the
// settings are saved. The handler only writes a byte to a pipe; the event loop
// reads it and does the closing.
struct CloseSignals {
    int Pipe[2] = {-1, -1};
    // What a close signal does once the main window has its caption: the
    // window closes (and saves). Before, the start-up has not restored
    // everything yet; the signal is remembered (CloseWhenStarted), an open
    // start-up question is closed unanswered, and the window closes as soon
    // as it has restored the session, so that the close saves it.
    std::function<void()> OnSignal;
    bool CloseWhenStarted = false;
};
CloseSignals Signals;

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(Signals.Pipe[1], &byte, 1);
    errno = saved;
}

void InstallCloseSignals() {
    if (::pipe2(Signals.Pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

void WatchCloseSignals(QObject* owner) {
    if (Signals.Pipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(Signals.Pipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char buffer[64];
        while (::read(Signals.Pipe[0], buffer, sizeof buffer) > 0) {}
        if (Signals.OnSignal) {
            Signals.OnSignal();
        } else {
            Signals.CloseWhenStarted = true;
            // The .mp3 question, answered neither way: asked again next time.
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        }
    });
}

// With SONVARA_DIALOG_ANSWERS set (for runs without a person: scripts and
// tests) every message box is written to stderr and answered from the list
// ("yes,no,cancel,ok", in order; then Cancel or OK). File and folder dialogs
// are cancelled.
void InstallScriptedAnswers() {
    if (!qEnvironmentVariableIsSet("SONVARA_DIALOG_ANSWERS")) return;
    auto answers = std::make_shared<QStringList>(
        qEnvironmentVariable("SONVARA_DIALOG_ANSWERS").split(',', Qt::SkipEmptyParts));
    UiDialogs::Responder responder;
    responder.message = [answers](const UiDialogs::Message& m) {
        UiDialogs::Result result =
            m.buttons == UiDialogs::Buttons::YesNoCancel ? UiDialogs::Result::Cancel : UiDialogs::Result::Ok;
        if (!answers->isEmpty()) {
            const QString a = answers->takeFirst().trimmed().toLower();
            if (a == "yes")
                result = UiDialogs::Result::Yes;
            else if (a == "no")
                result = UiDialogs::Result::No;
            else if (a == "ok")
                result = UiDialogs::Result::Ok;
            else
                result = UiDialogs::Result::Cancel;
        }
        std::fprintf(stderr, "SONVARA_DIALOG caption=[%s] text=[%s]\n", qUtf8Printable(m.caption),
                     qUtf8Printable(QString(m.text).replace('\r', QStringLiteral("\\r"))));
        std::fflush(stderr);
        return result;
    };
    responder.file = [](const UiDialogs::FileDialog&) { return QStringList(); };
    responder.folder = [](const QString&) { return QString(); };
    UiDialogs::SetResponder(std::move(responder));
}

}  // namespace

void EndLongLoopsAfterClose(const TForm1& form) {
    // A close inside a long loop (a scan, an import, a rebuild) has saved
    // everything; the process ends at the loop's next pump instead of
    // running the loop on for a window that is gone.
    EventPump::SetAfterPump([&form] {
        if (!form.Closed()) return;
        UnregisterFonts();
        EndProcess(0);
    });
}

int RunProgram(int argc, char** argv) {
    // The usage text and the version need no window and never reach a
    // running player.
    const CommandLine line = ReadCommandLine(argc, argv);
    // The diagnostic log is silent unless asked for, before anything can write to it.
    const DiagnosticLog::Level asked = DiagnosticLog::LevelFromEnvironment();
    DiagnosticLog::SetLevel(line.verbose ? std::max(asked, DiagnosticLog::Level::Info) : asked);
    if (line.request != CommandLine::Request::Start) {
        const QByteArray text =
            (line.request == CommandLine::Request::Help ? UsageText(FileLayout::OfThisProgram())
                                                        : VersionText())
                .toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // The start-up timer runs from the very beginning; it only ends a second
    // instance that still waits for the first one's window.
    SingleInstance::StartupTimer startup;
    startup.Start();

    // Each argument keeps its bytes; a relative one is taken against this
    // process's own folder, since the player that adds it (this one or the
    // running one) may work elsewhere.
    const QString workingFolder = Location::WorkingFolder();
    QStringList paths;
    for (const QByteArray& argument : line.paths)
        paths << Location::FromArgument(Location::FromBytes(argument), workingFolder);

    // Without a private runtime folder the lock goes beside the settings,
    // wherever the layout keeps them (the folder is made for it then).
    const FileLayout::Folders folders = FileLayout::OfThisProgram();
    if (!SingleInstance::RuntimeFolderIsPrivate()) FileLayout::MakeSettingsFolder(folders);
    SingleInstance::Mutex mutex;
    if (!mutex.Create(folders.settings)) {
        // A second instance: no windows, no fonts, no settings.
        // A name that is not UTF-8 travels as its file URI, which the running
        // player turns back into the same bytes.
        QStringList forwarded;
        for (const QString& path : paths)
            forwarded << (Location::HasRawBytes(path) ? Location::FileUriOf(path) : path);
        // The launcher's startup id lets the running player's window come forward.
        SingleInstance::HandOff(forwarded, startup, SingleInstance::LaunchStartupId());
        return 0;
    }

    // On Wayland the skinned window goes to XWayland when there is one; the
    // platform is given as an argument, so that programs the player starts
    // (a browser for an address) keep the session's own.
    const PlatformChoice platform = ChoosePlatform(CurrentSessionEnvironment());
    if (!platform.notice.isEmpty()) DiagnosticLog::Write(DiagnosticLog::Level::Warning, platform.notice);
    std::vector<char*> qtArgs(argv, argv + argc);
    QByteArray platformOption = "-platform";
    QByteArray platformName = platform.platform;
    if (!platformName.isEmpty())
        qtArgs.insert(qtArgs.begin() + 1, {platformOption.data(), platformName.data()});
    qtArgs.push_back(nullptr);
    int qtArgc = int(qtArgs.size()) - 1;

    QApplication app(qtArgc, qtArgs.data());
    // The restored playlist is read while the window is made.
    PlayListFunctions::ReadM3UAhead(folders.settings + "CurPlayList.M3U");
    QApplication::setApplicationName(ProgramNames::kApplicationName);
    // The desktop matches the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(ProgramNames::kDesktopEntry);
    InstallQtTranslation(app);
    InstallCloseSignals();
    WatchCloseSignals(&app);
    InstallScriptedAnswers();

    FontFiles.clear();
    // The skins carry their fonts: portable, anywhere below the program's
    // folder; installed, in the skin folders.
    if (folders.installed)
        for (const QString& root : folders.skinRoots) ScanFontFiles(root);
    else
        ScanFontFiles(folders.settings);
    RegisterFonts();
    {
        TForm1 form(paths, folders);
        form.Form10 = new TForm10(&form);
        form.Form4 = new TForm4(&form);
        MprisService mpris(form, form);

        SingleInstance::Server server(HandlerBinding::Guard(&form, &TForm1::WMCopyData),
                                      [&form](const QByteArray& startupId) {
                                          BringWindowForward(&form);
                                          ActivateForLaunch(&form, startupId);
                                      });
        // The first instance answers only once its main window has its
        // caption; from then on the playlist and the settings are restored,
        // and a close signal closes the window (and saves), also while a
        // start-up error is still shown.
        QObject::connect(&form, &QWidget::windowTitleChanged, &server, [&] {
            if (!form.CaptionSet()) return;
            server.Listen();
            // The desktop's player control from the same moment as second
            // starts; without a session bus the player goes on without it.
            mpris.Register();
            Signals.OnSignal = [&form] {
                HandlerBinding::Guard(&form, &TForm1::BUTTON_QUITClick)();
                // A message box that is still open would keep the process
                // alive after the window has closed: every loop ends now.
                QCoreApplication::quit();
            };
            // A signal that came during the start-up closes once the start
            // has run to its end.
            if (Signals.CloseWhenStarted)
                QTimer::singleShot(0, &form, [] {
                    if (Signals.OnSignal) Signals.OnSignal();
                });
        });

        // The loop shows the main window.
        QTimer::singleShot(0, &form, [&form] { form.show(); });
        EndLongLoopsAfterClose(form);
        app.exec();
        EventPump::SetAfterPump(nullptr);
        Signals.OnSignal = nullptr;
    }
    UnregisterFonts();
    return 0;
}
