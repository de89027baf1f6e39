#include "ads/links.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "content/links.h"
#include "kit/art.h"

namespace tunas {

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

bool gate_on(const Game& g) {
    std::string v = g.settings().get(std::string(kParentalGateSetting)).value_or("");
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    constexpr std::array<std::string_view, 4> kOn{"on", "1", "yes", "true"};
    return std::find(kOn.begin(), kOn.end(), v) != kOn.end();
}

// ---- The adult check: hold the glowing corner for two seconds, then the next one that glows. A child
// tapping, or pressing anywhere at random, never gets through; the cross in the middle, or the back
// key, leaves it without a call.

constexpr int kHoldFrames = 120;
constexpr double kCornerRadius = 70;
constexpr double kCornerInset = 100;
constexpr Vec2 kLeaveButton{640, 360};
constexpr double kLeaveRadius = 60;
constexpr std::array<Vec2, 4> kCorners{{{kCornerInset, kCornerInset},
                                        {1280 - kCornerInset, kCornerInset},
                                        {1280 - kCornerInset, 720 - kCornerInset},
                                        {kCornerInset, 720 - kCornerInset}}};

constexpr int kDots = 40;
constexpr double kDotRing = kCornerRadius + 22;
constexpr double kPi = 3.14159265358979323846;

// The check's parts, drawn once per run and kept by name, so a frame only copies pictures.
const Picture& gate_part(Game& g, std::string_view part) {
    const std::string name = "gate/" + std::string(part);
    if (g.has_picture(name)) return g.picture(name);
    const bool dot = part == "dot" || part == "dot_off";
    const int size = part == "target" ? int(kCornerRadius * 2.6) : dot ? 16 : int(kCornerRadius * 2 + 4);
    const Vec2 m{size / 2.0, size / 2.0};
    Surface surf{size, size};
    Canvas c(surf);
    c.set_smooth_shapes(true);
    if (part == "target") {
        c.fill_disc(m, kCornerRadius * 1.25, {255, 235, 59, 255}, 0.3);
        c.fill_disc_shaded(m, kCornerRadius, {255, 249, 196, 255}, {255, 193, 7, 255});
    } else if (part == "done") {
        c.fill_disc(m, kCornerRadius, {76, 175, 80, 255});
        c.draw_line({m.x - 28, m.y + 2}, {m.x - 6, m.y + 24}, 14, kWhite);
        c.draw_line({m.x - 8, m.y + 24}, {m.x + 30, m.y - 20}, 14, kWhite);
    } else if (part == "leave") {
        c.fill_disc(m, kLeaveRadius, {244, 67, 54, 255});
        c.draw_line({m.x - 24, m.y - 24}, {m.x + 24, m.y + 24}, 14, kWhite);
        c.draw_line({m.x + 24, m.y - 24}, {m.x - 24, m.y + 24}, 14, kWhite);
    } else if (part == "dot") {
        c.fill_disc(m, 6, kWhite);
    } else if (part == "dot_off") {
        c.fill_disc(m, 6, {60, 64, 90, 255});
    } else {
        c.fill_disc(m, kCornerRadius * 0.6, kWhite, 0.18);
    }
    g.define_picture(name, Picture::centred(std::move(surf)));
    return g.picture(name);
}

class ParentalGate : public Entity {
  public:
    ParentalGate() = default;
    ParentalGate(const ParentalGate&) = delete;
    ParentalGate& operator=(const ParentalGate&) = delete;
    ~ParentalGate() override {
        if (holder_) holder_->let_go(veiled_);
    }
    void on_create(Game& g) override {
        layer = 1000;
        g.set_modal(this);
        lit_ = g.ui_random().range(0, 3);
        // The screen as it was, veiled once: the check stands over it without redrawing it every frame.
        veiled_ = g.frame();
        Canvas(veiled_).fill_rect({0, 0, double(veiled_.width()), double(veiled_.height())},
                                  {20, 24, 48, 255}, 0.85);
        // Held by the game, the veil lasts from frame to frame: only the breathing target is drawn again.
        g.hold(veiled_);
        holder_ = &g;
        for (std::string_view part : {"target", "done", "leave", "dot", "dot_off", "corner"})
            gate_part(g, part);
    }
    void then(std::function<void(Game&)> action) { action_ = std::move(action); }
    bool hides_screen() const override { return true; }

    void on_frame(Game& g) override {
        ++age_;
        const FrameInput& in = g.input();
        held_ = in.held && distance(in.pointer, kCorners[size_t(lit_)]) <= kCornerRadius ? held_ + 1 : 0;
        if (held_ < kHoldFrames) return;
        held_ = 0;
        if (done_ < 0) {
            done_ = lit_;
            lit_ = (lit_ + g.ui_random().range(1, 3)) % 4;  // any other corner
            return;
        }
        leave(g);
        if (action_) action_(g);
    }
    void on_press_anywhere(Game& g) override {
        if (distance(g.input().pointer, kLeaveButton) <= kLeaveRadius) leave(g);
    }
    void on_key_press(Game& g, int code) override {
        if (code == key::back) leave(g);
    }
    void on_draw(Game& g, Canvas& c) override;
    void list_fields(EntityFields& out) const override {
        out.push_back({"corner", double(lit_)});
        out.push_back({"held", double(held_)});
    }

