// Every screen as it looks a few frames after it opens, pinned by a hash of its pixels: work that should
// change no pixel (faster drawing, drawing only what changed, moving code about) must leave it as it is.
// A change meant to be seen updates the hash here and redraws docs/screens.png (tools/make-sheets).

#include <gtest/gtest.h>

#include <cstdint>

#include "headless/contact_sheet.h"
#include "headless/headless_app.h"

namespace tunas {
namespace {

TEST(ContactSheet, EveryScreenLooksAsPinned) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the plain and portable builds check the pixels; here it would only be slow";
#endif
    const Surface sheet = contact_sheet(default_assets_folder());
    uint64_t h = 14695981039346656037ull;  // FNV-1a over the pixels
    for (size_t i = 0; i < size_t(sheet.width()) * size_t(sheet.height()); ++i)
        h = (h ^ sheet.data()[i]) * 1099511628211ull;
    EXPECT_EQ(sheet.width(), 2668);
    EXPECT_EQ(h, 12285226404799660366ull) << "the contact sheet changed";
}

}  // namespace
}  // namespace tunas
