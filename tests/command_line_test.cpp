#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <map>

namespace tunas {
namespace {

// Files the tests "read", so no test touches the disk.
struct FakeFiles {
    std::map<std::string, std::string> files;
    FileReader reader() const {
        return [this](const std::string& path) -> Parsed<std::string> {
            const auto it = files.find(path);
            if (it == files.end()) return {std::nullopt, "no such file"};
            return {it->second, {}};
        };
    }
};

struct GoodCase {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> values;
    std::vector<std::string> parameters;
};

TEST(CommandLine, AcceptsGoodArgumentLists) {
    FakeFiles fs{{{"app.conf", "bucket_mode = 2\nscreen_mode = 1\n"}}};
    const std::vector<GoodCase> cases{
        {"nothing at all", {}, {}, {}},
        {"launch parameters in order", {"mde=2", "i=cat.png"}, {}, {"mde=2", "i=cat.png"}},
        {"--set, both spellings", {"--set", "a=1", "--set=b=2"}, {{"a", "1"}, {"b", "2"}}, {}},
        {"value keeps later '=' and spaces inside", {"--set", "k = x = y z "}, {{"k", "x = y z"}}, {}},
        {"empty value", {"--set", "k="}, {{"k", ""}}, {}},
        {"last --set wins", {"--set", "k=1", "--set", "k=2"}, {{"k", "2"}}, {}},
        {"config file", {"--config", "app.conf"}, {{"bucket_mode", "2"}, {"screen_mode", "1"}}, {}},
        {"--set overrides the file whatever the order",
         {"--set", "bucket_mode=3", "--config", "app.conf"},
         {{"bucket_mode", "3"}, {"screen_mode", "1"}},
         {}},
        {"options after parameters", {"p1", "--set", "a=1", "p2"}, {{"a", "1"}}, {"p1", "p2"}},
        {"-- ends the options", {"--", "--set", "a=1", "--"}, {}, {"--set", "a=1", "--"}},
        {"a lone dash is a parameter", {"-"}, {}, {"-"}},
        {"keys are free text",
         {"--set", "Schlüssel mit Leerzeichen=ja"},
         {{"Schlüssel mit Leerzeichen", "ja"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = parse_command_line(c.args, fs.reader());
        ASSERT_TRUE(r.value) << r.error;
        EXPECT_EQ(r.value->settings.values, c.values);
        EXPECT_EQ(r.value->settings.launch_parameters, c.parameters);
        EXPECT_FALSE(r.value->help);
    }
}

TEST(CommandLine, ReadsBackendOptions) {
    const auto r =
        parse_command_line({"--assets", "/opt/tunas/assets", "--window", "800x450+10+20", "--frames=300"});
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(r.value->assets_folder, "/opt/tunas/assets");
    ASSERT_TRUE(r.value->window);
    EXPECT_EQ(r.value->window->width, 800);
    EXPECT_EQ(r.value->window->height, 450);
    EXPECT_EQ(r.value->window->x, 10);
    EXPECT_EQ(r.value->window->y, 20);
    EXPECT_EQ(r.value->frames, 300);

    const auto plain = parse_command_line({});
    ASSERT_TRUE(plain.value);
    EXPECT_FALSE(plain.value->assets_folder || plain.value->window || plain.value->frames);

    const auto help = parse_command_line({"--set", "a=1", "--help", "--config", "missing.conf"});
    ASSERT_TRUE(help.value) << "--help wins and reads no file";
    EXPECT_TRUE(help.value->help);

    const auto version = parse_command_line({"--version", "--config", "missing.conf"});
    ASSERT_TRUE(version.value) << "--version wins and reads no file";
    EXPECT_TRUE(version.value->version);
    EXPECT_TRUE(version_text("tunas").starts_with("tunas ")) << version_text("tunas");
}

TEST(CommandLine, RefusesBadArgumentListsWithAReason) {
    FakeFiles fs{{{"bad.conf", "ok = 1\nno equals sign\n"}}};
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--set"}, "needs a value"},
        {{"--set", "novalue"}, "KEY=VALUE"},
        {{"--set", "=value"}, "KEY=VALUE"},
        {{"--set", "a=line\nbreak"}, "KEY=VALUE"},
        {{"--help=yes"}, "takes no value"},
        {{"--version=2"}, "takes no value"},
        {{"--config", "a.conf", "--config", "b.conf"}, "given twice"},
        {{"--config", "missing.conf"}, "cannot read configuration file 'missing.conf'"},
        {{"--config", "bad.conf"}, "bad.conf:2: expected 'key = value', got 'no equals sign'"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frames", "10x"}, "--frames needs a whole number"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--frames", "1", "--frames", "2"}, "given twice"},
        {{"--window", "1280"}, "--window needs"},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(args.front());
        const auto r = parse_command_line(args, fs.reader());
        EXPECT_FALSE(r.value);
        EXPECT_NE(r.error.find(reason), std::string::npos) << r.error;
    }
}

TEST(CommandLine, ParsesWindowPlacements) {
    struct Case {
        const char* text;
        std::optional<std::array<int, 4>> want;  // w, h, x, y (x, y -1: not given)
    };
    const std::vector<Case> cases{
        {"1280x720", std::array{1280, 720, -1, -1}},
        {"1280x720+0+0", std::array{1280, 720, 0, 0}},
        {"640x360+100+50", std::array{640, 360, 100, 50}},
        {"", std::nullopt},
        {"x720", std::nullopt},
        {"1280x", std::nullopt},
        {"0x720", std::nullopt},
        {"1280x720+5", std::nullopt},
        {"1280x720+-5+0", std::nullopt},
        {"1280x720+0+0+0", std::nullopt},
        {"99999x720", std::nullopt},
        {" 1280x720", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto w = parse_window_placement(c.text);
        ASSERT_EQ(w.has_value(), c.want.has_value());
        if (!w) continue;
        EXPECT_EQ(w->width, (*c.want)[0]);
        EXPECT_EQ(w->height, (*c.want)[1]);
        EXPECT_EQ(w->x.value_or(-1), (*c.want)[2]);
        EXPECT_EQ(w->y.value_or(-1), (*c.want)[3]);
    }
}

TEST(CommandLine, ConfigTextTrimsSkipsCommentsAndKeepsTheLastValue) {
    const auto r = parse_config(
        "\xEF\xBB\xBF# colouring book\n"
        "\n"
        "   \t\n"
        "bucket_mode = 2\r\n"
        "  parameter_back_button=  rm_main  \n"
        "  # indented comment\n"
        "url = https://example.org/a?b=c#top\n"
        "empty =\n"
        "bucket_mode = 3",
        "app.conf");
    ASSERT_TRUE(r.value) << r.error;
    const ConfigValues want{{"bucket_mode", "3"},
                            {"parameter_back_button", "rm_main"},
                            {"url", "https://example.org/a?b=c#top"},
                            {"empty", ""}};
    EXPECT_EQ(*r.value, want);

    const auto empty = parse_config("", "empty.conf");
    ASSERT_TRUE(empty.value);
    EXPECT_TRUE(empty.value->empty());
}

TEST(CommandLine, ConfigTextReportsTheFirstMalformedLine) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a = 1\njust words\n", "x.conf:2: expected 'key = value', got 'just words'"},
        {"= value\n", "x.conf:1:"},
        {"a = 1\n\n# c\n  = 2\n", "x.conf:4:"},
        {"a = 1\r\nb\r\n", "x.conf:2:"},
        {"ok = \xC3\xA9t\xC3\xA9\nbad = \xC3\x28\n", "x.conf:2:"},  // broken UTF-8
        {"bad = \xC0\xAF\n", "x.conf:1:"},                          // overlong '/'
        {"bad = \xED\xA0\x80\n", "x.conf:1:"},                      // a surrogate
        {"bad = \xE2\x82\n", "x.conf:1:"},                          // cut short at the end
        {std::string("bad = a\0b\n", 10), "x.conf:1:"},             // control character
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(reason);
        const auto r = parse_config(text, "x.conf");
        EXPECT_FALSE(r.value);
        EXPECT_NE(r.error.find(reason), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace tunas