  private:
    void leave(Game& g) {
        g.set_modal(nullptr);
        g.destroy(*this);
    }

    std::function<void(Game&)> action_;
    Surface veiled_;
    Game* holder_ = nullptr;
    int lit_ = 0;
    int done_ = -1;  // the corner already held, once there is one
    int held_ = 0;
    int age_ = 0;
};

void ParentalGate::on_draw(Game& g, Canvas& c) {
    c.draw_surface(veiled_, {0, 0});
    for (int i = 0; i < 4; ++i) {
        const Vec2 at = kCorners[size_t(i)];
        if (i != lit_) {
            c.draw_picture(gate_part(g, i == done_ ? "done" : "corner"), 0, at);
            continue;
        }
        // The glowing target breathes, and a ring of dots around it fills while it is held.
        c.draw_picture(gate_part(g, "target"), 0, at, {.opacity = 0.85 + 0.15 * std::sin(age_ * 0.12)});
        const int lit_dots = held_ * kDots / kHoldFrames;
        for (int d = 0; d < kDots; ++d) {
            const double a = 2 * kPi * d / kDots - kPi / 2;
            const Vec2 p{at.x + std::cos(a) * kDotRing, at.y + std::sin(a) * kDotRing};
            c.draw_picture(gate_part(g, d < lit_dots ? "dot" : "dot_off"), 0,
                           {std::round(p.x), std::round(p.y)});
        }
    }
    c.draw_picture(gate_part(g, "leave"), 0, kLeaveButton);
}

// Runs the button's one call now, or once the adult check is passed when the check is on.
void guarded(Game& g, std::function<void(Game&)> call) {
    if (!gate_on(g)) return call(g);
    if (auto* gate = dynamic_cast<ParentalGate*>(g.create("o_parental_gate", {})))
        gate->then(std::move(call));
}

// ---- Buttons

// A rounded tile in the link's colour with its picture on it, drawn once and kept by name.
const Picture& link_tile(Game& g, const StoreLink& link, double w, double h) {
    const std::string name = "links/" + std::string(link.kind);
    if (g.has_picture(name)) return g.picture(name);
    g.decode_ahead(std::string(link.icon));  // while the tile is drawn
    Surface surf{int(w), int(h)};
    Canvas c(surf);
    c.set_smooth_shapes(true);
    const Rgba rim{uint8_t(link.colour.r * 0.72), uint8_t(link.colour.g * 0.72),
                   uint8_t(link.colour.b * 0.72), 255};
    const double r = std::min(w, h) * 0.22;
    c.fill_round_rect({w * 0.02, h * 0.06, w * 0.96, h * 0.92}, r, {0, 0, 0, 255}, 0.18);
    c.fill_round_rect({w * 0.02, h * 0.03, w * 0.94, h * 0.9}, r, rim);
    c.fill_round_rect({w * 0.02, h * 0.02, w * 0.94, h * 0.86}, r, link.colour);
    c.fill_round_rect({w * 0.1, h * 0.1, w * 0.78, h * 0.7}, r * 0.7, kWhite, 0.9);
    const Picture& icon = g.picture(link.icon);
    if (icon.width() > 0 && icon.height() > 0) {
        const double s = std::min(w * 0.7 / icon.width(), h * 0.62 / icon.height());
        c.draw_picture(icon, 0, {w * 0.49, h * 0.45}, {s, s});
    }
    g.define_picture(name, Picture::centred(std::move(surf)));
    return g.picture(name);
}

struct TileSize {
    double w, h;
};

class LinkButton : public Entity {
  public:
    LinkButton(const StoreLink& link, TileSize size) : link_(link), size_(size) {}
    void on_create(Game& g) override { picture = &link_tile(g, link_, size_.w, size_.h); }
    // Only web addresses leave the app: a misconfigured address opens nothing.
    void on_tap(Game& g) override {
        const std::string address = store_address(g.settings(), link_);
        if (!is_web_address(address)) return;
        guarded(g, [address](Game& game) { game.device().open_url(address); });
    }

  private:
    const StoreLink& link_;
    TileSize size_;
};

class ShareButton : public Entity {
  public:
    void on_create(Game& g) override { picture = &ui_picture(g, "share"); }
    void on_tap(Game& g) override {
        const std::string text = std::string(kShareWords) + " " + own_store_address(g.settings());
        guarded(g, [text](Game& game) { game.device().share_text(text); });
    }
};

// The song advert is a big card; the song list's link fits its corner; the parents' page has room.
TileSize tile_size(const StoreLink& link) {
    if (link.kind == "o_iklanlagu") return {380, 260};
    if (link.kind == "o_lagu") return {120, 120};
    return {150, 150};
}

}  // namespace

void register_link_kinds(Game& g) {
    for (const StoreLink& link : kStoreLinks)
        g.kinds().add(std::string(link.kind),
                      [&link] { return std::make_unique<LinkButton>(link, tile_size(link)); });
    g.kinds().add<ShareButton>("o_share");
    g.kinds().add<ParentalGate>("o_parental_gate");
}

}  // namespace tunas
