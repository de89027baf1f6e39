/*
 * Decodes the picture built into the program, unpacks it pixel by pixel into a plain RGBA buffer
 * and gives SDL a surface made over that buffer; if decoding or making the surface fails, the
 * window's icon is left alone.
 */
#include "desktop/window_icon.h"

#include <cstddef>
#include <span>
#include <vector>

#include "runtime/image_file.h"

namespace tunas::desktop {

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPng_size;

void set_window_icon(SDL_Window* window) {
    const auto icon = decode_image(std::span(kWindowIconPng, kWindowIconPng_size));
    if (!icon) return;
    // SDL wants straight alpha; the app's surfaces are premultiplied.
    const int w = icon->width(), h = icon->height();
    std::vector<Uint8> rgba;
    rgba.reserve(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = icon->colour_at(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    // The surface borrows the buffer's memory, so rgba must outlive it; rows are w * 4 bytes,
    // unpadded.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);  // SDL keeps its own copy
    SDL_FreeSurface(s);
}

}  // namespace tunas::desktop
