#pragma once
#include "runtime/runtime.h"

namespace tunas {
// The song list's buttons, the song screens' song entities and their close, next and previous buttons,
// and on every song screen the player: the bar of how far the song has played, the words to sing along
// where the song has them, and the replay button.
void register_song_kinds(Game& g);
}  // namespace tunas
