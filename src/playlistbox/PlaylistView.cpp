// The playlist box as a view of the model: title fitting, the rebuild, the
// count label, and the box following the model's notifications.
#include "playlistbox/PlaylistView.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <array>
#include <chrono>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "base/EventPump.h"
#include "engine/TimeText.h"
#include "playlist/PlayListFunctions.h"
#include "playlist/PlaylistNotifications.h"
#include "playlistbox/PlayListBox.h"

namespace PlaylistView {

using namespace PlayListFunctions;

namespace {

// What the view is bound to. Guarded pointers: a handler run from the event
// pump may close the window.
struct BoxBinding {
    QPointer<TPlayListBox> box;
    QPointer<QLabel> count;
    quint64 rebuilds = 0;  // counts the rebuilds, so an older one sees it was superseded
    // The box shows the model line for entry, as it was bound or as a
    // finished rebuild left it, and the notifications since kept it. Once it
    // is not (a rebuild under way, a change it could not follow because it
    // held other lines) it waits for the next rebuild.
    bool inStep = false;
    // A rebuild under way, and whether lines came or went meanwhile: it
    // cannot tell which of its lines they were.
    bool rebuilding = false;
    bool missed = false;
    std::vector<QMetaObject::Connection> followed;
};
BoxBinding g_binding;

// The bound box if it shows the model and held `before` lines before the
// change; otherwise it is out of step until the next rebuild.
TPlayListBox* BoxInStep(qsizetype before) {
    TPlayListBox* box = g_binding.box.data();
    if (g_binding.rebuilding) g_binding.missed = true;
    if (!box || !g_binding.inStep) return nullptr;
    if (box->count() != before) {
        g_binding.inStep = false;
        return nullptr;
    }
    return box;
}

// New entries get their lines as they are, unshortened, until the next
// rebuild (the file dialog's files), and the current entry's line is the
// selected one. A selection that stays is not scrolled to again: entries
// added one by one to a long list would each lay out the whole box.
void LinesInserted(int first, int last) {
    const int rows = last - first + 1;
    TPlayListBox* box = BoxInStep(PlaylistTitles.size() - rows);
    if (!box) return;
    box->insertItems(first, PlaylistTitles.mid(first, rows));
    if (box->SelectedLine() != CurrentIndex) box->SelectLine(CurrentIndex);
}

// The lines go with their entries; the current entry's line is selected.
// An emptied list is shown by an empty box whatever it held before.
void LinesRemoved(int first, int last) {
    const int rows = last - first + 1;
    TPlayListBox* box = g_binding.box.data();
    if (box && !g_binding.rebuilding && PlaylistTitles.isEmpty()) {
        box->clear();
        g_binding.inStep = true;
    } else {
        box = BoxInStep(PlaylistTitles.size() + rows);
        if (!box) return;
        for (int i = last; i >= first; --i) delete box->takeItem(i);
    }
    box->SelectLine(CurrentIndex);
}

// The line moves with its entry and is the one selected: the user has just
// put it there.
void LineMoved(int from, int to) {
    TPlayListBox* box = BoxInStep(PlaylistTitles.size());
    if (!box) return;
    box->MoveLine(from, to);
    box->SelectLine(to);
}

// Retitled entries show their titles fitted, in every line the box holds.
void LinesRetitled(int first, int last) {
    TPlayListBox* box = g_binding.box.data();
    if (!box) return;
    for (int i = first; i <= last; ++i) RefitLine(box, i);
}

}  // namespace

void BindPlaylistBox(TPlayListBox* box, QLabel* countLabel) {
    for (const QMetaObject::Connection& c : g_binding.followed) QObject::disconnect(c);
    g_binding.followed.clear();
    g_binding.box = box;
    g_binding.count = countLabel;
    g_binding.inStep = box && box->count() == PlaylistTitles.size();
    g_binding.rebuilding = false;
    SetRefreshHook(box ? std::function<void()>(&RefreshPlaylistBox) : std::function<void()>());
    if (!box) return;
    // The box is the context: a box that is gone follows nothing more.
    const PlaylistNotifications* model = &PlaylistNotifications::Instance();
    g_binding.followed = {
        QObject::connect(model, &PlaylistNotifications::RowsInserted, box, &LinesInserted),
        QObject::connect(model, &PlaylistNotifications::RowsRemoved, box, &LinesRemoved),
        QObject::connect(model, &PlaylistNotifications::RowMoved, box, &LineMoved),
        QObject::connect(model, &PlaylistNotifications::TitlesChanged, box, &LinesRetitled),
    };
}

TPlayListBox* PlaylistBox() { return g_binding.box.data(); }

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
            std::unique_ptr<Block>& block = advances_[c.unicode() >> 8];
            if (!block) {
                block = std::make_unique<Block>();
                block->fill(kUnknown);
            }
            int& a = (*block)[c.unicode() & 0xFF];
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
        for (std::unique_ptr<Block>& block : advances_) block.reset();
        pairAdvances_.clear();
    }

    QImage surface_{100, 100, QImage::Format_RGB32};
    QFont base_;
    std::optional<QFontMetrics> metrics_;
    // The advances of the basic plane by blocks of 256 characters, each made
    // when a text first uses it: titles use a few blocks, and a whole table
    // would be a quarter of a megabyte.
    using Block = std::array<int, 256>;
    std::array<std::unique_ptr<Block>, 256> advances_;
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
    TPlayListBox* box = g_binding.box.data();
    if (!box) return;
    // A handler run from the pump may rebuild the box itself; that newer
    // rebuild has then shown everything, and this one stops.
    const quint64 thisRebuild = ++g_binding.rebuilds;
    g_binding.inStep = g_binding.missed = false;
    g_binding.rebuilding = true;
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
                box = g_binding.box.data();
                if (!box || g_binding.rebuilds != thisRebuild) return;
            }
        }
        if (i >= PlaylistTitles.size()) break;
        batch.append(FitTitle(PlaylistTitles.at(i), width));
    }
    box->addItems(batch);
    box->SelectLine(CurrentIndex);
    g_binding.rebuilding = false;
    g_binding.inStep = !g_binding.missed && box->count() == PlaylistTitles.size();
    if (QLabel* label = g_binding.count.data()) {
        // 64-bit: a stored index of 2147483647 must not overflow when shown one-based.
        label->setText(PlaylistLocations.isEmpty() ? CountText(0, 0)
                                                   : CountText(std::int64_t(CurrentIndex) + 1, box->count()));
    }
}

void RefitLine(TPlayListBox* box, int index) {
    if (index >= 0 && index < box->count() && IsEntry(index))
        box->item(index)->setText(FitTitle(PlaylistTitles[index], box->width()));
}

int FormatCount(char* buffer, std::int64_t shown, std::int64_t lines) {
    int n = 0;
    buffer[n++] = '[';
    n += TimeText::FormatInt(buffer + n, shown);
    buffer[n++] = '/';
    n += TimeText::FormatInt(buffer + n, lines);
    buffer[n++] = ']';
    return n;
}

QString CountText(std::int64_t shown, std::int64_t lines) {
    char text[kCountBufferSize];
    return QString::fromLatin1(text, FormatCount(text, shown, lines));
}

}  // namespace PlaylistView
