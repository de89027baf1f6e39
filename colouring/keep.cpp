// The page's keeper (it saves the painting after each finished action, at most every two seconds, and at
// once as the page is left or the app hidden) and the "start again" button.
#include "colouring/keep.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "colouring/layout.h"
#include "colouring/paper.h"
#include "kit/art.h"
#include "runtime/image_file.h"
#include "runtime/outside_picture.h"

namespace tunas::colouring {

namespace {

constexpr const char* kIndexName = "colouring.index";
constexpr int kFramesBetweenSaves = 2 * kFrameRate;
constexpr size_t kMaxIndexBytes = 4096;

std::string painting_name(int picture) {
    char name[32];
    std::snprintf(name, sizeof name, "colouring-%02d.png", picture);
    return name;
}

std::string index_text() {
    return "tunas colouring book\nformat " + std::to_string(kKeptFormat) + "\nsize " +
           std::to_string(kScreenWidth) + " " + std::to_string(kScreenHeight) + "\n";
}

// The format the index names, nothing when there is no index; -1 when it cannot be read.
std::optional<int> index_format(Game& g) {
    const auto bytes = g.storage().get(kIndexName, kMaxIndexBytes);
    if (!bytes) return std::nullopt;
    const std::string text(bytes->begin(), bytes->end());
    const std::string head = "tunas colouring book\nformat ";
    if (!text.starts_with(head)) return -1;
    int format = -1;
    const char* at = text.data() + head.size();
    const auto [end, ec] = std::from_chars(at, text.data() + text.size(), format);
    return ec == std::errc{} && end < text.data() + text.size() && *end == '\n' && format >= 1 ? format : -1;
}

// Paintings kept by a newer version of the app, or under an index that cannot be read, are set aside
// whole: this one cannot tell what they hold.
bool index_usable(Game& g) {
    const auto format = index_format(g);
    if (!format || *format == kKeptFormat) return true;
    g.storage().set_aside(kIndexName);
    for (int n = 0; n < kPictureCount; ++n)
        if (g.storage().get(painting_name(n), kMaxOutsidePictureBytes))
            g.storage().set_aside(painting_name(n));
    return false;
}

}  // namespace

std::optional<std::vector<uint8_t>> kept_bytes(Game& g, int picture) {
    if (picture < 0 || picture >= kPictureCount || !index_usable(g)) return std::nullopt;
    return g.storage().get(painting_name(picture), kMaxOutsidePictureBytes);
}

std::optional<Surface> decode_kept(std::span<const uint8_t> bytes) {
    auto painting = decode_image(bytes, kScreenWidth);
    if (!painting || painting->width() != kScreenWidth || painting->height() != kScreenHeight)
        return std::nullopt;
    return painting;
}

void set_aside_painting(Game& g, int picture) {
    if (picture >= 0 && picture < kPictureCount) g.storage().set_aside(painting_name(picture));
}

std::optional<Surface> kept_painting(Game& g, int picture) {
    const auto bytes = kept_bytes(g, picture);
    if (!bytes) return std::nullopt;
    auto painting = decode_kept(*bytes);
    if (!painting) set_aside_painting(g, picture);
    return painting;
}

namespace {

// Lives on the colouring page after its paper.
class PageKeeper : public Entity {
  public:
    void on_create(Game& g) override {
        if (state(g).Gconfig_parameter != 0) return;  // a picture named from outside is not the book's
        picture_ = state(g).Gtgdraw;
        Paper* paper = find_paper(g);
        if (!paper || picture_ < 0 || picture_ >= kPictureCount) return;
        // Waits for a save of this picture still under way as the page was last left.
        g.finish_keeping();
        if (auto painting = kept_painting(g, picture_)) paper->paper().lay_painting(g, *painting);
        saved_ = paper->paper().changes();
        keeping_ = true;
        // The copy a save encodes, made now rather than in a frame that saves; kept up to date from here.
        snapshot_ = std::make_shared<Surface>(paper->paper().painting());
        paper->paper().take_changed();
    }
    void on_frame(Game& g) override {
        ++since_save_;
        if (rest_) return hand_over(g, find_paper(g));
        if (since_save_ >= kFramesBetweenSaves && finished(g)) save(g, false);
    }
    void on_screen_end(Game& g) override { save(g, true); }
    void on_hide(Game& g) override { save(g, true); }
    void list_fields(EntityFields& f) const override { f.push_back({"picture", double(picture_)}); }

  private:
    // No stroke held and no fill still spreading.
    static bool finished(Game& g) {
        const Paper* paper = find_paper(g);
        return !g.input().held && paper && paper->queue_x.empty();
    }
    // `at_once` as the page is left or the app hidden; otherwise a copy of more than half the page is
    // split over two frames, so that no frame pays for more than one full-frame copy.
    void save(Game& g, bool at_once) {
        Paper* paper = find_paper(g);
        if (!keeping_ || !paper) return;
        if (rest_) hand_over(g, paper);
        if (paper->paper().changes() == saved_) return;
        saved_ = paper->paper().changes();
        since_save_ = 0;
        if (!index_kept_)
            g.keep(kIndexName, [] {
                const std::string text = index_text();
                return std::vector<uint8_t>(text.begin(), text.end());
            });
        index_kept_ = true;
        // What changed since the last save is copied into the copy of the painting kept for saving (all
        // of it, afresh, while the last save still reads that copy); the encoding and writing happen off
        // the frame. A change in a part copied a frame early goes with the next save.
        const Surface& now = paper->paper().painting();
        PixelRect changed = paper->paper().take_changed();
        if (snapshot_.use_count() > 1) {
            snapshot_ = std::make_shared<Surface>(now);
            changed = {};
        }
        if (!at_once && 2 * int64_t(changed.w) * changed.h > int64_t(now.width()) * now.height()) {
            const int half = changed.h / 2;
            copy_rows(now, {changed.x, changed.y, changed.w, half});
            rest_ = PixelRect{changed.x, changed.y + half, changed.w, changed.h - half};
            return;
        }
        rest_ = changed;
        hand_over(g, paper);
    }
    void copy_rows(const Surface& from, PixelRect r) {
        const size_t w = size_t(from.width());
        for (int y = r.y; y < r.y + r.h; ++y)
            std::copy_n(from.data() + size_t(y) * w + size_t(r.x), size_t(r.w),
                        snapshot_->data() + size_t(y) * w + size_t(r.x));
    }
    // The rest of the copy, and the copy to the writer.
    void hand_over(Game& g, Paper* paper) {
        if (!paper || !rest_) return;
        copy_rows(paper->paper().painting(), *std::exchange(rest_, std::nullopt));
        g.keep(painting_name(picture_),
               [painting = std::shared_ptr<const Surface>(snapshot_)] { return encode_png(*painting); });
    }

    int picture_ = -1;
    bool keeping_ = false;
    bool index_kept_ = false;
    std::shared_ptr<Surface> snapshot_;
    std::optional<PixelRect> rest_;  // still to copy before the copy goes to the writer
    uint64_t saved_ = 0;
    int since_save_ = kFramesBetweenSaves;
};

// Clears the page to blank paper, as one action undo takes back.
class ClearButton : public PaperButton {
  public:
    ClearButton() : PaperButton("clear") {}

  private:
    void act(Game& g, Paper& paper) override { paper.paper().clear(g); }
};

}  // namespace

void register_keep_kinds(Game& g) {
    g.kinds().add<PageKeeper>("Controller_Keep");
    g.kinds().add<ClearButton>("HUDbtn_clear");
}

}  // namespace tunas::colouring
