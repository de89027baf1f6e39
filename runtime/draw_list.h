#pragma once
// A frame's drawing as a list of canvas calls. Drawing is deterministic, so two frames whose lists are
// equal have equal pixels: an unchanged frame is not drawn again, and a changed one knows which pixels
// can differ from the frame before (the places of the calls that differ, old and new), so a backend
// shows only those.
//
// Calls refer to pictures, surfaces and fonts by address; that is sound only for what outlives the
// frame and keeps its content while it is listed, so the list asks its owner which sources last. A call
// on anything else (a picture made on the spot) ends the recording: what was listed is drawn at once,
// the rest of the frame is drawn directly, and the whole frame counts as changed.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/canvas.h"

namespace tunas {

class DrawList {
  public:
    struct Clear {
        Rgba colour;
        bool operator==(const Clear&) const = default;
    };
    struct PictureCall {
        const Picture* picture;
        int frame;
        std::optional<Rect> part;
        Vec2 pos;
        DrawOptions options;
        bool operator==(const PictureCall&) const = default;
    };
    struct SurfaceCall {
        const Surface* surface;
        Vec2 top_left;
        double opacity;
        bool operator==(const SurfaceCall&) const = default;
    };
    struct SurfacePartCall {
        const Surface* surface;
        Rect part;
        Vec2 top_left;
        bool operator==(const SurfacePartCall&) const = default;
    };
    struct CopyCall {
        const Surface* surface;
        bool operator==(const CopyCall&) const = default;
    };
    enum class Shape { rect, round_rect, disc, line };
    struct ShapeCall {
        Shape shape;
        Vec2 a, b;    // a rectangle's corner and size; a disc's centre; a line's ends
        double size;  // a round rectangle's radius, a disc's radius, a line's width
        Rgba colour, outer;
        double opacity;
        bool smooth;
        bool operator==(const ShapeCall&) const = default;
    };
    struct PolygonCall {
        std::vector<Vec2> points;
        Rgba colour;
        double opacity;
        bool smooth;
        bool operator==(const PolygonCall&) const = default;
    };
    struct MaskCall {
        std::vector<uint8_t> mask;
        int width, height, x, y;
        Rgba colour;
        double opacity;
        bool operator==(const MaskCall&) const = default;
    };
    struct TextCall {
        const Font* font;
        std::string text;
        Vec2 pos;
        TextStyle style;
        bool operator==(const TextCall&) const = default;
    };
    using Call = std::variant<Clear, PictureCall, SurfaceCall, SurfacePartCall, CopyCall, ShapeCall,
                              PolygonCall, MaskCall, TextCall>;
    // Whether a picture, surface or font (by address) outlives the frame.
    using Lasting = std::function<bool(const void*)>;
    // A rectangle, in its own pixels, where a lasting picture's surface is wholly opaque (empty if none).
    using OpaqueCore = std::function<PixelRect(const Surface&)>;

    explicit DrawList(Lasting lasting = {}, OpaqueCore opaque = {})
        : lasting_(std::move(lasting)), opaque_(std::move(opaque)) {}

    // Lists a call; false when it must be drawn at once instead (the recording has ended, and what was
    // listed so far is then already on `target`).
    bool add(Call call, Surface& target);
    bool ended() const { return ended_; }
    // Whether both lists hold the same calls, so they draw the same pixels.
    bool same_calls(const DrawList& other) const {
        return !ended_ && !other.ended_ && calls_ == other.calls_;
    }
    void clear();

    // Draws the listed calls onto target, in order, noting where each one could touch.
    void draw(Surface& target);
    // Places painted since the frame before on lasting surfaces, in each surface's own pixels: a call
    // that shows such a surface changes there even though the call itself is the same.
    using Painted = std::map<const void*, std::vector<PixelRect>>;

    // Draws onto target, which holds the frame `before` drew, only where this frame differs from it,
    // and returns those places (as changes_since). The pixels come out as if drawn whole.
    std::vector<PixelRect> draw_changes(Surface& target, const DrawList& before, const Painted& painted = {});

    // The pixels that can differ between the frame `before` drew and the one this list drew: nothing
    // when the lists are equal and nothing they show was painted, the whole target when either
    // recording ended or sizes differ.
    std::vector<PixelRect> changes_since(const DrawList& before, const Surface& target,
                                         const Painted& painted = {}) const;

  private:
    bool lasts(const Call& c) const;
    static std::optional<PixelRect> reach_of(const Call& call, const Surface& target);
    static void draw_call(Canvas& canvas, const Call& call, PixelRect* touched);
    bool know_reach(const DrawList& before, const Surface& target);
    PixelRect covered_by(size_t i, const Surface& target) const;
    void draw_area(Canvas& canvas, const PixelRect& area, size_t below, const Surface& target);
    Lasting lasting_;
    OpaqueCore opaque_;
    std::vector<Call> calls_;
    std::vector<PixelRect> reach_;  // per call, once drawn
    bool ended_ = false;
};

// The smallest rectangle holding both; an empty one adds nothing.
PixelRect unite(PixelRect a, PixelRect b);
// The largest rectangle of wholly opaque pixels in a surface (empty if it has none).
PixelRect largest_opaque_rect(const Surface& s);

template <class Call>
bool Canvas::listed(Call&& call) {
    return record_ && record_->add(std::forward<Call>(call), *target_);
}

}  // namespace tunas
