#pragma once
// Scenario scripts: plain-text steps and expectations run against the headless app.
//
//   # a comment                      frames N | frame        advance N frames (1)
//   seed N                           set VAR VALUE           app-wide variable
//   start SCREEN                     sound-length SOUND FRAMES
//   ads status TEXT                  ads notice KEY=VALUE...
//   press TARGET | hold TARGET | move TARGET | release [TARGET]   (TARGET: X Y, or a kind's first entity)
//   tap TARGET                       press, a frame, release, a frame
//   key back|space|left|right|up|down|A..Z     key-release     lose-surfaces     clear-calls
//   shot FILE.png
//   expect screen NAME               expect var NAME VALUE
//   expect playing SOUND             expect silent SOUND
//   expect calls NAME [ARGUMENT] COUNT
//   expect count KIND N              expect entity KIND FIELD VALUE  (x y scale_x scale_y opacity visible frame)
//   expect pixel X Y #RRGGBB [TOLERANCE]
// Input steps take effect in the next frame. Arguments with spaces go in double quotes.

#include <iosfwd>
#include <string>

#include "headless/headless_app.h"

namespace tunas {

struct ScenarioResult {
    int passed = 0;
    int failed = 0;
};

// Runs a script; every failed expectation (or unreadable step) prints one line naming the script line.
ScenarioResult run_scenario(HeadlessApp& app, std::istream& script, const std::string& name, std::ostream& out);

}  // namespace tunas
