#include "app/CommandLine.h"

#include <cstring>

#include "engine/PlayerCore.h"

#ifndef SONVARA_VERSION
#define SONVARA_VERSION "0"
#endif

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
            continue;
        }
        if (options && std::strcmp(arg, "--verbose") == 0) {
            line.verbose = true;
            continue;
        }
        // The first of the two options wins; the paths are then not used.
        if (options && line.request == CommandLine::Request::Start) {
            if (std::strcmp(arg, "--help") == 0) {
                line.request = CommandLine::Request::Help;
                continue;
            }
            if (std::strcmp(arg, "--version") == 0) {
                line.request = CommandLine::Request::Version;
                continue;
            }
        }
        line.paths << QByteArray(arg);
    }
    if (line.request != CommandLine::Request::Start) line.paths.clear();
    return line;
}

namespace {

// Words joined by spaces into lines of at most 78 characters.
QString Wrapped(const QStringList& words) {
    QString text, line;
    for (const QString& word : words) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > 78) {
            text += line + '\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return text + line + '\n';
}

}  // namespace

QString UsageText(const FileLayout::Folders& folders) {
    // The extensions are those the player plays, listed from its table of types.
    QStringList words = QStringLiteral("Sonvara — проигрыватель звука. Каждый ПУТЬ — звуковой файл").split(' ');
    const QStringList& extensions = PlayerCore::PlayableExtensions;
    for (qsizetype i = 0; i < extensions.size(); ++i)
        words << (i == 0 ? QStringLiteral("(") : QString()) + extensions[i] +
                     (i + 1 < extensions.size() ? QStringLiteral(",") : QStringLiteral("),"));
    words << QStringLiteral("папка, список .m3u или адрес http:// или https://.").split(' ');
    QString text = QStringLiteral(
        "Использование: sonvara [--verbose] [ПУТЬ…]\n"
        "       sonvara --help | --version\n"
        "\n");
    text += Wrapped(words);
    text += QStringLiteral(
        "Пути добавляются в конец списка воспроизведения, и первый добавленный\n"
        "начинает играть. Если проигрыватель уже запущен, пути передаются ему.\n"
        "\n"
        "  --help     показать эту справку и выйти\n"
        "  --version  показать версию и выйти\n"
        "  --verbose  писать диагностический журнал в stderr: почему не открылся\n"
        "             файл или станция, подключения, звуковое устройство, ошибки\n"
        "             (то же, что переменная окружения SONVARA_DEBUG=1)\n"
        "  --         всё, что дальше, — пути, даже если они начинаются с \"--\"\n"
        "\n"
        "Где лежат файлы. Если рядом с программой есть папка skins (папка сборки,\n"
        "распакованный архив), всё хранится рядом с программой. Иначе настройки\n"
        "и список хранятся в $XDG_CONFIG_HOME/sonvara (обычно ~/.config/sonvara),\n"
        "а скины берутся из $XDG_DATA_HOME/sonvara/skins (обычно\n"
        "~/.local/share/sonvara/skins) и из share/sonvara/skins установки.\n"
        "У этой копии программы:\n");
    text += QStringLiteral("  настройки Config.ini и список CurPlayList.M3U: %1\n").arg(folders.settings);
    text += QStringLiteral("  скины: %1\n").arg(folders.skinRoots.join(QStringLiteral(", ")));
    return text;
}

QString VersionText() { return QStringLiteral("Sonvara " SONVARA_VERSION "\n"); }
