// The classic world's painter: the render layers behind the root's controls and everything
// drawn on them (scenery, floor, shadows, board, gates, spikes, the hero and its lights), over a
// read-only view of the world that the root hands it each time a layer paints.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/puzzle_logic.h"
#include "frontends/classic/draw_layers.h"
#include "frontends/classic/motion_phases.h"
#include "frontends/classic/world_palette.h"
#include "platform/control.h"
#include "platform/node.h"

namespace vellomar::classic {

class AttractDemo;

// The resting hero breathes on this period and, resting this long, looks toward the exit; a
// landing shakes the world by at most this many design units.
inline constexpr double IDLE_BREATH_SECONDS = 1.8;
inline constexpr double IDLE_LOOK_EXIT_SECONDS = 2.6;
inline constexpr double IMPACT_SHAKE_MAX = 4.0;

// What the painter is shown of the world for one paint: the rules engine in play, the hero's
// motion, the demo, and the few facts of the screen and settings that change what is drawn.
struct WorldView {
    const VellomarPuzzle* puzzle = nullptr;
    const HeroMotion* motion = nullptr;
    const AttractDemo* attract = nullptr;
    // The play screen, or the home screen (where the demo plays), is the one shown.
    bool play = false;
    bool home = false;
    // A play modal is open; the Shape Shift modal is (its pick is previewed on the hero).
    bool modal_open = false;
    bool shape_modal = false;
    int shape_candidate_form = 0;
    bool reduced_motion = false;
    bool high_contrast = false;
    // A route preview plays: the hero moved is its ghost, the real body stays put.
    bool hint_preview = false;
    // The winning move beat par, or the player's best: its gold is stronger.
    bool at_par = false;
    bool beat_best = false;
    // The presentation clock, and how long the hero has rested since its last move.
    double time = 0.0;
    double idle_elapsed = 0.0;
    IntVec last_swipe;
    // The viewport in design units, and the area the play screen lays out in.
    Rect2 background;
    Rect2 play_bounds;
};

// One section as the painters draw it: the shown one, or either of a paired shift's two.
struct PaintedSection {
    IntVec size;
    std::span<const IntRect> walls;
    std::span<const SpikeRecord> spikes;
    const std::vector<GateRecord>* gates = nullptr;
    const std::vector<uint8_t>* mask = nullptr;
    Vector2 origin;
    int index = 0;
    // The section being left in a paired shift.
    bool outgoing = false;
};

class WorldPainter {
  public:
    using ViewSource = std::function<WorldView()>;

    // ---- Layers.
    // Makes the render root under owner and the eight world layers on it; each layer asks
    // view for the world whenever it paints.
    void create_layers(platform::Control& owner, ViewSource view);
    platform::DrawLayer* layer(WorldLayer which) const { return layers_[size_t(which)]; }
    const platform::Control* render_root() const { return root_; }
    // The render root at the design frame's origin and scale.
    void place(Vector2 origin);
    void scale(double layout_scale);
    // Every layer again, or the ones that move (the play screen's too when on_play).
    void queue_all();
    void queue_dynamic(bool on_play);
    // The world layers (all but the backdrop) slid by offset and faded to alpha.
    void offset_layers(Vector2 offset, double alpha);

    // ---- The board.
    void set_board(const Rect2& rect, double cell_size) {
        board_ = rect;
        cell_ = cell_size;
    }
    const Rect2& board_rect() const { return board_; }
    double cell_size() const { return cell_; }
    // Design units per rules-engine unit.
    double units_to_design() const;
    // Which cells of the shown section are wall (none without an engine).
    void rebuild_wall_mask(const VellomarPuzzle* puzzle);
    const std::vector<uint8_t>& wall_mask() const { return wall_mask_; }
    // A rectangle in rules-engine units of a section drawn at origin from the board, in design
    // units.
    Rect2 unit_rect(const IntRect& units, Vector2 origin = {}) const;
    // The corridor through the shown section's edge at a gate's span (design units), and the
    // exit's.
    Rect2 gate_corridor_rect(const VellomarPuzzle& puzzle, IntVec direction, IntVec span) const;
    Rect2 exit_corridor_rect(const VellomarPuzzle& puzzle) const;

    // ---- Landing dust: a puff where the hero struck, run on the painter's own clock.
    void start_dust(Vector2 anchor_u, IntVec direction, Color color);
    void stop_dust() { dust_elapsed_ = -1.0; }
    void advance_dust(double delta, bool reduced_motion);
    // Seconds since the puff started, or negative with none.
    double dust_elapsed() const { return dust_elapsed_; }

