#pragma once
// F11: full screen, and back to the very window it was (size and place).
//
// Where a window manager runs, it is asked for full screen. On an X display without one nobody carries
// that request out: the window would keep its size while SDL draws for the whole display, cropping the
// picture to its top-left corner. There the window covers the display itself.

#include <SDL.h>

#include <optional>

namespace tunas::desktop {

class FullScreen {
  public:
    explicit FullScreen(SDL_Window* window) : window_(window) {}
    void toggle();
    bool on() const { return windowed_.has_value(); }

  private:
    SDL_Window* window_;
    std::optional<SDL_Rect> windowed_;  // the window as it was before full screen
    bool by_hand_ = false;              // covering the display without a window manager
};

// Whether the window is on an X display with no window manager running.
bool without_window_manager(SDL_Window* window);

}  // namespace tunas::desktop
