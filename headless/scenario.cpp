#include "headless/scenario.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/app.h"
#include "runtime/number_text.h"

namespace tunas {

namespace {

using Words = std::vector<std::string>;

// The words of a line; nullopt when a double quote is left open. Blank and comment lines have none.
std::optional<Words> split(const std::string& line) {
    Words words;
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
    if (quoted) return std::nullopt;
    if (any) words.push_back(w);
    return words;
}

// Numbers are written plainly (read_whole, read_decimal), so a typo fails instead of meaning something else.
std::optional<double> real(std::string_view s, double lo = -1e9, double hi = 1e9) {
    return read_decimal(s, lo, hi);
}

std::optional<int64_t> whole(std::string_view s, int64_t lo, int64_t hi) {
    return read_whole(s, lo, hi);
}

std::optional<bool> yes_no(const std::string& s) {
    if (s == "yes") return true;
    if (s == "no") return false;
    return std::nullopt;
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

std::optional<OsType> os_type(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::map<std::string, OsType> named = {{"android", OsType::android},
                                                        {"ios", OsType::ios},
                                                        {"other", OsType::desktop},
                                                        {"desktop", OsType::desktop},
                                                        {"browser", OsType::browser}};
    auto it = named.find(name);
    return it == named.end() ? std::nullopt : std::optional(it->second);
}

// "#RRGGBB" is an opaque colour; "#RRGGBBAA" gives its opacity too (the unpainted paper is #00000000).
std::optional<Rgba> hex_colour(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
        !std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    const unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
    if (s.size() == 7) return Rgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    return Rgba{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

std::string hex(Rgba c) {
    char buf[10];
    if (c.a == 255)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A report line as it may go to a terminal: control characters from a script are shown as \xNN, so
// nothing a script holds can steer the terminal.
std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            out += char(c);
            continue;
        }
        char buf[5];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    }
    return out;
}

// Positions to read, not to compare.
std::string brief(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// A word as a script would write it back: quoted when it holds spaces or is empty.
std::string quoted(const std::string& s) {
    return s.empty() || s.find_first_of(" \t#") != std::string::npos ? "\"" + s + "\"" : s;
}

std::string joined(const Words& w, size_t from = 0, size_t to = std::string::npos) {
    std::string out;
    for (size_t i = from; i < std::min(to, w.size()); ++i) out += (out.empty() ? "" : " ") + quoted(w[i]);
    return out;
}

// Every named value of an entity: the ones all entities have, then those its kind lists.
EntityFields fields_of(const Entity& e) {
    EntityFields f = {{"x", e.pos.x},
                      {"y", e.pos.y},
                      {"scale_x", e.scale_x},
                      {"scale_y", e.scale_y},
                      {"rotation", e.rotation},
                      {"opacity", e.opacity},
                      {"visible", double(e.visible)},
                      {"frame", double(e.frame)},
                      {"layer", double(e.layer)}};
    e.list_fields(f);
    return f;
}

// What a step or an expectation reports when it cannot be carried out; empty when all went well.
using Problem = std::string;

class Runner {
  public:
    Runner(HeadlessApp& app, std::string name, std::ostream& out)
        : app_(app), name_(std::move(name)), out_(out) {}

    void line(int n, const Words& w) {
        line_ = n;
        const Verb* v = find(w[0]);
        if (!v) return fail("unknown step '" + w[0] + "'");
        // Set-up steps may come before the first screen opens; anything else opens the first screen.
        if (!app_.started() && !v->setup) app_.start(kFirstScreen);
        const size_t args = w.size() - 1;
        if (args < v->least || args > v->most) return fail("usage: " + std::string(v->usage));
        if (Problem p = (this->*v->run)(w); !p.empty()) fail(p);
    }

    void unreadable(int n) {
        line_ = n;
        fail("a double quote is left open");
    }

    ScenarioResult result() const { return result_; }

  private:
    struct Verb {
        std::string_view name;
        size_t least, most;  // how many words may follow the verb
        bool setup;          // may come before the app starts, without starting it
        Problem (Runner::*run)(const Words&);
        std::string_view usage;
    };
    static constexpr size_t kMany = 64;

    static const Verb* find(const std::string& name);

    Game& g() { return app_.game(); }

    // ---- Reading targets

    // "KIND" or "KIND#N" (N from 1): an entity on the current screen.
    Problem entity(const std::string& spec, const Entity*& out) {
        const auto hash = spec.rfind('#');
        const std::string kind = spec.substr(0, hash);
        int64_t n = 1;
        if (hash != std::string::npos) {
            auto k = whole(spec.substr(hash + 1), 1, 1'000'000);
            if (!k) return "cannot read '" + spec + "': the number after # counts from 1";
            n = *k;
        }
        if (kind.empty()) return "no kind named in '" + spec + "'";
        // Packed entities (a drawing's finished pieces) count too, oldest first.
        out = g().find(kind, size_t(n - 1));
        if (!out)
            return "no entity " + spec + " on " + g().screen_name() + " (" + std::to_string(g().count(kind)) +
                   " of kind " + kind + ")";
        return {};
    }

    // "X Y" (screen units, fractions allowed) or an entity's centre as drawn.
    Problem point(const Words& w, size_t at, Vec2& out) {
        if (w.size() == at + 2) {
            auto x = real(w[at], -1e6, 1e6), y = real(w[at + 1], -1e6, 1e6);
            if (!x || !y) return "cannot read the point " + w[at] + " " + w[at + 1];
            out = {*x, *y};
            return {};
        }
        if (w.size() != at + 1) return "a target is X Y or an entity KIND[#N]";
        const Entity* e = nullptr;
        if (Problem p = entity(w[at], e); !p.empty()) return p;
        auto b = e->drawn_bounds();
        if (!b) return w[at] + " has no picture to aim at";
        out = b->centre();
        return {};
    }

    Problem field(const std::string& spec, const std::string& name, double& out) {
        const Entity* e = nullptr;
        if (Problem p = entity(spec, e); !p.empty()) return p;
        const EntityFields f = fields_of(*e);
        for (const EntityField& x : f)
            if (x.name == name) return out = x.value, Problem{};
        std::string names;
        for (const EntityField& x : f) names += " " + std::string(x.name);
        return spec + " has no field " + name + " (it has" + names + ")";
    }

    // A layer is named by an app-wide variable holding its surface's number (such as Gpap), or by the
    // number itself.
    Problem layer(const std::string& name, const Surface*& out) {
        auto id = whole(name, 0, 1'000'000'000);
        if (!id) {
            auto v = g().app_vars().get(name);
            if (!v) return "no layer " + name + ": neither a surface number nor a variable holding one";
            if (!(*v >= 0 && *v <= 1e9) || *v != std::floor(*v))
                return name + " = " + fmt(*v) + " names no layer";
            id = int64_t(*v);
        }
        out = g().surface(int(*id));
        if (!out) return "layer " + name + " (surface " + std::to_string(*id) + ") does not exist now";
        return {};
    }

    static Problem sound_name(const std::string& s) { return s.empty() ? "a sound needs a name" : Problem{}; }

    // ---- Set-up

    Problem start(const Words& w) {
        if (!g().find_screen(w[1])) return "no screen " + w[1];
        app_.start(w[1]);
        return {};
    }

    Problem set(const Words& w) {
        AppVars& vars = g().app_vars();
        if (vars.get(w[1])) {
            auto v = real(w[2], -1e15, 1e15);
            if (!v) return "cannot read '" + w[2] + "' as a number for " + w[1];
            if (!vars.set(w[1], *v)) return w[1] + " cannot hold " + w[2];
            return {};
        }
        if (vars.get_text(w[1])) return vars.set_text(w[1], w[2]), Problem{};
        return "no variable " + w[1];
    }

    Problem seed(const Words& w) {
        auto n = whole(w[1], 0, int64_t(1) << 53);
        if (!n) return "cannot read the seed " + w[1];
        g().reseed(uint64_t(*n));
        return {};
    }

    Problem param(const Words& w) {
        if (app_.started()) return "launch parameters come before the app starts";
        auto n = whole(w[1], 1, 1000);
        if (!n) return "cannot read the parameter number " + w[1] + " (1 to 1000)";
        auto& list = g().settings_before_start().launch_parameters;
        if (list.size() < size_t(*n)) list.resize(size_t(*n));
        list[size_t(*n - 1)] = w[2];
        return {};
    }

    // A configuration value, as --set KEY=VALUE gives it.
    Problem setting(const Words& w) {
        if (app_.started()) return "settings come before the app starts";
        if (w[1].empty()) return "a setting needs a key";
        g().settings_before_start().values[w[1]] = w[2];
        return {};
    }

    Problem device(const Words& w) {
        FakeDevice& d = app_.device();
        if (w[1] == "os" && w.size() == 3) {
            auto os = os_type(w[2]);
            if (!os) return "no OS type " + w[2] + " (Android, iOS, browser or other)";
            d.os_type = *os;
            return {};
        }
        if ((w[1] == "display" || w[1] == "window" || w[1] == "page") && w.size() == 4) {
            auto x = real(w[2], 1, 100000), y = real(w[3], 1, 100000);
            if (!x || !y) return "cannot read the size " + w[2] + " " + w[3] + " (1 to 100000 pixels)";
            if (w[1] == "display") d.display_w = *x, d.display_h = *y;
            if (w[1] == "window") d.window_w = *x, d.window_h = *y;
            if (w[1] == "page") d.page_w = *x, d.page_h = *y;
            return {};
        }
        return "usage: " + std::string(find("device")->usage);
    }

    Problem ads(const Words& w) {
        FakeAds& a = app_.ads();
        if (w[1] == "status" && w.size() == 3) return a.status = w[2], Problem{};
        if (w[1] == "hold" && w.size() == 3) {
            auto on = yes_no(w[2]);
            if (!on) return "ads hold takes yes or no";
            a.hold = *on;
            return {};
        }
        if (w[1] == "banner" && w.size() == 4) {
            auto x = real(w[2], 0, 100000), y = real(w[3], 0, 100000);
            if (!x || !y) return "cannot read the banner size " + w[2] + " " + w[3];
            a.banner_w = *x, a.banner_h = *y;
            return {};
        }
        if (w[1] == "notice") {
            AdNotice n;
            for (size_t i = 2; i < w.size(); ++i) {
                const auto eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0) return "a notice is KEY=VALUE..., got '" + w[i] + "'";
                n.values[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            }
            a.queued.push_back(std::move(n));
            return {};
        }
        return "usage: " + std::string(find("ads")->usage);
    }

    Problem sound_length(const Words& w) {
        if (Problem p = sound_name(w[1]); !p.empty()) return p;
        auto f = real(w[2], 0, 1e7);
        if (!f) return "cannot read the length " + w[2] + " (frames)";
        g().mixer().set_length(w[1], int64_t(std::llround(*f * kSamplesPerFrame)));
        return {};
    }

    Problem sound_missing(const Words& w) {
        if (Problem p = sound_name(w[1]); !p.empty()) return p;
        g().set_sound_missing(w[1]);
        return {};
    }

    Problem play(const Words& w) {
        if (Problem p = sound_name(w[1]); !p.empty()) return p;
        auto priority = w.size() == 3 ? whole(w[2], -1000, 1000) : std::optional<int64_t>(10);
        if (!priority) return "cannot read the priority " + w[2];
        if (!g().play_voice(w[1], int(*priority), false)) return "the sound " + w[1] + " did not start";
        return {};
    }

    // ---- Time and input

    Problem frames(const Words& w) {
        auto n = w.size() == 2 ? whole(w[1], 0, 10'000'000) : std::optional<int64_t>(1);
        if (!n) return "cannot read the frame count " + w[1] + " (a whole number, 0 to 10000000)";
        app_.frames(int(*n));
        return {};
    }

    Problem pointer(const Words& w) {
        const std::string& cmd = w[0];
        if (cmd == "release" && w.size() == 1) return app_.release(), Problem{};
        Vec2 p;
        if (Problem bad = point(w, 1, p); !bad.empty()) return bad;
        if (cmd == "press" || cmd == "hold") app_.press(p);
        if (cmd == "move") app_.move(p);
        if (cmd == "release") app_.release(p);
        if (cmd == "tap") app_.tap(p);
        if (cmd == "click") app_.click(p);
        return {};
    }

    Problem wheel(const Words& w) {
        auto n = whole(w[1], -100, 100);
        if (!n || *n == 0) return "cannot read the wheel steps " + w[1] + " (-100 to 100, not 0)";
        app_.wheel(int(*n));
        return {};
    }

    Problem middle(const Words&) { return app_.middle(), Problem{}; }

    Problem key(const Words& w) {
        auto code = key_code(w[1]);
        if (!code) return "no key " + w[1];
        app_.key(*code);
        return {};
    }

    Problem key_release(const Words&) { return app_.key_release(), Problem{}; }
    Problem lose_surfaces(const Words&) { return g().lose_surfaces(), Problem{}; }
    Problem clear_calls(const Words&) { return g().clear_calls(), Problem{}; }
    // The app hidden (the window minimised, the browser tab left): what it keeps is written now.
    Problem hide(const Words&) { return g().hide(), Problem{}; }

    Problem shot(const Words& w) {
        const Surface* s = &g().frame();
        if (w[0] == "shot-layer")
            if (Problem p = layer(w[1], s); !p.empty()) return p;
        const std::string& file = w.back();
        return write_png(*s, file) ? Problem{} : "cannot write " + file;
    }

    // ---- Reading values

    void say(const std::string& text) { out_ << name_ << ":" << line_ << ": " << shown(text) << "\n"; }

    Problem show(const Words& w) {
        const std::string& what = w[1];
        if (what == "var" && w.size() == 3) {
            if (auto v = g().app_vars().get(w[2])) return say(w[2] + " = " + fmt(*v)), Problem{};
            if (auto t = g().app_vars().get_text(w[2])) return say(w[2] + " = \"" + *t + "\""), Problem{};
            return "no variable " + w[2];
        }
        if (what == "entity" && w.size() == 4) {
            double v = 0;
            if (Problem p = field(w[2], w[3], v); !p.empty()) return p;
            return say(w[2] + " " + w[3] + " " + fmt(v)), Problem{};
        }
        if (what == "entity" && w.size() == 3) {
            const Entity* e = nullptr;
            if (Problem p = entity(w[2], e); !p.empty()) return p;
            std::string text = w[2];
            for (const EntityField& f : fields_of(*e)) text += " " + std::string(f.name) + " " + fmt(f.value);
            return say(text), Problem{};
        }
        if (what == "count" && w.size() == 3)
            return say(w[2] + " " + std::to_string(g().count(w[2]))), Problem{};
        if (what == "calls" && w.size() == 2) {
            const auto& calls = g().calls();
            if (calls.empty()) say("no calls");
            const size_t first = g().calls_forgotten() + 1;
            for (size_t i = 0; i < calls.size(); ++i)
                say("call " + std::to_string(first + i) + " " + calls[i].name + " " +
                    joined(calls[i].arguments));
            return {};
        }
        if (what == "voices" && w.size() == 2) {
            const auto voices = g().mixer().voices();
            if (voices.empty()) say("no voices");
            for (const VoiceInfo& v : voices)
                say("voice " + v.sound + " priority " + std::to_string(v.priority) + " started frame " +
                    std::to_string(v.started) + (v.loop ? " looping" : "") + " at " +
                    fmt(double(v.position) / kSamplesPerFrame) + " of " +
                    fmt(double(v.length) / kSamplesPerFrame) + " frames");
            return {};
        }
        if (what == "texts" && w.size() == 2) {
            if (g().texts().empty()) say("no texts");
            for (const DrawnText& t : g().texts())
                say("text \"" + t.text + "\" at " + brief(t.pos.x) + " " + brief(t.pos.y));
            return {};
        }
        if (what == "banner" && w.size() == 2) return show_banner(), Problem{};
        if (what == "entities" && w.size() == 2) return show_entities(), Problem{};
        return "usage: " + std::string(find("show")->usage);
    }

    // The banner's rectangle in screen units, edges left, top, right, bottom.
    void show_banner() {
        const auto b = app_.banner_on_screen();
        say(b ? "banner " + brief(b->x) + " " + brief(b->y) + " " + brief(b->x + b->w) + " " +
                    brief(b->y + b->h)
              : "banner none");
    }

    // Every entity on the screen in drawing order, KIND#N as the other steps name it, with its drawn
    // bounds ("-" for none) and whether a press on its picture reaches it ("taps") or not ("-").
    void show_entities() {
        std::map<std::string, int, std::less<>> seen;
        for (const Entity* e : g().entities()) {
            const int n = ++seen[e->kind()];
            std::string text = e->kind() + "#" + std::to_string(n);
            if (const auto b = e->drawn_bounds())
                text += " " + brief(b->x) + " " + brief(b->y) + " " + brief(b->x + b->w) + " " +
                        brief(b->y + b->h);
            else
                text += " - - - -";
            say(text + (g().kinds().takes_presses(e->kind()) ? " taps" : " -"));
        }
    }

    // ---- Expectations

    Problem check(bool ok, const std::string& expected, const std::string& got) {
        if (ok) {
            ++result_.passed;
            return {};
        }
        return "expected " + expected + ", got " + got;
    }

    Problem expect(const Words& w) {
        const std::string& what = w[1];
        const auto it = std::find_if(kExpectations.begin(), kExpectations.end(),
                                     [&](const Expectation& e) { return e.name == what; });
        if (it == kExpectations.end()) return "unknown expectation '" + what + "'";
        const size_t args = w.size() - 2;
        if (args < it->least || args > it->most) return "usage: expect " + std::string(it->usage);
        return (this->*it->run)(w);
    }

    Problem expect_screen(const Words& w) {
        return check(g().screen_name() == w[2], "screen " + w[2], g().screen_name());
    }

    Problem expect_var(const Words& w) {
        if (auto got = g().app_vars().get(w[2])) {
            auto want = real(w[3], -1e15, 1e15);
            if (!want) return "cannot read '" + w[3] + "' as a number for " + w[2];
            return check(std::fabs(*got - *want) < 1e-9, w[2] + " = " + w[3], fmt(*got));
        }
        if (auto got = g().app_vars().get_text(w[2]))
            return check(*got == w[3], w[2] + " = \"" + w[3] + "\"", "\"" + *got + "\"");
        return "no variable " + w[2];
    }

    Problem expect_sound(const Words& w) {
        if (Problem p = sound_name(w[2]); !p.empty()) return p;
        const bool playing = g().sound_playing(w[2]);
        return check(playing == (w[1] == "playing"), w[2] + " " + w[1], playing ? "playing" : "silent");
    }

    Problem expect_voices(const Words& w) {
        if (Problem p = sound_name(w[2]); !p.empty()) return p;
        auto want = whole(w[3], 0, 1000);
        if (!want) return "cannot read the count " + w[3];
        const auto voices = g().mixer().voices();
        const auto got =
            std::count_if(voices.begin(), voices.end(), [&](const VoiceInfo& v) { return v.sound == w[2]; });
        return check(got == *want, w[3] + " voices of " + w[2], std::to_string(got));
    }

    Problem expect_calls(const Words& w) {
        auto want = whole(w.back(), 0, 1'000'000'000);
        if (!want) return "cannot read the count " + w.back();
        const Words leading(w.begin() + 3, w.end() - 1);
        const int got = leading.empty() ? g().call_count(w[2]) : g().call_count(w[2], leading);
        return check(got == *want, joined(w, 2, w.size() - 1) + " called " + w.back() + " times",
                     std::to_string(got));
    }

    Problem expect_call(const Words& w) {
        auto k = whole(w[2], 1, 1'000'000'000);
        if (!k) return "cannot read the call number " + w[2] + " (from 1)";
        const auto& calls = g().calls();
        const std::string want = joined(w, 3);
        const size_t forgotten = g().calls_forgotten();
        if (size_t(*k) <= forgotten)
            return "call " + w[2] + " is no longer kept (calls " + std::to_string(forgotten + 1) + " on are)";
        if (size_t(*k) > forgotten + calls.size())
            return "expected call " + w[2] + " to be " + want + ", got only " +
                   std::to_string(forgotten + calls.size()) + " calls";
        const DeviceCall& c = calls[size_t(*k) - forgotten - 1];
        const Words leading(w.begin() + 4, w.end());
        const bool ok = c.name == w[3] && c.arguments.size() >= leading.size() &&
                        std::equal(leading.begin(), leading.end(), c.arguments.begin());
        return check(ok, "call " + w[2] + " " + want,
                     c.name + (c.arguments.empty() ? "" : " " + joined(c.arguments)));
    }

    Problem expect_count(const Words& w) {
        auto want = whole(w[3], 0, 1'000'000'000);
        if (!want) return "cannot read the count " + w[3];
        const int got = g().count(w[2]);
        return check(got == *want, w[3] + " of " + w[2], std::to_string(got));
    }

    Problem expect_entity(const Words& w) {
        double got = 0;
        if (Problem p = field(w[2], w[3], got); !p.empty()) return p;
        auto want = real(w[4], -1e15, 1e15);
        if (!want) return "cannot read '" + w[4] + "' as a number";
        return check(std::fabs(got - *want) < 1e-6, w[2] + " " + w[3] + " " + w[4], fmt(got));
    }

    Problem pixel_check(const Surface& s, const std::string& what, const Words& w, size_t at) {
        auto x = whole(w[at], -1'000'000, 1'000'000), y = whole(w[at + 1], -1'000'000, 1'000'000);
        if (!x || !y) return "cannot read the pixel " + w[at] + " " + w[at + 1] + " (whole numbers)";
        if (*x < 0 || *y < 0 || *x >= s.width() || *y >= s.height())
            return "pixel " + w[at] + " " + w[at + 1] + " lies outside the " + what + " (" +
                   std::to_string(s.width()) + " x " + std::to_string(s.height()) + ")";
        auto want = hex_colour(w[at + 2]);
        if (!want) return "cannot read the colour " + w[at + 2] + " (#RRGGBB or #RRGGBBAA)";
        auto tol = w.size() > at + 3 ? whole(w[at + 3], 0, 255) : std::optional<int64_t>(0);
        if (!tol) return "cannot read the tolerance " + w[at + 3] + " (0 to 255)";
        const Rgba got = s.colour_at(int(*x), int(*y));
        const bool near = std::abs(got.r - want->r) <= *tol && std::abs(got.g - want->g) <= *tol &&
                          std::abs(got.b - want->b) <= *tol && std::abs(got.a - want->a) <= *tol;
        return check(near, what + " pixel " + w[at] + " " + w[at + 1] + " " + w[at + 2], hex(got));
    }

    Problem expect_pixel(const Words& w) { return pixel_check(g().frame(), "screen", w, 2); }

    Problem expect_layer_pixel(const Words& w) {
        const Surface* s = nullptr;
        if (Problem p = layer(w[2], s); !p.empty()) return p;
        return pixel_check(*s, "layer " + w[2], w, 3);
    }

    // Spaces around a text are layout, not words: they take no part in the comparison.
    static std::string_view trimmed(std::string_view s) {
        const auto first = s.find_first_not_of(' ');
        if (first == std::string_view::npos) return {};
        return s.substr(first, s.find_last_not_of(' ') - first + 1);
    }

    Problem expect_text(const Words& w) {
        const auto& texts = g().texts();
        const bool drawn = std::any_of(texts.begin(), texts.end(),
                                       [&](const DrawnText& t) { return trimmed(t.text) == trimmed(w[2]); });
        std::string got;
        for (const DrawnText& t : texts) got += (got.empty() ? "" : ", ") + ("\"" + t.text + "\"");
        const bool want = w[1] == "text";
        return check(drawn == want, (want ? "the text \"" : "no text \"") + w[2] + "\"",
                     got.empty() ? "no texts" : got);
    }

    Problem expect_ads(const Words& w) {
        FakeAds& a = app_.ads();
        if (w[2] == "shown") {
            auto want = whole(w[3], 0, 1'000'000'000);
            if (!want) return "cannot read the count " + w[3];
            return check(a.shown == *want, w[3] + " interstitials shown", std::to_string(a.shown));
        }
        if (w[2] == "holding") {
            auto want = yes_no(w[3]);
            if (!want) return "ads holding takes yes or no";
            return check(a.holding() == *want, std::string("holding ") + w[3], a.holding() ? "yes" : "no");
        }
        return "usage: expect ads shown N | expect ads holding yes|no";
    }

    struct Expectation {
        std::string_view name;
        size_t least, most;  // how many words follow the expectation's name
        Problem (Runner::*run)(const Words&);
        std::string_view usage;
    };
    static const std::array<Expectation, 14> kExpectations;

    void fail(const std::string& why) {
        ++result_.failed;
        out_ << name_ << ":" << line_ << ": " << shown(why) << " (frame " << app_.game().frame_number()
             << ")\n";
    }

    HeadlessApp& app_;
    std::string name_;
    std::ostream& out_;
    int line_ = 0;
    ScenarioResult result_;

    static const std::array<Verb, 28> kVerbs;
};

const std::array<Runner::Verb, 28> Runner::kVerbs{{
    {"start", 1, 1, true, &Runner::start, "start SCREEN"},
    {"set", 2, 2, true, &Runner::set, "set VAR VALUE"},
    {"seed", 1, 1, true, &Runner::seed, "seed N"},
    {"param", 2, 2, true, &Runner::param, "param N TEXT"},
    {"setting", 2, 2, true, &Runner::setting, "setting KEY VALUE"},
    {"device", 2, 3, true, &Runner::device, "device os Android|iOS|other | device display|window|page W H"},
    {"ads", 1, kMany, true, &Runner::ads,
     "ads status TEXT | ads hold yes|no | ads banner W H | ads notice KEY=VALUE..."},
    {"sound-length", 2, 2, true, &Runner::sound_length, "sound-length SOUND FRAMES"},
    {"sound-missing", 1, 1, true, &Runner::sound_missing, "sound-missing SOUND"},
    {"play", 1, 2, true, &Runner::play, "play SOUND [PRIORITY]"},
    {"frames", 0, 1, false, &Runner::frames, "frames N"},
    {"frame", 0, 0, false, &Runner::frames, "frame"},
    {"press", 1, 2, false, &Runner::pointer, "press TARGET"},
    {"hold", 1, 2, false, &Runner::pointer, "hold TARGET"},
    {"move", 1, 2, false, &Runner::pointer, "move TARGET"},
    {"release", 0, 2, false, &Runner::pointer, "release [TARGET]"},
    {"tap", 1, 2, false, &Runner::pointer, "tap TARGET"},
    {"click", 1, 2, false, &Runner::pointer, "click TARGET"},
    {"wheel", 1, 1, false, &Runner::wheel, "wheel N"},
    {"middle", 0, 0, false, &Runner::middle, "middle"},
    {"key", 1, 1, false, &Runner::key, "key back|space|left|right|up|down|A..Z"},
    {"key-release", 0, 0, false, &Runner::key_release, "key-release"},
    {"lose-surfaces", 0, 0, false, &Runner::lose_surfaces, "lose-surfaces"},
    {"clear-calls", 0, 0, false, &Runner::clear_calls, "clear-calls"},
    {"hide", 0, 0, false, &Runner::hide, "hide"},
    {"shot", 1, 1, false, &Runner::shot, "shot FILE.png"},
    {"shot-layer", 2, 2, false, &Runner::shot, "shot-layer LAYER FILE.png"},
    {"show", 1, 3, false, &Runner::show,
     "show var NAME | entity KIND[#N] [FIELD] | count KIND | calls | voices | texts | banner | entities"},
}};

const std::array<Runner::Expectation, 14> Runner::kExpectations{{
    {"screen", 1, 1, &Runner::expect_screen, "screen NAME"},
    {"var", 2, 2, &Runner::expect_var, "var NAME VALUE"},
    {"playing", 1, 1, &Runner::expect_sound, "playing SOUND"},
    {"silent", 1, 1, &Runner::expect_sound, "silent SOUND"},
    {"voices", 2, 2, &Runner::expect_voices, "voices SOUND N"},
    {"calls", 2, kMany, &Runner::expect_calls, "calls NAME [ARGUMENT...] COUNT"},
    {"call", 2, kMany, &Runner::expect_call, "call K NAME [ARGUMENT...]"},
    {"count", 2, 2, &Runner::expect_count, "count KIND N"},
    {"entity", 3, 3, &Runner::expect_entity, "entity KIND[#N] FIELD VALUE"},
    {"pixel", 3, 4, &Runner::expect_pixel, "pixel X Y #RRGGBB[AA] [TOLERANCE]"},
    {"layer-pixel", 4, 5, &Runner::expect_layer_pixel, "layer-pixel LAYER X Y #RRGGBB[AA] [TOLERANCE]"},
    {"text", 1, 1, &Runner::expect_text, "text \"...\""},
    {"no-text", 1, 1, &Runner::expect_text, "no-text \"...\""},
    {"ads", 2, 2, &Runner::expect_ads, "ads shown N | ads holding yes|no"},
}};

const Runner::Verb* Runner::find(const std::string& name) {
    static const Verb kExpect{"expect", 1, kMany, false, &Runner::expect, "expect WHAT ..."};
    if (name == "expect") return &kExpect;
    for (const Verb& v : kVerbs)
        if (v.name == name) return &v;
    return nullptr;
}

}  // namespace

ScenarioResult run_scenario(HeadlessApp& app, std::istream& script, const std::string& name,
                            std::ostream& out) {
    Runner r(app, name, out);
    std::string text;
    int n = 0;
    while (std::getline(script, text)) {
        ++n;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        auto words = split(text);
        if (!words)
            r.unreadable(n);
        else if (!words->empty())
            r.line(n, *words);
    }
    return r.result();
}

}  // namespace tunas
