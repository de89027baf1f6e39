#pragma once
// A song's words to sing along: every sung syllable with its time in the song's sound and its line,
// as the asset pipeline writes them beside the sound (sounds/<sound>.words) for the songs whose words
// are free to use.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tunas {

struct SungSyllable {
    int64_t start_ms = 0;
    int64_t end_ms = 0;
    int line = 0;
    std::string text;  // as written: a trailing "-" joins it to the next syllable of its word
};

class SongWords {
  public:
    // Rows "start<TAB>end<TAB>pitch<TAB>line<TAB>syllable"; "#" lines are comments. Rows that are not of
    // that form, or out of time order, are left out: bad bytes give fewer words, never a fault.
    static SongWords parse(std::string_view text);

    bool empty() const { return syllables_.empty(); }
    const std::vector<SungSyllable>& syllables() const { return syllables_; }
    // The syllable being sung at `ms`, or -1 between syllables and outside the song.
    int syllable_at(int64_t ms) const;
    // The line of words to show at `ms`: the line of the syllable sung last (the first line before
    // any is sung).
    int line_at(int64_t ms) const;
    // The syllables of a line, in order, as indices into syllables().
    std::vector<int> line_syllables(int line) const;

  private:
    std::vector<SungSyllable> syllables_;
};

// How a syllable shows in its line: without its joining "-", and followed by a space unless it joins
// the next one.
std::string shown_syllable(const SungSyllable& s, bool last_of_line);

}  // namespace tunas
