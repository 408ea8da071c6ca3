// Helpers for tests that read recorded command lists: recording on a bare canvas, picking
// commands by kind or colour, the points of one command, comparing lists and writing sheets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/types.h"

namespace vellomar::testing {

using platform::Color;
using platform::CommandList;
using platform::DrawCommand;
using platform::DrawOp;
using platform::Rect2;
using platform::Vector2;

// The canvas writes into `list`, so the list is complete once `draw` returns. Nothing else is
// drawn here, so every command in the result comes from `draw`.
inline CommandList record(const std::function<void(platform::Canvas&)>& draw) {
    CommandList list;
    platform::Canvas canvas(list);
    draw(canvas);
    return list;
}

// A command owns no points, only a range of the list's shared pool: first 4 and count 3 give
// points 4, 5 and 6. Pass the list the command came from, since another list's pool holds other
// points.
inline std::vector<Vector2> points_of(const CommandList& list, const DrawCommand& c) {
    return {list.points.begin() + c.first, list.points.begin() + c.first + c.count};
}

// Uses the same `first` and `count` on the colour pool, so the command must have its colours
// stored at that range.
inline std::vector<Color> colors_of(const CommandList& list, const DrawCommand& c) {
    return {list.colors.begin() + c.first, list.colors.begin() + c.first + c.count};
}

// Alpha is ignored. The comparison is strict, so an `eps` of 0 matches nothing.
inline bool same_rgb(Color a, Color b, double eps = 1e-9) {
    return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
}

inline bool same_color(Color a, Color b, double eps = 1e-9) {
    return same_rgb(a, b, eps) && std::abs(a.a - b.a) < eps;
}

// Commands whose single colour (or modulate) has the rgb of `color`.
inline std::vector<const DrawCommand*> with_rgb(const CommandList& list, Color color) {
    // The pointers lead into `list.commands`, so keep the list alive and unchanged while using
    // them.
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : list.commands) {
        // A command with a colour per point has no single colour to compare, and a transform
        // command paints nothing.
        if (!c.per_point_colors && c.op != DrawOp::SET_TRANSFORM && same_rgb(c.color, color)) {
            out.push_back(&c);
        }
    }
    return out;
}

inline int count_op(const CommandList& list, DrawOp op) {
    return int(std::count_if(list.commands.begin(), list.commands.end(),
                             [op](const DrawCommand& c) { return c.op == op; }));
}

inline Rect2 bounds(const std::vector<Vector2>& pts) {
    if (pts.empty()) return {};
    Vector2 lo = pts[0], hi = pts[0];
    for (const Vector2& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The second part is a size, not a corner: points (1, 5) and (4, 2) give position (1, 2) and
    // size (3, 3).
    return {lo, hi - lo};
}

// The mean of the points, not of the area they enclose, so a repeated point counts twice. No
// points give the default vector, without a division by zero.
inline Vector2 centroid(const std::vector<Vector2>& pts) {
    Vector2 sum;
    for (const Vector2& p : pts) sum += p;
    return pts.empty() ? sum : sum / double(pts.size());
}

// Two recordings hold the same commands over the same pools.
inline ::testing::AssertionResult lists_equal(const CommandList& a, const CommandList& b) {
    if (a.commands.size() != b.commands.size()) {
        return ::testing::AssertionFailure()
               << a.commands.size() << " commands against " << b.commands.size();
    }
    for (size_t i = 0; i < a.commands.size(); ++i) {
        const DrawCommand &x = a.commands[i], &y = b.commands[i];
        // `first` is left out on purpose of this comparison: the points are compared below, each
        // list reading from its own offset.
        if (x.op != y.op || x.count != y.count || x.closed != y.closed ||
            x.per_point_colors != y.per_point_colors || !(x.color == y.color) ||
            x.width != y.width || x.texture != y.texture || x.text != y.text ||
            !(x.transform == y.transform)) {
            return ::testing::AssertionFailure() << "command " << i << " differs";
        }
        // The counts are known to be equal here, so one bound serves both lists.
        for (uint32_t k = 0; k < x.count; ++k) {
            if (!(a.points[x.first + k] == b.points[y.first + k])) {
                return ::testing::AssertionFailure() << "command " << i << " point " << k;
            }
        }
    }
    if (a.colors != b.colors || a.uvs != b.uvs) {
        return ::testing::AssertionFailure() << "colour or uv pools differ";
    }
    return ::testing::AssertionSuccess();
}

// test_output/adventure_look/<name>, its folder made.
inline std::string picture_path(const std::string& name) {
    std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "adventure_look";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

}  // namespace vellomar::testing
