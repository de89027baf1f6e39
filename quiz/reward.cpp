#include "quiz/reward.h"

#include "content/categories.h"
#include "shell/app_state.h"
#include "shell/art.h"

namespace tunas {

namespace {

class RewardClose : public Entity {
public:
    void on_create(Game& g) override { picture = &ui_picture(g, "next"); }
    void on_tap(Game& g) override {
        g.ads().remove_banner();
        if (const Category* c = category_by_code(state(g).pilihform)) g.go_to_screen(c->quiz_screen);
    }
};

}  // namespace

void register_reward_kinds(Game& g) { g.kinds().add<RewardClose>("o_close_hadiah_huruf"); }

std::vector<Placement> reward_screen_entities(int) { return {{"o_close_hadiah_huruf", {640, 580}}}; }

}  // namespace tunas
