// Value types shared by the whole platform layer: 2D vectors, rectangles and colours.
#pragma once

#include <cmath>
#include <cstdint>

namespace vellomar::platform {

// Plain value types for points, rectangles and colours, whose operators return new values except
// for the compound ones, which change the left side. Rect2 is built on Vector2 and Rect2i on
// Vector2i; to_real() crosses from integer to real coordinates, and nothing here converts back.
// Sizes, interpolation factors and the divisor of operator/ are used as given, without range
// checks. Equality compares members exactly, with no tolerance.
struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2() = default;
    constexpr Vector2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(double s) const { return {x / s, y / s}; }
    // Multiplies axis by axis and stays a vector; dot() is the product that sums to a single
    // number.
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;

    double length() const { return std::sqrt(x * x + y * y); }
    constexpr double length_squared() const { return x * x + y * y; }
    constexpr double dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // The sign tells the turn from this vector to o: (1, 0) with (0, 1) gives 1, the swapped pair
    // gives -1, and parallel vectors give 0.
    constexpr double cross(const Vector2& o) const { return x * o.y - y * o.x; }
    Vector2 normalized() const {
        double l = length();
        // A zero vector has no direction, and dividing by its length would give NaN, so it comes
        // back as zero.
        return l > 0.0 ? Vector2{x / l, y / l} : Vector2{};
    }
    Vector2 rotated(double radians) const {
        double c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // t is not clamped: 0 gives this vector, 1 gives the target, and 1.1 runs a tenth of the
    // distance past it.
    constexpr Vector2 lerp(const Vector2& to, double t) const {
        return {x + (to.x - x) * t, y + (to.y - y) * t};
    }
};

constexpr Vector2 operator*(double s, const Vector2& v) {
    return v * s;
}

struct Vector2i {
    int64_t x = 0;
    int64_t y = 0;

    constexpr Vector2i() = default;
    constexpr Vector2i(int64_t x_, int64_t y_) : x(x_), y(y_) {}

    constexpr Vector2i operator+(const Vector2i& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2i operator-(const Vector2i& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2i operator*(int64_t s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2i&) const = default;
    constexpr Vector2 to_real() const { return {double(x), double(y)}; }
};

struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : position(p), size(s) {}
    constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}

    constexpr Vector2 end() const { return position + size; }
    constexpr Vector2 center() const { return position + size * 0.5; }
    // The edges at position are inside and those at end() are outside, so rectangles side by side
    // never both claim a point: (0, 0, 10, 10) holds (0, 0) but not (10, 5).
    constexpr bool has_point(const Vector2& p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // The comparisons are strict, so rectangles that only share an edge do not intersect.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // The size grows by twice the margin because the position moves back by one: x 10 with width
    // 4, grown by 1, becomes x 9 with width 6 around the same centre. A negative margin shrinks.
    constexpr Rect2 grow(double by) const {
        return {position.x - by, position.y - by, size.x + 2 * by, size.y + 2 * by};
    }
    constexpr bool operator==(const Rect2&) const = default;
};

struct Rect2i {
    Vector2i position;
    Vector2i size;
    constexpr bool operator==(const Rect2i&) const = default;
};

// Channels are nominally 0..1 but may exceed 1: a palette-recolour material reads such values as
// flags that pick a palette colour, so nothing here clamps.
struct Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    constexpr Color() = default;
    constexpr Color(double r_, double g_, double b_, double a_ = 1.0)
        : r(r_), g(g_), b(b_), a(a_) {}

    // 0xRRGGBB or 0xRRGGBBAA when has_alpha.
    static constexpr Color hex(uint32_t rgb, bool has_alpha = false) {
        // The caller must say which form it passes, since the number alone cannot tell: 0xFF8000
        // gives r 1, g 128/255, b 0 without alpha, but r 0, g 1, b 128/255, a 0 with it.
        if (has_alpha) {
            return {((rgb >> 24) & 0xff) / 255.0, ((rgb >> 16) & 0xff) / 255.0,
                    ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
        }
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                1.0};
    }
    constexpr Color with_alpha(double alpha) const { return {r, g, b, alpha}; }
    constexpr Color lerp(const Color& to, double t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace vellomar::platform
