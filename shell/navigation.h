#pragma once
// Navigation: the interstitial call, the step runner, and the button kind every shell button uses.

#include <span>

#include "content/navigation.h"
#include "runtime/runtime.h"

namespace tunas {

// Shows a full-screen advert when one is ready; never loads one and never waits.
void show_interstitial(Game& g);

void run_steps(Game& g, std::span<const NavStep> steps);

// A button of the shell: its tap steps, and its back-key steps in every frame the back key goes down.
class NavButtonEntity : public Entity {
public:
    explicit NavButtonEntity(const NavButton& row) : row_(row) {}
    void on_create(Game& g) override;
    void on_tap(Game& g) override;
    void on_frame(Game& g) override;

private:
    const NavButton& row_;
};

void register_nav_buttons(Game& g);

}  // namespace tunas
