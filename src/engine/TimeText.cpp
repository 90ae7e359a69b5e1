#include "engine/TimeText.h"

#include "engine/PlayerCore.h"

namespace TimeText {

namespace {
constexpr std::int64_t kDay = 24 * 3600;

char* TwoDigits(char* out, int value) {
    *out++ = char('0' + value / 10);
    *out++ = char('0' + value % 10);
    return out;
}
}  // namespace

int Format(char* buffer, std::int64_t seconds, bool longForm) {
    // A time of day: the sign is dropped and whole days fall away. Taking the
    // remainder first keeps the most negative count from overflowing.
    std::int64_t v = seconds % kDay;
    if (v < 0) v = -v;
    const int h = int(v / 3600);
    const int m = int(v / 60 % 60);
    const int s = int(v % 60);
    char* out = buffer;
    if (longForm) {
        if (h >= 10) *out++ = char('0' + h / 10);
        *out++ = char('0' + h % 10);
        out = TwoDigits(out, m);
        *out++ = ':';
        out = TwoDigits(out, s);
    } else {
        out = TwoDigits(out, m);
        *out++ = ':';
        out = TwoDigits(out, s);
        *out++ = ' ';
    }
    return int(out - buffer);
}

QString Format(std::int64_t seconds, bool longForm) {
    char buffer[kBufferSize];
    return QString::fromLatin1(buffer, Format(buffer, seconds, longForm));
}

std::int32_t SeekPercentOf(std::int32_t position, std::int32_t length) {
    if (length == 0) return 0;
    const double percent = double(std::int64_t(position) * 100) / double(length);
    if (!(percent > 0)) return 0;
    if (percent >= 100) return 100;
    return PlayerCore::RoundHalfEven(percent);
}

int FormatInt(char* buffer, std::int64_t value) {
    char digits[24];
    int n = 0;
    // Work on the negative side so that the most negative value needs no special case.
    const bool negative = value < 0;
    std::int64_t v = negative ? value : -value;
    do {
        digits[n++] = char('0' - v % 10);
        v /= 10;
    } while (v != 0);
    int len = 0;
    if (negative) buffer[len++] = '-';
    while (n > 0) buffer[len++] = digits[--n];
    return len;
}

}  // namespace TimeText
