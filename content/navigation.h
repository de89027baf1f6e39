#pragma once
// What every navigation button does on a tap, and what the back-key listeners do, step by step.

#include <span>
#include <string_view>
#include <vector>

namespace tunas {

struct NavStep {
    enum Op { remove_banner, interstitial, stop_sounds, go_to, set_pilihform, end_app };
    Op op;
    std::string_view screen = {};  // go_to
    int value = 0;                 // set_pilihform
};

struct NavButton {
    std::string_view kind;
    std::string_view picture;  // under pictures/ui/
    std::vector<NavStep> on_tap;
    std::vector<NavStep> on_back;  // run in each frame in which the back key goes down
};

// Every button of the app shell, each once.
const std::vector<NavButton>& nav_buttons();

}  // namespace tunas
