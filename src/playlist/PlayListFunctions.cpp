// The playlist model: the parallel lists, the current index, the list
// operations, and the notifications they give.
#include "playlist/PlayListFunctions.h"

#include <QRandomGenerator>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/EventPump.h"
#include "base/Location.h"
#include "playlist/PlaylistNotifications.h"

PlaylistNotifications& PlaylistNotifications::Instance() {
    static PlaylistNotifications notifications;
    return notifications;
}

namespace PlayListFunctions {

QStringList PlaylistLocations;
QStringList PlaylistTitles;
CurrentEntryIndex CurrentIndex;
bool AddingForwarded = false;

namespace {

std::function<void()> g_refreshHook;  // the bound view's rebuild, if any
std::function<void()> g_changeHook;
quint64 g_changes = 0;

void Changed() {
    ++g_changes;
    if (g_changeHook) g_changeHook();
}

// ---- notifications held until an operation is complete ----

// One change of rows: the notification that tells it, and its rows (a move:
// from, to).
using RowsSignal = void (PlaylistNotifications::*)(int, int);
struct RowChange {
    RowsSignal signal;
    int first;
    int last;
};

// What an operation has done so far. Operations nested in one another (a
// load reading a playlist file, a scan entering a sub-folder) share one
// hold; an operation that a handler starts from inside the event pump of
// another gets its own, so that what it does shows when it ends, not when
// the long one below it does.
struct Hold {
    int pumpDepth = 0;
    int nesting = 1;
    bool whole = false;  // announced as one Reset
    std::optional<RowChange> rows;
    bool current = false;
};
std::vector<Hold> g_holds;

// The hold that the code running now adds to, if any.
Hold* OpenHold() {
    if (g_holds.empty() || g_holds.back().pumpDepth != EventPump::Depth()) return nullptr;
    return &g_holds.back();
}

void EmitReset() {
    const std::function<void()> hook = g_refreshHook;  // the rebuild may bind another view
    if (hook) hook();
    emit PlaylistNotifications::Instance().Reset();
}

void Emit(const RowChange& change) {
    emit(PlaylistNotifications::Instance().*change.signal)(change.first, change.last);
}

// Appends that follow one another, and titles next to one another, make one
// change; anything else is no longer one.
bool Merge(RowChange& held, const RowChange& next) {
    if (held.signal != next.signal) return false;
    if (next.signal == &PlaylistNotifications::RowsInserted && next.first == held.last + 1) {
        held.last = next.last;
        return true;
    }
    if (next.signal == &PlaylistNotifications::TitlesChanged && next.first <= held.last + 1 &&
        next.last >= held.first - 1) {
        held.first = std::min(held.first, next.first);
        held.last = std::max(held.last, next.last);
        return true;
    }
    return false;
}

void Announce(const RowChange& change) {
    Hold* hold = OpenHold();
    if (!hold) {
        Emit(change);
        return;
    }
    if (hold->whole) return;
    if (!hold->rows)
        hold->rows = change;
    else if (!Merge(*hold->rows, change))
        hold->whole = true;
}

void AnnounceWhole() {
    if (Hold* hold = OpenHold())
        hold->whole = true;
    else
        EmitReset();
}

// A hold as its users see it, by its place: a pump inside the body may add
// holds of its own, so no reference into the stack outlives a call.
struct HoldPlace {
    size_t index;
    void AsAWhole() const { g_holds[index].whole = true; }
};

// Runs body(hold) with the notifications of what it does held, and gives
// them once the last user of the hold is done, also when body throws. No
// destructor does it: a listener's rebuild runs the event pump, and what a
// pump throws must be able to go on.
template <typename Body>
void Held(Body&& body) {
    size_t index = 0;
    if (Hold* hold = OpenHold()) {
        ++hold->nesting;
        index = g_holds.size() - 1;
    } else {
        Hold fresh;
        fresh.pumpDepth = EventPump::Depth();
        g_holds.push_back(fresh);
        index = g_holds.size() - 1;
    }
    auto end = [index] {
        if (--g_holds[index].nesting > 0) return;
        const Hold ended = g_holds[index];
        g_holds.pop_back();
        if (ended.whole) {
            EmitReset();
            return;
        }
        if (ended.rows) Emit(*ended.rows);
        if (ended.current) emit PlaylistNotifications::Instance().CurrentChanged(CurrentIndex);
    };
    try {
        body(HoldPlace{index});
    } catch (...) {
        end();
        throw;
    }
    end();
}

}  // namespace

void SetCurrentIndex(int index) {
    if (CurrentIndex.value_ == index) return;
    CurrentIndex.value_ = index;
    if (Hold* hold = OpenHold())
        hold->current = true;
    else
        emit PlaylistNotifications::Instance().CurrentChanged(index);
}

CurrentEntryIndex& CurrentEntryIndex::operator=(int index) {
    SetCurrentIndex(index);
    return *this;
}

void SetRefreshHook(std::function<void()> hook) { g_refreshHook = std::move(hook); }

void RefreshView() { AnnounceWhole(); }

void ChangeAsAWhole(const std::function<void()>& change) {
    Held([&change](HoldPlace hold) {
        hold.AsAWhole();
        change();
    });
}

void SetChangeHook(std::function<void()> hook) { g_changeHook = std::move(hook); }

quint64 ChangeCount() { return g_changes; }

// ---- list operations (callers guarantee the indexes) ----

void AddEntry(const QString& location, const QString& title) {
    PlaylistLocations.append(location);
    PlaylistTitles.append(title);
    Changed();
    const int row = int(PlaylistLocations.size() - 1);
    Announce({&PlaylistNotifications::RowsInserted, row, row});
}

void AddEntry(const QString& location) { AddEntry(location, Location::DisplayName(FileNamePart(location))); }

void SetTitle(int index, const QString& title) {
    if (!IsEntry(index)) return;
    if (PlaylistTitles[index] != title) {
        PlaylistTitles[index] = title;
        Changed();
    }
    Announce({&PlaylistNotifications::TitlesChanged, index, index});
}

void DeleteEntry(int index) {
    PlaylistLocations.removeAt(index);
    PlaylistTitles.removeAt(index);
    Changed();
    Announce({&PlaylistNotifications::RowsRemoved, index, index});
}

void ClearEntries() {
    if (PlaylistLocations.isEmpty() && PlaylistTitles.isEmpty()) return;
    const int count = int(std::max(PlaylistLocations.size(), PlaylistTitles.size()));
    PlaylistLocations.clear();
    PlaylistTitles.clear();
    Changed();
    Announce({&PlaylistNotifications::RowsRemoved, 0, count - 1});
}

void KeepOnlyEntry(int index) {
    const QString location = PlaylistLocations.at(index);
    const QString title = PlaylistTitles.at(index);
    Held([&](HoldPlace) {
        ClearEntries();
        AddEntry(location, title);
    });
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
    AnnounceWhole();
}

void MoveEntry(int from, int to) {
    PlaylistLocations.move(from, to);
    PlaylistTitles.move(from, to);
    Changed();
    Announce({&PlaylistNotifications::RowMoved, from, to});
}

bool IsEntry(int index) {
    return index >= 0 && index < PlaylistLocations.size() && index < PlaylistTitles.size();
}

int FindLocation(const QString& text) {
    for (qsizetype i = 0; i < PlaylistLocations.size(); ++i)
        if (PlaylistLocations[i].compare(text, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// ---- the current entry after a removal, a load, a reorder ----

void RemoveEntry(int index) {
    if (!IsEntry(index)) return;
    const qsizetype before = PlaylistLocations.size();
    Held([&](HoldPlace) {
        DeleteEntry(index);
        if (index <= CurrentIndex) SetCurrentIndex(before < 2 ? 0 : CurrentIndex - 1);
    });
}

void ReplaceEntries(const std::function<void()>& fill) {
    Held([&fill](HoldPlace hold) {
        const QStringList before = PlaylistLocations;  // shared, not copied, until the fill changes it
        try {
            fill();
        } catch (...) {
            if (PlaylistLocations != before) {
                SetCurrentIndex(0);
                hold.AsAWhole();
            }
            throw;
        }
        SetCurrentIndex(0);
        hold.AsAWhole();
    });
}

bool ReorderEntry(int from, int to) {
    if (!IsEntry(from) || !IsEntry(to) || !IsEntry(CurrentIndex)) return false;
    const QString saved = PlaylistLocations[CurrentIndex];
    Held([&](HoldPlace) {
        MoveEntry(from, to);
        SetCurrentIndex(FindLocation(saved));
    });
    return true;
}

}  // namespace PlayListFunctions
