// Random taps, drags and keys all over the app: it must keep running, with nothing piling up.

#include <gtest/gtest.h>

#include "headless/headless_app.h"

namespace tunas {
namespace {

// The exit buttons would end the run; they have tests of their own.
bool lands_on_exit(Game& g, Vec2 p) {
    for (const char* exit : {"o_close_2", "o_close_iklanlagu"})
        if (const Entity* e = g.first(exit); e && e->covers(p)) return true;
    return false;
}

TEST(RandomInput, TheAppSurvivesAnythingAChildDoes) {
    HeadlessApp app(default_assets_folder());
    Random r(2026);
    const auto& screens = app.game().screens();
    for (int frame = 0; frame < 4000 && !app.game().ended(); ++frame) {
        if (frame % 250 == 0) app.start(screens[size_t(r.range(0, int(screens.size()) - 1))].name);
        const int what = r.range(0, 9);
        auto entities = app.game().entities();
        if (what <= 3 && !entities.empty()) {
            // Mostly on something that can be tapped, as a child would.
            const Entity* e = entities[size_t(r.range(0, int(entities.size()) - 1))];
            if (auto b = e->drawn_bounds(); b && !lands_on_exit(app.game(), b->centre()))
                app.press(b->centre());
        } else if (what == 4) {
            const Vec2 p{r.real(1400) - 60, r.real(840) - 60};
            if (!lands_on_exit(app.game(), p)) app.press(p);
        } else if (what == 5) {
            app.move({r.real(1280), r.real(720)});
        } else if (what == 6) {
            app.release();
        } else if (what == 7) {
            const int keys[] = {key::back, key::space, key::left, key::right, 'A', 'X'};
            app.key(keys[r.range(0, 5)]);
        } else if (what == 8) {
            app.key_release();
        }
        app.frames(1);
        ASSERT_LT(app.game().entities().size(), 5000u) << "on " << app.game().screen_name();
        ASSERT_LE(app.game().mixer().voices().size(), size_t(Mixer::kDefaultVoiceLimit));
    }
}

}  // namespace
}  // namespace tunas
