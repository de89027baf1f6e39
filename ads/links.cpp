#include "ads/links.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "content/links.h"
#include "kit/adverts.h"
#include "kit/art.h"

namespace tunas {

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

// ---- The adult check: written words ask for three numbers in turn among nine numbered buttons in a
// random order. A pre-reader cannot follow them, nothing is spoken, and random tapping almost never gets
// through: any other tap is a wrong try, and the third wrong try, the cross or the back key closes the
// check with no call.

constexpr Rgba kPanel{250, 250, 247, 255};
constexpr Rgba kInk{38, 50, 56, 255};
constexpr Rgba kButtonFace{236, 239, 241, 255};
constexpr Rgba kButtonRim{176, 190, 197, 255};
constexpr Rgba kDone{129, 199, 132, 255};
constexpr Rect kPanelRect{250, 30, 780, 606};

const Picture& gate_part(Game& g, std::string_view part) {
    const std::string name = "gate/" + std::string(part);
    if (g.has_picture(name)) return g.picture(name);
    const bool cross = part == "cross";
    const int size = cross ? int(kGateCrossRadius * 2 + 4) : int(kGateButtonSize + 8);
    const Vec2 m{size / 2.0, size / 2.0};
    Surface surf{size, size};
    Canvas c(surf);
    c.set_smooth_shapes(true);
    if (cross) {
        c.fill_disc(m, kGateCrossRadius, {144, 164, 174, 255});
        c.draw_line({m.x - 16, m.y - 16}, {m.x + 16, m.y + 16}, 9, kWhite);
        c.draw_line({m.x + 16, m.y - 16}, {m.x - 16, m.y + 16}, 9, kWhite);
    } else {
        const double k = kGateButtonSize;
        const Rgba face = part == "done" ? kDone : kButtonFace;
        c.fill_round_rect({4, 6, k, k}, 18, kButtonRim);
        c.fill_round_rect({4, 4, k, k - 2}, 18, face);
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
        opened_ = g.frame_number();
        choose(g.ui_random());
        // The screen as it was, veiled once: the check stands over it without redrawing it every frame.
        veiled_ = g.frame();
        Canvas(veiled_).fill_rect({0, 0, double(veiled_.width()), double(veiled_.height())},
                                  {38, 50, 56, 255}, 0.8);
        g.hold(veiled_);
        holder_ = &g;
        for (std::string_view part : {"cross", "button", "done"}) gate_part(g, part);
    }
    void then(std::function<void(Game&)> action) { action_ = std::move(action); }
    bool hides_screen() const override { return true; }

    void on_press_anywhere(Game& g) override {
        if (g.frame_number() == opened_) return;  // the press on the button that opened the check
        const Vec2 p = g.input().pointer;
        if (distance(p, kGateCross) <= kGateCrossRadius) return leave(g);
        const int slot = gate_slot_at(p);
        if (slot >= 0 && order_[size_t(slot)] == asked_[size_t(next_)]) {
            if (++next_ < kGateDigits) return;
            leave(g);
            if (action_) action_(g);
            return;
        }
        next_ = 0;
        if (++wrong_ >= kGateTries) leave(g);
    }
    void on_key_press(Game& g, int code) override {
        if (code == key::back) leave(g);
    }
    void on_draw(Game& g, Canvas& c) override;
    void list_fields(EntityFields& out) const override {
        for (int i = 0; i < kGateDigits; ++i)
            out.push_back({kAskedNames[size_t(i)], double(asked_[size_t(i)])});
        out.push_back({"done", double(next_)});
        out.push_back({"wrong", double(wrong_)});
        // Where each number stands: slot_N is the slot (0 top-left to 8 bottom-right) of the number N.
        for (int d = 1; d <= 9; ++d) out.push_back({kSlotNames[size_t(d - 1)], double(slot_of(d))});
    }

  private:
    static constexpr std::array<std::string_view, kGateDigits> kAskedNames{"first", "second", "third"};
    static constexpr std::array<std::string_view, 9> kSlotNames{
        "slot_1", "slot_2", "slot_3", "slot_4", "slot_5", "slot_6", "slot_7", "slot_8", "slot_9"};

    // Three different numbers to ask for, and the nine in a random order.
    void choose(Random& r) {
        for (int i = 0; i < 9; ++i) order_[size_t(i)] = i + 1;
        for (int i = 8; i > 0; --i) std::swap(order_[size_t(i)], order_[size_t(r.range(0, i))]);
        std::array<int, 9> pool = order_;
        for (int i = 0; i < kGateDigits; ++i) {
            std::swap(pool[size_t(i)], pool[size_t(r.range(i, 8))]);
            asked_[size_t(i)] = pool[size_t(i)];
        }
    }
    int slot_of(int digit) const {
        return int(std::find(order_.begin(), order_.end(), digit) - order_.begin());
    }
    std::string words() const {
        std::string w = "Untuk orang tua: ketuk " + std::to_string(asked_[0]);
        for (int i = 1; i < kGateDigits; ++i) w += ", lalu " + std::to_string(asked_[size_t(i)]);
        return w;
    }
    void leave(Game& g) {
        g.set_modal(nullptr);
        g.destroy(*this);
    }

    std::function<void(Game&)> action_;
    Surface veiled_;
    Game* holder_ = nullptr;
    std::array<int, 9> order_{};
    std::array<int, kGateDigits> asked_{};
    int64_t opened_ = 0;
    int next_ = 0;   // numbers already tapped in order
    int wrong_ = 0;  // wrong tries so far
};

void ParentalGate::on_draw(Game& g, Canvas& c) {
    c.draw_surface(veiled_, {0, 0});
    c.fill_round_rect(kPanelRect, 36, kPanel);
    c.draw_picture(gate_part(g, "cross"), 0, kGateCross);
    const Font* f = g.font(kLatinFont);
    TextStyle st;
    st.halign = HAlign::centre;
    st.valign = VAlign::middle;
    st.colour = kInk;
    for (int slot = 0; slot < 9; ++slot) {
        const Vec2 at = gate_slot_centre(slot);
        const int digit = order_[size_t(slot)];
        const bool tapped =
            std::find(asked_.begin(), asked_.begin() + next_, digit) != asked_.begin() + next_;
        c.draw_picture(gate_part(g, tapped ? "done" : "button"), 0, at);
        if (!f) continue;
        st.size = 64;
        c.draw_text(*f, std::to_string(digit), {at.x, at.y - 2}, st);
    }
    if (!f) return;
    st.size = 44;
    c.draw_text(*f, words(), {640, 92}, st);
    st.size = 30;
    st.colour = {96, 125, 139, 255};
    const std::string note = wrong_ == 0
                                 ? "Anak-anak: minta bantuan orang tua"
                                 : "Coba lagi (" + std::to_string(kGateTries - wrong_) + " kali lagi)";
    c.draw_text(*f, note, {640, 142}, st);
}

}  // namespace

