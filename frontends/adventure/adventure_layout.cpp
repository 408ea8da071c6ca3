// The adventure screen's layout: the safe area, the design space laid onto it and the board.
#include "frontends/adventure/adventure_layout.h"

#include <algorithm>
#include <cmath>

namespace vellomar {

using platform::Rect2;
using platform::Vector2;

namespace {

// Both sides must be above zero, so a zero or negative size counts as no area.
bool has_area(const Rect2& r) {
    return r.size.x > 0 && r.size.y > 0;
}

// Rectangles that do not meet give a size clamped to 0, which has_area then rejects.
Rect2 intersection(const Rect2& a, const Rect2& b) {
    double x0 = std::max(a.position.x, b.position.x), y0 = std::max(a.position.y, b.position.y);
    double x1 = std::min(a.end().x, b.end().x), y1 = std::min(a.end().y, b.end().y);
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

}  // namespace

Rect2 adventure_safe_area(Vector2 viewport, const Rect2& override_area, std::string_view os_name,
                          Vector2 window_pixels, const Rect2& display_safe_pixels) {
    Rect2 whole{{0, 0}, viewport};
    if (has_area(override_area)) return override_area;
    bool phone = os_name == "iOS" || os_name == "Android";
    if (phone && has_area(display_safe_pixels) && window_pixels.x > 0 && window_pixels.y > 0) {
        // Window pixels become viewport units, for example a 2400 by 1080 window on a 1200 by 540
        // viewport gives 0.5 on both axes. The checks above keep the division off zero.
        Vector2 k{viewport.x / window_pixels.x, viewport.y / window_pixels.y};
        Rect2 scaled{display_safe_pixels.position * k, display_safe_pixels.size * k};
        return intersection(scaled, whole);
    }
    return whole;
}

std::optional<AdventureLayout> adventure_layout(const Rect2& safe_area, IntVec cells) {
    if (!has_area(safe_area)) return std::nullopt;
    AdventureLayout out;
    // Height alone sets the scale; the width follows from it. A 2340 by 1080 area gives scale 2
    // and a design space of 1170 by 540.
    out.layout_scale = safe_area.size.y / AdventureLayout::BASE_HEIGHT;
    out.design_size = {safe_area.size.x / out.layout_scale, AdventureLayout::BASE_HEIGHT};
    out.design_origin = safe_area.position;
    int columns = std::max(1, cells.x), rows = std::max(1, cells.y);
    // The tighter axis decides, rounded down to whole units. At 1170 wide with 12 columns and 8
    // rows, 82.8 and 51.75 give 51.
    double cell =
        std::floor(std::min((out.design_size.x - AdventureLayout::BOARD_MARGIN_X) / columns,
                            AdventureLayout::BOARD_HEIGHT / rows));
    // A window narrower than the margins would give no board at all; keep one pixel cells.
    out.cell_size = std::max(1.0, cell);
    Vector2 size{columns * out.cell_size, rows * out.cell_size};
    out.board_rect = {{(out.design_size.x - size.x) / 2.0, AdventureLayout::BOARD_TOP}, size};
    return out;
}

}  // namespace vellomar
