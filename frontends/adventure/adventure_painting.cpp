// The play picture's painters (backdrop, board, actors with the tide, slime and the hero's
// breathing) and what the move animation changes in it, plus the two text primitives every
// painter uses.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "campaign/adventure_cosmetics.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_crystal_art.h"
#include "frontends/adventure/board_spans.h"
#include "frontends/common/grid_geometry.h"
#include "platform/scene_tree.h"

namespace vellomar {

using platform::Canvas;
using platform::Color;
using platform::Rect2;
using platform::Vector2;

namespace {

constexpr Color SHADOW = Color::hex(0x06181a);
// Spans from the arrow's point to its tip; the tail lies 0.6 of it behind the point. The bounds,
// the placement and the painting of the hint arrow share this value, so the tests for room match
// the arrow that is drawn.
constexpr double HINT_ARROW_LENGTH = 22.0;

// What the hint arrow drawn from `at` along `d` covers: its shaft, its head and the stroke.
Rect2 hint_arrow_bounds(Vector2 at, Vector2 d) {
    // Expects d to have length one, because the shaft and head sizes are multiples of it. With
    // `at` (0, 0) and d (1, 0) the tail is at x -13.2, the tip at x 22 and the head's corners at
    // (12, 8) and (12, -8).
    const Vector2 n{-d.y, d.x};
    const Vector2 tail = at - d * (0.6 * HINT_ARROW_LENGTH), tip = at + d * HINT_ARROW_LENGTH;
    const Vector2 a = tip - d * 10.0 + n * 8.0, b = tip - d * 10.0 - n * 8.0;
    const Vector2 lo{std::min({tail.x, tip.x, a.x, b.x}), std::min({tail.y, tip.y, a.y, b.y})};
    const Vector2 hi{std::max({tail.x, tip.x, a.x, b.x}), std::max({tail.y, tip.y, a.y, b.y})};
    // The margin covers the stroke, which reaches past the corner points. In the example above the
    // result runs from (-15.2, -10) to (24, 10).
    return Rect2{lo, hi - lo}.grow(2.0);
}

}  // namespace

// Draws nothing when the chosen font is missing. Larger text raises only sizes below 36, rounded
// down: 20 becomes 22 while 36 stays 36. Centring measures at the raised size, so `at.x` is the
// middle of the text as drawn.
void AdventureGame::_text(Canvas& c, const std::string& value, Vector2 at, int pixels, Color color,
                          bool center, bool heading) {
    const platform::FontRef& font = heading ? title_font : body_font;
    if (!font) return;
    double size =
        (settings_.larger_text && pixels < 36) ? std::floor(pixels * 1.12) : double(pixels);
    if (center) at.x -= font->string_width(value, size) / 2.0;
    // The shadow goes first so that the text covers it, and its opacity is tied to the text's, so
    // fading text takes its shadow along.
    c.draw_string(font, at + Vector2{0, 2}, value, size, SHADOW.with_alpha(0.6 * color.a));
    c.draw_string(font, at, value, size, color);
}

// Wraps and centres the text in the rectangle's width. The height is not checked here, so a caller
// that needs the text to fit has to measure it first. Unlike _text, the enlargement has no upper
// size limit.
void AdventureGame::_paragraph(Canvas& c, const std::string& value, const Rect2& rect, int pixels,
                               Color color) {
    if (!body_font) return;
    double size = settings_.larger_text ? std::floor(pixels * 1.12) : double(pixels);
    // The first baseline sits one size below the top.
    double top = rect.position.y + size - body_font->ascent(size);
    c.draw_multiline_string(body_font, {rect.position.x, top}, value, size, rect.size.x, color,
                            platform::HAlign::CENTER);
}

void AdventureGame::_centred_paragraph(Canvas& c, const std::string& value, const Rect2& rect,
                                       int pixels, Color color) {
    if (!body_font) return;
    // The same sum as in _paragraph. The two must agree, or the height measured here is not the
    // height of the text drawn there.
    double size = settings_.larger_text ? std::floor(pixels * 1.12) : double(pixels);
    double height = body_font->layout(value, size, rect.size.x).height();
    Rect2 r = rect;
    // Text 40 high in a rectangle 100 high starts 30 lower. Text as tall as the rectangle or
    // taller keeps the rectangle's top.
    if (height < r.size.y) {
        r.position.y += (r.size.y - height) / 2.0;
        r.size.y = height;
    }
    // Passes on `pixels` and not `size`, because _paragraph applies the larger text setting itself
    // and would otherwise enlarge twice.
    _paragraph(c, value, r, pixels, color);
}

// Tries three places in turn: behind the body, ahead of it, and behind it but pushed back into the
// section. Both callers ask only when the hint has a direction; the result is the arrow's point,
// from which hint_arrow_bounds gives its extent.
Vector2 AdventureGame::_hint_arrow_point(Vector2 centre, Vector2 size) const {
    const Vector2 d{double(hints_.direction().x), double(hints_.direction().y)};
    const double half = std::max(size.x, size.y) / 2;
    // The tip reaches 22 past the point, so a distance of 35 from the body's longer half side
    // leaves 13 between tip and body.
    const Vector2 behind = centre - d * (half + 35);
    auto it = session_.section_offsets().find(body_.section());
    // A section without an offset has no rectangle to test against, so the first choice stands.
    if (it == session_.section_offsets().end()) return behind;
    const IntVec cells = _engine().section_size(body_.section());
    const Rect2 room{board_rect.position + it->second,
                     Vector2{double(cells.x), double(cells.y)} * cell_size};
    const auto on_board = [&](Vector2 at) {
        const Rect2 r = hint_arrow_bounds(at, d);
        return r.position.x >= room.position.x && r.position.y >= room.position.y &&
               r.end().x <= room.end().x && r.end().y <= room.end().y;
    };
    if (on_board(behind)) return behind;
    // Against the edge behind it the hero leaves no room there: the arrow stands just ahead of
    // the body, still pointing the way, its tail clear of the body.
    const double along = std::abs(d.x) > 0 ? size.x / 2 : size.y / 2;
    // For a body 40 wide and a sideways hint the point lies 20 + 13.2 + 4 = 37.2 from the centre.
    // The tail reaches 13.2 back from there, to 24, which is 4 clear of the body.
    const Vector2 ahead = centre + d * (along + 0.6 * HINT_ARROW_LENGTH + 4);
    if (on_board(ahead)) return ahead;
    // A board too small for either: the arrow kept inside it, beside the body.
    const Rect2 r = hint_arrow_bounds(behind, d);
    // Each axis moves by just the overhang. The shifts are assigned and not added, so for an arrow
    // larger than the section the right and bottom edges decide.
    Vector2 shift;
    if (r.position.x < room.position.x) shift.x = room.position.x - r.position.x;
    if (r.end().x > room.end().x) shift.x = room.end().x - r.end().x;
    if (r.position.y < room.position.y) shift.y = room.position.y - r.position.y;
    if (r.end().y > room.end().y) shift.y = room.end().y - r.end().y;
    return behind + shift;
}

Rect2 AdventureGame::_notice_box_rect() const {
    const double w = design_size.x;
    // Leaves 115 free on each side until the width reaches its cap: a design width of 720 gives
    // 490, and from 880 on the box stays 650 wide.
    const double bw = std::min(w - 230, 650.0);
    const Rect2 box{{(w - bw) / 2, 540 - 148}, {bw, 70}};
    // The hero has to be avoided only in play and while its section has a place on the board;
    // without an offset its position on screen would be meaningless.
    if (router_.screen() != Screen::Play ||
        session_.section_offsets().find(body_.section()) == session_.section_offsets().end())
        return box;
    // The notice never hides the hero or the hint's arrow: over the bottom rows where they stand,
    // it moves to the top of the board.
    const Rect2 body = _visual_body_bounds();
    const Vector2 centre = _world_point(body.center());
    // Turns the body's size from puzzle units into points. The factor has to match the scale in
    // _world_point, or the size and the centre would disagree.
    const Vector2 size = body.size * (cell_size / 8.0);
    Rect2 keep{centre - size * 0.5, size};
    if (hints_.direction().x != 0 || hints_.direction().y != 0) {
        const Vector2 d{double(hints_.direction().x), double(hints_.direction().y)};
        const Rect2 arrow = hint_arrow_bounds(_hint_arrow_point(centre, size), d);
        // Joins the hero and the arrow into one rectangle, so the gap between them is kept free as
        // well.
        const Vector2 lo{std::min(keep.position.x, arrow.position.x),
                         std::min(keep.position.y, arrow.position.y)};
        const Vector2 hi{std::max(keep.end().x, arrow.end().x),
                         std::max(keep.end().y, arrow.end().y)};
        keep = {lo, hi - lo};
    }
    const Rect2 top{{box.position.x, board_rect.position.y + 8}, box.size};
    for (const Rect2& r : {box, top}) {
        // The bottom place is tried first and needs 4 units of air around it. If both places
        // collide, the loop ends without a choice and the bottom one is used.
        if (!r.grow(4).intersects(keep)) return r;
    }
    return box;
}

// Draws the current step in one of two forms. In play it is a caption with a hand swiping across
// the hero; on the other screens it is an outlined button with a text panel and a hand.
void AdventureGame::_paint_tutorial(PaintLayer& layer, Canvas& c) {
    const TutorialStep& step = captions_.caption();
    if (captions_.opacity() <= 0.0 || step.empty() || router_.modal() != Modal::None ||
        router_.screen() != step.screen)
        return;
    // A caption belongs to the room it was opened for and must not show up in the next one while
    // it is still fading.
    if (router_.screen() == Screen::Play && captions_.caption_room() != session_.room_index())
        return;
    const double w = design_size.x;
    const double h = design_size.y;
    if (router_.screen() == Screen::Play) {
        // The caption sits in the bottom row between the buttons at its sides, and stays while it
        // fades.
        _paint_tutorial_caption(c, step.text);
        // Checked only after the caption is drawn, so the text can fade out while the hand is
        // already gone. The hand also pauses during a move.
        if (!_tutorial_visible() || _animating()) return;
        // The demonstration: the hand slides across the hero along the step's direction.
        const Vector2 centre = _world_point(_visual_body_bounds().center());
        const Vector2 along{double(step.direction.x), double(step.direction.y)};
        const double distance = std::min(48.0, 0.8 * cell_size);
        // One cycle takes 1 / 0.65, about 1.5 seconds. With reduced motion the phase stands still
        // at 0.55, which leaves the hand a little past the hero's centre in the swipe's direction.
        const double phase = settings_.reduced_motion ? 0.55 : std::fmod(time * 0.65, 1.0);
        // The hand rests for the first 12 percent and the last 20 percent of the cycle and moves
        // in between. Phase 0.46 gives e = 0.5 and eased = 0.5, which puts the hand on the centre;
        // the cubic makes it start and stop gently.
        const double e = std::clamp((phase - 0.12) / (0.8 - 0.12), 0.0, 1.0);
        const double eased = e * e * (3.0 - 2.0 * e);
        Vector2 hand = centre + along * (-distance + 2.0 * distance * eased);
        // The insets cover the hand's own extent, which with its shadow is 15 to the left, 21 up,
        // 27 to the right and 35 down from its point.
        const Vector2 lo = board_rect.position + Vector2{28, 24};
        const Vector2 hi = board_rect.end() - Vector2{32, 38};
        // std::clamp needs its lower limit not to exceed the upper one. On a board smaller than
        // the insets the inner std::max makes both equal.
        hand = {std::clamp(hand.x, lo.x, std::max(lo.x, hi.x)),
                std::clamp(hand.y, lo.y, std::max(lo.y, hi.y))};
        AdventureArt::arrow(c, centre + along * distance, along, AdventureArt::GOLD.with_alpha(0.8),
                            13.0);
        _paint_guide_hand(c, hand);
        return;
    }
    // Home and map: the target button, outlined, with the step's panel and the hand.
    const platform::Control* button = router_.button(step.target);
    if (!button) return;
    const Rect2 screen_rect = button->global_rect();
    // The button reports screen coordinates, while this painter works in design units. With a
    // scale of 2 and an origin at x 10, a button at x 110 lies at 50. The lower limit avoids a
    // division by zero.
    const double scale = std::max(layout_scale, 1e-6);
    Rect2 target{(screen_rect.position - design_origin) / scale, screen_rect.size / scale};
    target = target.grow(7);
    // Cuts the outline to the design area. A button wholly outside leaves an empty rectangle, and
    // then the panel and the hand are left out too.
    const Vector2 from{std::max(0.0, target.position.x), std::max(0.0, target.position.y)};
    const Vector2 to{std::min(w, target.end().x), std::min(h, target.end().y)};
    if (to.x <= from.x || to.y <= from.y) return;
    target = {from, to - from};
    const double pulse = settings_.reduced_motion ? 0.6 : 0.56 + 0.12 * std::sin(3.0 * time);
    c.draw_rounded_rect_outline(target, 14, AdventureArt::GOLD.with_alpha(pulse), 2.0);
    Rect2 panel{{38, 84}, {w - 76, 124}};
    double title_y = 33, text_y = 45;
    if (router_.screen() == Screen::Map)
        panel = {{38, step.target == "room_0" ? 350.0 : 155.0}, {w - 76, 148}};
    if (router_.screen() == Screen::Home) {
        // The home screen's title and subtitle stand where the panel would: the panel starts
        // under the subtitle and ends above the button it points at, tighter when that leaves
        // it less than its height.
        const double title_px = std::min(76, int(w * 0.092));
        const double subtitle = settings_.larger_text ? std::floor(23 * 1.12) : 23.0;
        // At a width of 1000 and normal text the title is 76 high and the panel starts at 166.9.
        // If the outlined button begins at 250, the panel ends at 244 and is 77.1 high, so the
        // tighter text positions apply. It keeps at least 56 even when the button leaves less.
        const double top = 76.0 + title_px + 0.3 * subtitle + 8.0;
        const double bottom = std::min(top + 124.0, target.position.y - 6.0);
        panel = {{38, top}, {w - 76, std::max(56.0, bottom - top)}};
        if (panel.size.y < 124.0) {
            title_y = 28;
            text_y = 36;
        }
    }
    AdventureArt::relic_panel(c, panel, 0.98);
    c.begin_owner("tutorial panel", panel);
    _text(c, step.title, panel.position + Vector2{22, title_y}, 26, AdventureArt::GOLD, false,
          true);
    if (body_font) {
        // The text shrinks to the panel's room rather than running out of it.
        double size = settings_.larger_text ? 24.0 : 22.0;
        const double room = panel.size.y - text_y - 6.0;
        // Measures again after each step because a smaller size also changes where lines wrap. The
        // search ends at 15 even if the text is still taller than the room.
        while (size > 15.0 && body_font->layout(step.text, size, panel.size.x - 44).height() > room)
            size -= 1.0;
        const Vector2 at = panel.position + Vector2{22, text_y};
        // Turns a baseline into the top edge the draw call takes, in the same way as _paragraph.
        c.draw_multiline_string(body_font, {at.x, at.y + size - body_font->ascent(size)}, step.text,
                                size, panel.size.x - 44, AdventureArt::INK, platform::HAlign::LEFT);
    }
    c.end_owner();
    const double bob = settings_.reduced_motion ? 0.0 : 4.0 * std::sin(4.0 * time);
    _paint_guide_hand(c, target.center() + Vector2{20, 0.3 * target.size.y + bob});
}

// Chooses among three layouts: centred in the button row, squeezed between the board and the foot
// of the row, or on a plate above the row when the buttons leave too little width or the text
// needs more than two lines.
void AdventureGame::_paint_tutorial_caption(Canvas& c, const std::string& text) {
    if (!body_font) return;
    const double w = design_size.x;
    const double h = design_size.y;
    // These are the sizes _paragraph arrives at from 20, since 20 * 1.12 rounds down to 22. The
    // measurements below hold for its text only as long as both agree.
    const double size = settings_.larger_text ? 22.0 : 20.0;
    const double row_top = h - 87.0;
    // Between Undo and Hints. Where the board leaves no room above Undo, Restart stands beside
    // it in this row, and the caption's span starts after Restart.
    double left = 134.0, right = w - 266.0;
    const GameButton* hint = router_.button(ButtonId::Hint);
    if (hint) right = std::min(right, hint->rect().position.x - 8.0);
    if (const GameButton* restart = router_.button(ButtonId::RestartRoom)) {
        const Rect2 r = restart->rect();
        // Restart takes room from the caption only when it stands in this row; higher up it leaves
        // the span alone.
        if (r.position.y >= row_top) {
            left = std::max(left, r.end().x + 8.0);
            if (hint) right = std::min(right, hint->rect().position.x - 8.0);
        }
    }
    // The buttons can close the gap completely, so the layout width is held at 1 or more. The test
    // below then rejects such a span.
    const platform::TextLayout fit = body_font->layout(text, size, std::max(1.0, right - left));
    if (right - left >= 240.0 && fit.lines.size() <= 2) {
        const double centred = row_top + (66.0 - fit.height()) / 2.0;
        // Centring is kept only if the text starts at least 4 below the board. Text 48 high starts
        // 9 into the row, so the board may reach at most 5 into it.
        if (centred >= board_rect.end().y + 4.0) {
            _paragraph(c, text, {{left, centred}, {right - left, 66}}, 20, AdventureArt::INK);
            return;
        }
        // Two lines wrap in the room between the board's bottom edge and the foot of the row,
        // smaller where larger text would run over the board.
        const double top = std::max(row_top, board_rect.end().y + 4.0);
        const double room = row_top + 66.0 - top;
        double drawn = size;
        platform::TextLayout lines = fit;
        // Shrinks in steps of one until the text fits both the height and two lines. It ends at
        // about 70 percent of the size: 14 when starting from 20, 15 when starting from 22.
        // `lines` is renewed with `drawn`, because the centring below uses its height.
        while (drawn > 0.7 * size && (lines.height() > room || lines.lines.size() > 2)) {
            drawn -= 1.0;
            lines = body_font->layout(text, drawn, right - left);
        }
        // Text still taller than the room starts at `top`, so it does not move up over the board.
        const double y = top + std::max(0.0, (room - lines.height()) / 2.0);
        c.draw_multiline_string(body_font, {left, y}, text, drawn, right - left, AdventureArt::INK,
                                platform::HAlign::CENTER);
        return;
    }
    // A row too narrow for the text: the caption stands on a plate just above the row, as wide
    // as its text, so it is never squeezed into a column or drawn over the buttons.
    const platform::TextLayout wide = body_font->layout(text, size, w - 64.0);
    // The spare 2 units keep a line that just fits from wrapping anew when _paragraph lays the
    // text out at this narrower width.
    const double width = std::min(w - 64.0, wide.width + 2.0);
    const double plate_h = wide.height() + 14.0;
    // The plate adds 16 at each side and 7 above and below the text, so it is at most w - 32 wide.
    // Its lower edge stays 4 above the row.
    const Rect2 plate{{(w - width) / 2.0 - 16.0, row_top - 4.0 - plate_h}, {width + 32.0, plate_h}};
    c.draw_rounded_rect(plate, 14, AdventureArt::DARK.with_alpha(0.85));
    c.begin_owner("caption plate", plate);
    _paragraph(c, text, {{plate.position.x + 16.0, plate.position.y + 7.0}, {width, wide.height()}},
               20, AdventureArt::INK);
    c.end_owner();
}

void AdventureGame::_paint_guide_hand(Canvas& c, Vector2 at) {
    // A pointing hand, index finger up; the fingertip lies 21 units above the point.
    static constexpr double OUTLINE[][2] = {
        {-5, 22}, {-15, 8}, {-15, 2}, {-11, 0}, {-5, 8}, {-5, -17}, {-2, -21}, {2, -21}, {5, -17},
        {5, -3},  {11, -5}, {17, -1}, {22, 1},  {25, 7}, {24, 22},  {18, 31},  {2, 31}};
    std::vector<Vector2> points;
    std::vector<Vector2> shadow;
    for (const auto& p : OUTLINE) {
        points.push_back(at + Vector2{p[0], p[1]});
        shadow.push_back(at + Vector2{p[0] + 2, p[1] + 4});
    }
    c.draw_polygon(shadow, AdventureArt::SHADOW.with_alpha(0.75));
    c.draw_polygon(points, platform::Color::hex(0xfff4dc));
    // A polyline stays open at its ends, so the first point is repeated to draw the edge back to
    // the start.
    std::vector<Vector2> closed = points;
    closed.push_back(points.front());
    c.draw_polyline(closed, platform::Color::hex(0x5d7a6c), 1.5);
    c.draw_line(at + Vector2{5, 0}, at + Vector2{5, 12}, platform::Color::hex(0x5d7a6c), 1.5);
}

namespace {

constexpr Color BACKDROP_FILL = AdventureArt::BACKDROP_FILL;
constexpr Color VEIL_TEAL = AdventureArt::VEIL_TEAL;
constexpr Color VEIL_VIOLET = AdventureArt::VEIL_VIOLET;
constexpr Color WASH_VIOLET = AdventureArt::WASH_VIOLET;
constexpr Color SIDE_SHADE = AdventureArt::SIDE_SHADE;
constexpr Color FLOOR_FILL = AdventureArt::FLOOR_FILL;
constexpr Color FLOOR_CONTRAST_TINT = AdventureArt::FLOOR_CONTRAST_TINT;
constexpr Color WATER = AdventureArt::WATER;
constexpr Color WATER_LINE = AdventureArt::WATER_LINE;
constexpr Color BUBBLE = AdventureArt::BUBBLE;
using board_spans::EPS;

// `r` is in puzzle units and not in cells, and `k` is points per unit. With k = 5 a rectangle at
// (16, 8) of size (8, 8) becomes 40 by 40 points at origin + (80, 40).
Rect2 cell_rect(Vector2 origin, double k, const IntRect& r) {
    return {origin + Vector2{double(r.position.x), double(r.position.y)} * k,
            Vector2{double(r.size.x), double(r.size.y)} * k};
}

using board_spans::near;
using board_spans::real;
using board_spans::spans_overlap;

bool rects_overlap(const Rect2& a, const Rect2& b) {
    return spans_overlap(a.position.x, a.end().x, b.position.x, b.end().x) &&
           spans_overlap(a.position.y, a.end().y, b.position.y, b.end().y);
}

// Wall cells of a section as a set, for neighbour lookups.
struct WallCells {
    std::unordered_set<int64_t> cells;
    // Packs x into the high half and y into the low half. The cast to uint32_t stops a negative y
    // from spreading its sign bits over x, which matters because neighbour lookups ask for row -1
    // and column -1.
    static int64_t key(int x, int y) { return (int64_t(x) << 32) ^ uint32_t(y); }
    // Wall rectangles come in puzzle units, and the integer divisions assume they start and end on
    // cell borders. With 8 units per cell, a wall from 16 to 40 fills cells 2, 3 and 4.
    // Overlapping walls are harmless, since a set stores a cell once.
    explicit WallCells(const std::vector<IntRect>& walls) {
        cells.reserve(walls.size() * 2);
        for (const IntRect& w : walls) {
            for (int y = w.position.y / UNITS_PER_CELL; y < w.end().y / UNITS_PER_CELL; ++y) {
                for (int x = w.position.x / UNITS_PER_CELL; x < w.end().x / UNITS_PER_CELL; ++x) {
                    cells.insert(key(x, y));
                }
            }
        }
    }
    bool has(int x, int y) const { return cells.count(key(x, y)) != 0; }
};

}  // namespace

// Where things are
// ---------------------------------------------------------------------------------

Vector2 AdventureGame::_world_point(Vector2 units, int section) const {
    // A negative section stands for the one the hero is in. A section without an offset is placed
    // as if at the board's corner, so callers drawing things that may lie in another section look
    // up its offset first.
    if (section < 0) section = body_.section();
    Vector2 offset;
    auto it = session_.section_offsets().find(section);
    if (it != session_.section_offsets().end()) offset = it->second;
    return frontend::grid_point(units, board_rect.position + offset,
                                frontend::points_per_unit(cell_size));
}

// Gives the middle of a gate on the edge its direction points to. The section's pan offset is not
// included; both painters that call this add it. A span from 16 to 32 at 5 points per unit has its
// middle 120 along the edge.
Vector2 AdventureGame::_gate_point(const GateRecord& gate, int section) const {
    const double k = frontend::points_per_unit(cell_size);
    const double mid = (gate.span.x + gate.span.y) / 2.0 * k;
    const IntVec cells = _engine().section_size(section);
    Vector2 at = board_rect.position;
    if (gate.dir.x < 0) return at + Vector2{0, mid};
    if (gate.dir.x > 0) return at + Vector2{cells.x * cell_size, mid};
    if (gate.dir.y < 0) return at + Vector2{mid, 0};
    return at + Vector2{mid, cells.y * cell_size};
}

// Background
// ---------------------------------------------------------------------------------------

void AdventureGame::_paint_background(PaintLayer& layer, Canvas& c) {
    // The backdrop covers the whole viewport and not just the design area. The negated comparisons
    // also reject sizes that are not numbers.
    const Vector2 v = tree() ? tree()->viewport_size() : size();
    if (!(v.x > 0.0) || !(v.y > 0.0)) return;
    // Laid down first so that the screen is filled even when there is no image to draw.
    c.draw_rect({{0, 0}, v}, BACKDROP_FILL);
    platform::TextureRef image = background_texture;
    const bool world_screen = router_.screen() == Screen::Map || router_.screen() == Screen::Play ||
                              router_.screen() == Screen::Ending;
    if (!session_.classic() && world_screen) {
        // In play the world follows the room being played, elsewhere the session's current world.
        // An index out of range or a missing texture keeps the general background.
        int world = router_.screen() == Screen::Play ? _world_for(session_.room_index())
                                                     : session_.world_index();
        if (world >= 0 && size_t(world) < world_textures.size() && world_textures[size_t(world)]) {
            image = world_textures[size_t(world)];
        }
    }
    if (image && image->width() > 0 && image->height() > 0) {
        // Cover: the larger factor fills the viewport, the overflow is cut evenly on both sides.
        double factor = std::max(v.x / image->width(), v.y / image->height());
        // For a viewport of 1600 by 900 and a square image of 1000 the factor is 1.6. The image is
        // drawn 1600 by 1600 and starts at y -350, which cuts 350 off the top and the bottom.
        Vector2 drawn = image->size() * factor;
        c.draw_texture_rect(image, {(v - drawn) * 0.5, drawn});
    }
    const bool play = router_.screen() == Screen::Play;
    if (session_.mastery()) {
        c.draw_rect({{0, 0}, v}, VEIL_VIOLET.with_alpha(play ? 0.7 : 0.64));
        c.draw_rect({{0, 0}, v}, WASH_VIOLET.with_alpha(0.2));
    } else {
        c.draw_rect({{0, 0}, v}, VEIL_TEAL.with_alpha(play ? 0.6 : 0.53));
    }
    const double band = 0.19 * v.x;
    const Color dark = SIDE_SHADE.with_alpha(0.48), clear = SIDE_SHADE.with_alpha(0.0);
    // The colours pair up with the corner points in order, so each strip fades from dark at the
    // screen's edge to clear towards the middle. Changing the order of the points means changing
    // the colours with them.
    c.draw_polygon({{0, 0}, {band, 0}, {band, v.y}, {0, v.y}}, {dark, clear, clear, dark}, false);
    c.draw_polygon({{v.x - band, 0}, {v.x, 0}, {v.x, v.y}, {v.x - band, v.y}},
                   {clear, dark, dark, clear}, false);
}

// Board
// --------------------------------------------------------------------------------------------

void AdventureGame::_paint_board(PaintLayer& layer, Canvas& c) {
    // A window too small for a cell of one unit paints the backdrop only.
    if (router_.screen() != Screen::Play || !(cell_size >= 1.0)) return;
    const VellomarPuzzle& engine = _engine();
    const double k = frontend::points_per_unit(cell_size);
    // During a pan more than one section can have an offset, so each is painted whole at its own
    // place. Within a section later steps cover earlier ones: shadow, floor, stones, sticky walls,
    // spikes, gates.
    for (const auto& [section, offset] : session_.section_offsets()) {
        if (section < 0 || section >= engine.section_count()) continue;
        const Vector2 origin = board_rect.position + offset;
        const IntVec cells = engine.section_size(section);
        const Rect2 room{origin, Vector2{double(cells.x), double(cells.y)} * cell_size};
        c.mark(platform::OwnerKind::SURFACE, "board", room);
        AdventureArt::round_rect(c, {room.position + Vector2{0, 9}, room.size},
                                 AdventureArt::SHADOW.with_alpha(0.58), 8);
        c.draw_rect(room, FLOOR_FILL);
        if (floor_texture) {
            c.draw_texture_rect(
                floor_texture, room,
                settings_.high_contrast ? FLOOR_CONTRAST_TINT : AdventureArt::WHITE);
        }
        const WallCells walls(engine.section_walls(section));
        for (int y = 0; y < cells.y; ++y) {
            for (int x = 0; x < cells.x; ++x) {
                Rect2 r{origin + Vector2{x * cell_size, y * cell_size}, {cell_size, cell_size}};
                // The four flags passed to the stone are true where the neighbour above, left,
                // right or below is not a wall. A cell outside the section counts as open unless a
                // wall rectangle covers it.
                if (walls.has(x, y)) {
                    // Seeds differ from room to room and stay put for a room.
                    AdventureArt::stone(c, r, wall_texture, 19 * x + 11 * y + session_.room_index(),
                                        {!walls.has(x, y - 1), !walls.has(x - 1, y),
                                         !walls.has(x + 1, y), !walls.has(x, y + 1)});
                } else if (walls.has(x, y - 1)) {
                    // A floor cell right under a wall gets a dark strip along its top, as if the
                    // wall threw a shadow on it.
                    c.draw_rect({r.position, {cell_size, 0.14 * cell_size}},
                                AdventureArt::SHADOW.with_alpha(0.38));
                }
            }
        }
        for (const IntRect& sticky : engine.section_sticky(section)) {
            AdventureArt::sticky_wall(c, cell_rect(origin, k, sticky));
        }
        for (const SpikeRecord& spike : engine.section_spikes(section)) {
            AdventureArt::spike(c, cell_rect(origin, k, spike.rect), spike.symbol);
        }
        for (const GateRecord& gate : engine.section_gates(section)) {
            AdventureArt::gate(c, _gate_point(gate, section) + offset, {gate.dir.x, gate.dir.y},
                               (gate.span.y - gate.span.x) * k, gate.to == -1, cell_size);
        }
    }
}

// Actors
// -------------------------------------------------------------------------------------------

Rect2 AdventureGame::_visual_body_bounds() const {
    // The anchor is the body's centre. This resting rectangle, in puzzle units, is also the answer
    // whenever breathing is off or would push the body into something; only the picture breathes,
    // and the body's own state is left untouched.
    const Rect2 rest{body_.anchor() - body_.size() * 0.5, body_.size()};
    if (settings_.reduced_motion || _animating() || router_.modal() != Modal::None) return rest;
    const double t = time;
    double f = 1.0 + 0.017 * std::sin(2.4 * t);
    if (body_.wobble() > 0.02) f += 0.023 * body_.wobble() * std::sin(15.0 * body_.wobble());
    // Width and height change in opposite ways, so the area stays the same. At f = 1.017 a body of
    // 16 by 16 is drawn about 16.27 by 15.73.
    Rect2 drawn{{}, {rest.size.x * f, rest.size.y / f}};
    drawn.position = rest.center() - drawn.size * 0.5;

    const VellomarPuzzle& engine = _engine();
    const int section = body_.section();
    if (section < 0 || section >= engine.section_count()) return rest;
    std::vector<Rect2> supports;
    for (const IntRect& w : engine.section_walls(section)) supports.push_back(real(w));
    for (const DoorRecord& d : engine.section_doors(section)) {
        // A door holds the body up only while its bit is clear in the engine's mask. This is the
        // puzzle's own mask and not the visual one the painters use.
        if ((engine.switch_mask & d.bit) == 0) supports.push_back(real(d.rect));
    }
    bool left = false, right = false, top = false, bottom = false;
    for (const Rect2& s : supports) {
        bool rows = spans_overlap(s.position.y, s.end().y, rest.position.y, rest.end().y);
        bool cols = spans_overlap(s.position.x, s.end().x, rest.position.x, rest.end().x);
        // A support counts on a side only if it touches that side and also shares some extent
        // along it; one that lies in line but further along does not.
        left |= rows && near(s.end().x, rest.position.x);
        right |= rows && near(s.position.x, rest.end().x);
        top |= cols && near(s.end().y, rest.position.y);
        bottom |= cols && near(s.position.y, rest.end().y);
    }
    // A pinched body does not breathe.
    if ((left && right) || (top && bottom)) return rest;
    // Keeps the touched side in place so that the body swells away from its support. A body
    // resting from x 8 to 24 against a wall on its left is drawn from 8 to about 24.27. The pinch
    // test above has ruled out two opposite sides.
    if (left) {
        drawn.position.x = rest.position.x;
    } else if (right) {
        drawn.position.x = rest.end().x - drawn.size.x;
    }
    if (top) {
        drawn.position.y = rest.position.y;
    } else if (bottom) {
        drawn.position.y = rest.end().y - drawn.size.y;
    }
    const IntVec cells = engine.section_size(section);
    const Vector2 bound{cells.x * double(UNITS_PER_CELL), cells.y * double(UNITS_PER_CELL)};
    if (drawn.position.x < -EPS || drawn.position.y < -EPS || drawn.end().x > bound.x + EPS ||
        drawn.end().y > bound.y + EPS) {
        return rest;
    }
    // Swelling can also reach a support that the resting body did not touch, so the finished shape
    // is tested against all of them.
    for (const Rect2& s : supports) {
        if (rects_overlap(s, drawn)) return rest;
    }
    return drawn;
}

void AdventureGame::_paint_water(PaintLayer& layer, Canvas& c) {
    const double level = session_.water_level();
    if (!_saga_rules() || hints_.previewing() || !(level > 0.001)) return;
    const double t = settings_.reduced_motion ? 0.0 : time;
    const VellomarPuzzle& engine = _engine();
    for (const auto& [section, offset] : session_.section_offsets()) {
        if (section < 0 || section >= engine.section_count()) continue;
        const IntVec cells = engine.section_size(section);
        const Rect2 r{board_rect.position + offset,
                      Vector2{double(cells.x), double(cells.y)} * cell_size};
        const double bottom = r.end().y;
        // The level is a share of the section's height: 0.25 in a section 400 high puts the
        // surface 100 above the bottom.
        const double top = bottom - r.size.y * level;
        std::vector<Vector2> surface(49);
        for (int i = 0; i <= 48; ++i) {
            double ripple = settings_.reduced_motion
                                ? 0.0
                                : 2.1 * std::sin(0.48 * i + 2.6 * t) + std::sin(0.22 * i - 1.7 * t);
            // The two waves add up to at most 3.1, and the clamp keeps them inside the section
            // when it is almost empty or full.
            surface[size_t(i)] = {r.position.x + r.size.x * i / 48.0,
                                  std::clamp(top + ripple, r.position.y, bottom)};
        }
        // The water closes along this section's own bottom edge, so during a pan the section
        // entered keeps its water to itself.
        std::vector<Vector2> water = surface;
        water.push_back(r.end());
        water.push_back({r.position.x, bottom});
        c.draw_polygon(water, WATER.with_alpha(settings_.high_contrast ? 0.16 : 0.3));
        c.draw_polyline(surface, WATER_LINE.with_alpha(0.68), 1.6);
        // The width is the divisor in the fmod below, where zero would give a position that is not
        // a number.
        if (settings_.reduced_motion || !(r.size.x >= 1.0)) continue;
        for (int i = 0; i < 8; ++i) {
            double phase = std::fmod(0.16 * t + 0.13 * i, 1.0);
            double x = r.position.x + std::fmod(83.0 * i + 33.0, r.size.x);
            // A bubble rises from the bottom to 6 below the surface in 1 / 0.16 = 6.25 seconds and
            // then starts over. In water less than 6 deep the sum runs downwards, y does not get
            // above the bottom, and the test below draws none.
            double y = bottom + (top + 6.0 - bottom) * phase;
            if (top + 5.0 < y && y < bottom) {
                c.draw_circle_outline({x, y}, 1.5 + (i % 3), BUBBLE.with_alpha(0.2), 1.0, 16);
            }
        }
    }
}

// Paints from back to front, so the numbered steps must keep their order: the water covers
// crystals and seals but not the hero, and particles come last.
void AdventureGame::_paint_actors(PaintLayer& layer, Canvas& c) {
    if (router_.screen() != Screen::Play || !(cell_size >= 1.0)) return;
    const VellomarPuzzle& engine = _engine();
    const double t = settings_.reduced_motion ? 0.0 : time;
    const double unit = frontend::points_per_unit(cell_size);
    const bool default_skin = settings_.selected_skin == "default";
    const Color skin = _skin_color();
    const Color effect_tint = default_skin ? AdventureArt::LIME : skin;

    // 1. Crystals and seals under everything else, then the sparks drifting in from the exits.
    for (const auto& [section, offset] : session_.section_offsets()) {
        if (section < 0 || section >= engine.section_count()) continue;
        const Vector2 origin = board_rect.position + offset;
        AdventureCrystalArt::switches(c, engine.section_switches(section), origin, unit,
                                      session_.visual_switch_mask(), body_.light_pulses(), t,
                                      settings_.reduced_motion, settings_.high_contrast);
        AdventureCrystalArt::barriers(c, engine.section_doors(section), origin, unit,
                                      session_.visual_switch_mask(), body_.light_pulses(), t,
                                      settings_.reduced_motion, settings_.high_contrast);
        for (const GateRecord& gate : engine.section_gates(section)) {
            // Sparks belong only to gates whose target is -1, which the board painter also marks
            // out when it draws the gate.
            if (gate.to != -1) continue;
            const Vector2 a = _gate_point(gate, section) + offset;
            const Vector2 n{double(gate.dir.x), double(gate.dir.y)};
            const Vector2 across{-n.y, n.x};
            const double length = (gate.span.y - gate.span.x) * unit;
            for (int i = 0; i < 5; ++i) {
                // The gate's direction points outwards, so a spark starts 10 inside the edge and
                // drifts to 34 while it grows from 1.5 to 2.5 and fades out. The sine depends on i
                // alone, so each spark keeps its lane, at most 30 percent of the gate's length
                // from the middle.
                double phase = std::fmod(0.5 * t + 0.21 * i, 1.0);
                Vector2 at =
                    a - n * (10.0 + 24.0 * phase) + across * (std::sin(4.5 * i) * 0.3 * length);
                double r = 1.5 + phase;
                AdventureArt::ellipse(c, at, {r, r},
                                      AdventureArt::GOLD.with_alpha((1.0 - phase) * 0.6));
            }
        }
    }
    // 2. The tide.
    _paint_water(layer, c);
    // 3. The Firefly trail.
    if (settings_.trail_enabled && !settings_.reduced_motion) {
        for (const TrailPoint& p : effects_.trail()) {
            // Without this test _world_point would fall back to a zero offset and draw the spot
            // over a section it does not belong to.
            if (!session_.section_offsets().count(p.section)) continue;
            // A spot lasts 0.48 seconds. At age 0.24 it has half its size and half its opacity.
            double a = std::max(0.0, 1.0 - p.age / 0.48);
            if (a <= 0.0) continue;
            AdventureArt::ellipse(c, _world_point(p.point, p.section), {2.3 * a, 2.3 * a},
                                  AdventureArt::LIME.with_alpha(0.65 * a));
        }
    }
    // 4. Wall slime; slime on a door vanishes while its group is latched.
    for (const WallSmear& smear : effects_.wall_smears()) {
        auto it = session_.section_offsets().find(smear.section);
        if (it == session_.section_offsets().end()) continue;
        AdventureArt::wall_slime(c, smear, board_rect.position + it->second, unit,
                                 session_.visual_switch_mask(), settings_.reduced_motion);
    }
    // 5. Splashes.
    if (!settings_.reduced_motion) {
        for (const SplashMark& s : effects_.splashes()) {
            if (!session_.section_offsets().count(s.section)) continue;
            AdventureArt::splash(c, _world_point(s.point, s.section),
                                 {s.direction.x, s.direction.y}, s.age, s.energy, effect_tint);
        }
    }
    // 6. The hero, with its win or death deformation.
    const Rect2 body = _visual_body_bounds();
    Vector2 centre = _world_point(body.center());
    Vector2 size = body.size * unit;
    double alpha = hints_.previewing() ? 0.56 : 1.0;
    // A negative elapsed time means that the attempt has not ended. The order of the cases decides
    // when several hold: a win comes before flooding, and flooding before other deaths.
    if (!hints_.previewing() && session_.terminal_elapsed() >= 0.0) {
        const double e = session_.terminal_elapsed();
        if (session_.current_result().complete) {
            alpha *= std::max(0.0, 1.0 - e / 0.32);
        } else if (session_.current_flooded()) {
            double g = settings_.reduced_motion ? 1.0 : std::min(1.0, 4.0 * e);
            // Over a quarter of a second the body takes a size of 38 by 38 points, whatever its
            // form, and rises by 12. Reduced motion shows the end state at once.
            size = size.lerp({38, 38}, g);
            centre.y -= 12.0 * g;
        } else if (session_.current_result().dead) {
            // The body spreads by up to 20 percent, reached after 0.2 seconds, and flattens to
            // half its height after 0.25 seconds, both around its centre.
            size = {size.x * (1.0 + std::min(e, 0.2)), size.y * (1.0 - std::min(2.0 * e, 0.5))};
        }
    }
    const Color tint = default_skin ? AdventureArt::WHITE : skin;
    if (alpha > 0.0 && size.x > 0.0 && size.y > 0.0) {
        AdventureArt::ellipse(c, centre + Vector2{1, 0.4 * size.y + 3},
                              {0.5 * size.x, std::max(3.0, 0.1 * size.y)},
                              AdventureArt::SHADOW.with_alpha(0.4 * alpha));
        AdventureArt::jelly(c, {centre - size * 0.5, size}, body_texture, t, body_.mood(),
                            body_.look(), alpha, body_.wobble(), tint);
        c.mark(platform::OwnerKind::ACTOR, "hero", {centre - size * 0.5, size});
    }
    // 7. During a route preview the real body stands solid where it is.
    if (hints_.previewing() && session_.section_offsets().count(session_.puzzle().section)) {
        const IntVec real_size = VellomarPuzzle::body_size(session_.puzzle().form);
        const Vector2 s{real_size.x * unit, real_size.y * unit};
        // The section is passed on because the default is the section of the body being previewed,
        // which may differ from the one the real body is in.
        const Vector2 at =
            _world_point({double(session_.puzzle().anchor.x), double(session_.puzzle().anchor.y)},
                         session_.puzzle().section);
        AdventureArt::jelly(c, {at - s * 0.5, s}, body_texture, 0.0, "idle", {}, 1.0, 0.0, tint);
    }
    // 8. The hint arrow, behind the hero, pointing through it the way to swipe.
    if ((hints_.direction().x != 0 || hints_.direction().y != 0) && !hints_.previewing()) {
        const Vector2 d{double(hints_.direction().x), double(hints_.direction().y)};
        // Uses the centre and size as deformed above, so the arrow follows the hero as it is
        // drawn.
        const Vector2 at = _hint_arrow_point(centre, size);
        AdventureArt::arrow(c, at, d, AdventureArt::GOLD, HINT_ARROW_LENGTH);
        c.mark(platform::OwnerKind::ACTOR, "hint arrow", hint_arrow_bounds(at, d));
    }
    // 9. Particles.
    if (!settings_.reduced_motion) {
        for (const Particle& p : effects_.particles()) {
            // A particle without a lifetime counts as over, which also avoids dividing by zero.
            // Positions are used as they are, without _world_point, so they must already be in the
            // canvas's coordinates.
            double f = p.life > 0.0 ? 1.0 - p.age / p.life : 0.0;
            if (f <= 0.0) continue;
            if (p.star) {
                AdventureArt::star(c, p.position, 2.0 * p.radius * f, p.color.with_alpha(f));
            } else {
                AdventureArt::ellipse(c, p.position, {p.radius * f, p.radius * f},
                                      p.color.with_alpha(f));
            }
        }
    }
}

// What the move animation changes
// ------------------------------------------------------------------

void AdventureGame::_show_switch_mask(int mask) {
    if (mask == session_.visual_switch_mask()) return;
    // Has to be worked out before show_switch_mask replaces the old mask. Going from 0101 to 0110
    // gives 0010: the second group pulses, while the first goes out without a pulse.
    const int fresh = mask & ~session_.visual_switch_mask();
    for (int group = 0; group < 8; ++group) {
        const int bit = 1 << group;
        if (fresh & bit) body_.pulse(bit);
    }
    session_.show_switch_mask(mask);
    // Several groups that light up together give one signal. A preview still pulses the crystals
    // but gives no feedback.
    if (fresh != 0 && !hints_.previewing()) _feedback("crystal", 0.7);
    if (board) board->queue_redraw();
}

// A previewed route leaves no slime, since the real body has not moved. Section and mask are read
// at the moment of the call, so the caller has to stamp while both still fit the body it passes
// in.
void AdventureGame::_stamp_wall_slime(const Rect2& body, IntVec direction) {
    if (hints_.previewing()) return;
    const Color tint = settings_.selected_skin == "default" ? AdventureArt::LIME : _skin_color();
    effects_.stamp_wall_slime(_engine(), body_.section(), session_.visual_switch_mask(), body,
                              direction, tint);
}

}  // namespace vellomar
