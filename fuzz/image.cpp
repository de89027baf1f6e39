// Picture files, as assets and as the pictures a page names: any bytes decode to a bounded picture or
// are refused, and a decoded one draws.

#include "fuzz/fuzz_support.h"
#include "runtime/canvas.h"
#include "runtime/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    const auto image = decode_image({data, size});
    if (!image) return 0;
    fuzz::require(
        image->width() >= 1 && image->height() >= 1 && image->width() <= 8192 && image->height() <= 8192,
        "a decoded picture has a sane size");
    static Surface target(64, 48);
    Canvas c(target);
    const Picture p = Picture::centred(*image);
    c.draw_picture(p, 0, {32, 24});
    return 0;
}
