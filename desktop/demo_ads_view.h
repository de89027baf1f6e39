#pragma once
// The demonstration adverts on the window: the card over the letterboxed screen, the banner strip where
// the banner stands on the display (the window standing in for the display), and the clicks they take.

#include <SDL.h>

#include "desktop/demo_ads.h"

namespace tunas::desktop {

class DemoAdsView {
  public:
    DemoAdsView(DemoAds& ads, SDL_Window* window, SDL_Renderer* renderer)
        : ads_(ads), window_(window), renderer_(renderer) {}
    ~DemoAdsView();
    DemoAdsView(const DemoAdsView&) = delete;
    DemoAdsView& operator=(const DemoAdsView&) = delete;

    // True when the event was the advert's: every press and key while the card covers the app (a press
    // on its close button closes it, one elsewhere on it is the advert's own link), the rest of that
    // press, and presses on the banner strip (its link too).
    bool take(const SDL_Event& e);
    // Draws over the frame just drawn, before it is shown.
    void draw(const Font* font);

  private:
    SDL_Rect banner_rect() const;  // in drawable pixels; empty with no banner
    SDL_Texture* texture(SDL_Texture*& slot, const Surface& s);
    bool on_banner(int x, int y) const;

    DemoAds& ads_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* card_ = nullptr;
    SDL_Texture* strip_ = nullptr;
    bool swallowing_ = false;  // a press the advert took, until it is released
};

}  // namespace tunas::desktop
