// Canvas recording: each primitive becomes one command over shared point pools; also polygon
// clipping, triangulation and cubic curve sampling.
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vellomar::platform {

namespace {
// Reused point buffers: shapes are built here and copied into the list's pool, so recording a
// circle or rectangle allocates nothing once the pools have grown.
std::vector<Vector2>& scratch() {
    // There is one buffer per thread and each call empties it, so a result must be copied into the
    // list by _push before scratch() is called again. Clearing keeps the capacity.
    static thread_local std::vector<Vector2> buf;
    buf.clear();
    return buf;
}

// A rectangle's corners from a to b, clockwise from the top left. (Pushed one by one: GCC 12
// warns falsely about inserting an initializer list into the reused buffer.)
void push_corners(std::vector<Vector2>& pts, Vector2 a, Vector2 b) {
    pts.push_back({a.x, a.y});
    pts.push_back({b.x, a.y});
    pts.push_back({b.x, b.y});
    pts.push_back({a.x, b.y});
}

// Unit circle points for n segments, computed once per n.
const std::vector<Vector2>& unit_circle(int n) {
    // Indexed by n. Growing the outer vector moves the tables, so a returned reference is good
    // only until a call with a larger n; callers finish with one table before asking for another.
    static thread_local std::vector<std::vector<Vector2>> tables;
    if (size_t(n) >= tables.size()) tables.resize(size_t(n) + 1);
    std::vector<Vector2>& t = tables[size_t(n)];
    if (t.empty()) {
        for (int i = 0; i < n; ++i) {
            double a = 2.0 * std::numbers::pi * i / n;
            t.push_back({std::cos(a), std::sin(a)});
        }
    }
    return t;
}

// Bigger circles get more points, within 12 to 96: radius 10 gives 9 + 10 = 19, radius 1 is raised
// to 12 and radius 100 is held at 96.
int circle_points_for(double radius) {
    return std::clamp(int(std::ceil(radius * 0.9)) + 10, 12, 96);
}
}  // namespace

// Appends a command and copies its points to the end of the shared pool. The returned reference is
// for filling in the rest at once; the next command may move the storage.
DrawCommand& Canvas::_push(DrawOp op, const std::vector<Vector2>& points) {
    DrawCommand& c = _list.commands.emplace_back();
    c.op = op;
    // Read before the points go in, so it is the index of the first one: with 7 points in the
    // pool, a triangle gets first 7 and count 3.
    c.first = uint32_t(_list.points.size());
    c.count = uint32_t(points.size());
    _list.points.insert(_list.points.end(), points.begin(), points.end());
    return c;
}

// Per-point colours and uvs share the point index space: each pool is padded up to the command's
// first point before its values go in, so the tessellator reads them at the points' indices.
void Canvas::_put_colors(const DrawCommand& c, const std::vector<Color>& colors) {
    // This only ever pads, since colours stored for earlier commands end at or before c.first.
    // With 4 colours stored and first at 7, entries 4 to 6 are filler and the new colours start at
    // 7. Callers make sure there is one colour per point.
    _list.colors.resize(c.first);
    _list.colors.insert(_list.colors.end(), colors.begin(), colors.end());
}

void Canvas::_put_uvs(const DrawCommand& c, const std::vector<Vector2>& uvs) {
    _list.uvs.resize(c.first);
    _list.uvs.insert(_list.uvs.end(), uvs.begin(), uvs.end());
}

void Canvas::draw_polygon(const std::vector<Vector2>& points, Color color, bool antialiased) {
    if (points.size() < 3) return;
    DrawCommand& c = _push(DrawOp::POLYGON, points);
    c.color = color;
    c.antialiased = antialiased;
}

void Canvas::draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                          bool antialiased) {
    if (points.size() < 3) return;
    // Colours that don't match the points one to one can't be indexed by point, so the shape is
    // drawn in the first colour, or in white when there is none.
    if (colors.size() != points.size()) {
        draw_polygon(points, colors.empty() ? Color{1, 1, 1, 1} : colors[0], antialiased);
        return;
    }
    DrawCommand& c = _push(DrawOp::POLYGON, points);
    _put_colors(c, colors);
    c.per_point_colors = true;
    c.antialiased = antialiased;
}

