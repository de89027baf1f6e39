#pragma once
// The shell's buttons: menus, category, learning, quiz and close buttons, and the back key, each one row
// of the navigation table run by one button behaviour.

#include "content/navigation.h"
#include "runtime/runtime.h"

namespace tunas {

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
