#include "ui/Winutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <malloc.h>
#include <optional>
#include <vector>

#include "base/AppError.h"
#include "base/FileLayout.h"
#include "base/FileReplace.h"
#include "base/Location.h"
#include "base/WholeFile.h"

namespace {

const QString kDefaultsSection = QStringLiteral("[Default Applications]");

bool HasControlCharacters(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

// The string escapes of desktop entry values.
QString EscapeStringValue(const QString& text) { return QString(text).replace('\\', QStringLiteral("\\\\")); }

std::vector<QByteArray> ReadLines(const QString& path, bool* readable) {
    std::vector<QByteArray> lines;
    const WholeFile file = ReadWholeFile(path, kListFileLimit);
    *readable = file.ok();
    const QByteArray& all = file.bytes;
    if (all.isEmpty()) return lines;
    for (const QByteArray& l : all.split('\n')) lines.push_back(l);
    if (all.endsWith('\n')) lines.pop_back();  // the split leaves an empty last piece
    return lines;
}

bool IsSectionHeader(const QByteArray& line) { return line.trimmed().startsWith('['); }

// The key of a "key=value" line, or nothing.
std::optional<QByteArray> KeyOf(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0 || line.trimmed().startsWith('#')) return std::nullopt;
    return line.left(eq).trimmed();
}

struct DefaultLine {
    std::optional<size_t> section;  // the header of [Default Applications]
    size_t sectionEnd = 0;          // one past its last line
    std::optional<size_t> line;     // the line of the type within it
};

DefaultLine FindDefault(const std::vector<QByteArray>& lines, const QByteArray& mime) {
    DefaultLine d;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (QString::fromUtf8(lines[i].trimmed()) != kDefaultsSection) continue;
        d.section = i;
        d.sectionEnd = i + 1;
        while (d.sectionEnd < lines.size() && !IsSectionHeader(lines[d.sectionEnd])) {
            const auto key = KeyOf(lines[d.sectionEnd]);
            if (!d.line && key && *key == mime) d.line = d.sectionEnd;
            ++d.sectionEnd;
        }
        break;
    }
    return d;
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString reason;
    if (!ReplaceFileContents(path, bytes, &reason))
        throw AppError(QStringLiteral("Failed to set data for '%1': %2").arg(path, reason));
}

// Makes desktopName the default application of each MIME type in
// mimeapps.list, keeping every other line.
void SetDefaults(const QStringList& mimeTypes, const QString& desktopName) {
    const QString listPath = Winutils::MimeAppsListPath();
    bool readable = false;
    std::vector<QByteArray> lines = ReadLines(listPath, &readable);
    // Writing a file that could not be read would lose its other lines.
    if (!readable && QFileInfo::exists(listPath))
        throw AppError(QStringLiteral("Failed to set data for '%1'").arg(listPath));
    for (const QString& mime : mimeTypes) {
        const QByteArray setting = mime.toUtf8() + '=' + desktopName.toUtf8();
        const DefaultLine d = FindDefault(lines, mime.toUtf8());
        if (d.line) {
            lines[*d.line] = setting;
        } else if (d.section) {
            size_t at = d.sectionEnd;
            while (at > *d.section + 1 && lines[at - 1].trimmed().isEmpty()) --at;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), setting);
        } else {
            if (!lines.empty() && !lines.back().trimmed().isEmpty()) lines.push_back({});
            lines.push_back(kDefaultsSection.toUtf8());
            lines.push_back(setting);
        }
    }
    QByteArray out;
    for (const QByteArray& l : lines) out += l + '\n';
    WriteFileAtomically(listPath, out);
}

}  // namespace

void BringWindowForward(QWidget* window) {
    if (!window) return;
    window->showNormal();
    window->raise();
    window->activateWindow();
}

void TrimWorkingSet() { ::malloc_trim(0); }