void Canvas::draw_textured_polygon(const std::vector<Vector2>& points,
                                   const std::vector<Vector2>& uvs, const TextureRef& texture,
                                   Color modulate) {
    if (points.size() < 3) return;
    // Unlike a wrong number of colours, a wrong number of uvs has no fallback: nothing is
    // recorded.
    if (uvs.size() != points.size()) return;
    DrawCommand& c = _push(DrawOp::TEXTURED_POLYGON, points);
    c.color = modulate;
    c.texture = texture;
    _put_uvs(c, uvs);
}

void Canvas::draw_textured_polygon(const std::vector<Vector2>& points,
                                   const std::vector<Vector2>& uvs, const TextureRef& texture,
                                   const std::vector<Color>& colors) {
    if (points.size() < 3 || uvs.size() != points.size()) return;
    if (colors.size() != points.size()) {
        // Here the single colour goes in as the modulate of the other overload; the uvs are
        // already known to match.
        draw_textured_polygon(points, uvs, texture, colors.empty() ? Color{1, 1, 1, 1} : colors[0]);
        return;
    }
    DrawCommand& c = _push(DrawOp::TEXTURED_POLYGON, points);
    _put_colors(c, colors);
    c.texture = texture;
    c.per_point_colors = true;
    _put_uvs(c, uvs);
}

void Canvas::draw_line(Vector2 from, Vector2 to, Color color, double width, bool antialiased) {
    draw_polyline({from, to}, color, width, antialiased);
}

void Canvas::draw_polyline(const std::vector<Vector2>& points, Color color, double width,
                           bool antialiased) {
    if (points.size() < 2) return;
    DrawCommand& c = _push(DrawOp::POLYLINE, points);
    c.color = color;
    c.width = width;
    c.antialiased = antialiased;
}

void Canvas::draw_polyline(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                           double width, bool antialiased) {
    if (points.size() < 2) return;
    if (colors.size() != points.size()) {
        draw_polyline(points, colors.empty() ? Color{1, 1, 1, 1} : colors[0], width, antialiased);
        return;
    }
    DrawCommand& c = _push(DrawOp::POLYLINE, points);
    _put_colors(c, colors);
    c.per_point_colors = true;
    c.width = width;
    c.antialiased = antialiased;
}

void Canvas::draw_closed_polyline(const std::vector<Vector2>& points, Color color, double width,
                                  bool antialiased) {
    if (points.size() < 2) return;
    DrawCommand& c = _push(DrawOp::POLYLINE, points);
    c.color = color;
    c.width = width;
    // The closing segment is carried by this flag, so callers pass the outline without repeating
    // its first point.
    c.closed = true;
    c.antialiased = antialiased;
}

void Canvas::draw_arc(Vector2 center, double radius, double start_angle, double end_angle,
                      int point_count, Color color, double width, bool antialiased) {
    // Two points are the least that make a line, and the division by point_count - 1 below needs
    // them.
    if (point_count < 2) point_count = 2;
    std::vector<Vector2>& pts = scratch();
    pts.resize(static_cast<size_t>(point_count));
    for (int i = 0; i < point_count; ++i) {
        // Both end angles are included: 5 points from 0 to pi lie pi/4 apart. With y pointing
        // down, growing angles turn clockwise on screen.
        double a = start_angle + (end_angle - start_angle) * double(i) / double(point_count - 1);
        pts[size_t(i)] = center + Vector2{std::cos(a), std::sin(a)} * radius;
    }
    draw_polyline(pts, color, width, antialiased);
}

void Canvas::draw_circle(Vector2 center, double radius, Color color, int point_count) {
    if (radius <= 0) return;
    // A point_count of 2 or less picks the number from the radius. The cap also bounds the size of
    // the cached circle tables.
    int n = std::min(point_count > 2 ? point_count : circle_points_for(radius), 4096);
    const std::vector<Vector2>& unit = unit_circle(n);
    std::vector<Vector2>& pts = scratch();
    pts.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) pts[size_t(i)] = center + unit[size_t(i)] * radius;
    draw_polygon(pts, color);
}

