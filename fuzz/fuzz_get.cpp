// JSON web list (".get") import over arbitrary bytes. A bad duration stops
// the import with an error; that is an answer, not a fault.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "playlist/WebImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        PlayListFunctions::ImportGetText(bytes);
    } catch (const AppError&) {}
    CheckPairedAndClear();
    return 0;
}
