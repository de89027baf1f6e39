#pragma once
// The window's icon: the app's own, the one the browser build installs with, built into the program so
// that it shows wherever the program and its assets are.

#include <SDL.h>

namespace tunas::desktop {

void set_window_icon(SDL_Window* window);

}  // namespace tunas::desktop
