#include "shell/navigation.h"

#include "shell/app_state.h"
#include "shell/art.h"

namespace tunas {

void show_interstitial(Game& g) {
    if (g.ads().interstitial_status() == "Ready") g.ads().show_interstitial();
}

void run_steps(Game& g, std::span<const NavStep> steps) {
    for (const NavStep& s : steps) {
        switch (s.op) {
            case NavStep::remove_banner: g.ads().remove_banner(); break;
            case NavStep::interstitial: show_interstitial(g); break;
            case NavStep::stop_sounds: g.stop_all_sounds(); break;
            case NavStep::go_to: g.go_to_screen(s.screen); break;
            case NavStep::set_pilihform: state(g).pilihform = s.value; break;
            case NavStep::end_app: g.end_app(); break;
        }
    }
}

void NavButtonEntity::on_create(Game& g) { picture = &ui_picture(g, row_.picture); }

void NavButtonEntity::on_tap(Game& g) { run_steps(g, row_.on_tap); }

void NavButtonEntity::on_frame(Game& g) {
    if (!row_.on_back.empty() && g.back_pressed()) run_steps(g, row_.on_back);
}

void register_nav_buttons(Game& g) {
    for (const NavButton& row : nav_buttons())
        g.kinds().add(std::string(row.kind), [&row] { return std::make_unique<NavButtonEntity>(row); });
}

}  // namespace tunas
