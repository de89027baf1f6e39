// Adverts never cover play: on every screen, at every display size and on every OS the runner offers,
// the banner (carried from the main menu, or the screen's own) meets no entity that takes a press, and
// neither does the adult check opened over a screen with a banner.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/links.h"
#include "headless/headless_app.h"

namespace tunas {
namespace {

struct Device {
    const char* name;
    OsType os;
    double w, h;
};

// The sizes of the runner's `device` steps: desktop windows, phone displays, a browser page. A phone's
// banner is 320 x 50 density-independent pixels, a density being the display's short side over 360.
const Device kDevices[] = {
    {"desktop 1280x720", OsType::desktop, 1280, 720},   {"desktop 1920x1080", OsType::desktop, 1920, 1080},
    {"desktop 1024x768", OsType::desktop, 1024, 768},   {"browser 800x360", OsType::browser, 800, 360},
    {"browser 1280x720", OsType::browser, 1280, 720},   {"browser 2400x1080", OsType::browser, 2400, 1080},
    {"android 1280x720", OsType::android, 1280, 720},   {"android 1920x1080", OsType::android, 1920, 1080},
    {"android 2400x1080", OsType::android, 2400, 1080}, {"android 1024x768", OsType::android, 1024, 768},
    {"android 800x360", OsType::android, 800, 360},     {"ios 2400x1080", OsType::ios, 2400, 1080},
    {"ios 1024x768", OsType::ios, 1024, 768},           {"ios 800x360", OsType::ios, 800, 360},
};

bool meets(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string text(const Rect& r) {
    return std::to_string(int(r.x)) + " " + std::to_string(int(r.y)) + " " + std::to_string(int(r.x + r.w)) +
           " " + std::to_string(int(r.y + r.h));
}

void set_device(HeadlessApp& app, const Device& d) {
    app.device().os_type = d.os;
    app.device().display_w = d.w, app.device().display_h = d.h;
    app.device().window_w = d.w, app.device().window_h = d.h;
    app.device().page_w = d.w, app.device().page_h = d.h;
    const bool phone = d.os == OsType::android || d.os == OsType::ios;
    const double density = phone ? std::min(d.w, d.h) / 360 : 1;
    app.ads().banner_w = 320 * density, app.ads().banner_h = 50 * density;
}

// Every entity on the screen that takes a press and meets the banner, one line each.
std::vector<std::string> covered(HeadlessApp& app) {
    std::vector<std::string> out;
    const auto banner = app.banner_on_screen();
    if (!banner) return out;
    // While the adult check is up it alone takes presses.
    const bool checking = app.game().first("o_parental_gate") != nullptr;
    for (const Entity* e : checking ? std::vector<Entity*>{} : app.game().entities()) {
        const auto b = e->drawn_bounds();
        if (b && e->visible && app.game().kinds().takes_presses(e->kind()) && meets(*b, *banner))
            out.push_back(e->kind() + " at " + text(*b) + " under the banner at " + text(*banner));
    }
    if (const Entity* gate = app.game().first("o_parental_gate")) {
        (void)gate;
        for (int slot = 0; slot < 9; ++slot) {
            const Vec2 c = gate_slot_centre(slot);
            const double h = kGateButtonSize / 2;
            if (meets({c.x - h, c.y - h, 2 * h, 2 * h}, *banner))
                out.push_back("the check's button " + std::to_string(slot) + " under the banner at " +
                              text(*banner));
        }
        const double r = kGateCrossRadius;
        if (meets({kGateCross.x - r, kGateCross.y - r, 2 * r, 2 * r}, *banner))
            out.push_back("the check's cross under the banner");
    }
    return out;
}

bool colouring_book(const std::string& screen) {
    return screen.rfind("lvl", 0) == 0;
}

// Each screen is entered from the main menu, whose banner it carries unless it takes it away or brings
// its own; the colouring book is entered by its button, which takes the banner away. A link on the
// screen is tapped too, with the check on, so the check stands over the carried banner.
TEST(BannerClear, NoBannerMeetsAnythingToPressOnAnyScreenAtAnySize) {
    Settings s;
    s.values["parental_gate"] = "on";
    s.values["banner_off_play"] = "on";
    std::vector<std::string> faults;
    int looked = 0;
#if defined(__SANITIZE_ADDRESS__)
    const size_t step = 4;  // a few sizes look for memory faults; the plain build checks them all
#else
    const size_t step = 1;
#endif
    size_t devices = 0;
    for (size_t i = 0; i < std::size(kDevices); i += step, ++devices) {
        const Device& d = kDevices[i];
        HeadlessApp app(default_assets_folder(), s);
        set_device(app, d);
        app.start("rm_main");
        app.frames(5);
        const std::vector<ScreenDef> screens = app.game().screens();
        for (const ScreenDef& screen : screens) {
            app.start("rm_main");
            app.frames(5);
            if (colouring_book(screen.name)) {
                app.tap("object489");
                app.frames(10);
                if (app.game().screen_name() != screen.name) app.start(screen.name);
            } else {
                app.start(screen.name);
            }
            app.frames(5);  // the banner is put in its corner again three frames after it was added
            ++looked;
            for (const std::string& f : covered(app))
                faults.push_back(std::string(d.name) + ", " + screen.name + ": " + f);
            for (const char* link : {"o_lagu", "o_iklanlagu", "o_sub_1", "o_share"}) {
                if (!app.game().first(link) || app.game().first("o_parental_gate")) continue;
                app.tap(link);
                for (const std::string& f : covered(app))
                    faults.push_back(std::string(d.name) + ", " + screen.name + ", check over it: " + f);
                app.key(key::back);
                app.frames(1);
            }
        }
    }
    EXPECT_GT(looked, 70 * int(devices));
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace tunas
