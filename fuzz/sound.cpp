// Sound files: any bytes decode to a bounded clip or are refused, decoded at once or as they play.

#include "fuzz/fuzz_support.h"
#include "runtime/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    constexpr int64_t kLongest = int64_t(kSampleRate) * 60 * 10;
    const auto clip = decode_clip({data, size});
    if (clip) fuzz::require(clip->length() <= kLongest, "a clip of at most ten minutes");
    auto played = open_clip({data, data + size});
    if (played) {
        const int64_t length = played->length();
        fuzz::require(length <= kLongest, "a song of at most ten minutes");
        for (int64_t n = 0; played->stream; n += 8 * kSamplesPerFrame) played->decode_to(n);
        fuzz::require(int64_t(played->samples.size()) == length, "as long as it said at first");
    }
    return 0;
}
