// The playlist model: the parallel lists, the current index, the path helpers,
// the list operations, title fitting and the box rebuild.
#include "playlist/PlayListFunctions.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <cstdint>
#include <latch>
#include <memory>
#include <vector>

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
// the same way. Each thread keeps its own metrics (fonts are per thread in
// Qt), rebuilt only when the default font changes, and the advances of
// single characters, which guide the search for the cut.
class ScratchFont {
public:
    static ScratchFont& ForThisThread() {
        thread_local ScratchFont font;
        const QFont base;
        if (!font.metrics_ || !(base == font.base_)) font.Rebuild(base);
        return font;
    }

    int Width(const QString& text) const { return metrics_->horizontalAdvance(text); }

    int CharAdvance(QChar c) {
        std::int16_t& a = advances_[c.unicode()];
        if (a < 0) a = std::int16_t(qBound(0, metrics_->horizontalAdvance(c), 0x7FFF));
        return a;
    }

private:
    void Rebuild(const QFont& base) {
        base_ = base;
        QFont bold = base;
        bold.setBold(true);
        metrics_ = std::make_unique<QFontMetrics>(bold, &surface_);
        advances_.assign(0x10000, -1);
    }

    QImage surface_{100, 100, QImage::Format_RGB32};
    QFont base_;
    std::unique_ptr<QFontMetrics> metrics_;
    std::vector<std::int16_t> advances_;
};

bool IsBlank(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 32) return false;
    return true;
}

// Prefix widths only grow with the prefix for scripts without contextual
// shaping; for those the search for the cut may start at a guess. Anything
// else (right-to-left and Indic scripts, surrogate pairs that a cut may
// split) goes the plain way, one cut after the other.
bool PrefixWidthsGrow(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x0590) continue;
        if (u >= 0x2000 && u <= 0x20CF) continue;
        return false;
    }
    return true;
}

// The result is that of cutting three characters at a time until the rest
// fits or fewer than four characters are left, and adding "..." (not
// measured) after a cut that fits.
QString FitTitleWith(ScratchFont& font, const QString& text, int width) {
    if (IsBlank(text)) return text;
    const qsizetype length = text.size();
    auto fits = [&](qsizetype cuts) { return font.Width(text.left(length - 3 * cuts)) <= width; };
    // The cuts go on while at least four characters are left, so the last
    // possible cut leaves one to three characters.
    const qsizetype maxCuts = length < 4 ? 0 : (length - 4) / 3 + 1;
    qsizetype cuts = 0;
    if (PrefixWidthsGrow(text)) {
        // Guess the number of cuts from the sum of the single characters'
        // advances, then confirm it by measuring: the answer is the number
        // of cuts that fits while one cut fewer does not.
        std::vector<int> prefix(size_t(length) + 1, 0);
        for (qsizetype i = 0; i < length; ++i) prefix[size_t(i) + 1] = prefix[size_t(i)] + font.CharAdvance(text[i]);
        while (cuts < maxCuts && prefix[size_t(length - 3 * cuts)] > width) ++cuts;
        if (fits(cuts)) {
            while (cuts > 0 && fits(cuts - 1)) --cuts;
        } else {
            do {
                if (cuts == maxCuts) return text.left(length - 3 * cuts);
                ++cuts;
            } while (!fits(cuts));
        }
    } else {
        while (!fits(cuts)) {
            if (cuts == maxCuts) return text.left(length - 3 * cuts);
            ++cuts;
        }
    }
    if (cuts == 0) return text;
    return text.left(length - 3 * cuts) + QStringLiteral("...");
}

}  // namespace

QString FitTitle(const QString& text, int width) { return FitTitleWith(ScratchFont::ForThisThread(), text, width); }

namespace {

// Fitting is the costly part of a rebuild (text shaping), so titles are
// fitted ahead in blocks on worker threads while this thread waits; the
// box is then filled here with the usual pumping between entries.
class TitleFitter {
public:
    explicit TitleFitter(int width) : width_(width) {}

    // The fitted line for entry i, whose title is now title.
    QString Line(qsizetype i, const QString& title) {
        if (i < first_ || i >= first_ + qsizetype(source_.size())) FitBlock(i);
        const size_t k = size_t(i - first_);
        // A handler run from the pump may have replaced the title meanwhile.
        if (k < source_.size() && source_[k] == title) return fitted_[k];
        return FitTitle(title, width_);
    }

private:
    void FitBlock(qsizetype from) {
        const int threads = qMax(1, QThread::idealThreadCount());
        const qsizetype count = qMin<qsizetype>(PlaylistTitles.size() - from, qsizetype(threads) * 256);
        first_ = from;
        source_.assign(PlaylistTitles.cbegin() + from, PlaylistTitles.cbegin() + from + count);
        fitted_.assign(size_t(count), QString());
        const int tasks = int(qMin<qsizetype>(threads, (count + 63) / 64));
        if (tasks <= 1) {
            for (size_t k = 0; k < source_.size(); ++k) fitted_[k] = FitTitle(source_[k], width_);
            return;
        }
        // The pool lives as long as the application; its threads keep their fonts.
        static QPointer<QThreadPool> pool;
        if (!pool) {
            pool = new QThreadPool(QCoreApplication::instance());
            pool->setMaxThreadCount(threads);
        }
        std::latch done(tasks);
        for (int t = 0; t < tasks; ++t) {
            pool->start([this, t, tasks, &done] {
                for (size_t k = size_t(t); k < source_.size(); k += size_t(tasks))
                    fitted_[k] = FitTitle(source_[k], width_);
                done.count_down();
            });
        }
        done.wait();
    }

    int width_;
    qsizetype first_ = 0;
    std::vector<QString> source_;
    std::vector<QString> fitted_;
};

}  // namespace

void RefreshPlaylistBox() {
    QListWidget* box = g_box.data();
    if (!box) return;
    // A handler run from the pump may rebuild the box itself; that newer
    // rebuild has then shown everything, and this one stops.
    static quint64 rebuilds = 0;
    const quint64 thisRebuild = ++rebuilds;
    box->clear();
    TitleFitter fitter(box->width());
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
        batch.append(fitter.Line(i, PlaylistTitles.at(i)));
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
