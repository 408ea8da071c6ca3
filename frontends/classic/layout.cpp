// The classic screen's layout: safe area, design frame, board, play plates and the wall mask.
#include "frontends/classic/layout.h"

#include <algorithm>
#include <cmath>

#include "frontends/classic/game.h"
#include "platform/scene_tree.h"

namespace vellomar::classic {

namespace {

// Both sides must be strictly positive. A NaN size fails as well, because comparisons with NaN are
// false.
bool has_area(const Rect2& r) {
    return r.size.x > 0.0 && r.size.y > 0.0;
}

// Rectangles that do not meet give a zero size, not a negative one: spans 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and a width of max(0, -10) = 0, which has_area then rejects.
Rect2 intersection(const Rect2& a, const Rect2& b) {
    const double x0 = std::max(a.position.x, b.position.x);
    const double y0 = std::max(a.position.y, b.position.y);
    const double x1 = std::min(a.end().x, b.end().x);
    const double y1 = std::min(a.end().y, b.end().y);
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

}  // namespace

// Clips the safe area to the window, makes it window-relative, sends its corners through the
// inverse transform and clips their bounding box to the viewport. Each stage that leaves nothing
// usable falls back to viewport_rect, so callers need no error path.
Rect2 physical_safe_to_viewport(const Rect2& physical_safe, const Rect2& physical_window,
                                const platform::Transform2D& viewport_to_window,
                                const Rect2& viewport_rect) {
    if (!has_area(physical_safe) || !has_area(physical_window)) return viewport_rect;
    const Rect2 clipped = intersection(physical_safe, physical_window);
    if (!has_area(clipped)) return viewport_rect;
    // A transform that collapses an axis cannot be inverted; its inverse would be garbage.
    const double det = viewport_to_window.determinant();
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return viewport_rect;
    const platform::Transform2D inverse = viewport_to_window.inverse();
    // The transform works in coordinates relative to the window, so the window's own position
    // comes off first: a window at (100, 50) with a safe area at (100, 90) gives a local corner of
    // (0, 40).
    const Rect2 local{clipped.position - physical_window.position, clipped.size};
    // Four corners are needed because a rotation or mirroring changes which of them is outermost;
    // two opposite corners could give too small a box.
    const platform::Vector2 corners[4] = {
        local.position,
        {local.end().x, local.position.y},
        {local.position.x, local.end().y},
        local.end(),
    };
    platform::Vector2 lo = inverse.xform(corners[0]), hi = lo;
    for (const auto& c : corners) {
        const platform::Vector2 p = inverse.xform(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const Rect2 mapped = intersection({lo, hi - lo}, viewport_rect);
    return has_area(mapped) ? mapped : viewport_rect;
}

bool map_design_frame(const Rect2& safe_rect, DesignMapping& out) {
    if (!has_area(safe_rect)) return false;
    const double scale =
        std::min(safe_rect.size.x / DESIGN_SIZE.x, safe_rect.size.y / DESIGN_SIZE.y);
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    // Up to here out is untouched, so a false return leaves the caller's mapping as it was.
    if (!(scale > 0.0) || !std::isfinite(scale)) return false;
    out.scale = scale;
    // Centres the frame in the space left over. A safe area of 1600 x 720 at (0, 0) gives scale
    // min(1.25, 1) = 1 and origin (160, 0), so play_bounds runs from x = -160 to 1440, past the
    // frame on both sides.
    out.origin = safe_rect.position + (safe_rect.size - DESIGN_SIZE * scale) * 0.5;
    out.play_bounds = {(safe_rect.position - out.origin) / scale, safe_rect.size / scale};
    return true;
}

double board_cell_size_for(const Rect2& play_bounds, IntVec section_cells) {
    const double w = std::max(1, section_cells.x);
    const double h = std::max(1, section_cells.y);
    // For 1280 x 720 and 20 x 12 cells: 1020 / 20 = 51 across, 576 / 12 = 48 down, so the cell is
    // 48. The counts are raised to at least 1 to avoid dividing by zero, and the result to at
    // least 1 when the reserves exceed the bounds.
    const double cell =
        std::min({PLAY_CELL_SIZE_MAX, (play_bounds.size.x - PLAY_HORIZONTAL_RESERVE) / w,
                  (play_bounds.size.y - PLAY_VERTICAL_RESERVE) / h});
    return std::max(1.0, std::floor(cell));
}

Rect2 board_rect_for(const Rect2& play_bounds, IntVec section_cells, double cell_size) {
    const platform::Vector2 size{section_cells.x * cell_size, section_cells.y * cell_size};
    return {play_bounds.center() - size * 0.5, size};
}

// Has to use the same clamp as left_w in layout_play_hud, since the text is measured at this width
// before the plate exists. With bounds from 0 and a board at x = 160, the frame starts at 130, the
// plate is 130 - 28 = 102 wide and the text wraps at 94.
double teaching_wrap_width(const Rect2& play_bounds, const Rect2& board) {
    const Rect2 frame = board.grow(BOARD_FRAME_DEPTH);
    const double left =
        std::clamp(frame.position.x - play_bounds.position.x - 2 * PLAY_CONTENT_GAP, 82.0, 224.0);
    return left - 8.0;
}

PlayHud layout_play_hud(const Rect2& bounds, const Rect2& board, double teaching_height) {
    const Rect2 frame = board.grow(BOARD_FRAME_DEPTH);
    const double left_w =
        std::clamp(frame.position.x - bounds.position.x - 2 * PLAY_CONTENT_GAP, 82.0, 224.0);
    const double right_w =
        std::clamp(bounds.end().x - frame.end().x - 2 * PLAY_CONTENT_GAP, 82.0, 176.0);
    const double left_x = frame.position.x - PLAY_CONTENT_GAP - left_w;
    const double right_x = frame.end().x + PLAY_CONTENT_GAP;
    const double bottom = bounds.end().y - PLAY_SCENERY_MARGIN - PLAY_CONTROL_SIZE;
    PlayHud hud;
    hud.restart = {bounds.position.x + PLAY_CONTROL_MARGIN, bottom, PLAY_CONTROL_SIZE,
                   PLAY_CONTROL_SIZE};
    hud.pause = {bounds.end().x - PLAY_CONTROL_MARGIN - PLAY_CONTROL_SIZE, bottom,
                 PLAY_CONTROL_SIZE, PLAY_CONTROL_SIZE};
    const double lift = PLAY_CONTROL_SIZE + 16.0;
    hud.shape = {hud.restart.position.x, hud.restart.position.y - lift, PLAY_CONTROL_SIZE,
                 PLAY_CONTROL_SIZE};
    hud.hint = {hud.pause.position.x, hud.pause.position.y - lift, PLAY_CONTROL_SIZE,
                PLAY_CONTROL_SIZE};
    const double top = frame.position.y;
    // Beside a short board the plates start low, and a notice of two lines would be cut by the
    // Shape Shift control below: the room plate and the notice then rise together, as far as the
    // text needs, but the room plate stays clear of the top of the play area.
    const double wanted = teaching_height + 58.0;
    const double below = hud.shape.position.y - 14.0 - (top + 224.0);
    const double headroom = std::max(0.0, top - bounds.position.y - PLAY_SCENERY_MARGIN - 28.0);
    // Raises the left plates by the height the notice lacks. With bounds from y = 0 to 720 and a
    // frame top of 186, shape sits at 512 and below is 498 - 410 = 88; a text height of 60 wants
    // 118, so rise is 30, within a headroom of 134.
    const double rise = std::clamp(wanted - below, 0.0, headroom);
    hud.room_info = {left_x, top + 28.0 - rise, left_w, 174.0};
    const double teaching_top = top + 224.0 - rise;
    // When headroom cuts the rise short, the plate is limited to the space above the Shape
    // control, though that limit does not drop under 92.
    const double cap = std::max(92.0, hud.shape.position.y - 14.0 - teaching_top);
    hud.teaching = {left_x, teaching_top, left_w, std::min(cap, wanted)};
    // The right-hand plates ignore rise and stay tied to the frame top.
    hud.ladder = {right_x, top + 28.0, right_w, 232.0};
    hud.moves = {right_x, hud.ladder.end().y + 14.0, right_w, 174.0};
    return hud;
}

std::vector<uint8_t> build_wall_mask(int width, int height, const std::vector<IntRect>& walls) {
    const int w = std::max(0, width), h = std::max(0, height);
    std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
    for (const IntRect& r : walls) {
        const int cx = r.position.x / UNITS_PER_CELL, cy = r.position.y / UNITS_PER_CELL;
        if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
        mask[size_t(cy) * size_t(w) + size_t(cx)] = 1;
    }
    return mask;
}

// The index is also checked against the mask's length, so a size larger than the mask was built
// for reads as no wall instead of past the end.
bool mask_has_wall(const std::vector<uint8_t>& mask, IntVec size, int x, int y) {
    if (x < 0 || y < 0 || x >= size.x || y >= size.y) return false;
    const size_t i = size_t(y) * size_t(size.x) + size_t(x);
    return i < mask.size() && mask[i] == 1;
}

// ---- VellomarGame: layout -------------------------------------------------------------------

Rect2 VellomarGame::_display_safe_rect(const Rect2& viewport_rect) const {
    const platform::SceneTree* t = tree();
    if (!t) return viewport_rect;
    // The tree's safe area stands for the display's: the whole viewport unless a display or a
    // test reports an inset one. It is handed over in window pixels, as a display reports it.
    const platform::Vector2 window = t->window_size();
    const platform::Vector2 view = viewport_rect.size;
    // A viewport side of zero gives a factor of zero instead of a division by zero; the safe area
    // then has no area and the conversion returns viewport_rect.
    const platform::Vector2 k{view.x > 0 ? window.x / view.x : 0.0,
                              view.y > 0 ? window.y / view.y : 0.0};
    const platform::Transform2D viewport_to_window = platform::Transform2D::scaling(k);
    const Rect2 safe = t->safe_area();
    const Rect2 physical_safe{viewport_to_window.xform(safe.position), safe.size * k};
    return _physical_safe_to_viewport(physical_safe, {{0, 0}, window}, viewport_to_window,
                                      viewport_rect);
}

Rect2 VellomarGame::_design_rect_to_screen(const Rect2& rect) const {
    return {design_origin + rect.position * layout_scale, rect.size * layout_scale};
}

// Steps depend on the ones before: the mapping gives scale and bounds, these give the cell size
// and board, and the plates are placed around the board the painter holds. On failure nothing but
// the skip counter changes.
void VellomarGame::_layout_ui() {
    const platform::Vector2 view = tree() ? tree()->viewport_size() : size();
    const Rect2 viewport_rect{{0, 0}, view};
    const Rect2 safe =
        safe_area_override.size.x > 0 ? safe_area_override : _display_safe_rect(viewport_rect);
    DesignMapping mapping;
    // A viewport or safe area without area has no scale to lay out with; the last layout
    // stays until a usable size arrives.
    if (!map_design_frame(safe, mapping)) {
        ++layouts_skipped;
        return;
    }
    safe_rect = safe;
    layout_scale = mapping.scale;
    design_origin = mapping.origin;
    _apply_screen_transform();
    if (design_root) {
        design_root->set_scale({layout_scale, layout_scale});
        design_root->set_size(DESIGN_SIZE);
    }
    painter_.scale(layout_scale);
    play_design_bounds = mapping.play_bounds;
    const IntVec cells = puzzle ? IntVec{puzzle->width, puzzle->height} : IntVec{20, 12};
    const double cell = board_cell_size_for(play_design_bounds, cells);
    painter_.set_board(board_rect_for(play_design_bounds, cells, cell), cell);
    _layout_play_hud();
    _rebuild_wall_mask();
}

void VellomarGame::_layout_play_hud() {
    // Without a font or puzzle the height stays 0, and the notice plate asks for just its fixed 58
    // units.
    double text_height = 0.0;
    if (body_font && puzzle) {
        const double wrap = teaching_wrap_width(play_design_bounds, painter_.board_rect());
        // Measured as drawn: the current instruction at the larger-text rule's size.
        text_height =
            body_font->layout(_play_instruction_text(), _text_size(PLAY_TEXT_SIZE), wrap).height();
    }
    play_hud = layout_play_hud(play_design_bounds, painter_.board_rect(), text_height);
}

void VellomarGame::_rebuild_wall_mask() {
    painter_.rebuild_wall_mask(puzzle.get());
}

}  // namespace vellomar::classic
