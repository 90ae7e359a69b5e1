#include "base/Location.h"

#include <QCoreApplication>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/Paths.h"
#include "text/CodePage.h"

namespace Location {

namespace {

constexpr char16_t kRawFirst = 0xDC80;  // U+DC80 + byte, bytes 0x80..0xFF
constexpr char16_t kRawLast = 0xDCFF;

// A kept raw byte: a low surrogate of the range that does not end a pair.
bool IsRawAt(const QString& s, qsizetype i) {
    const char16_t u = s[i].unicode();
    if (u < kRawFirst || u > kRawLast) return false;
    return i == 0 || !s[i - 1].isHighSurrogate();
}

// The length of the UTF-8 sequence a lead byte starts (1 for anything that
// cannot lead one: it is checked as a sequence of its own and kept raw).
int SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

bool IsWellFormed(const QByteArray& bytes) {
    return codepage::IsWellFormedUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

void AppendPercent(QString& out, unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += QLatin1Char(kHex[byte >> 4]);
    out += QLatin1Char(kHex[byte & 15]);
}

int HexValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte a "%XX" escape at i stands for, or -1 when there is none.
int EscapeAt(const QByteArray& bytes, qsizetype i) {
    if (bytes[i] != '%' || i + 2 >= bytes.size()) return -1;
    const int hi = HexValue(char16_t(static_cast<unsigned char>(bytes[i + 1])));
    const int lo = HexValue(char16_t(static_cast<unsigned char>(bytes[i + 2])));
    return hi >= 0 && lo >= 0 ? hi * 16 + lo : -1;
}

// C0 controls, DEL and the C1 controls: none of them belongs on a line.
bool IsControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); }

// The reader trims bytes up to 32 at both ends and ends the text at 0x1A;
// a location that holds neither, nor raw bytes, reads back as itself.
bool ReadsBackAsItself(const QString& location) {
    if (location.isEmpty()) return true;
    if (location.front().unicode() <= 32 || location.back().unicode() <= 32) return false;
    for (qsizetype i = 0; i < location.size(); ++i)
        if (IsControl(location[i]) || IsRawAt(location, i)) return false;
    return true;
}

bool StartsWithNoCase(const QString& text, QLatin1StringView prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

}  // namespace

bool HasRawBytes(const QString& location) {
    for (qsizetype i = 0; i < location.size(); ++i)
        if (IsRawAt(location, i)) return true;
    return false;
}

QByteArray ToBytes(const QString& location) {
    if (!HasRawBytes(location)) return location.toUtf8();
    QByteArray out;
    out.reserve(location.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < location.size(); ++i) {
        if (!IsRawAt(location, i)) continue;
        out += QStringView(location).mid(runStart, i - runStart).toUtf8();
        out += char(location[i].unicode() - 0xDC00);
        runStart = i + 1;
    }
    out += QStringView(location).mid(runStart).toUtf8();
    return out;
}

QString FromBytes(const QByteArray& bytes) {
    if (IsWellFormed(bytes)) return QString::fromUtf8(bytes);
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += QLatin1Char(char(lead));
            ++i;
            continue;
        }
        const int length = SequenceLength(lead);
        const QByteArray piece = bytes.mid(i, length);
        if (length > 1 && piece.size() == length && IsWellFormed(piece)) {
            out += QString::fromUtf8(piece);
            i += length;
        } else {
            out += QChar(char16_t(0xDC00 + lead));
            ++i;
        }
    }
    return out;
}

QString DisplayName(const QString& name) {
    if (!HasRawBytes(name)) return name;
    const QByteArray bytes = ToBytes(name);
    return QString::fromStdString(
        codepage::Cp1251ToUtf8(std::string_view(bytes.constData(), size_t(bytes.size()))));
}

std::optional<QString> LocalPathOfFileUri(const QString& text) {
    if (!StartsWithNoCase(text, QLatin1StringView("file://"))) return std::nullopt;
    QStringView rest = QStringView(text).mid(7);
    if (StartsWithNoCase(rest.toString(), QLatin1StringView("localhost/"))) rest = rest.mid(9);
    if (!rest.startsWith('/')) return std::nullopt;  // another host: not a file of this machine
    QByteArray bytes;
    bytes.reserve(rest.size());
    const QByteArray encoded = ToBytes(rest.toString());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const int escaped = EscapeAt(encoded, i);
        if (escaped < 0) {
            bytes += encoded[i];
            continue;
        }
        // A NUL would cut the path short at open(): another file.
        if (escaped == 0) return std::nullopt;
        bytes += char(escaped);
        i += 2;
    }
    return FromBytes(bytes);
}

QString FileUriOf(const QString& path) {
    const QByteArray bytes = ToBytes(path);
    QString out = QStringLiteral("file://");
    out.reserve(7 + bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c))
            out += QLatin1Char(ch);
        else
            AppendPercent(out, c);
    }
    return out;
}

QString FromArgument(const QString& argument, const QString& workingFolder) {
    if (argument.isEmpty()) return argument;
    if (const auto local = LocalPathOfFileUri(argument)) return *local;
    if (Paths::IsUrl(argument) || argument.startsWith('/')) return argument;
    if (StartsWithNoCase(argument, QLatin1StringView("file://")))
        return argument;  // another host: as written
    if (workingFolder.isEmpty()) return argument;
    QStringView relative(argument);
    while (relative.startsWith(QLatin1StringView("./"))) relative = relative.mid(2);
    if (relative == QLatin1StringView(".")) relative = QStringView();
    return workingFolder + relative.toString();
}

QString WorkingFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) break;
        if (errno != ERANGE || buffer.size() > (1u << 20)) return QString();
        buffer.resize(buffer.size() * 2);
    }
    QString folder = FromBytes(QByteArray(buffer.data()));
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

QString PlaylistLine(const QString& location) {
    if (ReadsBackAsItself(location)) return location;
    if (location.startsWith('/')) return FileUriOf(location);
    if (Paths::IsUrl(location, Qt::CaseInsensitive)) {
        // An address keeps its meaning with its odd bytes percent-encoded; a
        // "%" that starts no escape of its own becomes one, so that it cannot
        // join the escapes written after it.
        QString out;
        const QByteArray bytes = ToBytes(location);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c <= 32 || c == 0x7F || c >= 0x80 || (c == '%' && EscapeAt(bytes, i) < 0))
                AppendPercent(out, c);
            else
                out += QLatin1Char(char(c));
        }
        return out;
    }
    return PlaylistTitleText(DisplayName(location)).trimmed();
}

QString PlaylistTitleText(const QString& title) {
    QString out = title;
    for (QChar& c : out)
        if (IsControl(c)) c = QLatin1Char(' ');
    return out;
}

QString ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) break;
        if (size_t(n) < buffer.size()) return FromBytes(QByteArray(buffer.data(), n));
        if (buffer.size() > (1u << 20)) break;
        buffer.resize(buffer.size() * 2);
    }
    return QCoreApplication::applicationFilePath();  // no /proc: Qt's own answer
}

QString ExecutableFolder() {
    const QString exe = ExecutablePath();
    return exe.left(exe.lastIndexOf('/') + 1);
}

bool IsRegularFile(const QString& location) {
    struct stat st {};
    return ::stat(ToBytes(location).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const QString& location) {
    struct stat st {};
    return ::stat(ToBytes(location).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace Location
