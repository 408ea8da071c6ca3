// A 2D affine transform (2x2 basis plus origin) used by nodes, canvases and the tessellator.
#pragma once

#include <cmath>

#include "platform/types.h"

namespace vellomar::platform {

struct Transform2D {
    // Columns: x axis, y axis, origin. A point p maps to x * p.x + y * p.y + origin.
    Vector2 x{1.0, 0.0};
    Vector2 y{0.0, 1.0};
    Vector2 origin{0.0, 0.0};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x_, Vector2 y_, Vector2 o_) : x(x_), y(y_), origin(o_) {}

    static constexpr Transform2D translation(Vector2 t) { return {{1, 0}, {0, 1}, t}; }
    static constexpr Transform2D scaling(Vector2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
    static Transform2D rotation(double radians) {
        double c = std::cos(radians), s = std::sin(radians);
        return {{c, s}, {-s, c}, {0, 0}};
    }
    // Translate, rotate, then scale, about a pivot given in local units.
    static Transform2D make(Vector2 position, double radians, Vector2 scale, Vector2 pivot = {}) {
        Transform2D t = translation(position + pivot) * rotation(radians) * scaling(scale) *
                        translation(-pivot);
        return t;
    }

    constexpr Vector2 xform(Vector2 p) const { return x * p.x + y * p.y + origin; }
    constexpr Vector2 basis_xform(Vector2 v) const { return x * v.x + y * v.y; }
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    constexpr double determinant() const { return x.x * y.y - x.y * y.x; }
    Transform2D inverse() const {
        double d = determinant();
        if (d == 0.0) return {};
        double id = 1.0 / d;
        Vector2 ix{y.y * id, -x.y * id};
        Vector2 iy{-y.x * id, x.x * id};
        Transform2D inv{ix, iy, {}};
        inv.origin = -inv.basis_xform(origin);
        return inv;
    }
    // The factor by which lengths grow on average; line widths scale by this.
    double length_scale() const { return std::sqrt(std::fabs(determinant())); }
    Vector2 scale() const { return {x.length(), y.length()}; }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace vellomar::platform
