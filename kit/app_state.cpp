#include "kit/app_state.h"

#include <cmath>

namespace tunas {

namespace {

struct Field {
    std::string_view name;
    int AppState::*member;
};

constexpr Field kFields[] = {
    {"pilihform", &AppState::pilihform}, {"time", &AppState::time},
    {"nomorjawab", &AppState::nomorjawab}, {"jawabbenar", &AppState::jawabbenar},
    {"waktu", &AppState::waktu},           {"width", &AppState::width},
    {"hal", &AppState::hal},
};

// Whole-number variables hold whole numbers; anything else (NaN, huge values) is refused.
std::optional<int> whole(double v) {
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 2e9) return std::nullopt;
    return int(v);
}

}  // namespace

int* AppState::pulse_counter(std::string_view name) {
    for (size_t i = 0; i < kPulseCounterNames.size(); ++i)
        if (kPulseCounterNames[i] == name) return &pulse[i];
    return nullptr;
}

std::optional<double> AppState::get(std::string_view name) const {
    for (const Field& f : kFields)
        if (f.name == name) return this->*f.member;
    if (name == "colour") return colour;
    if (int* p = const_cast<AppState*>(this)->pulse_counter(name)) return *p;
    return std::nullopt;
}

bool AppState::set(std::string_view name, double value) {
    if (name == "colour") {
        if (!std::isfinite(value) || value < 0 || value > 0xffffff || value != std::floor(value)) return false;
        colour = uint32_t(value);
        return true;
    }
    auto v = whole(value);
    if (!v) return false;
    for (const Field& f : kFields)
        if (f.name == name) return this->*f.member = *v, true;
    if (int* p = pulse_counter(name)) return *p = *v, true;
    return false;
}

std::vector<std::string> AppState::names() const {
    std::vector<std::string> out;
    for (const Field& f : kFields) out.emplace_back(f.name);
    out.emplace_back("colour");
    for (auto n : kPulseCounterNames) out.emplace_back(n);
    return out;
}

}  // namespace tunas
