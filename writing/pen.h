#pragma once
// The tracing pages' pen: one stroke piece per held frame, finished pieces baked into the page's ink
// layer and packed small, and the undo of whole strokes.

#include "runtime/runtime.h"

namespace tunas {

inline constexpr double kPieceAlpha = 0.85;

// One piece as it is drawn: a line of the width from end to start and a disc of half the width on
// each end, each blended on its own, so the colour comes out denser where they overlap.
void draw_piece(Canvas& c, Vec2 start, Vec2 end, uint32_t colour, int width);

// Wipes the tracing page's strokes as one step that its undo takes back, until the page is left.
void clear_tracing(Game& g);

void register_pen_kinds(Game& g);

}  // namespace tunas
