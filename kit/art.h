#pragma once
// Button pictures: the drawn artwork under pictures/ui/ when it is there, otherwise a rounded, bright
// button drawn here with a simple icon, so every button can be seen and tapped.

#include <string_view>

#include "runtime/runtime.h"

namespace tunas {

// The picture "ui/<name>", drawn here when no file provides it.
const Picture& ui_picture(Game& g, std::string_view name);

// Fonts the app draws with.
inline constexpr const char* kLatinFont =
    "TunasSans-Regular.ttf";  // the Latin letters of Andika (tools/lib/fonts.py)
inline constexpr const char* kArabicFont = "NotoNaskhArabic-Regular.ttf";

}  // namespace tunas
