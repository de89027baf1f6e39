#include "kit/navigation.h"

#include "kit/adverts.h"
#include "kit/app_state.h"

namespace tunas {

void show_interstitial(Game& g) {
    if (!interstitial_allowed(g)) return;
    if (g.ads().interstitial_status() != "Ready") return;
    g.ads().show_interstitial();
    interstitial_shown(g);
}

void run_steps(Game& g, std::span<const NavStep> steps) {
    for (const NavStep& s : steps) {
        switch (s.op) {
            case NavStep::remove_banner:
                g.ads().remove_banner();
                break;
            case NavStep::interstitial:
                show_interstitial(g);
                break;
            case NavStep::stop_sounds:
                g.stop_all_sounds();
                break;
            case NavStep::go_to:
                g.go_to_screen(s.screen);
                break;
            case NavStep::set_pilihform:
                state(g).pilihform = s.value;
                break;
            case NavStep::end_app:
                g.end_app();
                break;
        }
    }
}

}  // namespace tunas
