#pragma once
#include <string>
#include <vector>

#include "runtime/canvas.h"

namespace tunas {
// Renders the named screens (every screen when empty) side by side, each as it looks a few frames after
// it opens, with its name beneath.
Surface contact_sheet(const std::string& assets_folder, const std::vector<std::string>& screens = {});
}  // namespace tunas
