// M3U reader over arbitrary bytes.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PlayListFunctions::ParseM3U(bytes, QStringLiteral("/lists/x.m3u"));
    CheckPairedAndClear();
    return 0;
}
