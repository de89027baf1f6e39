#pragma once
// The software canvas every backend shows: premultiplied RGBA8 surfaces, pictures with frames and an
// origin, shapes, and TrueType text. Shapes are hard-edged by default (a pixel is painted when its centre
// lies inside the shape), so strokes and fills are exact and a displayed pixel reads back as the colour
// that was painted; pictures and text are sampled smoothly.

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/geometry.h"

namespace tunas {

class DrawList;

// An allocator that leaves an element unwritten where no value is given, for a vector whose every
// element is about to be written.
template <class T>
struct UnfilledAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <class U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// A packed premultiplied pixel: r | g << 8 | b << 16 | a << 24, so the bytes in memory read R, G, B, A.
using Pixel = uint32_t;

Pixel premultiply(Rgba c);
Rgba unpremultiply(Pixel p);

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

class Surface {
  public:
    Surface() = default;
    Surface(int width, int height, Pixel fill = 0);
    struct Unfilled {};
    // Its pixels left unwritten, for a decoder that writes every one of them: a picture-sized buffer
    // is not written twice.
    Surface(int width, int height, Unfilled);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    Pixel* data() { return px_.data(); }
    const Pixel* data() const { return px_.data(); }
    Pixel at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    Pixel& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    // Straight colour of a pixel; outside the surface reads as transparent black.
    Rgba colour_at(int x, int y) const;
    void fill(Pixel p);

  private:
    int w_ = 0;
    int h_ = 0;
    std::vector<Pixel, UnfilledAllocator<Pixel>> px_;
};

// A picture: one or more frames of one size, and the origin (in picture pixels) that stands at an
// entity's position and about which it scales and rotates.
struct Picture {
    std::vector<Surface> frames;
    Vec2 origin;

    int width() const { return frames.empty() ? 0 : frames[0].width(); }
    int height() const { return frames.empty() ? 0 : frames[0].height(); }
    int frame_count() const { return int(frames.size()); }
    static Picture single(Surface s, Vec2 origin = {});
    static Picture centred(Surface s);
};

struct DrawOptions {
    double scale_x = 1;  // negative mirrors
    double scale_y = 1;
    double rotation = 0;            // degrees, anticlockwise on screen
    Rgba tint{255, 255, 255, 255};  // multiplies the picture's colours
    double opacity = 1;             // clamped to 0..1
    bool operator==(const DrawOptions&) const = default;
};

enum class HAlign { left, centre, right };
enum class VAlign { top, middle, bottom };

class Font {
  public:
    // nullptr when the data is not a usable TrueType font.
    static std::shared_ptr<Font> load(std::vector<uint8_t> ttf);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Metrics at a pixel size; "#" breaks lines.
    double line_height(double size) const;
    Vec2 measure(std::string_view utf8, double size) const;

    struct Impl;
    Impl& impl() const { return *impl_; }

  private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

struct TextStyle {
    double size = 32;  // pixel height of the font's ascent-to-descent at scale 1
    HAlign halign = HAlign::left;
    VAlign valign = VAlign::top;
    Rgba colour{0, 0, 0, 255};
    double scale = 1;
    double opacity = 1;
    bool operator==(const TextStyle&) const = default;
};

// A text as a canvas was asked to draw it, "#" line breaks and all.
struct DrawnText {
    std::string text;
    Vec2 pos;
};

class Canvas {
  public:
    explicit Canvas(Surface& target) : target_(&target) {}
    // Lists the calls in `record` instead of drawing them, as far as it can (see DrawList).
    Canvas(Surface& target, DrawList& record) : target_(&target), record_(&record) {}
    Surface& target() { return *target_; }
    // Paints only inside `clip` from now on (nullopt: the whole target). A part drawn so comes out
    // exactly as the same part of the whole drawing.
    void set_clip(std::optional<PixelRect> clip) { clip_ = clip; }
    // Notes in `box` where masks (and so text) paint from now on; nullptr stops.
    void note_touched(PixelRect* box) { touched_ = box; }

    // Smooth (antialiased) shapes, for drawn button art; off for everything the app paints at run time.
    void set_smooth_shapes(bool on) { smooth_ = on; }

    void clear(Rgba c);
    void draw_picture(const Picture& p, int frame, Vec2 pos, const DrawOptions& o = {});
    // A part of a frame (in picture pixels), its top-left corner at pos, scaled by the options.
    void draw_picture_part(const Picture& p, int frame, Rect part, Vec2 pos, const DrawOptions& o = {});
    // A surface at 1:1 with its top-left corner at a whole-pixel position; the per-frame fast path.
    void draw_surface(const Surface& s, Vec2 top_left, double opacity = 1);
    // A rectangle of a surface (in its pixels, whole numbers) at 1:1, its top-left corner at a whole-pixel
    // position: for drawing only the parts of a large, mostly empty surface that hold anything.
    void draw_surface_part(const Surface& s, Rect part, Vec2 top_left);
    // Copies a surface's pixels as they are, without blending, its top-left corner at the target's: the
    // way to show a surface known to be opaque.
    void copy_surface(const Surface& s);

    void fill_rect(Rect r, Rgba c, double opacity = 1);
    void fill_round_rect(Rect r, double radius, Rgba c, double opacity = 1);
    void fill_disc(Vec2 centre, double radius, Rgba c, double opacity = 1);
    // Shaded from `inner` at the centre to `outer` at the rim.
    void fill_disc_shaded(Vec2 centre, double radius, Rgba inner, Rgba outer, double opacity = 1);
    // A straight line of the given width with square ends, centred on the segment a-b.
    void draw_line(Vec2 a, Vec2 b, double width, Rgba c, double opacity = 1);
    void fill_polygon(std::span<const Vec2> points, Rgba c, double opacity = 1);

    // An 8-bit coverage mask (row after row, `width` bytes each; 0 clear, 255 full) painted in a colour
    // with its top-left corner at (x, y). Text draws its glyphs through this.
    void draw_mask(std::span<const uint8_t> mask, int width, int height, int x, int y, Rgba c,
                   double opacity = 1);

    // Text at pos, aligned about it; "#" starts a new line. Missing glyphs are skipped.
    void draw_text(const Font& f, std::string_view utf8, Vec2 pos, const TextStyle& s);
    // Keeps every text drawn from now on in `log` (nullptr: none), so tests can read what a frame says.
    void record_texts(std::vector<DrawnText>* log) { texts_ = log; }

  private:
    template <class Call>
    bool listed(Call&& call);  // defined with DrawList

    Surface* target_;
    DrawList* record_ = nullptr;
    PixelRect* touched_ = nullptr;
    std::optional<PixelRect> clip_;
    std::vector<DrawnText>* texts_ = nullptr;
    bool smooth_ = false;
};

}  // namespace tunas
