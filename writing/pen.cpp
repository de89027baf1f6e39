#include "writing/pen.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kit/app_state.h"
#include "kit/art.h"
#include "writing/writing.h"

namespace tunas {

namespace {

constexpr std::string_view kPenKind = "o_menulis";
constexpr std::string_view kPieceKind = "o_pen_tulis";
constexpr Rgba kPaper{255, 255, 255, 255};
constexpr int kInkLayer = -1;      // strokes pass under the page's buttons
constexpr size_t kUndoSteps = 20;  // strokes that can be taken back, the oldest forgotten first

// A finished piece as the page keeps it: 24 bytes, so even an hour of held frames stays near 5 MB.
struct Piece {
    float sx, sy, ex, ey;
    uint32_t colour;
    int32_t width;
    Vec2 start() const { return {sx, sy}; }
    Vec2 end() const { return {ex, ey}; }
};
static_assert(sizeof(Piece) == 24);

// A box of whole pixels, [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box joined(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    Box clipped(int w, int h) const {
        return {std::max(x0, 0), std::max(y0, 0), std::min(x1, w), std::min(y1, h)};
    }
};

// Every pixel a piece can touch, with a pixel to spare; far-off or huge pieces are held to a range ints
// can carry (the canvas clips them anyway).
Box bounds(const Piece& p) {
    const double r = std::min(std::abs(double(p.width)) / 2, 1e6) + 1;
    auto lo = [r](float a, float b) { return int(std::clamp(std::floor(std::min(a, b) - r), -2e6, 2e6)); };
    auto hi = [r](float a, float b) { return int(std::clamp(std::ceil(std::max(a, b) + r), -2e6, 2e6)); };
    return {lo(p.sx, p.ex), lo(p.sy, p.ey), hi(p.sx, p.ex), hi(p.sy, p.ey)};
}

class Pen;
Pen* page_pen(Game& g);

// One piece of a stroke. It is a disc at the pointer in the frame it is made, and a frame later it
// reaches to where the pointer is then; from that moment it never changes, and the page's pen keeps it.
class PenPiece : public Entity {
  public:
    void on_create(Game& g) override {
        set_timer(0, 1);
        colour = state(g).colour;
        width = state(g).width;
        start = pos;
        layer = kInkLayer;
    }
    void on_timer(Game& g, int timer) override;
    void on_draw(Game&, Canvas& c) override { draw_piece(c, start, pos, colour, width); }
    void list_fields(EntityFields& f) const override {
        f.push_back({"start_x", start.x});
        f.push_back({"start_y", start.y});
        f.push_back({"colour", double(colour)});
        f.push_back({"width", double(width)});
    }

    Vec2 start;  // the end point is the position
    uint32_t colour = 0;
    int width = 6;
    int stroke = 0;  // the stroke it belongs to; 0: one that is not taken back as a whole
};

// The finished pieces, seen from outside as the entities they were.
class PieceStore : public PackedEntities {
  public:
    explicit PieceStore(const std::vector<Piece>& pieces) : pieces_(pieces) {}
    std::string_view kind() const override { return kPieceKind; }
    size_t size() const override { return pieces_.size(); }
    std::unique_ptr<Entity> unpack(size_t i) const override {
        const Piece& p = pieces_[i];
        auto e = std::make_unique<PenPiece>();
        e->start = p.start();
        e->pos = p.end();
        e->colour = p.colour;
        e->width = p.width;
        e->layer = kInkLayer;
        return e;
    }

  private:
    const std::vector<Piece>& pieces_;
};

// The page's pen: makes a piece in every held frame and keeps the finished ones. Each finished piece is
// blended once into the ink layer, a copy of the page with every finished piece on it, so a frame costs
// the same however long the drawing grows; the layer can always be painted again from the pieces.
class Pen : public Entity {
  public:
    ~Pen() override {
        if (holder_) holder_->let_go(ink_);
    }
    void on_create(Game& g) override {
        layer = kInkLayer;
        page_ = tracing_picture(g.screen_name());
        if (!page_.empty() && !g.has_picture(page_)) g.record_call("missing_picture", page_);
    }
    void on_screen_start(Game& g) override {
        state(g).colour = 0;
        state(g).width = 6;
    }
    void on_hold_anywhere(Game& g) override {
        const Vec2 p = g.input().pointer;
        if (g.input().pressed) begin_stroke(g, p);
        if (auto* piece = dynamic_cast<PenPiece*>(g.create(kPieceKind, p))) piece->stroke = stroke_;
    }
    // Held, the ink layer is shown again only where a piece or an undo paints it, not the whole page
    // every frame.
    void on_draw(Game& g, Canvas& c) override {
        if (ink_.empty()) paint(g, {0, 0, g.screen().width, g.screen().height});
        if (!holder_) g.hold(ink_);
        holder_ = &g;
        c.copy_surface(ink_);  // opaque: paper all over
    }
    const PackedEntities* packed() const override { return &store_; }

    void keep(Game& g, const PenPiece& p) {
        const Piece piece{float(p.start.x), float(p.start.y), float(p.pos.x),
                          float(p.pos.y),   p.colour,         p.width};
        pieces_.push_back(piece);
        if (!ink_.empty()) {
            Canvas c(ink_);
            draw_piece(c, piece.start(), piece.end(), piece.colour, piece.width);
            painted(g, bounds(piece));
        }
        if (p.stroke != 0) remember(p.stroke, bounds(piece));
    }

