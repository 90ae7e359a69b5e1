// Saved web page (".vkpl") import over arbitrary bytes.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "playlist/WebImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PlayListFunctions::ImportVkplText(bytes);
    CheckPairedAndClear();
    return 0;
}