void Canvas::draw_circle_outline(Vector2 center, double radius, Color color, double width,
                                 int point_count) {
    if (radius <= 0) return;
    int n = std::min(point_count > 2 ? point_count : circle_points_for(radius), 4096);
    const std::vector<Vector2>& unit = unit_circle(n);
    std::vector<Vector2>& pts = scratch();
    pts.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) pts[size_t(i)] = center + unit[size_t(i)] * radius;
    draw_closed_polyline(pts, color, width);
}

void Canvas::draw_rect(const Rect2& r, Color color, bool filled, double width) {
    Vector2 a = r.position, b = r.end();
    std::vector<Vector2>& pts = scratch();
    push_corners(pts, a, b);
    if (filled) {
        draw_polygon(pts, color);
    } else {
        // The outline is centred on the rectangle's edge, like every other line.
        draw_closed_polyline(pts, color, width);
    }
}

namespace {
// Builds the outline clockwise from the left end of the top left corner. The result is the scratch
// buffer itself, so it has to be recorded before another shape is built.
const std::vector<Vector2>& rounded_rect_points(const Rect2& r, double radius, int corner_points) {
    // The radius is held to half the shorter side: a 100 by 20 rectangle asked for radius 15 gets
    // 10, which makes both short ends half circles.
    radius = std::clamp(radius, 0.0, std::min(r.size.x, r.size.y) * 0.5);
    // With fewer than 2 points per corner, steps would be 0 and so would the divisor of the index
    // below; such a shape gets plain corners, as does a radius of 0.
    if (radius <= 0.0 || corner_points < 2) {
        Vector2 a = r.position, b = r.end();
        std::vector<Vector2>& pts = scratch();
        push_corners(pts, a, b);
        return pts;
    }
    std::vector<Vector2>& pts = scratch();
    const Vector2 centers[4] = {
        r.position + Vector2{radius, radius}, Vector2{r.end().x - radius, r.position.y + radius},
        r.end() - Vector2{radius, radius}, Vector2{r.position.x + radius, r.end().y - radius}};
    // Corner c runs from angle pi (1 + c/2) through a quarter turn: steps of the circle table
    // with 4 (corner_points - 1) segments.
    int steps = corner_points - 1;
    const std::vector<Vector2>& unit = unit_circle(4 * steps);
    for (int c = 0; c < 4; ++c) {
        // With 5 corner points, steps is 4 and the table has 16 entries. The top left corner reads
        // entries 8 to 12, from left to top, and the bottom right one 16 to 20, which the modulo
        // turns into 0 to 4.
        int first = (2 + c) * steps;
        for (int i = 0; i < corner_points; ++i) {
            pts.push_back(centers[c] + unit[size_t((first + i) % (4 * steps))] * radius);
        }
    }
    return pts;
}
}  // namespace

void Canvas::draw_rounded_rect(const Rect2& rect, double radius, Color color, int corner_points) {
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    draw_polygon(rounded_rect_points(rect, radius, corner_points), color);
}

void Canvas::draw_rounded_rect_outline(const Rect2& rect, double radius, Color color, double width,
                                       int corner_points) {
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    draw_closed_polyline(rounded_rect_points(rect, radius, corner_points), color, width);
}

void Canvas::draw_texture_rect(const TextureRef& texture, const Rect2& rect, Color modulate) {
    Vector2 a = rect.position, b = rect.end();
    draw_textured_polygon({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}},
                          {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, texture, modulate);
}

