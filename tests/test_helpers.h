#pragma once
// What several test files ask of the app alike: an entity's field by name, whether two rectangles
// overlap, and a hash of a surface's pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "runtime/canvas.h"
#include "runtime/geometry.h"
#include "runtime/runtime.h"

namespace tunas {

// The value of one of the fields an entity lists (`show entity` in a scenario lists them too); a
// field the entity does not have fails the test and reads as -1.
inline double field(const Entity& e, std::string_view name) {
    EntityFields fields;
    e.list_fields(fields);
    for (const EntityField& f : fields)
        if (f.name == name) return f.value;
    ADD_FAILURE() << "no field " << name;
    return -1;
}
inline double field(const Entity* e, std::string_view name) {
    if (!e) {
        ADD_FAILURE() << "no entity to read " << name << " from";
        return -1;
    }
    return field(*e, name);
}

// Rectangles that share some area (touching edges do not count).
inline bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// FNV-1a over the pixels, in rows, with the size folded in first: the same pixels in another shape
// hash apart.
inline uint64_t pixel_hash(const Surface& s) {
    uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(uint64_t(s.width()));
    mix(uint64_t(s.height()));
    for (size_t i = 0; i < size_t(s.width()) * size_t(s.height()); ++i) mix(s.data()[i]);
    return h;
}

}  // namespace tunas
