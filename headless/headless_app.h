#pragma once
// The real app with no window: a fixed step per frame, a scriptable ad SDK and device, and assets from
// a folder.

#include <memory>
#include <string>

#include "kit/app_state.h"
#include "platform/file_assets.h"
#include "platform/named_files.h"
#include "runtime/runtime.h"
#include "testkit/fakes.h"

namespace tunas {

class HeadlessApp {
  public:
    // `storage` keeps the pictures (it must outlive the app); nullptr keeps nothing.
    explicit HeadlessApp(const std::string& assets_folder, Settings settings = {},
                         Storage* storage = nullptr);
    // Ends as the window closing does: the page keeps what was painted.
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    Game& game() { return *game_; }
    FakeAds& ads() { return ads_; }
    FakeDevice& device() { return device_; }
    AppState& vars() { return game_->vars<AppState>(); }
    // Every asset file refused so far (listed but missing, damaged, a folder), one line each.
    const std::vector<std::string>& asset_problems() const { return asset_problems_; }
    // Every line the app had for the person who launched it (a setting refused, say), and the asset
    // problems, in order.
    const std::vector<std::string>& reports() const { return reports_; }
    // From now on, every such line of every app in this process goes to standard error, each once.
    static void report_on_stderr(std::string program);

    // Opens a screen at once, as if the app had started on it.
    void start(std::string_view screen);
    // Advances frames with the pointer as it is now.
    void frames(int n = 1);
    void press(Vec2 p);
    void move(Vec2 p);
    void release();
    void release(Vec2 p) { move(p), release(); }
    // A press and its release both arriving before the next frame, as a fast tap does: the next frame
    // sees the press, the one after it the release.
    void click(Vec2 p);
    void middle();
    void wheel(int steps);
    void key(int code);
    void key_release();
    // Press on a point, one frame, release, one frame.
    void tap(Vec2 p);
    // The centre of an entity of a kind as drawn (the n-th, from 0), if there is one with a picture.
    std::optional<Vec2> centre_of(std::string_view kind, size_t n = 0) const;
    bool tap(std::string_view kind);

    // The banner's rectangle in screen units, the screen fitted into the display as on a phone (the
    // banner may reach into the bars beside it); nothing while no banner stands.
    std::optional<Rect> banner_on_screen() const;

    bool started() const { return started_; }
    Vec2 pointer() const { return pointer_; }
    bool pointer_down() const { return down_; }

  private:
    void report(const std::string& line);

    std::vector<std::string> asset_problems_, reports_;
    FolderAssets assets_;
    FakeAds ads_;
    FakeDevice device_;
    std::unique_ptr<Game> game_;
    Vec2 pointer_;
    bool down_ = false;
    bool release_after_frame_ = false;
    bool middle_ = false;
    int wheel_ = 0;
    std::vector<int> keys_;
    bool key_released_ = false;
    bool started_ = false;
};

// The assets folder of this source tree.
std::string default_assets_folder();

}  // namespace tunas
