// A plain stand-in view of the classic game: flat painters on the eight world layers, until the
// painted world replaces them.
#include <algorithm>
#include <cmath>
#include <string>

#include "frontends/classic/game.h"

namespace vellomar::classic {

using platform::Canvas;
using platform::Vector2;

namespace {

constexpr Color SCENERY_COLOR{0.075, 0.065, 0.07, 1};
constexpr Color BACKGROUND_BAND{0.12, 0.10, 0.11, 1};
constexpr Color FLOOR_COLOR{0.23, 0.21, 0.20, 1};
constexpr Color FLOOR_LINE{0.27, 0.25, 0.235, 1};
constexpr Color FRAME_COLOR{0.17, 0.145, 0.13, 1};
constexpr Color WALL_COLOR{0.36, 0.31, 0.28, 1};
constexpr Color WALL_TOP{0.50, 0.44, 0.38, 1};
constexpr Color SHADOW_COLOR{0, 0, 0, 0.28};
constexpr Color SPIKE_COLOR{0.80, 0.82, 0.86, 1};
constexpr Color EXIT_COLOR{0.98, 0.78, 0.32, 1};
constexpr Color DOOR_COLOR{0.42, 0.70, 0.95, 1};
constexpr Color HERO_COLOR{0.36, 0.86, 0.62, 1};
constexpr Color HERO_EDGE{0.12, 0.42, 0.30, 1};

Vector2 to_real(IntVec v) {
    return {double(v.x), double(v.y)};
}

// One section as the painters see it, at an extra design offset.
struct SectionView {
    IntVec size;
    const std::vector<IntRect>* walls = nullptr;
    std::vector<IntRect> walls_copy;
    std::vector<SpikeRecord> spikes;
    std::vector<GateRecord> gates;
    std::vector<uint8_t> mask;
    Vector2 offset;
};

}  // namespace

// ---- Which sections are shown -------------------------------------------------------------

namespace {

std::vector<SectionView> shown_sections(const VellomarGame& g) {
    std::vector<SectionView> views;
    if (!g.puzzle) return views;
    if (g.section_pair_active) {
        SectionView from;
        from.size = g.section_pair_from_size;
        from.walls_copy = g.section_pair_from_walls;
        from.spikes = g.section_pair_from_spikes;
        from.gates = g.section_pair_from_gates;
        from.mask = g.section_pair_from_mask;
        SectionView to;
        to.size = g.section_pair_to_size;
        to.walls_copy = g.section_pair_to_walls;
        to.spikes = g.section_pair_to_spikes;
        to.gates = g.section_pair_to_gates;
        to.mask = g.section_pair_to_mask;
        to.offset = g.section_pair_origin;
        views.push_back(std::move(from));
        views.push_back(std::move(to));
        return views;
    }
    SectionView v;
    v.size = {g.puzzle->width, g.puzzle->height};
    v.walls_copy.assign(g.puzzle->walls.begin(), g.puzzle->walls.end());
    v.spikes.assign(g.puzzle->spikes.begin(), g.puzzle->spikes.end());
    v.gates = g.puzzle->section_gates(g.puzzle->view_section);
    v.mask = g.wall_cell_mask;
    views.push_back(std::move(v));
    return views;
}

Rect2 unit_rect(const VellomarGame& g, const SectionView& v, Vector2 pos, Vector2 size) {
    const double k = g._units_to_design();
    return {g.board_design_rect.position + v.offset + pos * k, size * k};
}

Rect2 board_of(const VellomarGame& g, const SectionView& v) {
    const double cell = g.board_cell_size;
    return {g.board_design_rect.position + v.offset, to_real(v.size) * cell};
}

// The opening of a gate as a rectangle just outside the board's edge.
Rect2 gate_rect(const VellomarGame& g, const SectionView& v, const GateRecord& gate) {
    const Rect2 board = board_of(g, v);
    const double k = g._units_to_design();
    const double a = gate.span.x * k, b = gate.span.y * k;
    const double depth = BOARD_FRAME_DEPTH;
    if (gate.dir == RIGHT) return {board.end().x, board.position.y + a, depth, b - a};
    if (gate.dir == LEFT) return {board.position.x - depth, board.position.y + a, depth, b - a};
    if (gate.dir == DOWN) return {board.position.x + a, board.end().y, b - a, depth};
    return {board.position.x + a, board.position.y - depth, b - a, depth};
}

}  // namespace

// ---- Painters -----------------------------------------------------------------------------

void VellomarGame::_paint_scenery(Canvas& canvas) {
    // Wide enough to cover any viewport beyond the design frame.
    canvas.draw_rect(play_design_bounds.grow(400.0), SCENERY_COLOR);
}

void VellomarGame::_paint_background(Canvas& canvas) {
    const Rect2 b = play_design_bounds;
    const double drift = reduced_motion ? 0.0 : std::sin(presentation_time * 0.4) * 6.0;
    canvas.draw_rect({b.position.x, 96.0 + drift, b.size.x, 40.0}, BACKGROUND_BAND);
    canvas.draw_rect({b.position.x, 584.0 - drift, b.size.x, 40.0}, BACKGROUND_BAND);
}

void VellomarGame::_paint_floor(Canvas& canvas) {
    if (screen != SCREEN_PLAY) return;
    for (const SectionView& v : shown_sections(*this)) {
        const Rect2 board = board_of(*this, v);
        canvas.draw_rect(board, FLOOR_COLOR);
        for (int x = 1; x < v.size.x; ++x) {
            const double px = board.position.x + x * board_cell_size;
            canvas.draw_line({px, board.position.y}, {px, board.end().y}, FLOOR_LINE, 1.0);
        }
        for (int y = 1; y < v.size.y; ++y) {
            const double py = board.position.y + y * board_cell_size;
            canvas.draw_line({board.position.x, py}, {board.end().x, py}, FLOOR_LINE, 1.0);
        }
    }
}

void VellomarGame::_paint_shadows(Canvas& canvas) {
    if (screen != SCREEN_PLAY) return;
    const Vector2 shift = Vector2{0.6, 0.8} * (board_cell_size * 0.18);
    for (const SectionView& v : shown_sections(*this)) {
        for (const IntRect& w : v.walls_copy) {
            Rect2 r = unit_rect(*this, v, to_real(w.position), to_real(w.size));
            r.position += shift;
            canvas.draw_rect(r, SHADOW_COLOR);
        }
    }
}

void VellomarGame::_paint_contact_shadow(Canvas& canvas) {
    if (screen != SCREEN_PLAY || !puzzle) return;
    if (puzzle->dead && motion_phase == MotionPhase::IDLE) return;
    const double k = _units_to_design();
    const Vector2 size = visual_size_u * visual_scale * k;
    const Vector2 centre =
        board_design_rect.position + visual_anchor * k + Vector2{0.6, 0.8} * (size.y * 0.12);
    const Rect2 r{centre - size * 0.5, size};
    canvas.draw_rounded_rect(r, std::min(size.x, size.y) * 0.4,
                             SHADOW_COLOR.with_alpha(0.32 * visual_alpha));
}

void VellomarGame::_paint_board(Canvas& canvas) {
    if (screen != SCREEN_PLAY) return;
    for (const SectionView& v : shown_sections(*this)) {
        const Rect2 board = board_of(*this, v);
        const Rect2 frame = board.grow(BOARD_FRAME_DEPTH);
        // The frame as four bars, so the floor inside stays the floor layer's.
        canvas.draw_rect({frame.position, {frame.size.x, BOARD_FRAME_DEPTH}}, FRAME_COLOR);
        canvas.draw_rect({{frame.position.x, board.end().y}, {frame.size.x, BOARD_FRAME_DEPTH}},
                         FRAME_COLOR);
        canvas.draw_rect({{frame.position.x, board.position.y}, {BOARD_FRAME_DEPTH, board.size.y}},
                         FRAME_COLOR);
        canvas.draw_rect({{board.end().x, board.position.y}, {BOARD_FRAME_DEPTH, board.size.y}},
                         FRAME_COLOR);
        for (const IntRect& w : v.walls_copy) {
            const Rect2 r = unit_rect(*this, v, to_real(w.position), to_real(w.size));
            canvas.draw_rect(r, WALL_COLOR);
            const int cx = w.position.x / UNITS_PER_CELL, cy = w.position.y / UNITS_PER_CELL;
            // A lit top edge only where the neighbour above is not a wall.
            if (!mask_has_wall(v.mask, v.size, cx, cy - 1))
                canvas.draw_rect({r.position, {r.size.x, std::max(2.0, r.size.y * 0.16)}},
                                 WALL_TOP);
        }
    }
}

void VellomarGame::_paint_entities(Canvas& canvas) {
    if (screen != SCREEN_PLAY || !puzzle) return;
    for (const SectionView& v : shown_sections(*this)) {
        for (const SpikeRecord& s : v.spikes) {
            const Rect2 r = unit_rect(*this, v, to_real(s.rect.position), to_real(s.rect.size));
            const Vector2 c = r.center();
            const double h = r.size.x * 0.42;
            Vector2 tip{0, -h}, side{h, 0};
            if (s.symbol == '>') tip = {h, 0}, side = {0, h};
            if (s.symbol == 'v') tip = {0, h}, side = {h, 0};
            if (s.symbol == '<') tip = {-h, 0}, side = {0, h};
            canvas.draw_polygon({c + tip, c - tip + side, c - tip - side}, SPIKE_COLOR);
        }
        for (const GateRecord& gate : v.gates)
            canvas.draw_rect(gate_rect(*this, v, gate), gate.to < 0 ? EXIT_COLOR : DOOR_COLOR);
    }
    // The dead hero is gone once its death has played.
    if (puzzle->dead && motion_phase == MotionPhase::IDLE) return;
    const double k = _units_to_design();
    const Vector2 size = visual_size_u * visual_scale * k;
    const Vector2 centre = board_design_rect.position + visual_anchor * k;
    const Rect2 body{centre - size * 0.5, size};
    const double radius = std::min(size.x, size.y) * 0.35;
    canvas.draw_rounded_rect(body, radius, HERO_COLOR.with_alpha(visual_alpha));
    canvas.draw_rounded_rect_outline(body, radius, HERO_EDGE.with_alpha(visual_alpha), 2.0);
}

void VellomarGame::_paint_fx(Canvas& canvas) {
    if (screen != SCREEN_PLAY || !puzzle) return;
    for (const SectionView& v : shown_sections(*this)) {
        for (const GateRecord& gate : v.gates) {
            if (gate.to >= 0) continue;
            const Rect2 r = gate_rect(*this, v, gate).grow(6.0);
            canvas.draw_rounded_rect(r, 8.0, EXIT_COLOR.with_alpha(0.18));
        }
    }
    if (impact_flash > 0.0) {
        const double k = _units_to_design();
        const Vector2 size = visual_size_u * visual_scale * k;
        const Vector2 centre = board_design_rect.position + visual_anchor * k;
        const Rect2 body = Rect2{centre - size * 0.5, size}.grow(3.0);
        canvas.draw_rounded_rect_outline(body, std::min(body.size.x, body.size.y) * 0.35,
                                         Color{1, 1, 1, 0.7 * impact_flash}, 3.0);
    }
}

}  // namespace vellomar::classic
