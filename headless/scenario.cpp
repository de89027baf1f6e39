#include "headless/scenario.h"

#include "app/app.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

namespace tunas {

namespace {

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return words;
    std::string w;
    bool quoted = false, any = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (ch == ' ' || ch == '\t')) {
            if (any) words.push_back(std::exchange(w, {}));
            any = false;
        } else {
            w += ch;
            any = true;
        }
    }
    if (any) words.push_back(w);
    return words;
}

std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A number within bounds, so that nothing a script says can overflow what it is turned into.
std::optional<double> bounded(const std::string& s, double lo, double hi) {
    auto v = number(s);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

std::optional<int> key_code(const std::string& name) {
    static const std::map<std::string, int> named = {{"back", key::back}, {"space", key::space},
                                                     {"left", key::left}, {"right", key::right},
                                                     {"up", key::up},     {"down", key::down}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    return std::nullopt;
}

std::optional<Rgba> hex_colour(const std::string& s) {
    if (s.size() != 7 || s[0] != '#' ||
        !std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    if (end != s.c_str() + 7) return std::nullopt;
    return Rgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

std::string hex(Rgba c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

std::optional<double> entity_field(const Entity& e, const std::string& field) {
    const std::map<std::string, double> fields = {
        {"x", e.pos.x},         {"y", e.pos.y},         {"scale_x", e.scale_x}, {"scale_y", e.scale_y},
        {"opacity", e.opacity}, {"visible", e.visible}, {"frame", e.frame}};
    auto it = fields.find(field);
    return it == fields.end() ? std::nullopt : std::optional(it->second);
}

class Runner {
public:
    Runner(HeadlessApp& app, std::string name, std::ostream& out) : app_(app), name_(std::move(name)), out_(out) {}

    void line(int n, const std::vector<std::string>& w) {
        line_ = n;
        // Set-up steps may come before the first screen opens; anything else opens the first screen.
        static const std::vector<std::string> setup = {"start", "set", "seed", "ads", "sound-length"};
        if (!app_.started() && std::find(setup.begin(), setup.end(), w[0]) == setup.end())
            app_.start(kFirstScreen);
        if (w[0] == "expect") return expect(w);
        if (!step(w)) fail("cannot read this step");
    }

    ScenarioResult result() const { return result_; }

private:
    // Where a target is: "X Y", or the centre of the first entity of a kind.
    std::optional<Vec2> target(const std::vector<std::string>& w, size_t at) {
        if (w.size() == at + 2) {
            auto x = bounded(w[at], -1e6, 1e6), y = bounded(w[at + 1], -1e6, 1e6);
            if (x && y) return Vec2{*x, *y};
            return std::nullopt;
        }
        if (w.size() == at + 1) {
            if (auto c = app_.centre_of(w[at])) return c;
            fail("no entity of kind " + w[at] + " on " + app_.game().screen_name());
            handled_ = true;
        }
        return std::nullopt;
    }

    bool step(const std::vector<std::string>& w) {
        const std::string& cmd = w[0];
        Game& g = app_.game();
        handled_ = false;
        if ((cmd == "frames" || cmd == "frame") && w.size() <= 2) {
            const auto n = w.size() == 2 ? bounded(w[1], 0, 1e7) : std::optional(1.0);
            if (!n) return false;
            app_.frames(int(*n));
            return true;
        }
        if (cmd == "seed" && w.size() == 2) {
            auto n = bounded(w[1], 0, 9007199254740992.0);
            if (!n) return false;
            g.reseed(uint64_t(*n));
            return true;
        }
        if (cmd == "set" && w.size() == 3) {
            auto v = number(w[2]);
            return v && g.app_vars().set(w[1], *v);
        }
        if (cmd == "start" && w.size() == 2) {
            if (!g.find_screen(w[1])) return false;
            app_.start(w[1]);
            return true;
        }
        if (cmd == "sound-length" && w.size() == 3) {
            auto f = bounded(w[2], 0, 1e7);
            if (!f) return false;
            g.mixer().set_length(w[1], int64_t(std::llround(*f * kSamplesPerFrame)));
            return true;
        }
        if (cmd == "ads" && w.size() == 3 && w[1] == "status") {
            app_.ads().status = w[2];
            return true;
        }
        if (cmd == "ads" && w.size() >= 2 && w[1] == "notice") {
            AdNotice n;
            for (size_t i = 2; i < w.size(); ++i) {
                const auto eq = w[i].find('=');
                if (eq == std::string::npos) return false;
                n.values[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            }
            app_.ads().queued.push_back(std::move(n));
            return true;
        }
        if (cmd == "press" || cmd == "hold" || cmd == "move" || cmd == "tap" ||
            (cmd == "release" && w.size() > 1)) {
            auto p = target(w, 1);
            if (!p) return handled_;
            if (cmd == "press" || cmd == "hold") app_.press(*p);
            if (cmd == "move") app_.move(*p);
            if (cmd == "release") app_.release(*p);
            if (cmd == "tap") app_.tap(*p);
            return true;
        }
        if (cmd == "release" && w.size() == 1) {
            app_.release();
            return true;
        }
        if (cmd == "key" && w.size() == 2) {
            auto code = key_code(w[1]);
            if (!code) return false;
            app_.key(*code);
            return true;
        }
        if (cmd == "key-release" && w.size() == 1) return app_.key_release(), true;
        if (cmd == "lose-surfaces" && w.size() == 1) return g.lose_surfaces(), true;
        if (cmd == "clear-calls" && w.size() == 1) return g.clear_calls(), true;
        if (cmd == "shot" && w.size() == 2) {
            if (!write_png(g.frame(), w[1])) fail("cannot write " + w[1]);
            return true;
        }
        return false;
    }

    void expect(const std::vector<std::string>& w) {
        Game& g = app_.game();
        const std::string what = w.size() > 1 ? w[1] : "";
        if (what == "screen" && w.size() == 3) return check(g.screen_name() == w[2], "screen " + w[2], g.screen_name());
        if (what == "var" && w.size() == 4) {
            auto want = number(w[3]);
            auto got = g.app_vars().get(w[2]);
            if (!want || !got) return fail("no variable " + w[2]);
            return check(std::fabs(*got - *want) < 1e-9, w[2] + " = " + w[3], fmt(*got));
        }
        if ((what == "playing" || what == "silent") && w.size() == 3) {
            const bool playing = g.sound_playing(w[2]);
            return check(playing == (what == "playing"), w[2] + " " + what, playing ? "playing" : "silent");
        }
        if (what == "calls" && (w.size() == 4 || w.size() == 5)) {
            auto want = bounded(w.back(), 0, 1e9);
            if (!want) return fail("cannot read the count");
            const int got = w.size() == 4 ? g.call_count(w[2]) : g.call_count(w[2], w[3]);
            return check(got == int(*want), w[2] + (w.size() == 5 ? " " + w[3] : "") + " called " + w.back() + " times",
                         std::to_string(got));
        }
        if (what == "count" && w.size() == 4) {
            auto want = bounded(w[3], 0, 1e9);
            if (!want) return fail("cannot read the count");
            const int got = g.count(w[2]);
            return check(got == int(*want), std::to_string(int(*want)) + " of " + w[2], std::to_string(got));
        }
        if (what == "entity" && w.size() == 5) {
            const Entity* e = g.first(w[2]);
            auto want = number(w[4]);
            if (!e) return fail("no entity of kind " + w[2]);
            auto got = entity_field(*e, w[3]);
            if (!want || !got) return fail("cannot read " + w[3]);
            return check(std::fabs(*got - *want) < 1e-6, w[2] + " " + w[3] + " " + w[4], fmt(*got));
        }
        if (what == "pixel" && (w.size() == 5 || w.size() == 6)) {
            auto x = bounded(w[2], -1e6, 1e6), y = bounded(w[3], -1e6, 1e6);
            auto want = hex_colour(w[4]);
            const double tol = w.size() == 6 ? bounded(w[5], 0, 255).value_or(-1) : 0;
            if (!x || !y || !want || tol < 0) return fail("cannot read this pixel expectation");
            const Rgba got = g.frame().colour_at(int(*x), int(*y));
            const bool near = std::abs(got.r - want->r) <= tol && std::abs(got.g - want->g) <= tol &&
                              std::abs(got.b - want->b) <= tol;
            return check(near, "pixel " + w[2] + " " + w[3] + " " + w[4], hex(got));
        }
        fail("cannot read this expectation");
    }

    static std::string fmt(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    void check(bool ok, const std::string& expected, const std::string& got) {
        if (ok) {
            ++result_.passed;
            return;
        }
        fail("expected " + expected + ", got " + got);
    }

    void fail(const std::string& why) {
        ++result_.failed;
        out_ << name_ << ":" << line_ << ": " << why << " (frame " << app_.game().frame_number() << ")\n";
    }

    HeadlessApp& app_;
    std::string name_;
    std::ostream& out_;
    int line_ = 0;
    bool handled_ = false;
    ScenarioResult result_;
};

}  // namespace

ScenarioResult run_scenario(HeadlessApp& app, std::istream& script, const std::string& name, std::ostream& out) {
    Runner r(app, name, out);
    std::string text;
    int n = 0;
    while (std::getline(script, text)) {
        ++n;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        auto words = split(text);
        if (!words.empty()) r.line(n, words);
    }
    return r.result();
}

}  // namespace tunas
