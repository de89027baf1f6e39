#include "colouring/colouring.h"

#include "kit/art.h"

namespace tunas {

namespace {

// Sets the book up and passes on at once; the request waits for the end of this screen's first frame.
class ControllerMaster : public Entity {
public:
    void on_create(Game& g) override { g.go_to_screen("lvlMain"); }
};

class ControllerMain : public Entity {
public:
    void on_screen_start(Game& g) override { g.go_to_screen("lvlMap"); }
};

// A page arrow of the picture choice; the left one is drawn mirrored. Both take the back key.
class MapArrow : public Entity {
public:
    void on_create(Game& g) override {
        picture = &ui_picture(g, "next");
        scale_x = pos.x < g.screen().width / 2.0 ? -1 : 1;
    }
    void on_frame(Game& g) override {
        if (!g.back_pressed()) return;
        g.ads().remove_banner();
        g.go_to_screen("rm_main");
    }
};

}  // namespace

void register_colouring_kinds(Game& g) {
    g.kinds().add<ControllerMaster>("Controller_Master");
    g.kinds().add<ControllerMain>("Controller_Main");
    g.kinds().add<MapArrow>("HUD_btnMapNext");
}

}  // namespace tunas
