// The controls of every classic screen and play modal: the level tiles' status badges, the
// modal row grid, the shape rack and the level grid's geometry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"
#include "platform/font.h"

namespace vellomar::classic {

using platform::Color;
using platform::Rect2;

inline constexpr double MENU_MARGIN = 56.0;
inline constexpr double MENU_SIDE_COLUMN = 300.0;
inline constexpr double MENU_GUTTER = 16.0;
inline constexpr double MODAL_CONTENT_TOP = 272.0;
inline constexpr double MODAL_ROW_H = 82.0;
inline constexpr double MODAL_ROW_GAP = 14.0;
inline constexpr double MODAL_PAD_X = 40.0;
inline constexpr double MODAL_COL_GAP = 16.0;
inline constexpr Rect2 MODAL_PANEL_RECT{396.0, 154.0, 488.0, 424.0};
inline constexpr double MODAL_TRAVEL = 80.0;
// How far a screen slides in a transition; the backdrop reaches that far past the viewport.
inline constexpr double SCREEN_ROOT_TRAVEL = 54.0;
inline constexpr double WIN_ROW_DROP = 112.0;
inline constexpr double SHAPE_OPTION_GAP = 16.0;
inline constexpr int SHAPE_SHIFT_COST = 3;
inline constexpr int ROUTE_HINT_COST = 9;
inline constexpr double BADGE_FONT_SIZE = 20.0;
inline constexpr int RUNG_FORMS[5] = {-2, -1, 0, 1, 2};
inline constexpr std::string_view RUNG_NAMES[5] = {"TALLER", "TALL", "SQUARE", "FLAT", "FLATTER"};

// A level tile's status badge, laid over the tile at its full size; it sinks with the tile.
class LevelBadge : public platform::Control {
  public:
    LevelBadge();
    std::string kind = "open";  // "locked", "open", "stars" or "hard"
    int value = 0;
    Color accent, ink, muted;
    std::string display_text;
    platform::FontRef badge_font;
    double font_size = BADGE_FONT_SIZE;
    void draw_control(platform::Canvas& canvas) override;

  private:
    // The points of one star outline, sized once so painting allocates nothing.
    std::vector<platform::Vector2> _star_points = std::vector<platform::Vector2>(10);
};

// One cell of the modal row grid: rows of 82 from 272, 14 apart, split into columns 16 apart.
Rect2 modal_row_rect(int row, int column = 0, int columns = 1);

// The level grid of a chapter of n levels inside the grid area [area_left, area_right]: the
// rectangle of tile i. Rows are centred on their own tile count, and tiles narrow when a row
// would not fit the area.
Rect2 level_tile_rect(int i, int n, double area_left, double area_right);

// The text for a form that cannot be taken, by the reason code.
std::string shape_unavailable_copy(std::string_view reason);

}  // namespace vellomar::classic