    // Takes back the last stroke: its pieces go, and the pixels they covered are painted again. Taking
    // back a clearing brings back every piece it wiped, beneath what was drawn since.
    void undo(Game& g) {
        if (steps_.empty()) return;
        Step s = steps_.back();
        steps_.pop_back();
        if (s.cleared) {
            pieces_.insert(pieces_.begin(), s.cleared->pieces.begin(), s.cleared->pieces.end());
            steps_ = std::move(s.cleared->steps);
            s.box = {0, 0, g.screen().width, g.screen().height};
        } else {
            pieces_.erase(pieces_.begin() + std::ptrdiff_t(s.begin), pieces_.begin() + std::ptrdiff_t(s.end));
        }
        if (!ink_.empty()) paint(g, s.box);
    }

    // Wipes every stroke, the one under way too, as one step undo takes back.
    void clear(Game& g) {
        g.destroy_all(kPieceKind);
        if (pieces_.empty()) return;
        auto wiped = std::make_shared<Cleared>(Cleared{std::move(pieces_), std::move(steps_)});
        pieces_.clear();
        steps_.clear();
        steps_.push_back({0, 0, 0, {}, std::move(wiped)});
        if (!ink_.empty()) paint(g, {0, 0, g.screen().width, g.screen().height});
    }

  private:
    struct Step;
    // What a clearing wiped, kept until it falls out of the steps that can be taken back.
    struct Cleared {
        std::vector<Piece> pieces;
        std::deque<Step> steps;
    };
    // A stroke that can be taken back: its pieces, which lie next to each other, and what they cover; or
    // a clearing.
    struct Step {
        int stroke;
        size_t begin, end;
        Box box;
        std::shared_ptr<Cleared> cleared;
    };

    // A press on one of the page's buttons is meant for the button: what it draws is no stroke to undo.
    void begin_stroke(Game& g, Vec2 p) {
        ++strokes_;
        stroke_ = strokes_;
        for (Entity* e : g.entities())
            if (e != this && e->covers(p)) stroke_ = 0;
    }

    void remember(int stroke, Box box) {
        const size_t last = pieces_.size();
        if (!steps_.empty() && steps_.back().stroke == stroke) {
            steps_.back().end = last;
            steps_.back().box = steps_.back().box.joined(box);
            return;
        }
        steps_.push_back({stroke, last - 1, last, box, nullptr});
        if (steps_.size() > kUndoSteps) steps_.pop_front();
    }

    // Paints a part of the ink layer afresh: the paper, the page's picture, then every piece over it in
    // the order they were made.
    void paint(Game& g, Box box) {
        const int w = g.screen().width, h = g.screen().height;
        if (ink_.empty()) ink_ = Surface(w, h);
        const Box b = box.clipped(w, h);
        if (b.empty()) return;
        Surface part(b.x1 - b.x0, b.y1 - b.y0);
        Canvas c(part);
        c.clear(kPaper);
        const Vec2 shift{-double(b.x0), -double(b.y0)};
        if (!page_.empty()) {
            const Picture& pic = g.picture(page_);
            if (!pic.frames.empty()) c.draw_surface(pic.frames[0], shift);
        }
        for (const Piece& p : pieces_)
            if (bounds(p).meets(b)) draw_piece(c, p.start() + shift, p.end() + shift, p.colour, p.width);
        for (int y = b.y0; y < b.y1; ++y) std::copy_n(&part.at(0, y - b.y0), part.width(), &ink_.at(b.x0, y));
        painted(g, b);
    }

    // Where the ink layer changed, for the next frame to show.
    void painted(Game& g, Box box) {
        const Box b = box.clipped(ink_.width(), ink_.height());
        if (!b.empty()) g.painted(ink_, {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    }

    std::string page_;
    std::vector<Piece> pieces_;
    PieceStore store_{pieces_};
    Surface ink_;
    Game* holder_ = nullptr;  // the game that holds the ink layer, from its first frame
    std::deque<Step> steps_;
    int strokes_ = 0;
    int stroke_ = 0;
};

Pen* page_pen(Game& g) {
    return dynamic_cast<Pen*>(g.first(kPenKind));
}

}  // namespace

void clear_tracing(Game& g) {
    if (Pen* pen = page_pen(g)) pen->clear(g);
}

namespace {

void PenPiece::on_timer(Game& g, int timer) {
    if (timer != 0) return;
    pos = g.input().pointer;
    if (Pen* pen = page_pen(g)) {
        pen->keep(g, *this);
        g.destroy(*this);
    }
}

// Undo acts on a press and release on it, so a child can still slide off it and change her mind.
class UndoButton : public Entity {
  public:
    void on_create(Game& g) override { picture = &ui_picture(g, "undo"); }
    void on_tap(Game&) override { armed_ = true; }
    void on_release_over(Game& g) override {
        if (Pen* pen = page_pen(g); pen && armed_) pen->undo(g);
    }
    void on_release_anywhere(Game&) override { armed_ = false; }

  private:
    bool armed_ = false;
};

}  // namespace

void draw_piece(Canvas& c, Vec2 start, Vec2 end, uint32_t colour, int width) {
    const Rgba ink = from_colour_number(colour);
    const double radius = width / 2.0;
    c.draw_line(end, start, width, ink, kPieceAlpha);
    c.fill_disc(end, radius, ink, kPieceAlpha);
    c.fill_disc(start, radius, ink, kPieceAlpha);
}

void register_pen_kinds(Game& g) {
    g.kinds().add<Pen>(std::string(kPenKind));
    g.kinds().add<PenPiece>(std::string(kPieceKind));
    g.kinds().add<UndoButton>("o_undo_tulis");
}

}  // namespace tunas
