#pragma once
// The audio device: 48 kHz stereo float, pulling what the mixer has mixed. Without a device the app
// runs silently and the mixer skips its mixing work.
//
// Opening the device is slow on some systems, so the app opens it once its first frame is on the
// screen. The frames before that are mixed all the same and wait in the mixer's ring, so a sound asked
// for at once is heard from its first sample when the device starts.

#include <SDL.h>

#include "runtime/mixer.h"

namespace tunas::desktop {

class AudioOutput {
  public:
    // The mixer mixes for the device from now on.
    explicit AudioOutput(Mixer& mixer);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device and starts it; without one the app goes on silently. Once only.
    void open();
    bool is_open() const { return device_ != 0; }

  private:
    static void fill(void* mixer, Uint8* stream, int bytes);

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
};

}  // namespace tunas::desktop
