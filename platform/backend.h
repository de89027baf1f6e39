#pragma once
// The backend contract: what a backend (desktop/, web/, headless/) provides and calls to run the app.
// platform/README.md says it in words; the concepts here are asserted beside each backend's own types,
// so a backend whose services do not fit does not build.
//
// A backend provides:
//   assets    an AssetSource: the files under assets/ (FolderAssets over a folder). While it answers
//             arriving(), a file not found is asked for again and screen changes wait.
//   ads       an AdsSdk: the advertising SDK, or NullAds where there is none. Its notices are taken with
//             take_notices() and delivered by the game between frames.
//   device    a Device: sharing, web addresses, the display's, window's and page's sizes, printing, and
//             the image files launch parameters name.
//   settings  Settings: the shipped settings with --config and --set over them (settings_for_launch),
//             or the page's settings in the browser; --bare leaves the shipped ones out.
//   frames    a Display that FrameOutput shows the frames on, whole or in the rectangles that changed
//             (the headless runner has none: it reads Game::frame()).
//   input     one InputSnapshot a frame, from an InputCollector (through PointerArbiter where mouse and
//             touch both arrive), in screen units (letterbox.h maps window points to them).
//   audio     where there is a sound device: Mixer::set_output_enabled(true), then Mixer::pull from the
//             device's own thread; without one the mixer still advances its voices with the frames.
//   storage   a Storage where the child's work is kept between runs (put, get, list and set aside named
//             files, each put whole or not at all), or none: the app then keeps nothing.
//
// And calls, in this order:
//   1. Game game(Platform{&assets, &ads, &device, settings, report, storage});
//   2. seed_for_launch(game)        the `seed` setting: the same questions on every start
//   3. install_app(game)            every kind, screen and app-wide variable (app/app.h)
//   4. game.start(kFirstScreen)     the first screen's creation handlers run now
//   5. 60 times a second, as many as FramePacer says are due: game.step(input), then
//      FrameOutput::stepped(game); after the steps of one wake-up, FrameOutput::show(game.frame()).
//      While an advert covers the app, no step: the app waits beneath it.
//   6. The display lost what it showed (exposed, resized): FrameOutput::lost(). The drawing surfaces
//      were lost (a graphics context gone): Game::lose_surfaces().
//   7. Until game.ended().
// Nothing in the game reads the clock, sleeps or waits on a device: the backend owns time.

#include <concepts>
#include <type_traits>

#include "platform/frame_output.h"
#include "runtime/runtime.h"
#include "runtime/services.h"

namespace tunas {

// The services a backend hands the game.
template <class Assets, class Ads, class Services>
concept BackendServices = std::derived_from<Assets, AssetSource> && std::derived_from<Ads, AdsSdk> &&
                          std::derived_from<Services, Device> && !std::is_abstract_v<Assets> &&
                          !std::is_abstract_v<Ads> && !std::is_abstract_v<Services>;

// Where a backend keeps the child's work.
template <class S>
concept ChildsWorkStore = std::derived_from<S, Storage> && !std::is_abstract_v<S>;

// Where a backend shows the frames (it may choose among several kinds of display as it starts).
template <class D>
concept FrameDisplay = std::derived_from<D, Display>;

}  // namespace tunas
