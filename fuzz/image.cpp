// Picture files, as a page names them from outside (the exact way: size limit, format sniffing, the
// bounded reader and its pixel limits) and as assets: any bytes read to a bounded picture or are refused
// with a reason, and a read one draws.

#include "fuzz/fuzz_support.h"
#include "runtime/canvas.h"
#include "runtime/image_file.h"
#include "runtime/outside_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    const ReadPicture outside = read_outside_picture({data, size});
    fuzz::require(outside.surface.has_value() != !outside.problem.empty(),
                  "a picture, or a reason it is not one");
    if (outside.surface)
        fuzz::require(
            int64_t(outside.surface->width()) * outside.surface->height() <= kOutsidePictureLimits.max_pixels,
            "an outside picture within its pixel count");
    const auto image = decode_image({data, size});
    fuzz::require(!outside.surface || image, "what is read from outside is read as an asset too");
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
