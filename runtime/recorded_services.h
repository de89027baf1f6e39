#pragma once
// Device services that record every call the app makes in the game's call log, then pass it on.

#include <memory>

#include "runtime/services.h"

namespace tunas {

class Game;

std::unique_ptr<AdsSdk> recorded_ads(Game& game, AdsSdk& inner);
std::unique_ptr<Device> recorded_device(Game& game, Device& inner);

}  // namespace tunas
