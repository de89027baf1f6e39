// Fonts: the TrueType rasteriser trusts its input, so the app gives it only fonts its assets' manifest
// vouches for. Two halves: any bytes offered as a font file are refused unless they are the shipped file,
// and the shipped fonts measure and draw any text at any size.

#include "fuzz/fuzz_support.h"
#include "headless/headless_app.h"
#include "platform/file_assets.h"
#include "runtime/canvas.h"

namespace {

struct Shipped {
    tunas::FolderAssets assets{tunas::default_assets_folder()};
    std::vector<std::shared_ptr<tunas::Font>> fonts;
    Shipped() {
        for (const auto& [path, entry] : assets.manifest().value())
            if (path.starts_with("fonts/"))
                if (auto bytes = assets.read(path)) fonts.push_back(tunas::Font::load(std::move(*bytes)));
        tunas::fuzz::require(!fonts.empty() && fonts.front(), "the shipped fonts load");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    static Shipped shipped;
    if (size < 3) return 0;
    if (data[0] & 1) {
        // Offered as each shipped font's file: only the very bytes listed may reach the parser.
        for (const auto& [path, entry] : shipped.assets.manifest().value())
            if (path.starts_with("fonts/") && matches(entry, {data + 1, size - 1}))
                fuzz::require(Font::load({data + 1, data + size}) != nullptr, "a vouched font loads");
        return 0;
    }
    const std::string_view text = fuzz::text_of(data + 3, size - 3);
    const Font& font = *shipped.fonts[data[1] % shipped.fonts.size()];
    const double px = double(data[2]) * (data[1] & 0x80 ? 8 : 0.5);
    const Vec2 m = font.measure(text, px);
    fuzz::require(std::isfinite(m.x) && std::isfinite(m.y) && m.x >= 0 && m.y >= 0, "a finite measure");
    static Surface target(320, 180);
    Canvas c(target);
    TextStyle style;
    style.size = px;
    c.draw_text(font, text, {double(data[1]) - 60, double(data[2]) - 40}, style);
    return 0;
}
