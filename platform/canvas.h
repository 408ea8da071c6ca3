// The drawing interface of draw layers and controls: primitives recorded into a command list
// that the renderer replays (tessellates) every frame, plus the geometry helpers painters use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/image.h"
#include "platform/transform2d.h"
#include "platform/types.h"

namespace vellomar::platform {

enum class DrawOp : uint8_t {
    POLYGON,           // filled polygon, convex or concave; one colour or one per point
    TEXTURED_POLYGON,  // filled polygon with uvs and a texture, modulated per point
    POLYLINE,          // open or closed line strip of a width, one colour or one per point
    TEXT,              // one line of shaped text at a baseline point
    SET_TRANSFORM,     // later commands use this transform (relative to the item)
};

struct DrawCommand {
    DrawOp op = DrawOp::POLYGON;
    bool closed = false;  // polylines
    bool per_point_colors = false;
    bool antialiased = true;
    uint32_t first = 0;  // into the list's points (and colors / uvs)
    uint32_t count = 0;
    double width = 1.0;  // polylines; text size for TEXT
    Color color;         // single colour or modulate
    TextureRef texture;
    FontRef font;
    std::string text;
    std::shared_ptr<const ShapedRun> run;  // TEXT: shaped once when recorded
    Transform2D transform;                 // SET_TRANSFORM
    int32_t owner = -1;                    // TEXT: index into the list's owners, -1 for none
};

// What a painter's texts belong to, and the places of the picture they must keep off, so that a
// layout check can tell a text that sits in its place from one that strays over something else.
enum class OwnerKind : uint8_t {
    PANEL,    // a plate or panel that holds the texts drawn in it
    COVER,    // a backdrop (a modal's dimmer) that hides what was drawn before it under its rect
    SURFACE,  // a picture that bare text must keep off (the board)
    ACTOR,    // something the player must see (the hero, a hint's arrow): nothing may cover it
};

struct DrawOwner {
    std::string name;
    Rect2 rect;             // in the canvas's units when it was declared
    Transform2D transform;  // the canvas transform then
    uint32_t command = 0;   // the first command recorded after it
    OwnerKind kind = OwnerKind::PANEL;
};

// A recorded list: commands plus the point, colour and uv pools they index.
struct CommandList {
    std::vector<DrawCommand> commands;
    std::vector<Vector2> points;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<DrawOwner> owners;
    void clear() {
        owners.clear();
        commands.clear();
        points.clear();
        colors.clear();
        uvs.clear();
    }
    bool empty() const { return commands.empty(); }
};

// Records primitives in the item's local units. Lengths, widths and text sizes scale with the
// item's transform when replayed, so a hairline under a 2.5x scale is 2.5 pixels wide.
class Canvas {
  public:
    explicit Canvas(CommandList& list) : _list(list) {}

