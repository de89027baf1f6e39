// The shipped settings lie under what a launch sets, are left out by --bare, and survive a damaged file.

#include "platform/shipped_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "headless/headless_app.h"
#include "platform/command_line.h"

namespace tunas {
namespace {

// An assets folder holding only the settings file, as given (or nothing).
class SettingsOnly : public AssetSource {
  public:
    explicit SettingsOnly(std::optional<std::string> text) : text_(std::move(text)) {}
    std::optional<std::vector<uint8_t>> read(const std::string& path) override {
        if (path != kShippedSettingsFile || !text_) return std::nullopt;
        return std::vector<uint8_t>(text_->begin(), text_->end());
    }

  private:
    std::optional<std::string> text_;
};

TEST(ShippedSettings, LieUnderTheLaunchsOwnAndBareLeavesThemOut) {
    SettingsOnly assets("# kind defaults\nparental_gate = on\nquiz_feedback = on\n");
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> expected;
    };
    const std::vector<Case> cases = {
        {{}, {{"parental_gate", "on"}, {"quiz_feedback", "on"}}},
        {{"--set", "parental_gate=off"}, {{"parental_gate", "off"}, {"quiz_feedback", "on"}}},
        {{"--set", "seed=4"}, {{"parental_gate", "on"}, {"quiz_feedback", "on"}, {"seed", "4"}}},
        {{"--bare"}, {}},
        {{"--bare", "--set", "seed=4"}, {{"seed", "4"}}},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_command_line(c.args);
        ASSERT_TRUE(parsed.value) << parsed.error;
        EXPECT_EQ(settings_for_launch(*parsed.value, assets).values, c.expected)
            << ::testing::PrintToString(c.args);
    }
    EXPECT_FALSE(parse_command_line({"--bare=yes"}).value) << "--bare takes no value";
}

TEST(ShippedSettings, AFileThatCannotBeReadLeavesTheBuiltInCopyStanding) {
    // The folder's copy and the one built into the program are the same file.
    FolderAssets folder(default_assets_folder());
    EXPECT_EQ(shipped_settings(folder), built_in_shipped_settings());

    for (const std::optional<std::string>& text :
         {std::optional<std::string>{}, std::optional<std::string>{"no equals sign"}}) {
        SettingsOnly assets(text);
        std::vector<std::string> reports;
        EXPECT_EQ(shipped_settings(assets, [&](const std::string& r) { reports.push_back(r); }),
                  built_in_shipped_settings());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("settings.conf"), std::string::npos) << reports[0];
    }
}

}  // namespace
}  // namespace tunas
