// The rules engine: one loaded level, the body's play state, and the resolution of swipes.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/classic_levels.h"
#include "engine/level_metadata.h"
#include "engine/puzzle_types.h"
#include "engine/service_records.h"

namespace vellomar {

class VellomarPuzzle {
  public:
    // Class-level constants, also reachable without an engine.
    static constexpr int UNITS_PER_CELL = vellomar::UNITS_PER_CELL;
    static constexpr int BODY_AREA = vellomar::BODY_AREA;
    static constexpr int MAX_GATE_CROSSINGS = vellomar::MAX_GATE_CROSSINGS;
    static constexpr int SNAPSHOT_VERSION = vellomar::SNAPSHOT_VERSION;
    static constexpr const std::array<IntVec, 4>& DIRECTIONS = vellomar::DIRECTIONS;
    static constexpr const std::array<int, 5>& FORMS = vellomar::FORMS;
    static constexpr const FormTable<IntVec>& FORM_SIZES = vellomar::FORM_SIZES;
    static constexpr const FormTable<std::string_view>& FORM_NAMES = vellomar::FORM_NAMES;

    // ---- Classic table and construction (classic_levels.cpp). Every engine starts on a classic
    // level; the counter counts the engines built in this process.
    explicit VellomarPuzzle(int initial_level = 0, bool initial_hard_mode = false);
    // The classic levels in level order. Code that runs before main() calls
    // classic_level_table() instead, which does not depend on static initialisation order.
    static const std::vector<LevelDefinition>& LEVELS;
    // Loads classic level `requested_level`, clamped into the table; hard_mode is left alone.
    void load_level(int requested_level);
    static int construction_count();

    // ---- Classic metadata and par (classic_levels.cpp). Indices outside 0..179, such as the
    // display index of a loaded room, are clamped into the table rather than read past it.
    static constexpr const std::array<LevelMetadataRow, CLASSIC_LEVEL_COUNT>& LEVEL_METADATA =
        vellomar::LEVEL_METADATA;
    static const LevelMetadataRow& level_metadata(int requested_level);
    static int level_par(int requested_level);
    std::string_view level_name() const;
    std::string_view teaching_text() const;
    int par() const;
    // The Hard mode's move limit: par itself.
    int hard_limit() const;

    // ---- Breadth-first solver (puzzle_solver.cpp). A shortest solution, first in the order
    // up, right, down, left; swipes that change nothing or kill are never steps, and a swipe is
    // dropped when the form it ends in is listed in forbidden_forms (start form and forms taken
    // inside a swipe do not count). None of them changes the engine.
    SolveResult solve(const std::vector<int>& forbidden_forms = {}) const;
    SolveResult solve_current(const std::vector<int>& forbidden_forms = {}) const;
    // The search itself, from any state, at exactly the mask given (there is no live-mask value:
    // pass switch_mask for the engine's own; a negative mask reaches nothing and is unsolved).
    SolveResult _solve_from(int from_section, IntVec from_anchor, int from_form,
                            const std::vector<int>& forbidden_forms, int from_mask) const;
    static StateKey _state_key(int state_section, IntVec state_anchor, int state_form, int mask);

    // ---- Shape Shift and route hints (puzzle_hints.cpp).
    ShapeShiftQuery shape_shift_query(int candidate_form) const;
    // Runs the query again and, when it allows the shift, changes form, switch_mask and moves.
    ShapeShiftResult apply_shape_shift(int candidate_form);
    HintRoute hint_route() const;

    // ---- Level analyses (puzzle_analysis.cpp), all from the level's start in the square form
    // with no switch latched, whatever the attempt in progress.
    ReachabilityReport reachability_report() const;
    int count_dead_states() const;
    double route_forgiveness() const;
    bool has_reachable_lethal_swipe() const;

    // ---- Snapshots (puzzle_snapshot.cpp).
    PuzzleSnapshot snapshot() const;
    // Takes over the state of `data` on the classic level it names, or on `definition` loaded
    // with the snapshot's level as display index. False at the first failed check. A refusal
    // found before loading (version, level, form, anchor, moves, or a definition that does not
    // load) leaves the engine exactly as it was. A refusal found after loading (switch mask,
    // section, or a body that does not fit) leaves the engine on the snapshot's level at its
    // start, with hard_mode as before: callers that want their former state back restore a
    // snapshot of their own taken before the call.
    bool restore(const PuzzleSnapshot& data);
    bool restore(const PuzzleSnapshot& data, const LevelDefinition& definition);
    // The steps of restore after the load, on whatever level is loaded now: the record's own
    // form, anchor and moves checks, then mask, section and fit checks, then the take-over.
    // False (and the engine unchanged) at the first failed check, so a record without an
    // anchor is refused here too.
    bool _restore_state(const PuzzleSnapshot& data);

    // ---- Play state. Callers read these directly; the adventure front-end writes a whole
    // position back (after checking it with _body_fits and _bounds_hit_spike) and the front-ends
    // write hard_mode before a load. Nothing is derived from them or cached.
    int level_index = 0;
    bool hard_mode = false;
    int section = 0;
    IntVec anchor;
    int form = FORM_SQUARE;
    int moves = 0;
    int switch_mask = 0;
    bool complete = false;
    bool dead = false;

    // ---- Drawing fields: the view section's size and its compiled lists (not copies). Only the
    // front-ends read them; set_view_section points them at another section.
    int view_section = 0;
    int width = 0;
    int height = 0;
    std::span<const IntRect> walls;
    std::span<const SpikeRecord> spikes;

