#pragma once
// The audio device: 48 kHz stereo float, pulling what the mixer has mixed. Without a device the app
// runs silently and the mixer skips its mixing work.

#include <SDL.h>

#include "runtime/mixer.h"

namespace tunas::desktop {

class AudioOutput {
  public:
    explicit AudioOutput(Mixer& mixer);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool open() const { return device_ != 0; }

  private:
    static void fill(void* mixer, Uint8* stream, int bytes);

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace tunas::desktop
