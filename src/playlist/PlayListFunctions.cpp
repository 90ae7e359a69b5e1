// The playlist model: the parallel lists, the current index and the list
// operations.
#include "playlist/PlayListFunctions.h"

#include <QRandomGenerator>
#include <utility>
#include <vector>

#include "base/Location.h"

namespace PlayListFunctions {

QStringList PlaylistLocations;
QStringList PlaylistTitles;
int CurrentIndex = 0;
bool AddingForwarded = false;

namespace {
std::function<void()> g_refreshHook;  // the bound view's rebuild, if any
}  // namespace

void SetRefreshHook(std::function<void()> hook) { g_refreshHook = std::move(hook); }

namespace {
std::function<void()> g_changeHook;
quint64 g_changes = 0;

void Changed() {
    ++g_changes;
    if (g_changeHook) g_changeHook();
}
}  // namespace

void SetChangeHook(std::function<void()> hook) { g_changeHook = std::move(hook); }

quint64 ChangeCount() { return g_changes; }

void RefreshView() {
    if (g_refreshHook) g_refreshHook();
}

// ---- list operations (callers guarantee the indexes) ----

void AddEntry(const QString& location, const QString& title) {
    PlaylistLocations.append(location);
    PlaylistTitles.append(title);
    Changed();
}

void AddEntry(const QString& location) { AddEntry(location, Location::DisplayName(FileNamePart(location))); }

void SetTitle(int index, const QString& title) {
    if (!IsEntry(index) || PlaylistTitles[index] == title) return;
    PlaylistTitles[index] = title;
    Changed();
}

void DeleteEntry(int index) {
    PlaylistLocations.removeAt(index);
    PlaylistTitles.removeAt(index);
    Changed();
}

void ClearEntries() {
    if (PlaylistLocations.isEmpty() && PlaylistTitles.isEmpty()) return;
    PlaylistLocations.clear();
    PlaylistTitles.clear();
    Changed();
}

void KeepOnlyEntry(int index) {
    const QString location = PlaylistLocations.at(index);
    const QString title = PlaylistTitles.at(index);
    ClearEntries();
    AddEntry(location, title);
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
    Changed();
}

void MoveEntry(int from, int to) {
    PlaylistLocations.move(from, to);
    PlaylistTitles.move(from, to);
    Changed();
}

bool IsEntry(int index) {
    return index >= 0 && index < PlaylistLocations.size() && index < PlaylistTitles.size();
}

int FindLocation(const QString& text) {
    for (qsizetype i = 0; i < PlaylistLocations.size(); ++i)
        if (PlaylistLocations[i].compare(text, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

}  // namespace PlayListFunctions