void Canvas::draw_texture_rect_region(const TextureRef& texture, const Rect2& rect,
                                      const Rect2& src, Color modulate) {
    // Without a size the region can't be turned into uvs, so the command is recorded with the full
    // 0 to 1 range instead.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        draw_texture_rect(texture, rect, modulate);
        return;
    }
    Vector2 a = rect.position, b = rect.end();
    double tw = texture->width(), th = texture->height();
    // Filtered sampling reads half a texel around the point it is given: keep every sample at
    // least half a texel inside the region, so the texels beside it in the texture (the next
    // sprite of a sheet) never bleed into its edges. A region under a texel wide samples its
    // centre.
    auto inset = [](double lo, double hi) {
        // A region from 16 to 32 is sampled from 16.5 to 31.5, and one from 10 to 10.6 at 10.3
        // throughout.
        if (hi - lo <= 1.0) return std::pair{(lo + hi) * 0.5, (lo + hi) * 0.5};
        return std::pair{lo + 0.5, hi - 0.5};
    };
    // The inset expects its lower bound first, so the region is sorted here and its direction is
    // put back by the swaps below.
    auto [sx0, sx1] =
        inset(std::min(src.position.x, src.end().x), std::max(src.position.x, src.end().x));
    auto [sy0, sy1] =
        inset(std::min(src.position.y, src.end().y), std::max(src.position.y, src.end().y));
    // A region given right to left (or bottom to top) mirrors the picture, as before.
    if (src.size.x < 0) std::swap(sx0, sx1);
    if (src.size.y < 0) std::swap(sy0, sy1);
    // Texels become uvs by dividing by the texture size: 16.5 in a texture 64 wide is about 0.258.
    Vector2 u0{sx0 / tw, sy0 / th};
    Vector2 u1{sx1 / tw, sy1 / th};
    draw_textured_polygon({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}},
                          {{u0.x, u0.y}, {u1.x, u0.y}, {u1.x, u1.y}, {u0.x, u1.y}}, texture,
                          modulate);
}

// Records one line of text with its start on the baseline at at.y, whereas draw_multiline_string
// takes the top of the block.
void Canvas::draw_string(const FontRef& font_in, Vector2 at, std::string_view text, double size,
                         Color color, HAlign align, double width) {
    const FontRef& font = font_in ? font_in : Font::fallback();
    if (!font || text.empty() || size <= 0) return;
    // The width is only the box to align in and clips nothing here. For text 120 wide in a box of
    // 200, CENTER moves the start by 40 and RIGHT by 80; without a positive width the text starts
    // at at.x.
    if (width > 0 && align != HAlign::LEFT) {
        double w = font->string_width(text, size);
        at.x += align == HAlign::CENTER ? (width - w) * 0.5 : (width - w);
    }
    std::vector<Vector2>& at_pt = scratch();
    at_pt.push_back(at);
    DrawCommand& c = _push(DrawOp::TEXT, at_pt);
    c.font = font;
    // Copied because the caller's view may not live as long as the list.
    c.text = std::string(text);
    c.run = font->shape_shared(text, size);
    // For TEXT commands the width field holds the font size, not a line width.
    c.width = size;
    c.color = color;
    // Text belongs to the innermost open owner, by its index in the list, or to -1 when none is
    // open.
    c.owner = _owners.empty() ? -1 : _owners.back();
}

TextLayout Canvas::draw_multiline_string(const FontRef& font_in, Vector2 at, std::string_view text,
                                         double size, double width, Color color, HAlign align,
                                         int max_lines) {
    const FontRef& font = font_in ? font_in : Font::fallback();
    if (!font) return {};
    TextLayout layout = font->layout(text, size, width, max_lines);
    // The first baseline lies one ascent below the top; each later one is line_height further
    // down.
    double y = at.y + layout.ascent;
    for (const auto& line : layout.lines) {
        double x = at.x;
        if (width > 0 && align == HAlign::CENTER) x += (width - line.width) * 0.5;
        if (width > 0 && align == HAlign::RIGHT) x += width - line.width;
        // A blank line records no command but still takes up its height below.
        if (!line.text.empty()) {
            std::vector<Vector2>& at_pt = scratch();
            at_pt.push_back({x, y});
            DrawCommand& c = _push(DrawOp::TEXT, at_pt);
            c.font = font;
            c.text = line.text;
            c.run = font->shape_shared(line.text, size);
            c.width = size;
            c.color = color;
            c.owner = _owners.empty() ? -1 : _owners.back();
        }
        y += layout.line_height;
    }
    // The layout is handed back so that a caller can use the measurements without laying the text
    // out again.
    return layout;
}

