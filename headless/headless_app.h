#pragma once
// The real app with no window: a fixed step per frame, a scriptable ad SDK, and assets from a folder.

#include <memory>
#include <string>

#include "platform/file_assets.h"
#include "platform/named_files.h"
#include "runtime/runtime.h"
#include "kit/app_state.h"

namespace tunas {

class HeadlessApp {
public:
    explicit HeadlessApp(const std::string& assets_folder, Settings settings = {});

    Game& game() { return *game_; }
    FakeAds& ads() { return ads_; }
    AppState& vars() { return game_->vars<AppState>(); }
    // Every asset file refused so far (listed but missing, damaged, a folder), one line each.
    const std::vector<std::string>& asset_problems() const { return asset_problems_; }

    // Opens a screen at once, as if the app had started on it.
    void start(std::string_view screen);
    // Advances frames with the pointer as it is now.
    void frames(int n = 1);
    void press(Vec2 p);
    void move(Vec2 p);
    void release();
    void release(Vec2 p) { move(p), release(); }
    void key(int code);
    void key_release();
    // Mouse wheel steps (> 0 up) and the middle button, delivered with the next frame.
    void wheel(int steps) { wheel_ += steps; }
    void middle() { middle_ = true; }
    // Press on a point, one frame, release, one frame.
    void tap(Vec2 p);
    // The centre of the first entity of a kind as drawn, if there is one with a picture.
    std::optional<Vec2> centre_of(std::string_view kind) const;
    bool tap(std::string_view kind);

    bool started() const { return started_; }
    Vec2 pointer() const { return pointer_; }
    bool pointer_down() const { return down_; }

private:
    std::vector<std::string> asset_problems_;
    FolderAssets assets_;
    FakeAds ads_;
    FileReadingDevice device_;
    std::unique_ptr<Game> game_;
    Vec2 pointer_;
    bool down_ = false;
    std::vector<int> keys_;
    bool key_released_ = false;
    int wheel_ = 0;
    bool middle_ = false;
    bool started_ = false;
};

// The assets folder of this source tree.
std::string default_assets_folder();

}  // namespace tunas
