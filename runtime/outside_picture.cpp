#include "runtime/outside_picture.h"

#include <chrono>

#include "runtime/runtime.h"

namespace tunas {

namespace {

// The file's name as it may be shown: control characters and very long names cut down.
std::string shown_name(const std::string& name) {
    std::string out;
    for (char c : name.substr(0, 200)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return "'" + out + (name.size() > 200 ? "...'" : "'");
}

}  // namespace

ReadPicture read_outside_picture(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxOutsidePictureBytes) return {std::nullopt, "larger than 8 MB"};
    return read_png(bytes, kOutsidePictureLimits);
}

OutsidePicture::OutsidePicture(Game& g, const std::string& name) : game_(&g), name_(name), pending_(true) {
    auto bytes = g.device().read_named_file(name, kMaxOutsidePictureBytes);
    if (!bytes) {
        done_ = ReadPicture{std::nullopt, "cannot be read (missing, a folder, or larger than 8 MB)"};
        return;
    }
    if (g.helper_threads() > 0) {
        auto finished = std::make_shared<std::promise<void>>();
        finished_ = finished->get_future().share();
        g.await_helper_work(finished_);
        decoding_ = on_helper_thread([b = *bytes, finished] {
            ReadPicture r = read_outside_picture(b);
            finished->set_value();
            return r;
        });
    }
    if (!decoding_.valid()) done_ = read_outside_picture(*bytes);
}

OutsidePicture::~OutsidePicture() {
    if (game_ && decoding_.valid())
        game_->await_helper_work(finished_, std::make_shared<std::future<ReadPicture>>(std::move(decoding_)));
}

bool OutsidePicture::ready() {
    if (!pending_) return false;
    // Once the work says it has finished, its result is a moment away: taken then, so that a headless
    // run, which waits for that word before each frame, sees the picture in the same frame every time.
    if (!done_ && decoding_.valid() &&
        finished_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        done_ = decoding_.get();
    return done_.has_value();
}

std::optional<Surface> OutsidePicture::take(Game& g) {
    if (!ready()) return std::nullopt;
    pending_ = false;
    ReadPicture r = std::move(*done_);
    done_.reset();
    if (!r.surface) g.report("the picture " + shown_name(name_) + " is not shown: " + r.problem);
    return std::move(r.surface);
}

}  // namespace tunas
