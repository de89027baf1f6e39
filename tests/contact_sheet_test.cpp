// Every screen as it looks a few frames after it opens, each pinned by a hash of its pixels at full size
// (tests/contact_sheet_hashes.tsv, one line a screen): work that should change no pixel (faster drawing,
// drawing only what changed, moving code about) must leave every screen as it is, and a screen that
// changes is named.
//
// A change meant to be seen: look at the screens it names (tunas-headless --sheet FILE.png SCREEN...),
// then re-pin them all and redraw docs/screens.png (tools/make-sheets):
//
//   TUNAS_REPIN=1 build/default/tests/tunas-tests --gtest_filter='ContactSheet.*'

#include "headless/contact_sheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "headless/headless_app.h"
#include "test_helpers.h"

namespace tunas {
namespace {

const std::string kPinned = TUNAS_TEST_DIR "/contact_sheet_hashes.tsv";

std::map<std::string, uint64_t> read_pinned() {
    std::map<std::string, uint64_t> pinned;
    std::ifstream in(kPinned);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string screen, hash;
        if (fields >> screen >> hash) pinned[screen] = std::stoull(hash, nullptr, 16);
    }
    return pinned;
}

void write_pinned(const std::map<std::string, uint64_t>& hashes) {
    std::ofstream out(kPinned);
    out << "# Each screen's pixels a few frames after it opens, hashed (tests/contact_sheet_test.cpp "
           "re-pins\n"
           "# them: TUNAS_REPIN=1 build/default/tests/tunas-tests --gtest_filter='ContactSheet.*').\n";
    for (const auto& [screen, hash] : hashes) {
        std::ostringstream hex;
        hex << std::hex << hash;
        out << screen << '\t' << hex.str() << '\n';
    }
}

TEST(ContactSheet, EveryScreenLooksAsPinned) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the plain and portable builds check the pixels; here it would only be slow";
#endif
    const std::string assets = default_assets_folder();
    const auto pinned = read_pinned();
    std::map<std::string, uint64_t> now;
    for (const std::string& screen : screen_names(assets)) {
        const Surface shot = screen_as_opened(assets, screen);
        EXPECT_EQ(shot.width(), 1280) << screen;
        now[screen] = pixel_hash(shot);
    }
    std::vector<std::string> faults;
    for (const auto& [screen, hash] : now) {
        const auto it = pinned.find(screen);
        std::ostringstream fault;
        if (it == pinned.end())
            fault << screen << " is not pinned yet";
        else if (it->second != hash)
            fault << screen << " changed: pinned " << std::hex << it->second << ", now " << hash;
        if (!fault.str().empty()) faults.push_back(fault.str());
    }
    for (const auto& [screen, hash] : pinned)
        if (!now.contains(screen)) faults.push_back(screen + " is pinned but the app has no such screen");
    if (std::getenv("TUNAS_REPIN")) {
        write_pinned(now);
        for (const std::string& f : faults) std::cout << "re-pinned: " << f << "\n";
        GTEST_SKIP() << "re-pinned " << now.size() << " screens in " << kPinned;
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace tunas
