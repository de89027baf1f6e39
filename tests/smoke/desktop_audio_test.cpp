// The desktop's audio device opens only once the first frame is on the screen. SDL's disk audio driver
// writes what the device plays to a file, so what a late-opened device plays first can be read back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "../scratch_folder.h"
#include "desktop/audio_output.h"

namespace tunas::desktop {
namespace {

std::vector<float> read_floats(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

TEST(DesktopAudio, ASoundAskedForBeforeTheDeviceOpensIsHeardFromItsFirstSample) {
    const auto file = scratch_folder() / "played.raw";
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
    Mixer mixer;
    Clip clip;
    for (int i = 0; i < 3 * kSamplesPerFrame; ++i) clip.samples.push_back(int16_t(8 * (i % 1000 + 1)));
    mixer.add_clip("A", clip);
    {
        AudioOutput audio(mixer);
        ASSERT_TRUE(mixer.play("A", 0, false, 1));
        mixer.advance_frame();  // the app's first frame, mixed while no device is open yet
        audio.open();
        ASSERT_TRUE(audio.is_open()) << SDL_GetError();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::error_code ec;
        while (std::filesystem::file_size(file, ec) < 2 * kSamplesPerFrame * sizeof(float) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const std::vector<float> played = read_floats(file);
    ASSERT_GE(played.size(), size_t(2 * kSamplesPerFrame));
    for (int i = 0; i < kSamplesPerFrame; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(played[size_t(2 * i)], float(clip.samples[size_t(i)]) / 32768.0f);
        ASSERT_EQ(played[size_t(2 * i + 1)], float(clip.samples[size_t(i)]) / 32768.0f);
    }
}

}  // namespace
}  // namespace tunas::desktop
