#include "desktop/fullscreen.h"

#include <SDL_syswm.h>

namespace tunas::desktop {

bool without_window_manager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TUNAS_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // A running window manager names its own check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          AnyPropertyType, &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return status != Success || items == 0;
#else
    (void)window;
    return false;
#endif
}

void FullScreen::toggle() {
    if (!windowed_) {
        SDL_Rect was{};
        SDL_GetWindowPosition(window_, &was.x, &was.y);
        SDL_GetWindowSize(window_, &was.w, &was.h);
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
        windowed_ = was;
        by_hand_ = without_window_manager(window_);
        if (by_hand_) {
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return;
    }
    if (!by_hand_) SDL_SetWindowFullscreen(window_, 0);
    // Whatever the window manager made of it, the window comes back as it was.
    SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
    SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
    windowed_.reset();
}

}  // namespace tunas::desktop
