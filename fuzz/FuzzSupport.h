#pragma once
// Shared checks of the file-reader fuzz targets: whatever the bytes, the
// reader returns, and both playlist lists end up equally long.
#include <cstdio>
#include <cstdlib>

#include "playlist/PlayListFunctions.h"

inline void CheckPairedAndClear() {
    using namespace PlayListFunctions;
    if (PlaylistLocations.size() != PlaylistTitles.size()) {
        std::fprintf(stderr, "lists out of step: %lld locations, %lld titles\n",
                     static_cast<long long>(PlaylistLocations.size()),
                     static_cast<long long>(PlaylistTitles.size()));
        std::abort();
    }
    ClearEntries();
}
