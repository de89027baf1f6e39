#pragma once
// Pictures from outside the app (named by launch parameters): the one way they are read, with the limits
// that keep the worst of them within a fraction of a second and tens of megabytes, and reading them off
// the frame's thread where there are helper threads.

#include <cstddef>
#include <future>
#include <optional>
#include <span>
#include <string>

#include "runtime/png_reader.h"

namespace tunas {

class Game;

inline constexpr size_t kMaxOutsidePictureBytes = size_t(8) << 20;
// A side as large as 4096 pixels, at most 4 million pixels in all (2048 x 2048) and at most 12 MiB of
// pixel data (2048 x 1536 at 8 bits a channel with alpha): the worst such picture decodes in about a
// tenth of a second natively and half a second in the browser, in about 30 MB (README: "Pictures from
// outside, at their worst").
// (The pixel data's rows each have a filter byte besides.)
inline constexpr PictureLimits kOutsidePictureLimits{4096, int64_t(1) << 22, (size_t(12) << 20) + 4096};

// The bytes of a picture from outside, read as the app reads one.
ReadPicture read_outside_picture(std::span<const uint8_t> bytes);

// A picture from outside on its way: read by the device and decoded on a helper thread, or, without
// helper threads (the browser), at once. A problem is said in one line naming the file.
class OutsidePicture {
  public:
    OutsidePicture() = default;
    OutsidePicture(Game& g, const std::string& name);
    // One going away while it is decoded leaves the rest of the work to the game, not to the frame.
    ~OutsidePicture();
    OutsidePicture(OutsidePicture&&) = default;
    OutsidePicture& operator=(OutsidePicture&&) = default;
    // Once, when it is ready: the surface, or nothing (the file could not be read or was refused).
    bool ready();
    std::optional<Surface> take(Game& g);
    bool pending() const { return pending_; }

  private:
    Game* game_ = nullptr;
    std::string name_;
    std::future<ReadPicture> decoding_;
    std::shared_future<void> finished_;  // set as the decoding ends, just before its result is
    std::optional<ReadPicture> done_;
    bool pending_ = false;
};

}  // namespace tunas