    void draw_polygon(const std::vector<Vector2>& points, Color color, bool antialiased = true);
    void draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                      bool antialiased = true);
    // uvs are 0..1 over the texture; modulate multiplies the texel (its channels above 1 reach a
    // palette material untouched). A null texture draws the modulate colour.
    void draw_textured_polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                               const TextureRef& texture, Color modulate = {1, 1, 1, 1});
    void draw_textured_polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                               const TextureRef& texture, const std::vector<Color>& colors);
    void draw_line(Vector2 from, Vector2 to, Color color, double width = 1.0,
                   bool antialiased = true);
    void draw_polyline(const std::vector<Vector2>& points, Color color, double width = 1.0,
                       bool antialiased = true);
    void draw_polyline(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                       double width = 1.0, bool antialiased = true);
    void draw_closed_polyline(const std::vector<Vector2>& points, Color color, double width = 1.0,
                              bool antialiased = true);
    // An arc from start to end angle (radians, y down) through point_count points.
    void draw_arc(Vector2 center, double radius, double start_angle, double end_angle,
                  int point_count, Color color, double width = 1.0, bool antialiased = true);
    void draw_circle(Vector2 center, double radius, Color color, int point_count = 0);
    void draw_circle_outline(Vector2 center, double radius, Color color, double width = 1.0,
                             int point_count = 0);
    void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0);
    void draw_rounded_rect(const Rect2& rect, double radius, Color color, int corner_points = 8);
    void draw_rounded_rect_outline(const Rect2& rect, double radius, Color color,
                                   double width = 1.0, int corner_points = 8);
    void draw_texture_rect(const TextureRef& texture, const Rect2& rect,
                           Color modulate = {1, 1, 1, 1});
    // src is in texture pixels.
    void draw_texture_rect_region(const TextureRef& texture, const Rect2& rect, const Rect2& src,
                                  Color modulate = {1, 1, 1, 1});
    // One line of text; at is the baseline's left end, or its centre/right end by alignment
    // within width when width > 0.
    void draw_string(const FontRef& font, Vector2 at, std::string_view text, double size,
                     Color color, HAlign align = HAlign::LEFT, double width = -1.0);
    // Wrapped text: the first baseline at at.y + ascent, lines aligned within width.
    // Returns the layout used, so callers can read its height.
    TextLayout draw_multiline_string(const FontRef& font, Vector2 at, std::string_view text,
                                     double size, double width, Color color,
                                     HAlign align = HAlign::LEFT, int max_lines = 0);
    void set_transform(const Transform2D& transform);
    void set_transform(Vector2 position, double rotation = 0.0, Vector2 scale = {1, 1}) {
        set_transform(Transform2D::make(position, rotation, scale));
    }
    void reset_transform() { set_transform(Transform2D{}); }
    // Texts drawn until end_owner belong to a plate or panel of that name and rect; owners nest,
    // the innermost holding the texts.
    void begin_owner(std::string_view name, const Rect2& rect);
    void end_owner();
    // A place of the picture that holds no text (a cover, a surface, an actor).
    void mark(OwnerKind kind, std::string_view name, const Rect2& rect);
    const Transform2D& current_transform() const { return _transform; }

    CommandList& list() { return _list; }

  private:
    DrawCommand& _push(DrawOp op, const std::vector<Vector2>& points);
    void _put_colors(const DrawCommand& c, const std::vector<Color>& colors);
    void _put_uvs(const DrawCommand& c, const std::vector<Vector2>& uvs);
    int _add_owner(std::string_view name, const Rect2& rect, OwnerKind kind);
    CommandList& _list;
    Transform2D _transform;
    std::vector<int32_t> _owners;
};

// Geometry helpers -------------------------------------------------------------------------------

// The parts of a polygon inside a rectangle: one polygon per separate piece, none when nothing is
// inside.
std::vector<std::vector<Vector2>> clip_polygon_to_rect(const std::vector<Vector2>& polygon,
                                                       const Rect2& rect);
double polygon_signed_area(const std::vector<Vector2>& polygon);
bool polygon_is_convex(const std::vector<Vector2>& polygon);
// Triangle indices (ear clipping); empty when the polygon is degenerate.
std::vector<uint32_t> triangulate_polygon(const std::vector<Vector2>& polygon);

// A cubic Bezier curve with length-based sampling. Lengths are measured along a polyline of
// STEPS equal steps of t.
struct CubicCurve {
    static constexpr int STEPS = 64;
    Vector2 p0, c0, c1, p1;
    Vector2 point(double t) const;
    double length() const;
    // The point at a distance along the curve from p0, clamped to its ends.
    Vector2 point_at_length(double distance) const;
    // Points spaced evenly by length, about step apart, both ends included.
    std::vector<Vector2> sample_by_length(double step) const;
};

// A curve measured once: the points of its steps and the running length at each, so that each
// look-up by length is a search of that table rather than a walk along the whole curve. Gives
// exactly what the curve's own length() and point_at_length() give.
class MeasuredCurve {
  public:
    explicit MeasuredCurve(const CubicCurve& curve);
    double length() const { return _lengths.back(); }
    Vector2 point_at_length(double distance) const;
    // What the curve's own sample_by_length() gives, from this one measurement.
    std::vector<Vector2> sample_by_length(double step) const;

  private:
    std::array<Vector2, CubicCurve::STEPS + 1> _points;
    // _lengths[i]: the length from p0 to point i; _steps[i]: the length of step i (from i - 1).
    std::array<double, CubicCurve::STEPS + 1> _lengths{}, _steps{};
};

}  // namespace vellomar::platform