namespace Winutils {

QString MimeTypeOfExtension(const QString& extension) {
    if (extension.compare(QLatin1String(".mp3"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("audio/mpeg");
    return QMimeDatabase().mimeTypeForFile("file" + extension, QMimeDatabase::MatchExtension).name();
}

QString MimeAppsListPath() { return FileLayout::XdgFolder("XDG_CONFIG_HOME", ".config") + "/mimeapps.list"; }

QString ApplicationsFolder() {
    return FileLayout::XdgFolder("XDG_DATA_HOME", ".local/share") + "/applications";
}

QString ExecLine(const QString& executablePath) {
    // Quoted always: inside the quotes only ", `, $ and \ need a backslash.
    // The value is then a desktop string (every \ doubled) in which a literal
    // % is written %%.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : executablePath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return EscapeStringValue(quoted).replace('%', QStringLiteral("%%")) + QStringLiteral(" %f");
}

}  // namespace Winutils

bool IsAssociated(const QString& extension, const QString& className) {
    bool readable = false;
    const std::vector<QByteArray> lines = ReadLines(Winutils::MimeAppsListPath(), &readable);
    const DefaultLine d = FindDefault(lines, Winutils::MimeTypeOfExtension(extension).toUtf8());
    if (!d.line) return false;
    const QByteArray& line = lines[*d.line];
    // The value is a list; its first entry is the default application.
    const QByteArray first = line.mid(line.indexOf('=') + 1).split(';').front().trimmed();
    return QString::fromUtf8(first) == className + QStringLiteral(".desktop");
}

void Associate(const QString& extension, const QString& executablePath, const QString& iconPath,
               const QString& className, bool hideFromMenus) {
    const QString mime = Winutils::MimeTypeOfExtension(extension);
    const QString desktopName = className + QStringLiteral(".desktop");
    // A line break would end the value early and start a line of its own; a
    // name that is not UTF-8 cannot be written into a desktop entry (UTF-8
    // text) at all, and a changed name would start some other program.
    if (HasControlCharacters(executablePath) || HasControlCharacters(iconPath) ||
        HasControlCharacters(className) || Location::HasRawBytes(executablePath) ||
        Location::HasRawBytes(iconPath))
        throw AppError(QStringLiteral("Failed to set data for '%1'").arg(desktopName));

    const QString folder = Winutils::ApplicationsFolder();
    QByteArray entry;
    entry += "[Desktop Entry]\n";
    entry += "Type=Application\n";
    entry += "Name=" + EscapeStringValue(className).toUtf8() + "\n";
    entry += "Exec=" + Winutils::ExecLine(executablePath).toUtf8() + "\n";
    entry += "Icon=" + EscapeStringValue(iconPath).toUtf8() + "\n";
    entry += "MimeType=" + mime.toUtf8() + ";\n";
    entry += "Terminal=false\n";
    entry += "Categories=AudioVideo;Audio;Player;\n";
    if (hideFromMenus) entry += "NoDisplay=true\n";
    WriteFileAtomically(folder + '/' + desktopName, entry);

    SetDefaults({mime}, desktopName);

    // The shell's caches of handlers learn about the new entry.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!tool.isEmpty()) {
        QProcess process;
        process.start(tool, {folder});
        process.waitForFinished(10000);
    }
}

void MakeDefaultForTypes(const QStringList& mimeTypes, const QString& desktopEntry) {
    if (HasControlCharacters(desktopEntry))
        throw AppError(QStringLiteral("Failed to set data for '%1'").arg(Winutils::MimeAppsListPath()));
    SetDefaults(mimeTypes, desktopEntry + QStringLiteral(".desktop"));
}

bool HasInstalledMenuEntry(const QString& shippedData) {
    static const QString kEntry = QStringLiteral("applications/sonvara.desktop");
    QStringList dataFolders;
    if (!shippedData.isEmpty()) dataFolders << shippedData;
    dataFolders << FileLayout::XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + '/';
    QString systemFolders = qEnvironmentVariable("XDG_DATA_DIRS");
    if (systemFolders.isEmpty()) systemFolders = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& folder : systemFolders.split(':', Qt::SkipEmptyParts))
        if (folder.startsWith('/')) dataFolders << (folder.endsWith('/') ? folder : folder + '/');
    for (const QString& folder : dataFolders)
        if (Location::IsRegularFile(folder + kEntry)) return true;
    return false;
}
