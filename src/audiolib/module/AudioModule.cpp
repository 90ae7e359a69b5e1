// The audio library as a loadable module: everything in it is hidden but the
// table of its calls (see BassCalls.h).
#include "audiolib/BassCalls.h"
#include "audiolib/BassCover.h"

extern "C" __attribute__((visibility("default"))) const bassimpl::BassCallTable* sonvara_audio_calls() {
    static const bassimpl::BassCallTable table = {
#define SONVARA_AUDIO_CALL_ENTRY(result, name, parameters, arguments, failed) &::name,
        SONVARA_AUDIO_CALLS(SONVARA_AUDIO_CALL_ENTRY)
#undef SONVARA_AUDIO_CALL_ENTRY
            &bassimpl::ReadFrontCover,
    };
    return &table;
}
