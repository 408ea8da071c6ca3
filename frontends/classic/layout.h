// The classic screen's layout: the 1280 x 720 design frame fitted into the safe area, the board
// of a section, the play screen's plates and corner controls, and the wall-cell mask.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/puzzle_types.h"
#include "platform/transform2d.h"
#include "platform/types.h"

namespace vellomar::classic {

using platform::Rect2;
using platform::Vector2;

inline constexpr Vector2 DESIGN_SIZE{1280.0, 720.0};
inline constexpr double PLAY_CELL_SIZE_MAX = 48.0;
inline constexpr double PLAY_HORIZONTAL_RESERVE = 260.0;
inline constexpr double PLAY_VERTICAL_RESERVE = 144.0;
inline constexpr double BOARD_FRAME_DEPTH = 30.0;
inline constexpr double PLAY_CONTENT_GAP = 14.0;
inline constexpr double PLAY_CONTROL_MARGIN = 48.0;
inline constexpr double PLAY_SCENERY_MARGIN = 24.0;
inline constexpr double PLAY_CONTROL_SIZE = 84.0;
inline constexpr double MENU_PARALLAX_MAX = 10.0;
inline constexpr double PLAY_TEXT_SIZE = 24.0;

// Where the design frame lies in the viewport, and the safe area in design units.
struct DesignMapping {
    double scale = 1.0;                  // viewport pixels per design unit
    Vector2 origin;                      // the design frame's top-left corner, viewport pixels
    Rect2 play_bounds{0, 0, 1280, 720};  // the safe area in design units
};

// The play screen's rectangles, in design units.
struct PlayHud {
    Rect2 room_info, teaching, ladder, moves, restart, pause, shape, hint;
};

// Maps a safe area (physical pixels) back into the viewport through the viewport-to-window
// transform. Anything without a usable area, a transform that cannot be inverted included,
// gives the whole viewport.
Rect2 physical_safe_to_viewport(const Rect2& physical_safe, const Rect2& physical_window,
                                const platform::Transform2D& viewport_to_window,
                                const Rect2& viewport_rect);

// Fits the design frame into a safe rectangle. Empty when the rectangle has no area, since a
// zero scale could not be divided by.
bool map_design_frame(const Rect2& safe_rect, DesignMapping& out);

// The largest whole cell size (at most 48) that leaves the reserves free beside and above the
// board of a section of that many cells.
double board_cell_size_for(const Rect2& play_bounds, IntVec section_cells);
// The section's board, centred in the play bounds.
Rect2 board_rect_for(const Rect2& play_bounds, IntVec section_cells, double cell_size);

// The plates beside the board and the four corner controls. teaching_height is the measured
// height of the instruction text at the plate's width.
PlayHud layout_play_hud(const Rect2& play_bounds, const Rect2& board, double teaching_height);
// The width the instruction text is wrapped to on the left plate.
double teaching_wrap_width(const Rect2& play_bounds, const Rect2& board);

// One byte per cell, row by row: 1 where a wall rectangle starts.
std::vector<uint8_t> build_wall_mask(int width, int height, const std::vector<IntRect>& walls);
template <class Walls>
std::vector<uint8_t> build_wall_mask_of(int width, int height, const Walls& walls) {
    return build_wall_mask(width, height, std::vector<IntRect>(walls.begin(), walls.end()));
}
// False outside the section, so the board painter lights edges that face outward.
bool mask_has_wall(const std::vector<uint8_t>& mask, IntVec size, int x, int y);

}  // namespace vellomar::classic
