// Reaching a classic benchmark's scene the way a player does: a swipe across the board.
#pragma once

#include "engine/puzzle_logic.h"
#include "frontends/classic/game.h"
#include "platform/app.h"

namespace vellomar::bench {

// A touch swipe across the middle of the board in direction d, and the frame (of the given
// length) that takes it in.
inline void swipe_board(platform::App& app, const classic::VellomarGame& game, IntVec d,
                        double frame_seconds) {
    const classic::LayoutView view = game.layout_view();
    const platform::Vector2 from = view.origin + view.board.center() * view.scale;
    const platform::Vector2 to = from + platform::Vector2{double(d.x), double(d.y)} * 120.0;
    app.inject_touch(0, from, true);
    app.inject_touch(0, to, false);
    app.step(1, frame_seconds);
}

}  // namespace vellomar::bench
