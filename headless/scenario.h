#pragma once
// Scenario scripts: plain-text steps and expectations run against the headless app, one per line. The
// README's table gives every step with an example. In short:
//   set-up (before or after start):  start seed set param device ads sound-length sound-missing play
//   time and input:                  frames frame press hold move release tap click wheel middle key
//                                    key-release lose-surfaces clear-calls shot shot-layer
//   reading values:                  show var|entity|count|calls|voices|texts
//   expectations:                    expect screen|var|playing|silent|voices|calls|call|count|entity|pixel|
//                                           layer-pixel|text|no-text|ads
// TARGET is "X Y" or KIND[#N]; LAYER is a surface number or a variable holding one. Input steps take
// effect in the next frame. A step that cannot be read or carried out fails like an expectation.

#include <iosfwd>
#include <string>

#include "headless/headless_app.h"

namespace tunas {

struct ScenarioResult {
    int passed = 0;
    int failed = 0;
};

// Runs a script; every failed expectation (or unreadable step) prints one line naming the script line.
ScenarioResult run_scenario(HeadlessApp& app, std::istream& script, const std::string& name,
                            std::ostream& out);

}  // namespace tunas