    // ---- The hero as drawn.
    bool hero_drawn(const WorldView& v) const;
    Rect2 hero_rect(const WorldView& v) const;
    Vector2 shake_offset(const WorldView& v) const;
    double eye_scale(const WorldView& v) const;
    double blink(const WorldView& v) const;
    IntVec eye_look(const WorldView& v) const;
    bool happy(const WorldView& v) const;
    double completion_accent(const WorldView& v) const;
    double doors_shut(const WorldView& v) const;
    // Fills out with the sections to paint (one, or a paired shift's two) and counts them.
    int painted_sections(const WorldView& v, std::array<PaintedSection, 2>& out) const;

    // ---- Pieces the root's own drawing shares.
    void paint_slime_body(Canvas& canvas, const Rect2& rect, double alpha, double completion_mix,
                          bool allow_motion, const WorldView& v);
    void paint_simple_eyes(Canvas& canvas, const Rect2& rect, double alpha, IntVec look_direction,
                           bool happy, double blink, bool allow_motion, const WorldView& v);
    // Over the viewport's background bounds (design units).
    void paint_foreground_vignette(Canvas& canvas, const Rect2& background);

  private:
    void paint_layer(WorldLayer which, Canvas& canvas, const WorldView& v);
    Rect2 room_rect_at(IntVec section_size, Vector2 origin) const;
    Rect2 gate_corridor_rect_at(IntVec direction, IntVec span, Vector2 origin,
                                IntVec section_size) const;
    Rect2 hero_rect_at(Vector2 anchor_u, Vector2 size_u, Vector2 origin) const;
    Rect2 real_hero_rect(const WorldView& v) const;
    bool hero_at_rest(const WorldView& v) const;
    Vector2 idle_breath_scale(const WorldView& v) const;
    Vector2 win_hop_offset(const WorldView& v) const;

    // Scenery and background.
    void paint_dungeon_surroundings(Canvas& canvas, const WorldView& v);
    Vector2 dungeon_torch_position(int side, const WorldView& v) const;
    void paint_dungeon_torch(Canvas& canvas, Vector2 center);
    void paint_background(Canvas& canvas, const WorldView& v);
    void paint_torch_light(Canvas& canvas, Vector2 center, int side, const WorldView& v);
    void paint_attract_field(Canvas& canvas, const WorldView& v);
    void paint_attract_portal(Canvas& canvas, const VellomarPuzzle& demo, const Rect2& room,
                              double cell, double alpha, const WorldView& v);
    // Floor, shadows and board.
    void paint_floor(Canvas& canvas, const WorldView& v);
    void paint_section_floor(Canvas& canvas, const PaintedSection& s, const WorldView& v);
    void paint_shadows(Canvas& canvas, const WorldView& v);
    void paint_section_shadows(Canvas& canvas, const PaintedSection& s);
    void paint_contact_shadows(Canvas& canvas, const WorldView& v);
    void paint_hero_contact_shadow(Canvas& canvas, const WorldView& v);
    void paint_static_hero_shadow(Canvas& canvas, const Rect2& body);
    void paint_board(Canvas& canvas, const WorldView& v);
    void paint_board_frame_at(Canvas& canvas, const Rect2& room);
    void paint_wall_cell_at(Canvas& canvas, const IntRect& wall, const PaintedSection& s,
                            const WorldView& v);
    // Gates, spikes and the hero.
    void paint_entities(Canvas& canvas, const WorldView& v);
    void paint_section_portals(Canvas& canvas, const PaintedSection& s, const WorldView& v);
    void paint_doorway(Canvas& canvas, const Rect2& corridor, IntVec direction, double shut);
    void paint_portal_aperture(Canvas& canvas, const Rect2& corridor, IntVec direction,
                               double alpha, double pulse, const WorldView& v);
    void paint_spike(Canvas& canvas, const Rect2& rect, char symbol, double alpha,
                     const WorldView& v);
    void paint_hero(Canvas& canvas, const WorldView& v);
    void paint_real_hero(Canvas& canvas, const WorldView& v);
    // Lights.
    void paint_fx(Canvas& canvas, const WorldView& v);
    void paint_section_portal_glow(Canvas& canvas, const PaintedSection& s, double alpha,
                                   const WorldView& v);
    void paint_portal_spill(Canvas& canvas, const Rect2& corridor, IntVec direction,
                            double intensity);
    void paint_section_air_motes(Canvas& canvas, const PaintedSection& s, const WorldView& v);
    void paint_lit_dust(Canvas& canvas, const WorldView& v);

    WorldBuffers buffers_;
    platform::Control* root_ = nullptr;
    std::array<platform::DrawLayer*, WORLD_LAYER_COUNT> layers_{};
    Rect2 board_;
    double cell_ = 38.0;
    std::vector<uint8_t> wall_mask_;
    double dust_elapsed_ = -1.0;
    Vector2 dust_anchor_;
    IntVec dust_direction_;
    Color dust_color_ = WorldPalette::WALL_EDGE;
};

}  // namespace vellomar::classic
