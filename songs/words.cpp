#include "songs/words.h"

#include <algorithm>
#include <charconv>

namespace tunas {

namespace {

constexpr size_t kMostSyllables = 4000;
constexpr size_t kLongestSyllable = 40;
constexpr int kMostLines = 500;

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos) return out;
        at = tab + 1;
    }
}

bool number(std::string_view s, int64_t& out) {
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return err == std::errc() && end == s.data() + s.size() && out >= 0 && out < 24 * 3600 * 1000;
}

}  // namespace

SongWords SongWords::parse(std::string_view text) {
    SongWords w;
    while (!text.empty() && w.syllables_.size() < kMostSyllables) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const auto f = fields(line);
        int64_t start = 0, end = 0, pitch = 0, line_no = 0;
        if (f.size() != 5 || !number(f[0], start) || !number(f[1], end) || !number(f[2], pitch) ||
            !number(f[3], line_no) || end <= start || line_no >= kMostLines || f[4].empty() ||
            f[4].size() > kLongestSyllable)
            continue;
        const SungSyllable* last = w.syllables_.empty() ? nullptr : &w.syllables_.back();
        if (last && (start < last->end_ms || line_no < last->line)) continue;
        w.syllables_.push_back({start, end, int(line_no), std::string(f[4])});
    }
    return w;
}

int SongWords::syllable_at(int64_t ms) const {
    // The last syllable starting at or before ms, if ms is still within it.
    const auto after = std::upper_bound(syllables_.begin(), syllables_.end(), ms,
                                        [](int64_t t, const SungSyllable& s) { return t < s.start_ms; });
    if (after == syllables_.begin()) return -1;
    const auto it = std::prev(after);
    return ms < it->end_ms ? int(it - syllables_.begin()) : -1;
}

int SongWords::line_at(int64_t ms) const {
    if (syllables_.empty()) return -1;
    const auto after = std::upper_bound(syllables_.begin(), syllables_.end(), ms,
                                        [](int64_t t, const SungSyllable& s) { return t < s.start_ms; });
    return after == syllables_.begin() ? syllables_.front().line : std::prev(after)->line;
}

std::vector<int> SongWords::line_syllables(int line) const {
    std::vector<int> out;
    for (size_t i = 0; i < syllables_.size(); ++i)
        if (syllables_[i].line == line) out.push_back(int(i));
    return out;
}

std::string shown_syllable(const SungSyllable& s, bool last_of_line) {
    const bool joins = s.text.size() > 1 && s.text.back() == '-';
    std::string out = joins ? s.text.substr(0, s.text.size() - 1) : s.text;
    if (!joins && !last_of_line) out += ' ';
    return out;
}

}  // namespace tunas
