// The adventure screen's layout: the safe area, the design space laid onto it and the board.
#pragma once

#include <optional>
#include <string_view>

#include "engine/puzzle_types.h"
#include "platform/types.h"

namespace vellomar {

struct AdventureLayout {
    static constexpr double BASE_HEIGHT = 540.0;
    // Design units the board leaves free across and down (buttons beside it, title above).
    static constexpr double BOARD_MARGIN_X = 176.0;
    static constexpr double BOARD_HEIGHT = 414.0;
    static constexpr double BOARD_TOP = 56.0;

    double layout_scale = 1.0;
    platform::Vector2 design_size{960, 540};
    platform::Vector2 design_origin;
    double cell_size = 48.0;
    platform::Rect2 board_rect;
};

// The safe area in viewport pixels. An override with an area wins. On a phone (iOS, Android)
// the display's safe area, given in window pixels, is scaled onto the viewport and cut to it;
// elsewhere, or when the display reports none, the whole viewport is safe.
platform::Rect2 adventure_safe_area(platform::Vector2 viewport,
                                    const platform::Rect2& override_area, std::string_view os_name,
                                    platform::Vector2 window_pixels,
                                    const platform::Rect2& display_safe_pixels);

// The design space on a safe area, with the board for a section of `cells` (columns, rows).
// Nothing while the safe area has no area (a minimised window): callers keep the last layout.
std::optional<AdventureLayout> adventure_layout(const platform::Rect2& safe_area, IntVec cells);

}  // namespace vellomar