bool gate_on(Game& g) {
    return switch_setting(g, kParentalGateSetting, "the check stays on");
}

Vec2 gate_slot_centre(int slot) {
    constexpr double kStep = kGateButtonSize + 20;
    return {640 + (slot % 3 - 1) * kStep, 250 + (slot / 3) * kStep};
}

int gate_slot_at(Vec2 p) {
    for (int slot = 0; slot < 9; ++slot) {
        const Vec2 c = gate_slot_centre(slot);
        if (std::fabs(p.x - c.x) <= kGateButtonSize / 2 && std::fabs(p.y - c.y) <= kGateButtonSize / 2)
            return slot;
    }
    return -1;
}

namespace {

// Runs the button's one call now, or once the adult check is passed when the check is on.
// While one check stands, another way out asked for (an advert pressed beside it) is dropped.
void guarded(Game& g, std::function<void(Game&)> call) {
    if (!gate_on(g)) return call(g);
    if (g.first("o_parental_gate")) return;
    if (auto* gate = dynamic_cast<ParentalGate*>(g.create("o_parental_gate", {})))
        gate->then(std::move(call));
}

// ---- Buttons

// A bright rounded tile in the link's colour with its picture on it, for the children's screens; on the
// parents' page a quiet white card with a thin strip of the colour. Drawn once and kept by name.
const Picture& link_tile(Game& g, const StoreLink& link, double w, double h, bool calm) {
    const std::string name = "links/" + std::string(link.kind);
    if (g.has_picture(name)) return g.picture(name);
    g.decode_ahead(std::string(link.icon));  // while the tile is drawn
    Surface surf{int(w), int(h)};
    Canvas c(surf);
    c.set_smooth_shapes(true);
    const Rgba rim{uint8_t(link.colour.r * 0.72), uint8_t(link.colour.g * 0.72),
                   uint8_t(link.colour.b * 0.72), 255};
    const double r = std::min(w, h) * (calm ? 0.14 : 0.22);
    c.fill_round_rect({w * 0.02, h * 0.06, w * 0.96, h * 0.92}, r, {0, 0, 0, 255}, calm ? 0.08 : 0.18);
    if (calm) {
        c.fill_round_rect({w * 0.02, h * 0.02, w * 0.94, h * 0.9}, r, {207, 216, 220, 255});
        c.fill_round_rect({w * 0.03, h * 0.03, w * 0.92, h * 0.87}, r, kWhite);
        c.fill_rect({w * 0.2, h * 0.8, w * 0.6, h * 0.035}, link.colour);
    } else {
        c.fill_round_rect({w * 0.02, h * 0.03, w * 0.94, h * 0.9}, r, rim);
        c.fill_round_rect({w * 0.02, h * 0.02, w * 0.94, h * 0.86}, r, link.colour);
        c.fill_round_rect({w * 0.1, h * 0.1, w * 0.78, h * 0.7}, r * 0.7, kWhite, 0.9);
    }
    const Picture& icon = g.picture(link.icon);
    if (icon.width() > 0 && icon.height() > 0) {
        const double s = std::min(w * 0.66 / icon.width(), h * 0.58 / icon.height());
        c.draw_picture(icon, 0, {w * 0.49, h * 0.44}, {s, s});
    }
    g.define_picture(name, Picture::centred(std::move(surf)));
    return g.picture(name);
}

struct TileLook {
    double w, h;
    bool calm;  // the parents' page's quiet card
};

// The song advert is a modest card in the start screen's corner, away from the start button; the song
// list's link fits its corner; the parents' page has quiet cards. Those two carry their app's name under
// them (the start screen draws no text: it shows before the font has arrived in the browser).
TileLook tile_look(const StoreLink& link) {
    if (link.kind == "o_iklanlagu") return {220, 150, false};
    if (link.kind == "o_lagu") return {120, 120, false};
    return {132, 132, true};
}

void draw_label(Game& g, Canvas& c, std::string_view text, Vec2 at, double size, Rgba colour) {
    if (text.empty()) return;
    const Font* f = g.font(kLatinFont);
    if (!f) return;
    TextStyle st;
    st.size = size;
    st.halign = HAlign::centre;
    st.valign = VAlign::top;
    st.colour = colour;
    c.draw_text(*f, text, at, st);
}

class LinkButton : public Entity {
  public:
    LinkButton(const StoreLink& link, TileLook look) : link_(link), look_(look) {}
    void on_create(Game& g) override { picture = &link_tile(g, link_, look_.w, look_.h, look_.calm); }
    // Only web addresses leave the app: a misconfigured address opens nothing.
    void on_tap(Game& g) override { open_outside(g, store_address(g.settings(), link_)); }
    void on_draw(Game& g, Canvas& c) override {
        draw_picture(c);
        if (!visible) return;
        const Rgba ink = look_.calm ? Rgba{55, 71, 79, 255} : Rgba{62, 39, 35, 255};
        draw_label(g, c, link_.title, {pos.x, pos.y + look_.h / 2 + 4}, look_.calm ? 28 : 22, ink);
    }

