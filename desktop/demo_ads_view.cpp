#include "desktop/demo_ads_view.h"

#include <cmath>

#include "platform/letterbox.h"

namespace tunas::desktop {

namespace {

bool is_press(const SDL_Event& e) {
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
}
bool is_release(const SDL_Event& e) {
    return e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP;
}
bool is_pointer(const SDL_Event& e) {
    return is_press(e) || is_release(e) || e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION ||
           e.type == SDL_MOUSEWHEEL;
}

}  // namespace

DemoAdsView::~DemoAdsView() {
    if (card_) SDL_DestroyTexture(card_);
    if (strip_) SDL_DestroyTexture(strip_);
}

bool DemoAdsView::take(const SDL_Event& e) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    // Where the event happened, in window coordinates.
    int x = 0, y = 0;
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) x = e.button.x, y = e.button.y;
    if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP)
        x = int(e.tfinger.x * ww), y = int(e.tfinger.y * wh);

    if (swallowing_ && is_pointer(e)) {
        if (is_release(e)) swallowing_ = false;
        return true;
    }
    if (ads_.covering()) {
        if (is_press(e)) {
            swallowing_ = true;
            if (DemoAds::on_close_button(window_to_screen({double(x), double(y)}, ww, wh, dw, dh)))
                ads_.close();
            else
                ads_.click_through();
        }
        // The back key closes an advert, as on a phone.
        if (e.type == SDL_KEYDOWN &&
            (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
            ads_.close();
        return is_pointer(e) || e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    }
    if (is_press(e) && on_banner(x * dw / std::max(ww, 1), y * dh / std::max(wh, 1))) {
        swallowing_ = true;
        ads_.click_through();
        return true;
    }
    return false;
}

bool DemoAdsView::on_banner(int x, int y) const {
    const SDL_Rect r = banner_rect();
    const SDL_Point p{x, y};
    return r.w > 0 && SDL_PointInRect(&p, &r);
}

SDL_Rect DemoAdsView::banner_rect() const {
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    const auto b = ads_.banner_on(dw, dh);
    if (!b) return {};
    return {int(std::lround(b->x)), int(std::lround(b->y)), int(std::lround(b->w)), int(std::lround(b->h))};
}

SDL_Texture* DemoAdsView::texture(SDL_Texture*& slot, const Surface& s) {
    if (slot) return slot;
    slot =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s.width(), s.height());
    if (slot) SDL_UpdateTexture(slot, nullptr, s.data(), s.width() * int(sizeof(Pixel)));
    return slot;
}

void DemoAdsView::draw(const Font* font) {
    if (ads_.covering()) {
        int dw = 0, dh = 0;
        SDL_GetRendererOutputSize(renderer_, &dw, &dh);
        const Letterbox box = fit_screen(dw, dh);
        const SDL_Rect dst{box.x, box.y, box.w, box.h};
        if (SDL_Texture* t = texture(card_, ads_.card_picture(font)))
            SDL_RenderCopy(renderer_, t, nullptr, &dst);
        return;
    }
    const SDL_Rect r = banner_rect();
    if (r.w <= 0 || r.h <= 0) return;
    if (SDL_Texture* t = texture(strip_, ads_.banner_picture(font)))
        SDL_RenderCopy(renderer_, t, nullptr, &r);
}

}  // namespace tunas::desktop
