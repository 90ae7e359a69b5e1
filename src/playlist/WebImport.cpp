// Web list import by fixed text markers. The cutting arithmetic follows the
// format's rules to the letter, including what a missing marker yields: a
// position of "none" counts as 0 in one-based terms, and a negative length
// gives an empty piece.
#include "playlist/WebImport.h"

#include <QStringDecoder>
#include <QStringView>

#include "base/EventPump.h"
#include "playlist/PlayListFunctions.h"

namespace PlayListFunctions {

namespace {

// One-based position of the first occurrence of sub in s, 0 if none.
qsizetype Pos(QStringView sub, QStringView s) { return s.indexOf(sub) + 1; }

// count characters of s from the one-based index; empty for a count below 1.
QStringView Copy(QStringView s, qsizetype index, qsizetype count) {
    if (index < 1) index = 1;
    if (count < 1 || index > s.size()) return {};
    return s.sliced(index - 1, qMin(count, s.size() - index + 1));
}

// s without its first count characters.
QStringView DropFirst(QStringView s, qsizetype count) {
    return s.sliced(qMin(qMax<qsizetype>(count, 0), s.size()));
}

}  // namespace

// ---- HTML form ----

namespace {

// Every search of a chunk looks for a marker's first occurrence in what is
// left of the chunk, and what is left only ever loses text at its front. So
// each marker's last answer stays good until the front passes it, and each
// stretch of the chunk is searched for each marker at most once: a page costs
// linear time however many entries lack a marker and look far ahead for it.
class MarkerFinder {
public:
    MarkerFinder(QStringView text, QStringView marker) : text_(text), marker_(marker) {}