  private:
    const StoreLink& link_;
    TileLook look_;
};

class ShareButton : public Entity {
  public:
    void on_create(Game& g) override { picture = &ui_picture(g, "share"); }
    void on_tap(Game& g) override {
        const std::string words =
            g.settings().get(std::string(kShareWordsSetting)).value_or(std::string(kShareWords));
        const std::string text = words + " " + own_store_address(g.settings());
        guarded(g, [text](Game& game) { game.device().share_text(text); });
    }
    void on_draw(Game& g, Canvas& c) override {
        draw_picture(c);
        if (const auto b = drawn_bounds(); b && visible)
            draw_label(g, c, "Bagikan", {pos.x, b->y + b->h + 2}, 22, {55, 71, 79, 255});
    }
};

// The parents' page's heading: who the page is for and what is on it. It takes no press.
class ParentsTitle : public Entity {
  public:
    void on_draw(Game& g, Canvas& c) override {
        draw_label(g, c, "Untuk Orang Tua", {640, 28}, 50, {38, 50, 56, 255});
        draw_label(g, c, "Aplikasi lain dari kami. Setiap tautan membuka toko aplikasi.", {640, 92}, 28,
                   {96, 125, 139, 255});
    }
};

}  // namespace

void open_outside(Game& g, const std::string& address) {
    if (!is_web_address(address)) return;
    guarded(g, [address](Game& game) { game.device().open_url(address); });
}

void register_link_kinds(Game& g) {
    gate_on(g);  // an unreadable value is reported as the app starts, not first at a parent's tap
    for (const StoreLink& link : kStoreLinks)
        g.kinds().add(std::string(link.kind),
                      [&link] { return std::make_unique<LinkButton>(link, tile_look(link)); });
    g.kinds().add<ShareButton>("o_share");
    g.kinds().add<ParentsTitle>("o_parents_title");
    g.kinds().add<ParentalGate>("o_parental_gate");
}

}  // namespace tunas
