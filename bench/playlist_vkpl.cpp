// Importing a saved web page (".vkpl") of about 5 MB, in the shapes pages
// come in: one song block per few lines with a lyrics link now and then, the
// whole page on one line, and pages with a single lyrics link at the end
// (one chunk of thousands of songs) whose songs lack the performer call, the
// title marker or an "http://" address, so that every song looks ahead
// through the rest of the page for it. Goal: 0.2 s a page.
#include "CoreBenchMain.h"
#include "playlist/PlayListFunctions.h"
#include "playlist/WebImport.h"

using namespace PlayListFunctions;

namespace {

constexpr qsizetype kPageBytes = 5 * 1024 * 1024;

enum Shape { Lines, OneLine, NoPerformer, NoTitle, SecureAddress };

// One song block as a saved audio page has it; a lyrics link closes a chunk.
QByteArray Song(int i, bool lyricsLink, Shape shape) {
    const QByteArray n = QByteArray::number(i);
    QByteArray performer = "<a href=\"/search?q=A\" onclick=\"return Audio.selectPerformer(event, 'Artist " +
                           n + "'); return false\">Artist " + n + "</a>";
    if (shape == NoPerformer) performer = "<b>Artist " + n + "</b>";
    const QByteArray name = lyricsLink ? "<a href=\"\" onclick=\"Audio.showLyrics('1_" + n +
                                             "', 7); return false;\">Song " + n + "</a>"
                                       : "Song " + n;
    QByteArray title = "<span class=\"title\">" + name + "</span>";
    if (shape == NoTitle) title = "<span class=\"name\">" + name + "</span>";
    const QByteArray scheme = shape == SecureAddress ? "https://" : "http://";
    const char* br = shape == OneLine ? "" : "\r\n";
    return "<div class=\"audio\" id=\"audio" + n + "\">" + br + "<a onclick=\"playAudioNew('1_" + n +
           "')\"><img src=\"play.gif\"></a>" + br + "<input type=\"hidden\" id=\"audio_info" + n +
           "\" value=\"" + scheme + "cs1.example.net/u1/" + n + ".mp3,215\" />" + br +
           "<div class=\"title_wrap\"><b>" + performer + "</b> &ndash; " + title + "</div>" + br + "</div>" +
           br + "<div class=\"pad\">" + QByteArray(200, 'x') + "</div>" + br;
}

QByteArray Page(Shape shape) {
    QByteArray page = "<html><head><title>Audio</title></head><body>\r\n";
    page.reserve(kPageBytes + 1024);
    int i = 0;
    while (page.size() < kPageBytes) {
        page += Song(i, shape == Lines && i % 10 == 9, shape);
        ++i;
    }
    // The other shapes' one lyrics link closes the page's only chunk.
    if (shape != Lines) page += Song(i, true, shape);
    return page + "</body></html>\r\n";
}

void BM_ImportVkpl(benchmark::State& state, Shape shape) {
    const QByteArray page = Page(shape);
    for (auto _ : state) {
        ImportVkplText(page);
        benchmark::DoNotOptimize(PlaylistLocations.size());
    }
    state.counters["entries"] = double(PlaylistLocations.size());
    state.counters["MB"] = double(page.size()) / (1024 * 1024);
    ClearEntries();
}
BENCHMARK_CAPTURE(BM_ImportVkpl, lines, Lines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportVkpl, one_line, OneLine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportVkpl, no_performer, NoPerformer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportVkpl, no_title, NoTitle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportVkpl, https_addresses, SecureAddress)->Unit(benchmark::kMillisecond);

}  // namespace
