/*
 * Gives the app-wide variables their access by name. Tables pair each name with a pointer to a
 * member, one table per value type, and get(), set() and names() walk them; the pulse counters are
 * found by their place in kPulseCounterNames instead. A member added to the struct stays out of
 * reach by name until it has a row here.
 */
#include "kit/app_state.h"

#include <cmath>

namespace tunas {

namespace {

// A pointer to member holds no object, so one constant table serves any AppState.
struct Field {
    std::string_view name;
    int AppState::*member;
};

constexpr Field kFields[] = {
    {"pilihform", &AppState::pilihform},
    {"time", &AppState::time},
    {"nomorjawab", &AppState::nomorjawab},
    {"jawabbenar", &AppState::jawabbenar},
    {"waktu", &AppState::waktu},
    {"width", &AppState::width},
    {"hal", &AppState::hal},
    {"Gtgpage", &AppState::Gtgpage},
    {"Glog", &AppState::Glog},
    {"GOP_android", &AppState::GOP_android},
    {"GOP_html5", &AppState::GOP_html5},
    {"GOP_CC", &AppState::GOP_CC},
    {"GOP_printing", &AppState::GOP_printing},
    {"Gfgap", &AppState::Gfgap},
    {"Gborder_L", &AppState::Gborder_L},
    {"Gborder_R", &AppState::Gborder_R},
    {"Gborder_U", &AppState::Gborder_U},
    {"Gborder_D", &AppState::Gborder_D},
    {"Gconfig_bucket", &AppState::Gconfig_bucket},
    {"Gconfig_parameter", &AppState::Gconfig_parameter},
    {"Gpenwb", &AppState::Gpenwb},
    {"Gpenw", &AppState::Gpenw},
    {"Gpensno", &AppState::Gpensno},
    {"Gbucket", &AppState::Gbucket},
    {"Gcanplay", &AppState::Gcanplay},
    {"Gtgdraw", &AppState::Gtgdraw},
    {"Gdrawno", &AppState::Gdrawno},
    {"Gpap", &AppState::Gpap},
};

// These may hold fractions; set() asks only that the value is finite.
struct RealField {
    std::string_view name;
    double AppState::*member;
};

constexpr RealField kRealFields[] = {
    {"Gobw", &AppState::Gobw},
    {"Gobh", &AppState::Gobh},
    {"GOP_rw", &AppState::GOP_rw},
    {"GOP_rh", &AppState::GOP_rh},
};

struct ColourField {
    std::string_view name;
    uint32_t AppState::*member;
};

constexpr ColourField kColourFields[] = {
    {"colour", &AppState::colour},
    {"Gpenc", &AppState::Gpenc},
    {"Geraser_color", &AppState::Geraser_color},
};

// Whole-number variables hold whole numbers; anything else (NaN, huge values) is refused.
std::optional<int> whole(double v) {
    // The 2e9 limit lies below the largest 32-bit int, 2147483647, so the cast cannot overflow.
    // 3.0 and -7.0 pass; 2.5 is refused.
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 2e9) return std::nullopt;
    return int(v);
}

}  // namespace

// Points into pulse, so it is valid only as long as this object. Null means the name is not a
// counter.
int* AppState::pulse_counter(std::string_view name) {
    for (size_t i = 0; i < kPulseCounterNames.size(); ++i)
        if (kPulseCounterNames[i] == name) return &pulse[i];
    return nullptr;
}

std::optional<double> AppState::get(std::string_view name) const {
    for (const Field& f : kFields)
        if (f.name == name) return this->*f.member;
    for (const RealField& f : kRealFields)
        if (f.name == name) return this->*f.member;
    for (const ColourField& f : kColourFields)
        if (f.name == name) return this->*f.member;
    // The cast lets a const read share the lookup; nothing is written through the pointer.
    if (int* p = const_cast<AppState*>(this)->pulse_counter(name)) return *p;
    return std::nullopt;
}

bool AppState::set(std::string_view name, double value) {
    // Colours come first because their range is narrower: 16777216 is a whole number but lies
    // above 0xffffff and is refused.
    for (const ColourField& f : kColourFields)
        if (f.name == name) {
            if (!std::isfinite(value) || value < 0 || value > 0xffffff || value != std::floor(value))
                return false;
            this->*f.member = uint32_t(value);
            return true;
        }
    for (const RealField& f : kRealFields)
        if (f.name == name) {
            if (!std::isfinite(value)) return false;
            this->*f.member = value;
            return true;
        }
    // From here the value is judged before the name, so false may mean a bad value or an unknown
    // name. Either way nothing has changed.
    auto v = whole(value);
    if (!v) return false;
    for (const Field& f : kFields)
        if (f.name == name) return this->*f.member = *v, true;
    if (int* p = pulse_counter(name)) return *p = *v, true;
    return false;
}

// Lists numeric variables only; BANNER_ID is reached through get_text() and set_text().
std::vector<std::string> AppState::names() const {
    std::vector<std::string> out;
    for (const Field& f : kFields) out.emplace_back(f.name);
    for (const RealField& f : kRealFields) out.emplace_back(f.name);
    for (const ColourField& f : kColourFields) out.emplace_back(f.name);
    for (auto n : kPulseCounterNames) out.emplace_back(n);
    return out;
}

std::optional<std::string> AppState::get_text(std::string_view name) const {
    if (name == "BANNER_ID") return BANNER_ID;
    return std::nullopt;
}

bool AppState::set_text(std::string_view name, std::string value) {
    if (name != "BANNER_ID") return false;
    BANNER_ID = std::move(value);
    return true;
}

}  // namespace tunas