// Adds an owner record and returns its index. Records stay in the list for good; which ones are
// open is kept apart, in _owners.
int Canvas::_add_owner(std::string_view name, const Rect2& rect, OwnerKind kind) {
    DrawOwner& o = _list.owners.emplace_back();
    o.name = std::string(name);
    o.rect = rect;
    // Stored beside the rect because a later set_transform replaces the canvas's current one.
    o.transform = _transform;
    // This is the index the next command will get, so it marks the owner's place in the drawing
    // order.
    o.command = uint32_t(_list.commands.size());
    o.kind = kind;
    return int(_list.owners.size()) - 1;
}

void Canvas::begin_owner(std::string_view name, const Rect2& rect) {
    _owners.push_back(_add_owner(name, rect, OwnerKind::PANEL));
}

void Canvas::end_owner() {
    // An end without a matching begin is ignored.
    if (!_owners.empty()) _owners.pop_back();
}

void Canvas::mark(OwnerKind kind, std::string_view name, const Rect2& rect) {
    // The index is not pushed onto _owners, so a mark never becomes the owner of text drawn after
    // it.
    _add_owner(name, rect, kind);
}

void Canvas::set_transform(const Transform2D& transform) {
    // The transform is stored twice: here for the owner records to come, and as a command so that
    // it keeps its place among the drawings. It replaces the previous transform and is not
    // combined with it.
    _transform = transform;
    DrawCommand& c = _list.commands.emplace_back();
    c.op = DrawOp::SET_TRANSFORM;
    c.transform = transform;
}

// Geometry -------------------------------------------------------------------------------------

double polygon_signed_area(const std::vector<Vector2>& p) {
    double a = 0.0;
    // The shoelace sum, with the last point joined to the first. The square (0,0), (2,0), (2,2),
    // (0,2) gives +4 and the same points in reverse give -4; an empty outline gives 0.
    for (size_t i = 0, n = p.size(); i < n; ++i) a += p[i].cross(p[(i + 1) % n]);
    return a * 0.5;
}

