#include "colouring/undo.h"

#include <algorithm>
#include <cmath>

#include "colouring/layout.h"
#include "colouring/paper.h"
#include "kit/art.h"

namespace tunas::colouring {

namespace {

// The pixels of one tile, row after row, as (length, pixel) runs.
std::vector<uint32_t> encode(const Surface& s, int x0, int y0, int x1, int y1) {
    std::vector<uint32_t> runs;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Pixel p = s.at(x, y);
            if (!runs.empty() && runs.back() == p) {
                ++runs[runs.size() - 2];
            } else {
                runs.push_back(1);
                runs.push_back(p);
            }
        }
    runs.shrink_to_fit();
    return runs;
}

void decode(const std::vector<uint32_t>& runs, Surface& s, int x0, int y0, int x1, int y1) {
    int x = x0, y = y0;
    for (size_t i = 0; i + 1 < runs.size() && y < y1; i += 2)
        for (uint32_t n = runs[i]; n > 0 && y < y1; --n) {
            s.at(x, y) = runs[i + 1];
            if (++x == x1) x = x0, ++y;
        }
}

}  // namespace

uint64_t PaperHistory::begin(bool on_page) {
    if (!steps_.empty() && steps_.back().tiles.empty()) {
        bytes_ -= steps_.back().bytes;
        steps_.pop_back();
    }
    recording_ = true;
    steps_.emplace_back();
    steps_.back().silent = !on_page;
    steps_.back().number = ++numbered_;
    target_.reset();
    trim();
    return numbered_;
}

// A drag that began on a pen and went on onto the picture is a stroke like any other.
void PaperHistory::reached_page() {
    if (!silent()) return;
    steps_.back().silent = false;
    trim();
}

void PaperHistory::before_change(const Surface& paper, Rect bounds,
                                 const std::function<bool(const Rect&)>& touches) {
    if (!recording_ || steps_.empty() || !(bounds.w > 0 && bounds.h > 0)) return;
    const int x0 = int(std::clamp(std::floor(bounds.x), 0.0, double(paper.width())));
    const int y0 = int(std::clamp(std::floor(bounds.y), 0.0, double(paper.height())));
    const int x1 = int(std::clamp(std::ceil(bounds.x + bounds.w), 0.0, double(paper.width())));
    const int y1 = int(std::clamp(std::ceil(bounds.y + bounds.h), 0.0, double(paper.height())));
    if (x0 >= x1 || y0 >= y1) return;
    const auto painted = painted_step();
    Step& step = *painted;
    // A tile a newer action holds goes back with that one, as it was before either painted there.
    auto newer_holds = [&](size_t at) {
        for (auto s = painted + 1; s != steps_.end(); ++s)
            if (at < s->kept.size() && s->kept[at]) return true;
        return false;
    };
    const int cols = (paper.width() + kTile - 1) / kTile, rows = (paper.height() + kTile - 1) / kTile;
    if (step.kept.empty()) {
        // The first change of this action: it now counts among the steps kept.
        step.kept.assign(size_t(cols) * size_t(rows), false);
        step.bytes = step.kept.size() / 8;
        bytes_ += step.bytes;
        trim();
    }
    for (int ty = y0 / kTile; ty <= (y1 - 1) / kTile; ++ty)
        for (int tx = x0 / kTile; tx <= (x1 - 1) / kTile; ++tx) {
            const size_t at = size_t(ty) * size_t(cols) + size_t(tx);
            const int px = tx * kTile, py = ty * kTile;
            if (step.kept[at] || newer_holds(at) ||
                !touches({double(px), double(py), double(kTile), double(kTile)}))
                continue;
            step.kept[at] = true;
            Tile t{px, py,
                   encode(paper, px, py, std::min(px + kTile, paper.width()),
                          std::min(py + kTile, paper.height()))};
            const size_t size = sizeof(Tile) + t.runs.size() * sizeof(uint32_t);
            step.tiles.push_back(std::move(t));
            step.bytes += size;
            bytes_ += size;
        }
    trim();
}

std::optional<Rect> PaperHistory::undo(Surface& paper, Surface* also) {
    recording_ = false;
    auto action = [](const Step& s) { return !s.silent && !s.tiles.empty(); };
    if (std::none_of(steps_.begin(), steps_.end(), action)) {
        trim();
        return std::nullopt;
    }
    // Newest first, so each tile comes back exactly as it was before the action.
    int x0 = paper.width(), y0 = paper.height(), x1 = 0, y1 = 0;
    for (bool done = false; !done;) {
        const Step& step = steps_.back();
        done = action(step);
        for (const Tile& t : step.tiles)
            x0 = std::min(x0, t.x), y0 = std::min(y0, t.y), x1 = std::max(x1, t.x + kTile),
            y1 = std::max(y1, t.y + kTile);
        for (Surface* s : {&paper, also}) {
            if (!s || s->width() != paper.width() || s->height() != paper.height()) continue;
            for (const Tile& t : step.tiles)
                decode(t.runs, *s, t.x, t.y, std::min(t.x + kTile, s->width()),
                       std::min(t.y + kTile, s->height()));
        }
        bytes_ -= step.bytes;
        steps_.pop_back();
    }
    return Rect{double(x0), double(y0), double(std::min(x1, paper.width()) - x0),
                double(std::min(y1, paper.height()) - y0)};
}

void PaperHistory::forget() {
    steps_.clear();
    target_.reset();
    recording_ = false;
    bytes_ = 0;
}

size_t PaperHistory::steps() const {
    return size_t(std::count_if(steps_.begin(), steps_.end(),
                                [](const Step& s) { return !s.silent && !s.tiles.empty(); }));
}

void PaperHistory::trim() {
    size_t actions = size_t(std::count_if(steps_.begin(), steps_.end(), counts));
    for (; actions > kMaxSteps; drop_oldest())
        if (counts(steps_.front())) --actions;
    // Past the cap the oldest go; the step being painted always stays.
    while (bytes_ > kMaxBytes && steps_.size() > 1) drop_oldest();
    while (!steps_.empty() && steps_.front().silent && !(recording_ && steps_.size() == 1)) drop_oldest();
}

// An older action takes paint only once it has some of its own: it is then counted among the kept ones,
// and is never the one dropped for a new action's sake.
std::deque<PaperHistory::Step>::iterator PaperHistory::painted_step() {
    if (target_)
        for (auto s = steps_.begin(); s != steps_.end(); ++s)
            if (s->number == *target_ && !s->kept.empty()) return s;
    return steps_.end() - 1;
}

void PaperHistory::drop_oldest() {
    bytes_ -= steps_.front().bytes;
    steps_.pop_front();
}

bool on_a_control(Game& g, Vec2 p) {
    for (Entity* e : g.entities())
        if (e->visible && e->kind() != "DrawFull" && e->covers(p)) return true;
    return false;
}

namespace {

// Takes back the last action; printing forgets what could be taken back.
class UndoButton : public PaperButton {
  public:
    UndoButton() : PaperButton("undo") {}
    void on_frame(Game& g) override {
        PaperButton::on_frame(g);
        if (!visible)
            if (Paper* paper = find_paper(g)) paper->paper().history().forget();
    }

  private:
    void act(Game& g, Paper& paper) override {
        if (paper.paper().undo(g)) g.play_sound(kUndoSound);
    }
};

}  // namespace

void register_undo_kinds(Game& g) {
    g.kinds().add<UndoButton>("HUDbtn_undo");
}

}  // namespace tunas::colouring
