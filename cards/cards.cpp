#include "cards/cards.h"

#include "shell/art.h"

namespace tunas {

namespace {

// The first Arabic letter's card also takes the back key, straight to the main menu.
class AlifCard : public Entity {
public:
    void on_create(Game& g) override {
        picture = g.has_picture("cards/o_alif") ? &g.picture("cards/o_alif") : &ui_picture(g, "o_hijaiyah");
    }
    void on_frame(Game& g) override {
        if (g.back_pressed()) g.go_to_screen("rm_main");
    }
};

}  // namespace

void register_card_kinds(Game& g) { g.kinds().add<AlifCard>("o_alif"); }

std::vector<Placement> learning_screen_entities(const Category& c) {
    if (c.key == "hijaiyah") return {{"o_alif", {640, 400}}};
    return {};
}

}  // namespace tunas