    // ---- Body geometry.
    IntVec body_size() const { return FORM_SIZES[form]; }
    static IntVec body_size(int requested_form) { return FORM_SIZES[requested_form]; }
    IntRect body_bounds() const { return body_bounds(anchor, form); }
    IntRect body_bounds(IntVec at_anchor) const { return body_bounds(at_anchor, form); }
    static IntRect body_bounds(IntVec at_anchor, int requested_form);
    // The candidate form after an impact: one flatter moving up or down, one taller moving left
    // or right, clamped to the scale.
    static int impact_form(int current_form, IntVec direction);

    // ---- Loading. A definition that breaks a rule of the level format is refused: the engine
    // keeps the level (and level_index and play state) it held, the call returns false and
    // load_error() names the first broken rule ("Level 3 screen 2 has a ragged map"). Debug
    // builds also print the message. On success the engine stands at the level's start.
    bool load_definition(const LevelDefinition& level, int display_index = 0);
    const std::string& load_error() const { return _load_error; }
    void reset();

    // Compiles `level` as level `new_level_index` (its number in messages is that + 1), and only
    // on success replaces the loaded level, sets level_index and resets. Used by load_definition
    // and by the classic loader.
    bool _load_definition(const LevelDefinition& level, int new_level_index);
    bool _level_exit_reachable() const;

    // ---- Sections and the view. Section indices name sections of the loaded level; accessors
    // given any other index answer with an empty section rather than read past the list.
    int section_count() const;
    void _activate_section(int index);
    void set_view_section(int index);
    const std::vector<GateRecord>& section_gates(int section_index = -1) const;
    IntVec section_size(int section_index = -1) const;
    const std::vector<IntRect>& section_walls(int section_index) const;
    const std::vector<SpikeRecord>& section_spikes(int section_index) const;
    const std::vector<IntRect>& section_sticky(int section_index) const;
    const std::vector<SwitchRecord>& section_switches(int section_index) const;
    const std::vector<DoorRecord>& section_doors(int section_index) const;
    bool valid_switch_mask(int candidate) const;
    IntVec exit_direction() const;
    IntVec exit_cross_bounds() const;

    // ---- Section queries. A negative mask stands for the engine's switch_mask.
    bool _body_fits(int section_index, IntVec candidate_anchor, int candidate_form,
                    int mask = -1) const;
    bool _bounds_hit_spike(int section_index, const IntRect& bounds) const;
    int _latch_switches(int section_index, const IntRect& bounds, int mask) const;

    // ---- Moves.
    // The player's move: refuses on a dead or complete engine or a non-direction, otherwise
    // resolves from the play state, writes the outcome, counts the move and applies the Hard
    // limit (hard_limit()).
    SwipeResult swipe(IntVec direction);
    // Pure resolution of one swipe from any state, at exactly the given mask (there is no "live
    // mask" value: pass switch_mask for the engine's own). Writes nothing, so searches may run it
    // on a const engine. The state should be one the rules reach (a section of the level, a
    // fitting body); for a section index, form, direction or negative mask outside the rules it
    // answers the unchanged record.
    SwipeResult _transition(int from_section, IntVec from_anchor, int from_form, IntVec direction,
                            int from_mask) const;

    // ---- Pieces of the resolution (the engine's own; public for tests). Masks are explicit.
    TravelLimit _travel_limit(int section_index, const IntRect& bounds, int body_form,
                              IntVec direction, int mask) const;
    const GateRecord* _usable_gate(int section_index, const IntRect& bounds, int body_form,
                                   IntVec direction, int mask) const;
    int _first_hazard_distance(int section_index, const IntRect& bounds, IntVec direction,
                               int max_distance) const;
    std::optional<SwitchHit> _first_switch(int section_index, const IntRect& bounds,
                                           IntVec direction, int max_distance, int mask) const;
    int _boundary_distance(int section_index, const IntRect& bounds, IntVec direction) const;
    int _gate_clear_distance(int section_index, const IntRect& bounds, IntVec direction) const;
    static bool _transverse_overlaps(const IntRect& body, const IntRect& obstacle,
                                     IntVec direction);
    static int _distance_to_rect(const IntRect& body, const IntRect& obstacle, IntVec direction);
    static IntVec _pinned_anchor(IntVec contact_anchor, int from_form, int next_form,
                                 IntVec direction);
    std::optional<IntVec> _resolve_transverse(int section_index, IntVec pinned_anchor,
                                              int from_form, int next_form, IntVec direction,
                                              int mask) const;
    IntVec _gate_entry_anchor(int from_section, int to_section, IntVec contact_anchor,
                              IntVec direction) const;
    IntVec _gate_landing_anchor(int to_section, IntVec entry_anchor, int landing_form,
                                IntVec direction) const;
    std::optional<GateLanding> _gate_landing(int to_section, IntVec entry_anchor, int body_form,
                                             IntVec direction, int mask) const;

  private:
    const SectionModel& _section_model(int index) const;
    int _resolve_mask(int mask) const { return mask < 0 ? switch_mask : mask; }

    // The compiled level is immutable once built and shared by copies of the engine, so the
    // drawing spans stay valid in a copy and copying an engine for a preview is cheap.
    std::shared_ptr<const std::vector<SectionModel>> _sections;
    int _start_section = 0;
    IntVec _start_anchor;
    int _switch_bits = 0;
    std::string _load_error;
};

}  // namespace vellomar