    // One-based position of the marker's first occurrence in the length
    // characters of the text from index from on, 0 if none, as Pos gives
    // for that piece. from never decreases from one call to the next.
    qsizetype Pos(qsizetype from, qsizetype length) {
        if (at_ == kUnsearched || (at_ >= 0 && at_ < from)) at_ = text_.indexOf(marker_, from);
        return at_ < 0 || at_ + marker_.size() > from + length ? 0 : at_ - from + 1;
    }

private:
    static constexpr qsizetype kUnsearched = -2;
    QStringView text_;
    QStringView marker_;
    qsizetype at_ = kUnsearched;  // first occurrence at or after the last from; -1: none
};

// The pieces an entry takes run to the next marker of their kind, wherever it
// is; on a page whose comma or "</span>" comes only at its end, every entry's
// piece would run to there, and a page of a few MB would give gigabytes of
// titles. Real addresses, performers and song names are far shorter.
constexpr qsizetype kMaxPiece = 65536;

QStringView Piece(QStringView s, qsizetype index, qsizetype count) {
    return Copy(s, index, qMin(count, kMaxPiece));
}

}  // namespace

void ParseVkplChunk(const QString& chunk) {
    static constexpr QStringView kTitle = u"<span class=\"title\">";
    static constexpr QStringView kLinkText = u";\">";
    const QStringView text(chunk);
    MarkerFinder entry(text, u"playAudioNew("), address(text, u"http://"), comma(text, u","),
        performer(text, u" Audio.selectPerformer(event,"), quote(text, u"'"), quoteEnd(text, u"')"),
        title(text, kTitle), titleEnd(text, u"</span>"), lyrics(text, u"Audio.showLyrics("),
        linkText(text, kLinkText), linkEnd(text, u"</a>");
    // s, what is left of the chunk, is text from index `front` on.
    qsizetype front = 0;
    const auto s = [&] { return text.sliced(front); };
    const auto pos = [&](MarkerFinder& marker) { return marker.Pos(front, text.size() - front); };
    const auto drop = [&](qsizetype count) { front += qMin(qMax<qsizetype>(count, 0), text.size() - front); };
    for (;;) {
        const qsizetype e = pos(entry);
        if (e == 0) return;
        // Dropping the marker's first character keeps it from being found again.
        drop(e);
        const qsizetype q = pos(address);
        if (q > 0) {
            const qsizetype c = pos(comma);
            const QString location = c < q ? QString() : Piece(s(), q, c - q).toString();
            drop(q);
            QString name;
            bool performerFound = false;
            if (const qsizetype p = pos(performer); p > 0) {
                drop(p);
                const qsizetype open = pos(quote);
                name = Piece(s(), open + 1, pos(quoteEnd) - open - 1).toString();
                performerFound = true;
            }
            const qsizetype t = pos(title);
            if (t > 0 && performerFound) {
                QStringView song = Piece(s(), t + kTitle.size(), pos(titleEnd) - (t + kTitle.size()));
                if (!song.isEmpty()) {
                    // The song name is searched in itself, from its own start.
                    const qsizetype songFront = front + t - 1 + kTitle.size();
                    if (lyrics.Pos(songFront, song.size()) > 0) {
                        const qsizetype open = linkText.Pos(songFront, song.size());
                        song = Copy(song, open + kLinkText.size(),
                                    linkEnd.Pos(songFront, song.size()) - open - kLinkText.size());
                    }
                }
                // The address is taken only together with its title, so both
                // lists stay paired; an entry without a title is dropped.
                AddEntry(location, name + QStringLiteral("- ") + song.toString());
                drop(t);
            }
        }
        if (pos(entry) == 0) return;
        ProcessPendingMessages();
    }
}

namespace {

void ImportVkplLines(const QByteArray& bytes) {
    static constexpr QStringView kEntry = u"playAudioNew(";
    static constexpr QStringView kLyrics = u"Audio.showLyrics(";
    ClearEntries();
    // Lines are gathered until the text holds both an entry and a lyrics
    // marker. Only the newly added text (and the few characters before it
    // that a marker may straddle) is searched, so a long page without any
    // lyrics link costs linear time.
    QString gathered;
    bool hasEntry = false, hasLyrics = false;
    auto seen = [&](QStringView marker, qsizetype from) {
        return gathered.indexOf(marker, qMax<qsizetype>(0, from - marker.size() + 1)) >= 0;
    };
    for (const QByteArray& line : SplitTextLines(bytes, false)) {
        ProcessPendingMessages();
        const qsizetype before = gathered.size();
        gathered += QString::fromUtf8(line);
        hasEntry = hasEntry || seen(kEntry, before);
        hasLyrics = hasLyrics || seen(kLyrics, before);
        if (hasEntry && hasLyrics) {
            ParseVkplChunk(gathered);
            gathered.clear();
            hasEntry = hasLyrics = false;
        }
    }
}

}  // namespace

void ImportVkplText(const QByteArray& bytes) {
    ChangeAsAWhole([&bytes] { ImportVkplLines(bytes); });
}

void ImportVkpl(const QString& path) {
    ChangeAsAWhole([&path] {
        ClearEntries();
        if (const std::optional<QByteArray> bytes = ReadListFile(path, Absent::Quiet)) ImportVkplText(*bytes);
    });
}

// ---- JSON form ----

QString StripAmp(const QString& s) {
    QString out = s;
    const qsizetype at = out.indexOf(QLatin1String("amp;"));
    if (at >= 0) out.remove(at, 4);
    return out;
}

namespace {

enum class End { Value, QuotedValue, Entry };

// The value of key K: it starts right after K and ends before the first ",\""
// (and its closing quote for a quoted value) or before the first "\"}" of the
// text from K on. A missing key leaves the whole text to cut from.
QString KeyValue(QStringView c, QStringView key, End end) {
    const qsizetype k = Pos(key, c);
    const QStringView t = k == 0 ? c : DropFirst(c, k - 1);
    const qsizetype e = Pos(end == End::Entry ? QStringView(u"\"}") : QStringView(u",\""), t);
    const qsizetype count = e - key.size() - 1 - (end == End::QuotedValue ? 1 : 0);
    return Copy(t, key.size() + 1, count).toString();
}

std::int32_t ToInteger(const QString& text) {
    bool ok = false;
    // Decimal with an optional sign: nothing else counts as a number.
    bool plain = !text.isEmpty();
    for (qsizetype i = 0; i < text.size() && plain; ++i) {
        const QChar ch = text[i];
        plain = (ch >= u'0' && ch <= u'9') || (i == 0 && (ch == u'+' || ch == u'-') && text.size() > 1);
    }
    const int value = plain ? text.toInt(&ok, 10) : 0;
    if (!ok) throw BadIntegerError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

}  // namespace

TvkmusDat ParseGetEntry(const QString& text) {
    // Each backslash goes; the character after it stays, whatever it is.
    QString c;
    c.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            if (++i < text.size()) c.append(text[i]);
        } else {
            c.append(text[i]);
        }
    }
    TvkmusDat d;
    d.aid = KeyValue(c, u"\"aid\":", End::Value);
    d.owner_id = KeyValue(c, u"\"owner_id\":", End::Value);
    d.artist = KeyValue(c, u"\"artist\":\"", End::QuotedValue);
    d.title = KeyValue(c, u"\"title\":\"", End::QuotedValue);
    d.duration = ToInteger(KeyValue(c, u"\"duration\":", End::Value));
    d.url = KeyValue(c, u"\"url\":\"", End::QuotedValue);
    d.lyrics_id = KeyValue(c, u"\"lyrics_id\":\"", End::Entry);
    if (d.url.isEmpty()) {
        // The address was the entry's last key: it ends at the entry's end.
        d.url = KeyValue(c, u"\"url\":\"", End::Entry);
        d.lyrics_id = QStringLiteral("No Data");
    }
    d.title = StripAmp(d.title);
    d.artist = StripAmp(d.artist);
    return d;
}

void ParseGetLine(const QString& line) {
    QStringView s(line);
    do {
        // The entry is the text through the first "\"}" and one character
        // more; a line without one still gives its first two characters.
        const qsizetype length = Pos(u"\"}", s) + 2;
        const TvkmusDat entry = ParseGetEntry(s.first(qMin(length, s.size())).toString());
        s = DropFirst(s, length);
        AddEntry(entry.url, entry.artist + QLatin1Char('-') + entry.title);
    } while (s.contains(u"\"}"));
}

void ImportGetText(const QByteArray& bytes) {
    ChangeAsAWhole([&bytes] {
        ClearEntries();
        for (const QByteArray& raw : SplitTextLines(bytes, false)) {
            ProcessPendingMessages();
            // A line that is not well-formed UTF-8 becomes an empty line.
            QStringDecoder decoder(QStringDecoder::Utf8);
            QString line = decoder.decode(raw);
            if (decoder.hasError()) line.clear();
            ParseGetLine(line);
        }
    });
}

void ImportGet(const QString& path) { ImportGetText(*ReadListFile(path, Absent::Reported)); }

}  // namespace PlayListFunctions
