// A run of random input, recorded and played again on a fresh app, must give the same run: every frame's
// picture, screen and app-wide variables identical. A difference means something outside the input and
// the seed steers the app (the clock, an uninitialised value, state left over from an earlier app).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "headless/headless_app.h"
#include "test_helpers.h"

namespace tunas {
namespace {

constexpr int kFrames = 1800;  // thirty seconds of play
constexpr int kNewScreenEvery = 300;

struct Action {
    enum Kind { nothing, start, press, move, release, key, key_release, wheel, middle } kind = nothing;
    Vec2 at = {};
    int code = 0;
    std::string screen = {};
};

// What a frame shows and keeps.
struct Seen {
    std::string screen;
    uint64_t picture = 0;
    std::vector<std::pair<std::string, double>> vars;
    std::string banner_id = {};
    bool operator==(const Seen&) const = default;
};

Seen seen(HeadlessApp& app) {
    Game& g = app.game();
    Seen out{g.screen_name(), pixel_hash(g.frame()), {}};
    for (const std::string& name : g.app_vars().names()) out.vars.emplace_back(name, *g.app_vars().get(name));
    out.banner_id = g.app_vars().get_text("BANNER_ID").value_or("");
    return out;
}

// The exit buttons would end the run.
bool lands_on_exit(Game& g, Vec2 p) {
    for (const char* exit : {"o_close_2", "o_close_iklanlagu"})
        if (const Entity* e = g.first(exit); e && e->covers(p)) return true;
    return false;
}

// A child's next move: mostly a tap on something, sometimes anywhere, a drag, a key, the wheel.
Action choose(HeadlessApp& app, Random& r, int frame) {
    Game& g = app.game();
    if (frame % kNewScreenEvery == 0) {
        const auto& screens = g.screens();
        return {Action::start, {}, 0, screens[size_t(r.range(0, int(screens.size()) - 1))].name};
    }
    const int what = r.range(0, 11);
    const auto entities = g.entities();
    Vec2 p{r.real(1280), r.real(720)};
    if (what <= 3 && !entities.empty()) {
        if (auto b = entities[size_t(r.range(0, int(entities.size()) - 1))]->drawn_bounds()) p = b->centre();
    }
    if (what <= 4) return lands_on_exit(g, p) ? Action{} : Action{Action::press, p};
    if (what <= 6) return {Action::move, p};
    if (what == 7) return {Action::release};
    if (what == 8) {
        const int keys[] = {key::back, key::space, key::left, key::right, 'A', 'M'};
        return {Action::key, {}, keys[r.range(0, 5)]};
    }
    if (what == 9) return {Action::key_release};
    if (what == 10) return {Action::wheel, {}, r.range(0, 1) ? 1 : -1};
    return {Action::middle};
}

void act(HeadlessApp& app, const Action& a) {
    switch (a.kind) {
        case Action::nothing:
            break;
        case Action::start:
            return app.start(a.screen);
        case Action::press:
            return app.press(a.at);
        case Action::move:
            return app.move(a.at);
        case Action::release:
            return app.release();
        case Action::key:
            return app.key(a.code);
        case Action::key_release:
            return app.key_release();
        case Action::wheel:
            return app.wheel(a.code);
        case Action::middle:
            return app.middle();
    }
}

// Plays `actions`, or when empty chooses them from the seed and records them there.
std::vector<Seen> run(std::vector<Action>& actions, uint64_t seed) {
    HeadlessApp app(default_assets_folder());
    Random r(seed);
    const bool recording = actions.empty();
    std::vector<Seen> frames;
    for (int f = 0; f < kFrames && !app.game().ended(); ++f) {
        if (recording) actions.push_back(choose(app, r, f));
        act(app, actions[size_t(f)]);
        app.frames(1);
        frames.push_back(seen(app));
    }
    return frames;
}

TEST(Replay, ARecordedRunPlaysBackFrameForFrame) {
    std::vector<Action> actions;
    const std::vector<Seen> recorded = run(actions, 2412);
    ASSERT_EQ(recorded.size(), size_t(kFrames));
    const std::vector<Seen> replayed = run(actions, 0);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t f = 0; f < recorded.size(); ++f) {
        ASSERT_EQ(replayed[f].screen, recorded[f].screen) << "frame " << f;
        ASSERT_EQ(replayed[f].vars, recorded[f].vars) << "frame " << f << " on " << recorded[f].screen;
        ASSERT_EQ(replayed[f].banner_id, recorded[f].banner_id) << "frame " << f;
        ASSERT_EQ(replayed[f].picture, recorded[f].picture) << "frame " << f << " on " << recorded[f].screen;
    }
    // The run went places: it is no replay of a still screen.
    std::set<std::string> screens;
    for (const Seen& s : recorded) screens.insert(s.screen);
    EXPECT_GE(screens.size(), 8u);
}

}  // namespace
}  // namespace tunas
