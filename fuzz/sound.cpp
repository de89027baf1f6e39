// Sound files: any bytes decode to a bounded clip or are refused.

#include "fuzz/fuzz_support.h"
#include "runtime/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    const auto clip = decode_clip({data, size});
    if (clip)
        fuzz::require(clip->length() <= int64_t(kSampleRate) * 60 * 10, "a clip of at most ten minutes");
    return 0;
}
