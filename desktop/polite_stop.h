#pragma once
// SIGTERM and SIGINT (a session ending, Ctrl+C) end the app within a second, however busy it is: the
// frame loop sees the request and leaves as the window's close does; should it not have left after
// kStopGrace (a frame stuck in long work, a helper thread that will not finish), the process ends anyway.
// Nothing is lost by that: the app keeps no files.

#include <chrono>

namespace tunas::desktop {

inline constexpr std::chrono::milliseconds kStopGrace{700};

// Takes the two signals from SDL's own handlers (call before SDL_Init) and starts the watch.
void install_polite_stop();
// Whether a stop was asked for.
bool stop_asked();

}  // namespace tunas::desktop
