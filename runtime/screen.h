#pragma once
// The app's screen: every screen is 1280 x 720 screen units, and the app runs 60 frames a second. Backends
// fit the screen into their window and pace the frames; the runtime only counts them.

namespace tunas {

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 720;
inline constexpr int kFramesPerSecond = 60;

}  // namespace tunas
