// From the rules engine's grid to drawn points: both games lay a section's units out on a board
// at some points per cell, and every piece of the board is placed through these.
#pragma once

#include "engine/puzzle_types.h"
#include "platform/types.h"

namespace vellomar::frontend {

// Drawn points per rules-engine unit on a board whose cells are cell_points wide.
constexpr double points_per_unit(double cell_points) {
    return cell_points / double(UNITS_PER_CELL);
}

// The drawn point of a position in units, on a board whose unit (0, 0) is drawn at origin.
constexpr platform::Vector2 grid_point(platform::Vector2 units, platform::Vector2 origin,
                                       double points_per_unit) {
    return origin + units * points_per_unit;
}

// The drawn rectangle of a rectangle in units, on a board whose unit (0, 0) is drawn at origin.
constexpr platform::Rect2 grid_rect(const IntRect& units, platform::Vector2 origin,
                                    double points_per_unit) {
    return {
        grid_point({double(units.position.x), double(units.position.y)}, origin, points_per_unit),
        platform::Vector2{double(units.size.x), double(units.size.y)} * points_per_unit};
}

}  // namespace vellomar::frontend
