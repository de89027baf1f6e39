#pragma once
#include "runtime/runtime.h"

namespace tunas {
// The song list's buttons, the song screens' song entities and their close, next and previous buttons.
void register_song_kinds(Game& g);
}  // namespace tunas
