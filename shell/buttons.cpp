#include "shell/buttons.h"

#include "kit/art.h"
#include "kit/navigation.h"

namespace tunas {

void NavButtonEntity::on_create(Game& g) {
    picture = &ui_picture(g, row_.picture);
}

void NavButtonEntity::on_tap(Game& g) {
    run_steps(g, row_.on_tap);
}

void NavButtonEntity::on_frame(Game& g) {
    if (!row_.on_back.empty() && g.back_pressed()) run_steps(g, row_.on_back);
}

void register_nav_buttons(Game& g) {
    for (const NavButton& row : nav_buttons())
        g.kinds().add(std::string(row.kind), [&row] { return std::make_unique<NavButtonEntity>(row); });
}

}  // namespace tunas