// Compares the turn at each corner: two corners turning opposite ways mean a concave outline.
// Fewer than 4 points can't be concave.
bool polygon_is_convex(const std::vector<Vector2>& p) {
    size_t n = p.size();
    if (n < 4) return true;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 d1 = p[(i + 1) % n] - p[i];
        Vector2 d2 = p[(i + 2) % n] - p[(i + 1) % n];
        double c = d1.cross(d2);
        // Straight corners and repeated points have no turn and so don't count for either side.
        if (std::fabs(c) < 1e-12) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

// Ear clipping: cuts off one corner at a time whose triangle holds no other point of the outline.
// Returns indices into p, three per triangle, or nothing for fewer than 3 points. For a square it
// emits (3, 0, 1) and then (1, 2, 3).
std::vector<uint32_t> triangulate_polygon(const std::vector<Vector2>& p) {
    std::vector<uint32_t> out;
    size_t n = p.size();
    if (n < 3) return out;
    // The corners still left, in order. An outline with negative area is walked backwards, so that
    // a convex corner always has a positive cross product below.
    std::vector<uint32_t> idx(n);
    double area = polygon_signed_area(p);
    for (size_t i = 0; i < n; ++i)
        idx[i] = uint32_t(area >= 0 ? i : n - 1 - i);  // make CCW (y down: positive)
    auto inside = [](Vector2 a, Vector2 b, Vector2 c, Vector2 q) {
        double d1 = (b - a).cross(q - a), d2 = (c - b).cross(q - b), d3 = (a - c).cross(q - c);
        // Points on an edge count as inside, so an ear is not cut while another corner touches its
        // border.
        return d1 >= 0 && d2 >= 0 && d3 >= 0;
    };
    // Each round removes a corner or returns; the guard is an upper bound on the rounds besides.
    size_t guard = 0;
    while (idx.size() > 3 && guard < n * n + 8) {
        ++guard;
        bool cut = false;
        size_t m = idx.size();
        for (size_t i = 0; i < m; ++i) {
            uint32_t ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            Vector2 a = p[ia], b = p[ib], c = p[ic];
            double cr = (b - a).cross(c - b);
            if (cr <= 1e-12) continue;  // reflex or flat corner: not an ear
            bool blocked = false;
            for (size_t k = 0; k < m && !blocked; ++k) {
                uint32_t iq = idx[k];
                if (iq == ia || iq == ib || iq == ic) continue;
                // An outline may visit the same position twice. Such a twin of an ear's corner
                // would pass the inclusive inside test and block the ear, so it is skipped.
                if (p[iq] == a || p[iq] == b || p[iq] == c) continue;
                blocked = inside(a, b, c, p[iq]);
            }
            if (blocked) continue;
            // Emitted before the erase shifts the indices; the scan then starts over, because the
            // neighbours of the removed corner have new angles.
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + long(i));
            cut = true;
            break;
        }
        if (!cut) {
            // Degenerate or self-touching outline: drop a flat corner, else fan the rest.
            bool dropped = false;
            for (size_t i = 0; i < m; ++i) {
                Vector2 a = p[idx[(i + m - 1) % m]], b = p[idx[i]], c = p[idx[(i + 1) % m]];
                if (std::fabs((b - a).cross(c - b)) <= 1e-12) {
                    // A flat corner covers no area, so it goes without a triangle, and the next
                    // round may find an ear again.
                    idx.erase(idx.begin() + long(i));
                    dropped = true;
                    break;
                }
            }
            if (!dropped) {
                // No ear and no flat corner is left: the rest becomes triangles that share idx[0],
                // two fewer than there are corners, which ends the loop for good.
                for (size_t i = 1; i + 1 < idx.size(); ++i)
                    out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
                return out;
            }
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// Clips in three stages: cut against the four sides, drop repeated points, then split the outline
// where it runs back along a side. Returns no pieces, rather than an empty one, when nothing with
// area is left.
std::vector<std::vector<Vector2>> clip_polygon_to_rect(const std::vector<Vector2>& polygon,
                                                       const Rect2& rect) {
    std::vector<Vector2> out = polygon;
    const double x0 = rect.position.x, y0 = rect.position.y, x1 = rect.end().x, y1 = rect.end().y;
    // Sutherland-Hodgman against the four edges; each pass keeps the side inside.
    auto pass = [&](auto inside, auto intersect) {
        std::vector<Vector2> in = std::move(out);
        // The moved-from vector is cleared because its state after a move is not specified.
        out.clear();
        for (size_t i = 0, n = in.size(); i < n; ++i) {
            // The previous point wraps around, so the edge from the last point to the first is
            // clipped as well.
            Vector2 cur = in[i], prev = in[(i + n - 1) % n];
            bool ci = inside(cur), pi = inside(prev);
            if (ci) {
                // Coming in, the crossing goes before the current point; going out, only the
                // crossing is kept. Against x >= 0, the edge from (-2,0) to (2,4) adds (0,2) and
                // then (2,4).
                if (!pi) out.push_back(intersect(prev, cur));
                out.push_back(cur);
            } else if (pi) {
                out.push_back(intersect(prev, cur));
            }
        }
    };
    auto lerp_x = [](Vector2 a, Vector2 b, double x) {
        // Never divides by zero: it is called only when a and b lie on different sides of x, so
        // their x values differ.
        double t = (x - a.x) / (b.x - a.x);
        // Takes x itself and not a computed value, so the point lies exactly on the side, where
        // on_edge looks for it later.
        return Vector2{x, a.y + (b.y - a.y) * t};
    };
    auto lerp_y = [](Vector2 a, Vector2 b, double y) {
        double t = (y - a.y) / (b.y - a.y);
        return Vector2{a.x + (b.x - a.x) * t, y};
    };
    // Points on the border count as inside in all four passes, so a polygon that just touches a
    // side is not cut there.
    pass([&](Vector2 p) { return p.x >= x0; },
         [&](Vector2 a, Vector2 b) { return lerp_x(a, b, x0); });
    pass([&](Vector2 p) { return p.x <= x1; },
         [&](Vector2 a, Vector2 b) { return lerp_x(a, b, x1); });
    pass([&](Vector2 p) { return p.y >= y0; },
         [&](Vector2 a, Vector2 b) { return lerp_y(a, b, y0); });
    pass([&](Vector2 p) { return p.y <= y1; },
         [&](Vector2 a, Vector2 b) { return lerp_y(a, b, y1); });
    // Drop repeated points.
    std::vector<Vector2> clean;
    for (const auto& p : out) {
        // The limit is a squared distance: points closer than about 1e-9 count as one. Crossings
        // at a corner of the rectangle can produce such pairs.
        if (clean.empty() || (p - clean.back()).length_squared() > 1e-18) clean.push_back(p);
    }
    // The outline is a ring, so the last point can also repeat the first.
    while (clean.size() > 1 && (clean.front() - clean.back()).length_squared() <= 1e-18)
        clean.pop_back();
    if (clean.size() < 3 || std::fabs(polygon_signed_area(clean)) < 1e-12) return {};
    // A concave outline that leaves and re-enters the rectangle comes back as pieces joined by
    // runs along the rectangle's edge that go there and back; cut the outline at those runs.
    std::vector<std::vector<Vector2>> pieces;
    std::vector<std::vector<Vector2>> stack{clean};
    // True when the segment a to b runs along the line of one of the rectangle's sides, upright or
    // level.
    auto on_edge = [&](Vector2 a, Vector2 b) {
        const double e = 1e-9;
        return (std::fabs(a.x - b.x) < e && (std::fabs(a.x - x0) < e || std::fabs(a.x - x1) < e)) ||
               (std::fabs(a.y - b.y) < e && (std::fabs(a.y - y0) < e || std::fabs(a.y - y1) < e));
    };
    // Each round takes one outline and either splits it, putting the parts back to be searched
    // again, or keeps it as finished. The order of the pieces carries no meaning.
    while (!stack.empty()) {
        auto poly = std::move(stack.back());
        stack.pop_back();
        size_t n = poly.size();
        bool split = false;
        // Look for two edge segments on the same rectangle side that overlap in opposite
        // directions: the outline crosses itself there with zero width.
        for (size_t i = 0; i < n && !split; ++i) {
            Vector2 a = poly[i], b = poly[(i + 1) % n];
            if (!on_edge(a, b)) continue;
            for (size_t j = i + 2; j < n && !split; ++j) {
                // Neighbouring segments share a point and are left out: j starts two after i, and
                // this skips the last segment when it leads into the first.
                if ((j + 1) % n == i) continue;
                Vector2 c = poly[j], d = poly[(j + 1) % n];
                if (!on_edge(c, d)) continue;
                bool same_line = (std::fabs(a.x - b.x) < 1e-9 && std::fabs(c.x - d.x) < 1e-9 &&
                                  std::fabs(a.x - c.x) < 1e-9) ||
                                 (std::fabs(a.y - b.y) < 1e-9 && std::fabs(c.y - d.y) < 1e-9 &&
                                  std::fabs(a.y - c.y) < 1e-9);
                if (!same_line) continue;
                Vector2 dir = b - a;
                // Only a run in the opposite direction is the way back; a zero or positive dot
                // product rules the pair out.
                if (dir.dot(d - c) >= 0) continue;
                // Overlap along the line?
                double t0 = 0, t1 = dir.dot(dir);
                // Positions along a to b, scaled so that a is 0 and b is t1. With a (0,0), b
                // (4,0), c (3,0) and d (1,0), t1 is 16, tc is 12 and td is 4, so they overlap from
                // 4 to 12.
                double tc = (c - a).dot(dir), td = (d - a).dot(dir);
                // Runs that merely meet at an end don't overlap and are no place to cut.
                if (std::max(std::min(tc, td), t0) >= std::min(std::max(tc, td), t1) - 1e-12)
                    continue;
                // Split into the loop b..c and the loop d..a.
                std::vector<Vector2> first, second;
                // With n = 8, i = 1 and j = 5, the first part takes points 2 to 5 and the second
                // 6, 7, 0 and 1. Every point lands in exactly one part.
                for (size_t k = i + 1; k <= j; ++k) first.push_back(poly[k % n]);
                for (size_t k = j + 1; k <= i + n; ++k) second.push_back(poly[k % n]);
                for (auto* part : {&first, &second}) {
                    // A part that is only the run there and back has no area and is dropped.
                    if (part->size() >= 3 && std::fabs(polygon_signed_area(*part)) > 1e-12) {
                        stack.push_back(std::move(*part));
                    }
                }
                split = true;
            }
        }
        if (!split) pieces.push_back(std::move(poly));
    }
    return pieces;
}

Vector2 CubicCurve::point(double t) const {
    // The cubic Bezier weights, which add up to 1: t = 0 gives p0, t = 1 gives p1, and halfway
    // they are 1/8, 3/8, 3/8 and 1/8.
    double u = 1.0 - t;
    return p0 * (u * u * u) + c0 * (3 * u * u * t) + c1 * (3 * u * t * t) + p1 * (t * t * t);
}

double CubicCurve::length() const {
    // Measures the whole curve on each call. For repeated queries on one curve, keep a
    // MeasuredCurve and ask that.
    return MeasuredCurve(*this).length();
}

Vector2 CubicCurve::point_at_length(double distance) const {
    return MeasuredCurve(*this).point_at_length(distance);
}

// Samples the curve at STEPS + 1 evenly spaced values of t and measures the chords: _steps[i] is
// the chord ending at point i and _lengths[i] the running total up to it. Chords cut across bends,
// so the total is never longer than the true curve, apart from rounding.
MeasuredCurve::MeasuredCurve(const CubicCurve& curve) {
    _points[0] = curve.p0;
    for (int i = 1; i <= CubicCurve::STEPS; ++i) {
        _points[size_t(i)] = curve.point(double(i) / CubicCurve::STEPS);
        _steps[size_t(i)] = (_points[size_t(i)] - _points[size_t(i - 1)]).length();
        _lengths[size_t(i)] = _lengths[size_t(i - 1)] + _steps[size_t(i)];
    }
}

Vector2 MeasuredCurve::point_at_length(double distance) const {
    // Along with the check below, this also settles a curve of no length: any distance gives one
    // of its ends, and the division by a step is never reached.
    if (distance <= 0) return _points.front();
    // Past the end, or not a number: the far end.
    if (!(distance <= _lengths.back())) return _points.back();
    // The first step whose end reaches the distance; it has a length, since its start does not.
    const size_t i =
        size_t(std::lower_bound(_lengths.begin() + 1, _lengths.end(), distance) - _lengths.begin());
    // Goes linearly along the chord: with 10 covered before it and a chord of 4, distance 11 lies
    // a quarter of the way.
    return _points[i - 1].lerp(_points[i], (distance - _lengths[i - 1]) / _steps[i]);
}

std::vector<Vector2> CubicCurve::sample_by_length(double step) const {
    return MeasuredCurve(*this).sample_by_length(step);
}

std::vector<Vector2> MeasuredCurve::sample_by_length(double step) const {
    const double len = length();
    // Rounds the number of pieces up, so none is longer than step: length 10 with step 3 gives 4
    // pieces of 2.5. The floor of 1e-6 covers a zero or negative step, and a curve of no length
    // still gets one piece.
    int n = std::max(1, int(std::ceil(len / std::max(step, 1e-6))));
    std::vector<Vector2> pts;
    pts.reserve(size_t(n) + 1);
    // One more point than pieces, so both ends are included: the 4 pieces above give 5 points.
    for (int i = 0; i <= n; ++i) pts.push_back(point_at_length(len * i / n));
    return pts;
}

}  // namespace vellomar::platform
