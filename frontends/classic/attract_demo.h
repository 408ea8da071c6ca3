// The home screen's attract demo: its phases, timings and the levels it replays.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/puzzle_logic.h"
#include "platform/types.h"

namespace vellomar::classic {

enum class AttractPhase { WAIT, ANTICIPATE, TRAVEL, IMPACT, COMPLETE, FADE_OUT, FADE_IN };

// The levels replayed, in order (one section and one exit each), unless the demo is handed
// others.
inline constexpr std::array<int, 5> ATTRACT_LEVELS{0, 3, 4, 5, 7};

inline constexpr double ATTRACT_PAUSE_SECONDS = 0.48;
inline constexpr double ATTRACT_COMPLETE_SECONDS = 0.82;
inline constexpr double ATTRACT_FADE_SECONDS = 0.28;
inline constexpr double ATTRACT_WORLD_ALPHA = 0.58;
inline constexpr double ATTRACT_VEIL_ALPHA = 0.08;

// The field the demo room is centred in, in design units.
inline constexpr double ATTRACT_FIELD_X = 24.0;
inline constexpr double ATTRACT_FIELD_Y = 34.0;
inline constexpr double ATTRACT_FIELD_W = 1232.0;
inline constexpr double ATTRACT_FIELD_H = 652.0;

// Where the demo's phase machine stands and the hero as drawn, in the demo room's units.
struct AttractState {
    AttractPhase phase = AttractPhase::WAIT;
    double elapsed = 0.0;
    double duration = ATTRACT_PAUSE_SECONDS;
    // The solution being shown and the next move of it.
    std::vector<IntVec> path;
    int path_index = 0;
    // How many rooms have been shown before this one.
    int cycle_index = 0;
    std::optional<SwipeResult> result;
    IntVec direction;
    platform::Vector2 from_anchor, to_anchor, contact_anchor, final_anchor;
    platform::Vector2 from_size{1, 1}, to_size{1, 1};
    platform::Vector2 visual_anchor;
    platform::Vector2 visual_size{8, 8};
    platform::Vector2 visual_scale{1, 1};
    double alpha = 1.0;
};

// The demo behind the home menu: its own rules engine (never the player's) replays the shortest
// solutions of a few early levels, each found once per run.
class AttractDemo {
  public:
    // Makes the demo's engine and loads its first room.
    void _setup_attract();
    // Plays the phase machine on; the game calls it only while the demo is on screen and moving.
    void advance(double delta);
    // A still picture for Less motion: the room two moves in, and no clock running.
    void _stage_static_attract();

    // The demo's engine, or null before set-up.
    const VellomarPuzzle* puzzle() const { return _puzzle.get(); }
    const AttractState& state() const { return _state; }
    // The solutions found in this run, by level, and how many searches that took.
    const std::map<int, std::vector<IntVec>>& paths() const { return _paths; }
    int solve_count() const { return _solve_count; }

    // Replaces the levels replayed (numbers outside the table are skipped).
    void set_levels(std::vector<int> levels) { _levels = std::move(levels); }
    // When set, each room loads this definition (numbered as the listed level) in place of the
    // table's entry, so small rooms of one's own can be shown.
    void set_definition_override(std::optional<LevelDefinition> definition) {
        _definition_override = std::move(definition);
    }

  private:
    int _attract_level() const;
    void _load_attract_room();
    void _sync_attract_visual();
    void _begin_attract_phase(AttractPhase phase, double duration);
    void _begin_attract_move();
    void _finish_attract_phase();
    void _begin_attract_wait();
    static double _attract_travel_duration(int distance_u);
    void _sample_attract_impact(double progress);

    std::unique_ptr<VellomarPuzzle> _puzzle;
    std::vector<int> _levels{ATTRACT_LEVELS.begin(), ATTRACT_LEVELS.end()};
    std::optional<LevelDefinition> _definition_override;
    std::map<int, std::vector<IntVec>> _paths;
    int _solve_count = 0;
    AttractState _state;
};

}  // namespace vellomar::classic
