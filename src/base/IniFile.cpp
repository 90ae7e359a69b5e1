#include "base/IniFile.h"

#include <optional>
#include <vector>

#include "base/FileReplace.h"
#include "base/Location.h"
#include "base/WholeFile.h"

namespace {

// Values are read through a 2048-character buffer, as the profile functions
// of the player's original platform did; longer values come back cut.
constexpr int kMaxValueLength = 2047;

// One line of the file, kept byte for byte so that a write changes nothing
// but the one line it is about.
struct Line {
    QByteArray raw;
};

// The lines of the file. Only a regular file is read: a FIFO would block
// the window's thread in open() and a device would never end. unreadable is
// set when something is there that could not be read (missing is not).
std::vector<Line> LoadLines(const QString& path, bool* unreadable = nullptr) {
    std::vector<Line> lines;
    const WholeFile file = ReadWholeFile(path, kListFileLimit);
    if (unreadable) *unreadable = !file.ok() && file.status != WholeFile::Status::Missing;
    if (!file.ok()) return lines;
    const QByteArray& all = file.bytes;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0) end = all.size();
        QByteArray raw = all.mid(start, end - start);
        if (raw.endsWith('\r')) raw.chop(1);
        lines.push_back({raw});
        start = end + 1;
    }
    return lines;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<QString> SectionOf(const QByteArray& raw) {
    const QByteArray t = raw.trimmed();
    if (!t.startsWith('[')) return std::nullopt;
    qsizetype close = t.indexOf(']');
    if (close < 0) close = t.size();
    return QString::fromUtf8(t.mid(1, close - 1)).trimmed();
}

struct KeyValue {
    QString key;
    QString value;
};

// "key=value" with blanks around both dropped; comment lines and lines
// without "=" carry no key.
std::optional<KeyValue> KeyValueOf(const QByteArray& raw) {
    const QByteArray t = raw.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('[')) return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0) return std::nullopt;
    // A value keeps its bytes (a skin folder whose name is not UTF-8).
    KeyValue kv{QString::fromUtf8(t.left(eq)).trimmed(), Location::FromBytes(t.mid(eq + 1)).trimmed()};
    if (kv.key.isEmpty()) return std::nullopt;
    // A value wrapped in one pair of matching quotes is read without them.
    if (kv.value.size() >= 2) {
        const QChar q = kv.value.front();
        if ((q == u'"' || q == u'\'') && kv.value.back() == q)
            kv.value = kv.value.mid(1, kv.value.size() - 2);
    }
    return kv;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Where a section starts and ends in the file: the header line and one past
// its last line. The first section of that name is the one that counts.
struct SectionRange {
    size_t header = 0;
    size_t end = 0;
};

std::optional<SectionRange> FindSection(const std::vector<Line>& lines, const QString& section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionOf(lines[i].raw);
        if (!name || !SameName(*name, section)) continue;
        SectionRange r{i, i + 1};
        while (r.end < lines.size() && !SectionOf(lines[r.end].raw)) ++r.end;
        return r;
    }
    return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<Line>& lines, const SectionRange& r, const QString& key) {
    for (size_t i = r.header + 1; i < r.end; ++i) {
        const auto kv = KeyValueOf(lines[i].raw);
        if (kv && SameName(kv->key, key)) return i;
    }
    return std::nullopt;
}

// Decimal with an optional sign, or hexadecimal after 0x / 0X (which may use
// all 32 bits); anything else is not an integer.
std::optional<int> ParseInteger(const QString& text) {
    bool ok = false;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        const QStringView digits = QStringView(text).mid(2);
        if (digits.front() == u'+' || digits.front() == u'-') return std::nullopt;
        const qulonglong v = digits.toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull) return std::nullopt;
        return static_cast<int>(static_cast<quint32>(v));
    }
    const int v = text.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

// Names and values that would break the line structure of the file (or a
// name that could not be found again) are refused instead of written.
bool Writable(const QString& section, const QString& key, const QString& value) {
    auto hasBreak = [](const QString& s) {
        return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(0));
    };
    if (hasBreak(section) || hasBreak(key) || hasBreak(value)) return false;
    if (section.trimmed().isEmpty() || section.contains(u']')) return false;
    if (key.trimmed().isEmpty() || key.contains(u'=') || key.trimmed().startsWith(u';') ||
        key.trimmed().startsWith(u'['))
        return false;
    return true;
}

}  // namespace

TIniFile::TIniFile(const QString& path) : path_(path) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const std::vector<Line> lines = LoadLines(path_);
    const auto range = FindSection(lines, section);
    if (!range) return def;
    const auto at = FindKey(lines, *range, key);
    if (!at) return def;
    return KeyValueOf(lines[*at].raw)->value.left(kMaxValueLength);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const QString text = ReadString(section, key, QString());
    return ParseInteger(text).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

namespace {

// Puts one value into the lines, as a profile-file write would.
void ApplyValue(std::vector<Line>& lines, const QString& section, const QString& key, const QString& value) {
    const QByteArray trimmedKey = key.trimmed().toUtf8();
    const QByteArray v = Location::ToBytes(value);
    if (const auto range = FindSection(lines, section)) {
        if (const auto at = FindKey(lines, *range, key)) {
            // The key keeps the spelling it already has in the file.
            const QByteArray existing = KeyValueOf(lines[*at].raw)->key.toUtf8();
            lines[*at].raw = existing + '=' + v;
        } else {
            // A new key goes after the section's last non-blank line.
            size_t insertAt = range->end;
            while (insertAt > range->header + 1 && lines[insertAt - 1].raw.trimmed().isEmpty()) --insertAt;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{trimmedKey + '=' + v});
        }
    } else {
        lines.push_back({'[' + section.trimmed().toUtf8() + ']'});
        lines.push_back({trimmedKey + '=' + v});
    }
}

QByteArray FileText(const std::vector<Line>& lines) {
    QByteArray out;
    for (const Line& l : lines) out += l.raw + "\r\n";
    return out;
}

}  // namespace

bool TIniFile::Unreadable() const {
    bool unreadable = false;
    LoadLines(path_, &unreadable);
    return unreadable;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (!Writable(section, key, value)) return false;
    std::vector<Line> lines = LoadLines(path_);
    ApplyValue(lines, section, key, value);
    return ReplaceFileContents(path_, FileText(lines));
}

bool TIniFile::WriteValues(const std::vector<IniValue>& values) {
    std::vector<Line> lines = LoadLines(path_);
    for (const IniValue& v : values)
        if (Writable(v.section, v.key, v.value)) ApplyValue(lines, v.section, v.key, v.value);
    return ReplaceFileContents(path_, FileText(lines));
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
