#include "skin/SkinFields.h"

#include "base/AppError.h"

namespace SkinFields {

QStringList Split(const QString& value) {
    QStringList fields;
    fields.reserve(10);
    const QString rest = value + ',';
    qsizetype from = 0;
    for (int i = 0; i < 10; ++i) {
        const qsizetype comma = from < rest.size() ? rest.indexOf(',', from) : -1;
        if (comma < 0) {
            fields << QString();
            from = rest.size();
        } else {
            fields << rest.mid(from, comma - from);
            from = comma + 1;
        }
    }
    return fields;
}

namespace {
int DigitValue(QChar c, bool hex) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (!hex) return -1;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
}  // namespace

bool TryNumber(const QString& text, std::int32_t& value) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i < n && (text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n) return false;
    const std::int64_t limit = negative ? std::int64_t(INT32_MAX) + 1 : INT32_MAX;
    const int base = hex ? 16 : 10;
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(text[i], hex);
        if (d < 0) return false;
        magnitude = magnitude * base + d;
        if (magnitude > limit) return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

namespace {
AppError BadValue(const QString& text) {
    return AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}
}  // namespace

std::int32_t Number(const QString& text) {
    std::int32_t value = 0;
    if (!TryNumber(text, value)) throw BadValue(text);
    return value;
}

std::int32_t Size(const QString& text) {
    const std::int32_t value = Number(text);
    if (value > kMaxSize) throw BadValue(text);
    return value;
}

QColor Colour(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

void ApplyStyle(QFont& font, std::int32_t style) {
    if (style < 0) return;
    font.setBold(style == 0);
    font.setItalic(style == 1);
    font.setUnderline(style == 2);
    font.setStrikeOut(style == 3);
}

QSize CollapsedSize(std::int32_t w, std::int32_t h, int fullWidth, int fullHeight) {
    int height = w != 0 ? fullHeight : h;
    int width = h != 0 ? fullWidth : w;
    if (w != 0 && h != 0) {
        width = w;
        height = h;
    }
    return QSize(width, height);
}

}  // namespace SkinFields
