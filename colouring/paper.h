#pragma once
// The canvas of the colouring page and its paper layer.

#include <deque>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "colouring/book.h"
#include "colouring/undo.h"

namespace tunas::colouring {

// The paper layer and a copy of everything painted on it. The platform may discard the layer; it is then
// made again from the copy, so nothing the child painted is lost.
//
// Every paint of the page (stroke pieces, discs, fill discs, the eraser) goes through paint(), with the
// rectangle it may change: it draws the shape into the layer and the same shape into the keep copy.
class PaperLayer {
  public:
    PaperLayer() = default;
    PaperLayer(const PaperLayer&) = delete;
    PaperLayer& operator=(const PaperLayer&) = delete;
    ~PaperLayer();
    void create(Game& g);
    // Re-creates a lost layer from the keep copy; true when it had been lost.
    bool restore(Game& g);
    Surface* layer(Game& g) const;
    // Draws the page: the paper beneath, the paint and the outline over it (kept apart from the layer, so
    // a lost layer never shows).
    void draw(Game& g, Canvas& c);
    // The outline that lies over the paint (nullptr: none); it must outlive the page.
    void set_outline(Game& g, const Surface* outline);

    void disc(Game& g, Vec2 centre, double radius, Rgba colour);
    void segment(Game& g, Vec2 a, Vec2 b, double width, Rgba colour);
    // The colour the picture shows at a point: the paint with the outline over it, never a control
    // drawn over the page; 0 (black) outside it.
    uint32_t picture_at(int x, int y) const {
        if (x < 0 || y < 0 || x >= view_.width() || y >= view_.height()) return 0;
        return view_.at(x, y) & 0xffffffu;
    }
    // The points a fill reached on its grid, each to get a disc of radius `gap`.
    struct GridHits {
        std::vector<uint8_t> hit;  // cols x rows, row after row
        int cols = 0, rows = 0, x0 = 0, y0 = 0, gap = 1;
        int first_col = 0, last_col = -1, first_row = 0, last_row = -1, count = 0;
        void add(int i, int j);
    };
    void grid_discs(Game& g, const GridHits& hits, Rgba colour);
    // The exact fill: every pixel of the region under `seed`, however large, and under the soft edge of
    // the outline around it up to the line's middle, so no pale rim stays beside a line. A seed on a
    // line fills nothing. False when nothing was painted.
    bool flood(Game& g, Vec2 seed, Rgba colour);
    struct Run {
        int y, first, past;
    };

    PaperHistory& history() { return history_; }
    // ---- Keeping the painting across leaving the page
    // Counts every change of the painting (paint, undo, clear), so a keeper sees when to save.
    uint64_t changes() const { return changes_; }
    // Everything painted, premultiplied, the page's size; clear where nothing is.
    const Surface& painting() const { return keep_; }
    // Where the painting changed since last asked (empty: nowhere), so a copy of it can be brought up to
    // date in that part alone.
    PixelRect take_changed() { return std::exchange(changed_, {}); }
    // Lays a kept painting of the page's size on the paper as it opens; undo starts afresh.
    void lay_painting(Game& g, const Surface& painting);
    // Clears the painting to blank paper, as one action that undo takes back.
    void clear(Game& g);
    // Takes back the last action in the layer, its copy and the view; false when there is none.
    bool undo(Game& g);

  private:
    // `touches(tile)` says whether the shape may reach into a tile of the bounds.
    template <class Draw, class Touches>
    void paint(Game& g, Rect bounds, Draw draw, Touches touches);

    void compose(Game& g);
    void paint_runs(Game& g, const std::vector<Run>& runs, Rgba colour);
    // Carries a flood's mask (fill_mask_) on under the outline's soft edge, adding the pixels to `runs`.
    void under_soft_edge(std::vector<Run>& runs);

    Surface keep_;
    Surface base_;  // white and the backdrop pictures
    Surface view_;  // base_ with the layer and the outline over it; the game holds it while shown
    Game* holder_ = nullptr;
    const Surface* outline_ = nullptr;
    Tiles outline_tiles_;
    std::vector<uint8_t> outline_alpha_;  // the outline's cover of every pixel of the page, if any
    std::vector<uint32_t> outline_edge_;  // the pixels it covers at all
    std::vector<uint8_t> fill_mask_;
    std::array<std::string, 2> backdrops_{{"\x01", "\x01"}};  // those base_ was made from
    Rgba white_{255, 255, 255, 255};
    PaperHistory history_;
    uint64_t changes_ = 0;
    PixelRect changed_;
};

class Paper : public Entity {
  public:
    void on_create(Game& g) override;
    void on_draw(Game& g, Canvas& c) override;
    void on_press_anywhere(Game& g) override;
    void on_timer(Game& g, int t) override;
    void on_wheel(Game& g, int direction) override;
    void on_middle_press(Game& g) override;
    void list_fields(EntityFields& f) const override;

    PaperLayer& paper() { return paper_; }

    // The fill's state (the bucket).
    std::vector<uint32_t> scan_colours;  // colour of every screen point of the scanned area, row after row
    int scan_cols = 0, scan_rows = 0;    // grid points across and down
    int grid_x0 = 0, grid_y0 = 0;        // the first grid point
    std::vector<uint8_t> may_queue;      // per grid point: 1 while it may still be queued
    int queue_cols = 0, queue_rows = 0;
    std::deque<int> queue_x, queue_y;         // the grid points waiting to spread
    uint32_t old_colour = 0, new_colour = 0;  // the colour under the press, the colour poured
    int fill_gap = 0;
    int counter = 0;
    uint64_t fill_action = 0;  // the undo step of the fill under way

    // The grid the fill and the pre-scan work on, from the app's bounds and spacing.
    void reset_grid(Game& g);
    std::optional<uint32_t> colour_at(int x, int y) const;
    void store(int x0, int y0, int g, uint32_t colour);
    // Sizes the grids for the configured bounds and spacing, before the pre-scan.
    void prepare_grid(Game& g);

  private:
    Vec2 seed(Game& g, Vec2 p, uint32_t seed_colour);
    void spread(Game& g, int limit, const std::function<bool(int, int)>& passes,
                bool paint_as_reached = false);
    void finish(Game& g, bool leave_bucket);
    void stroke_to(Game& g, Vec2 to, double w, Rgba colour);
    Vec2 last_point;         // where the stroke last painted
    bool stroking_ = false;  // the press reached the paper and paints
    PaperLayer paper_;
};

Paper* find_paper(Game& g);

// Whether the page is being printed, or shows its print preview: the buttons stand aside meanwhile.
bool page_printing(Game& g);

// A button in the page's column that acts on the paper when pressed and let go on it (a press that
// slides off does nothing), and stands aside while the page is printed.
class PaperButton : public Entity {
  public:
    explicit PaperButton(std::string_view picture_name) : picture_name_(picture_name) {}
    void on_create(Game& g) override;
    void on_tap(Game&) override { armed_ = visible; }
    void on_release_over(Game& g) override;
    void on_release_anywhere(Game&) override { armed_ = false; }
    void on_frame(Game& g) override { visible = !page_printing(g); }

  protected:
    virtual void act(Game& g, Paper& paper) = 0;

  private:
    std::string_view picture_name_;
    bool armed_ = false;
};

}  // namespace tunas::colouring
