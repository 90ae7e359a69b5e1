#include "base/FileLayout.h"

#include <QDir>
#include <sys/stat.h>

#include "base/Location.h"

namespace FileLayout {

namespace {

const QString kProgramName = QStringLiteral("sonvara");
const QString kSkins = QStringLiteral("skins/");

QString WithoutTrailingSlashes(QString folder) {
    while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    return folder;
}

// The folder above one (both end in "/"); the root is its own parent.
QString ParentFolder(const QString& folder) {
    const QString trimmed = WithoutTrailingSlashes(folder);
    const QString parent = trimmed.left(trimmed.lastIndexOf('/') + 1);
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

// The last name of a folder path, without slashes.
QString LastName(const QString& folder) {
    const QString trimmed = WithoutTrailingSlashes(folder);
    return trimmed.mid(trimmed.lastIndexOf('/') + 1);
}

bool HoldsSkin(const QString& folder) { return Location::IsRegularFile(folder + "skin.ini"); }

}  // namespace

Folders Portable(const QString& programFolder) {
    Folders f;
    f.settings = programFolder;
    f.skinRoots = {programFolder + kSkins};
    return f;
}

Folders ForExecutableFolder(const QString& executableFolder) {
    if (Location::IsDirectory(executableFolder + "skins")) return Portable(executableFolder);
    Folders f;
    f.installed = true;
    f.settings = XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + '/' + kProgramName + '/';
    f.shippedData = ParentFolder(executableFolder) + QStringLiteral("share/");
    f.skinRoots = {
        XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + '/' + kProgramName + '/' + kSkins,
        f.shippedData + kProgramName + '/' + kSkins};
    return f;
}

Folders OfThisProgram() { return ForExecutableFolder(Location::ExecutableFolder()); }

QString XdgFolder(const char* variable, const QString& fallbackBelowHome) {
    const QByteArray value = qgetenv(variable);
    // The XDG base directories ignore relative values.
    if (value.startsWith('/')) return WithoutTrailingSlashes(Location::FromBytes(value));
    return WithoutTrailingSlashes(QDir::homePath()) + '/' + fallbackBelowHome;
}

bool MakeSettingsFolder(const Folders& folders) {
    if (folders.installed) {
        // Each missing folder on the way is made private, as the XDG base
        // folders are to be.
        const QByteArray path = Location::ToBytes(folders.settings);
        for (qsizetype at = path.indexOf('/', 1); at != -1; at = path.indexOf('/', at + 1))
            ::mkdir(path.left(at).constData(), 0700);
        ::mkdir(path.constData(), 0700);
    }
    return Location::IsDirectory(folders.settings);
}

QString FindInSkinRoots(const Folders& folders, const QString& name) {
    if (folders.skinRoots.isEmpty()) return name;
    const bool folder = name.endsWith('/');
    for (const QString& root : folders.skinRoots) {
        const QString path = root + name;
        if (folder ? Location::IsDirectory(path) : Location::IsRegularFile(path)) return path;
    }
    return folders.skinRoots.front() + name;
}

QString DefaultSkinFolder(const Folders& folders) {
    static const QString kDefault = QStringLiteral("defskin/");
    for (const QString& root : folders.skinRoots)
        if (HoldsSkin(root + kDefault)) return root + kDefault;
    return folders.skinRoots.isEmpty() ? kDefault : folders.skinRoots.front() + kDefault;
}

QString ResolveSavedSkin(const Folders& folders, const QString& saved) {
    if (!folders.installed || saved.isEmpty()) return saved;
    const QString name = LastName(saved);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return saved;
    const bool inARoot = folders.skinRoots.contains(ParentFolder(saved));
    if (!inARoot && HoldsSkin(saved)) return saved;
    for (const QString& root : folders.skinRoots)
        if (HoldsSkin(root + name + '/')) return root + name + '/';
    return saved;
}

}  // namespace FileLayout
