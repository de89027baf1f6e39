#pragma once
#include <string>
#include <vector>

#include "runtime/canvas.h"

namespace tunas {
// Every screen's name, in the app's order.
std::vector<std::string> screen_names(const std::string& assets_folder);

// One screen at full size as it looks a few frames after it opens, as the sheet shows it shrunk.
Surface screen_as_opened(const std::string& assets_folder, const std::string& screen);

// Renders the named screens (every screen when empty) side by side, each as it looks a few frames after
// it opens, with its name beneath.
Surface contact_sheet(const std::string& assets_folder, const std::vector<std::string>& screens = {});
}  // namespace tunas
