// The playlist model: the parallel lists, the current index, the path helpers,
// the list operations, title fitting and the box rebuild.
#include "playlist/PlayListFunctions.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRandomGenerator>
#include <memory>

#include "app/EventPump.h"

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

QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

QString FolderPart(const QString& path) { return path.left(path.lastIndexOf('/') + 1); }

QString ExtensionPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf('/');
    const qsizetype dot = path.lastIndexOf('.');
    return dot > slash ? path.mid(dot) : QString();
}

// ---- list operations (callers guarantee the indexes) ----

void AddEntry(const QString& location) {
    PlaylistLocations.append(location);
    PlaylistTitles.append(FileNamePart(location));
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

int FindLocation(const QString& text) {
    for (qsizetype i = 0; i < PlaylistLocations.size(); ++i)
        if (PlaylistLocations[i].compare(text, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// ---- fitting titles to the box ----

namespace {

// Titles are measured with the application's default font in bold on a
// scratch surface, not with the box's own font, so every skin cuts titles
// the same way. The metrics are rebuilt only when the default font changes.
const QFontMetrics& ScratchMetrics() {
    static QImage surface(100, 100, QImage::Format_RGB32);
    static QFont cachedBase;
    static std::unique_ptr<QFontMetrics> metrics;
    const QFont base;
    if (!metrics || !(base == cachedBase)) {
        cachedBase = base;
        QFont bold = base;
        bold.setBold(true);
        metrics = std::make_unique<QFontMetrics>(bold, &surface);
    }
    return *metrics;
}

bool IsBlank(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 32) return false;
    return true;
}

// Prefix widths only grow with the prefix for scripts without contextual
// shaping; for those the number of cuts can be bisected. Anything else
// (right-to-left and Indic scripts, surrogate pairs that a cut may split)
// goes the plain way, one cut after the other.
bool PrefixWidthsGrow(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x0590) continue;
        if (u >= 0x2000 && u <= 0x20CF) continue;
        return false;
    }
    return true;
}

QString FitTitleWith(const QFontMetrics& fm, const QString& text, int width) {
    if (IsBlank(text)) return text;
    const qsizetype length = text.size();
    auto fits = [&](qsizetype cuts) {
        return fm.horizontalAdvance(QStringView(text).left(length - 3 * cuts).toString()) <= width;
    };
    // The cuts go on while at least four characters are left, so the last
    // possible cut leaves one to three characters.
    const qsizetype maxCuts = length < 4 ? 0 : (length - 4) / 3 + 1;
    qsizetype cuts = 0;
    if (PrefixWidthsGrow(text)) {
        if (fits(0)) return text;
        if (maxCuts == 0 || !fits(maxCuts)) return text.left(length - 3 * maxCuts);
        qsizetype lo = 0, hi = maxCuts;  // !fits(lo), fits(hi)
        while (hi - lo > 1) {
            const qsizetype mid = lo + (hi - lo) / 2;
            if (fits(mid)) hi = mid;
            else lo = mid;
        }
        cuts = hi;
    } else {
        while (!fits(cuts)) {
            if (cuts == maxCuts) return text.left(length - 3 * cuts);
            ++cuts;
        }
        if (cuts == 0) return text;
    }
    return text.left(length - 3 * cuts) + QStringLiteral("...");
}

}  // namespace

QString FitTitle(const QString& text, int width) { return FitTitleWith(ScratchMetrics(), text, width); }

void RefreshPlaylistBox() {
    QListWidget* box = g_box.data();
    if (!box) return;
    box->clear();
    // Pending events may run handlers that change the lists or close the
    // window, so the bounds and the box are checked again on every line.
    for (qsizetype i = 0;; ++i) {
        if (!AddingForwarded) ProcessPendingMessages();
        box = g_box.data();
        if (!box) return;
        if (i >= PlaylistTitles.size()) break;
        box->addItem(FitTitle(PlaylistTitles.at(i), box->width()));
    }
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
