// The playlist model: the parallel lists, the current index, the path helpers,
// the list operations, title fitting and the box rebuild.
#include "playlist/PlayListFunctions.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRandomGenerator>
#include <chrono>
#include <climits>
#include <optional>
#include <vector>

#include "base/EventPump.h"
#include "base/Location.h"

namespace PlayListFunctions {

QStringList PlaylistLocations;
QStringList PlaylistTitles;
int CurrentIndex = 0;
bool AddingForwarded = false;

namespace {
// Guarded pointers: a handler run from the event pump may close the window.
QPointer<QListWidget> g_box;
QPointer<QLabel> g_count;
}  // namespace

void BindPlaylistBox(QListWidget* box, QLabel* countLabel) {
    g_box = box;
    g_count = countLabel;
}

QListWidget* PlaylistBox() { return g_box.data(); }

// ---- path helpers ----

// ---- list operations (callers guarantee the indexes) ----

void AddEntry(const QString& location) {
    PlaylistLocations.append(location);
    PlaylistTitles.append(Location::DisplayName(FileNamePart(location)));
}

void DeleteEntry(int index) {
    PlaylistLocations.removeAt(index);
    PlaylistTitles.removeAt(index);
}

void ClearEntries() {
    PlaylistLocations.clear();
    PlaylistTitles.clear();
}

void KeepOnlyEntry(int index) {
    const QString location = PlaylistLocations.at(index);
    const QString title = PlaylistTitles.at(index);
    ClearEntries();
    PlaylistLocations.append(location);
    PlaylistTitles.append(title);
}

void ShuffleEntries(int fixedIndex) {
    // Every entry but the fixed one takes part, each order equally likely
    // (Fisher-Yates over the free positions).
    const qsizetype n = PlaylistLocations.size();
    const bool hasFixed = fixedIndex >= 0 && fixedIndex < n;
    std::vector<qsizetype> free;
    free.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        if (!hasFixed || i != fixedIndex) free.push_back(i);
    auto* rng = QRandomGenerator::global();
    for (size_t i = free.size(); i > 1; --i) {
        const size_t j = size_t(rng->bounded(quint64(i)));
        if (j == i - 1) continue;
        PlaylistLocations.swapItemsAt(free[i - 1], free[j]);
        PlaylistTitles.swapItemsAt(free[i - 1], free[j]);
    }
}

void MoveEntry(int from, int to) {
    PlaylistLocations.move(from, to);
    PlaylistTitles.move(from, to);
}

bool IsEntry(int index) {
    return index >= 0 && index < PlaylistLocations.size() && index < PlaylistTitles.size();
}

int FindLocation(const QString& text) {
    for (qsizetype i = 0; i < PlaylistLocations.size(); ++i)
        if (PlaylistLocations[i].compare(text, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// ---- fitting titles to the box ----

namespace {

// Titles are measured with this player's drawing layer: the application's
// default font in bold, kerning off, on a 100 x 100 scratch image, not with
// the box's own font, so every skin cuts titles the same way. A text is as
// wide as the sum of the advances of its characters: that needs no text
// shaping, so a rebuild of a long list is quick, and the box draws its lines
// in its own font anyway. A character is one code point, so a pair of UTF-16
// surrogates (an emoji, say) is measured and cut as one and never split. The
// advances are kept in tables that start afresh when the default font changes.
class TitleWidths {
public:
    static TitleWidths& ForDefaultFont() {
        static TitleWidths widths;
        const QFont base;
        if (!widths.metrics_ || !(base == widths.base_)) widths.Rebuild(base);
        return widths;
    }

    // The advance of the character that starts at text[i].
    int Advance(const QString& text, qsizetype i) {
        const QChar c = text[i];
        if (!IsPairAt(text, i)) {
            int& a = advances_[c.unicode()];
            if (a == kUnknown) a = metrics_->horizontalAdvance(c);
            return a;
        }
        const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
        auto it = pairAdvances_.constFind(code);
        if (it == pairAdvances_.cend())
            it = pairAdvances_.insert(code, metrics_->horizontalAdvance(text.mid(i, 2)));
        return *it;
    }

    // A high surrogate followed by a low one: one character of two units.
    static bool IsPairAt(const QString& text, qsizetype i) {
        return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    }
    // Where the character that ends just before text[end] starts.
    static qsizetype CharacterBefore(const QString& text, qsizetype end) {
        return end >= 2 && IsPairAt(text, end - 2) ? end - 2 : end - 1;
    }

private:
    static constexpr int kUnknown = INT_MIN;

    void Rebuild(const QFont& base) {
        base_ = base;
        QFont bold = base;
        bold.setBold(true);
        bold.setKerning(false);
        metrics_.emplace(bold, &surface_);
        advances_.assign(0x10000, kUnknown);
        pairAdvances_.clear();
    }

    QImage surface_{100, 100, QImage::Format_RGB32};
    QFont base_;
    std::optional<QFontMetrics> metrics_;
    std::vector<int> advances_;
    QHash<char32_t, int> pairAdvances_;
};

bool IsBlank(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 32) return false;
    return true;
}

}  // namespace

// Cuts three characters at a time until the rest fits or fewer than four are
// left; "..." (not measured) follows a cut that fits. The width of the rest
// is the width of the whole less the advances of the characters cut.
QString FitTitle(const QString& text, int width) {
    if (IsBlank(text)) return text;
    TitleWidths& widths = TitleWidths::ForDefaultFont();
    qint64 w = 0;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); i += TitleWidths::IsPairAt(text, i) ? 2 : 1, ++characters)
        w += widths.Advance(text, i);
    qsizetype length = text.size();
    bool cut = false;
    while (w > width) {
        if (characters < 4) break;
        for (int k = 0; k < 3; ++k) {
            length = TitleWidths::CharacterBefore(text, length);
            w -= widths.Advance(text, length);
        }
        characters -= 3;
        cut = true;
    }
    if (!cut) return text;
    QString s = text.left(length);
    if (w <= width) s += QStringLiteral("...");
    return s;
}

void RefreshPlaylistBox() {
    QListWidget* box = g_box.data();
    if (!box) return;
    // A handler run from the pump may rebuild the box itself; that newer
    // rebuild has then shown everything, and this one stops.
    static quint64 rebuilds = 0;
    const quint64 thisRebuild = ++rebuilds;
    box->clear();
    const int width = box->width();
    // Lines wait in a batch and reach the box before every pump, so a
    // handler run from the pump sees every line worked out so far. Pending
    // events may run handlers that change the lists or close the window,
    // so the bounds and the box are checked again on every entry.
    QStringList batch;
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastPump{};
    for (qsizetype i = 0;; ++i) {
        if (!AddingForwarded) {
            const auto now = Clock::now();
            if (now - lastPump >= std::chrono::milliseconds(1)) {
                lastPump = now;
                box->addItems(batch);
                batch.clear();
                ProcessPendingMessages();
                box = g_box.data();
                if (!box || rebuilds != thisRebuild) return;
            }
        }
        if (i >= PlaylistTitles.size()) break;
        batch.append(FitTitle(PlaylistTitles.at(i), width));
    }
    box->addItems(batch);
    if (CurrentIndex >= 0 && CurrentIndex < box->count()) {
        box->setCurrentRow(CurrentIndex);
    } else {
        box->setCurrentRow(-1);
        box->clearSelection();
    }
    if (QLabel* label = g_count.data()) {
        // 64-bit: a stored index of 2147483647 must not overflow when shown one-based.
        label->setText(PlaylistLocations.isEmpty()
                           ? QStringLiteral("[0/0]")
                           : QStringLiteral("[%1/%2]").arg(qint64(CurrentIndex) + 1).arg(box->count()));
    }
}

}  // namespace PlayListFunctions
