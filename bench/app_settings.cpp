// Figures for the profile file: one ReadString on a skin description of the
// default skin's size (each read parses the file afresh, as the profile
// functions do), a full LoadSettings-sized pass of twelve reads, twelve
// single-key atomic writes, and the one replacement that SaveSettings makes
// of all twelve values, flushed to disk before its rename. Goals: a read
// well under 100 µs, so that the skin loader's few dozen reads cost under a
// few ms; the save at close under 25 ms (wall time, dominated by the one
// disk flush) on a local disk.
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "base/IniFile.h"

namespace {

const char* const kKeys[] = {"Volume", "Playind",   "Playpos", "Stop",     "Repeat",  "Random",
                             "Mute",   "ListHiden", "ispl",    "noregext", "Skindat", "vkovn"};

struct SkinSizedFile {
    QTemporaryDir dir;
    QString path = dir.filePath("skin.ini");
    SkinSizedFile() {
        QByteArray text =
            "[SCREEN]\r\nMask=mask.bmp\r\nMain=main.jpg\r\nOver=over.jpg\r\nDown=down.jpg\r\n\r\n[BUTTONINFO]"
            "\r\n";
        for (int i = 1; i <= 16; ++i)
            text +=
                QByteArray::number(i) + "=BUTTON_" + QByteArray::number(i) + ",16,138,30,24,Подсказка\r\n";
        text += "\r\n[LABELINFO]\r\n";
        for (int i = 1; i <= 10; ++i)
            text +=
                QByteArray::number(i) + "=Label" + QByteArray::number(i) + ",10,10,60,12,Arial,8,FFFFFF\r\n";
        text += "\r\n[PLAYLIST]\r\nPos=16,205,368,180\r\nColor=000000\r\nFont=Arial\r\n";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

void BM_ReadStringLastSection(benchmark::State& state) {
    SkinSizedFile file;
    TIniFile ini(file.path);
    for (auto _ : state) benchmark::DoNotOptimize(ini.ReadString("PLAYLIST", "Font", QString()));
}
BENCHMARK(BM_ReadStringLastSection)->Unit(benchmark::kMicrosecond);

void BM_TwelveSettingsReads(benchmark::State& state) {
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("Config.ini"));
    for (const char* key : kKeys) ini.WriteString("player", key, "1");
    for (auto _ : state)
        for (const char* key : kKeys) benchmark::DoNotOptimize(ini.ReadInteger("Player", key, 0));
}
BENCHMARK(BM_TwelveSettingsReads)->Unit(benchmark::kMicrosecond);

void BM_TwelveAtomicWrites(benchmark::State& state) {
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("Config.ini"));
    int i = 0;
    for (auto _ : state)
        for (const char* key : kKeys) benchmark::DoNotOptimize(ini.WriteInteger("player", key, ++i));
}
BENCHMARK(BM_TwelveAtomicWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveInOneReplacement(benchmark::State& state) {
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("Config.ini"));
    int i = 0;
    for (auto _ : state) {
        std::vector<TIniFile::IniValue> values;
        for (const char* key : kKeys) values.push_back({"player", key, QString::number(++i)});
        benchmark::DoNotOptimize(ini.WriteValues(values));
    }
}
BENCHMARK(BM_SaveInOneReplacement)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
