// The room in play and the progress it is played against: which set and mode, the engine and its
// undo history, the run's count against the tide, the wins recorded so far, the saved run, and
// the result a finished move leaves for the frame loop. Everything that changes here changes
// through the operations below; the root drives them and does the sound, the pictures and the
// screens around them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "campaign/adventure_campaign.h"
#include "campaign/adventure_progress.h"
#include "engine/puzzle_logic.h"
#include "frontends/adventure/adventure_attempt.h"
#include "frontends/adventure/adventure_saving.h"
#include "platform/canvas.h"
#include "platform/variant.h"

namespace vellomar {

class RoomSession {
  public:
    // Undo keeps this many steps; older ones fall off.
    static constexpr size_t MAX_UNDO = 512;

    // ---- The set, the mode and the room.
    bool classic() const { return classic_; }
    bool mastery() const { return mastery_; }
    int room_index() const { return room_index_; }
    int world_index() const { return world_index_; }
    // The set (the adventure or the chambers) and the mode the next start plays.
    void choose(bool classic, bool mastery) {
        classic_ = classic;
        mastery_ = mastery;
    }
    void set_world(int world) { world_index_ = world; }

    // ---- Room model. An index of -1 stands for the current room.
    int room_count() const;
    std::string room_key(int index = -1) const;
    int target() const;
    int64_t move_cap() const;
    std::string room_title(int index = -1) const;
    std::string lesson() const;
    static int world_for(int index);
    const WorldRow& world_info() const;
    int world_last() const;
    // Adventure rooms won (in one world, or in all for -1).
    int cleared(int world = -1) const;
    bool unlocked(int index, AdventureProgress& progression) const;
    // unlocked of every room of the current set, in one pass where the rules allow it.
    std::vector<bool> unlocked_rooms(AdventureProgress& progression) const;
    // The first open room not yet won, else the last open one.
    int first_open(AdventureProgress& progression) const;
    // The same, of the rooms unlocked_rooms gave.
    int first_open(const std::vector<bool>& open) const;
    int rating(int index, const AdventureProgress& progression) const;
    // Run rules: the rising tide, and Shape Shifts counted per section.
    bool saga_rules() const { return !classic_ && mastery_ && !attempt_legacy_; }
    bool chamber_shifts() const { return classic_ || attempt_legacy_; }
    // Stars of a count against a target: 3 up to the target, 2 up to a quarter more, else 1.
    static int chamber_stars(int64_t count, int64_t target);

    static const RoomDefinition& adventure_definition(int index, int layout_revision);
    // Loads room index of the current set, under the run's layout revision, into engine.
    void load_definition(VellomarPuzzle& engine, int index) const;
    // The engine's position with this run's Shape Shift sections.
    MoveState state(const VellomarPuzzle& engine) const;
    // The typed position of a stored one, or nothing when a field is missing, of the wrong type
    // or outside what the engine can hold; the engine's own rules are checked by valid_state.
    static std::optional<MoveState> parse_state(const platform::Variant& state, int section_count);
    static bool valid_state(const VellomarPuzzle& engine, const platform::Variant& state);
    static bool valid_state(const VellomarPuzzle& engine, const MoveState& state);
    static bool restore_state(VellomarPuzzle& engine, const platform::Variant& state);
    static bool restore_state(VellomarPuzzle& engine, const MoveState& state);

    // ---- The engine of the room in play and its history.
    const VellomarPuzzle& puzzle() const { return puzzle_; }
    const std::vector<MoveState>& undo_stack() const { return undo_stack_; }
    // Sections in which a Shape Shift has been used in the run.
    const std::vector<int>& shift_used() const { return shift_used_; }
    // Resets the play state for room index of the current set and loads it.
    void start(int index, int layout_revision);
    // Lays a board of the caller's making over the room in play (its set, rules and run stay);
    // false, with the room as it was, when the engine refuses it.
    bool lay_board(const LevelDefinition& board) { return puzzle_.load_definition(board, 0); }
    // The engine's swipe; the caller records it with record_move when it changed the position.
    SwipeResult swipe(IntVec direction) { return puzzle_.swipe(direction); }
    void set_view_section(int section) { puzzle_.set_view_section(section); }
    // Records a swipe that changed the position from before: its undo entry, and outside the
    // chambers the move against the run's count, where the tide may flood the room (the result
    // and the engine turn dead). True when it flooded.
    bool record_move(const MoveState& before, SwipeResult& result);
    // What the move being shown resolved to, and whether the tide flooded the room with it.
    void show_result(const SwipeResult& result, bool flooded) {
        current_result_ = result;
        current_flooded_ = flooded;
    }
    // Undo's top entry fits the engine's rules (a stored history may not).
    bool undo_valid() const;
    // Drops undo's top entry without going back to it.
    void drop_undo() { undo_stack_.pop_back(); }
    // Goes back to undo's top entry and clears the result of the move undone.
    void undo();
    bool shift_available() const;
    // A Shape Shift, made on the room's engine by apply (which may count the solver search it
    // costs); on success it is recorded like a move.
    template <class Apply>
    ShapeShiftResult shape_shift(Apply&& apply) {
        const MoveState before = state(puzzle_);
        ShapeShiftResult result = apply(puzzle_);
        if (result.changed) record_shift(before);
        return result;
    }

    // ---- The run: moves spent against the tide, and how it started.
    int64_t attempt_spent() const { return attempt_spent_; }
    bool attempt_charged() const { return attempt_charged_; }
    bool attempt_legacy() const { return attempt_legacy_; }
    int attempt_layout_revision() const { return attempt_layout_revision_; }
    bool attempt_shift_spent() const { return attempt_shift_spent_; }
    // Charges the failed run once under the tide's rules (the saved run goes); true when it was
    // charged now.
    bool charge_failure();

    // ---- Progress.
    const BestMoves& best() const { return best_; }
    // Room keys cleared in Mastery within their target.
    const std::set<std::string>& mastered() const { return mastered_; }
    void load_progress(const BestMoves& best, const std::set<std::string>& mastered) {
        best_ = best;
        mastered_ = mastered;
    }
    // Records the won room: its rating, whether it beat the earlier count, its best count or its
    // mastery; the saved run goes. The count it was won in.
    int64_t record_win();

    // ---- The saved run, as the save file keeps it.
    const std::optional<AdventureAttempt>& active_attempt() const { return active_attempt_; }
    void set_saved_run(const std::optional<AdventureAttempt>& run) { active_attempt_ = run; }
    void drop_saved_run() { active_attempt_.reset(); }
    // The room in play as the saved run; none once it is won or lost under the tide.
    void keep_run();
    // Whether the saved run is of room index of the current set and mode.
    bool same_attempt(int index) const;
    // Takes a saved run's count, position and history after its room started (start). True when
    // the tide had reached its cap: the room floods at once.
    bool resume(const AdventureAttempt& run);

    // ---- The result of the last move, and the countdown to its modal.
    const SwipeResult& current_result() const { return current_result_; }
    bool current_flooded() const { return current_flooded_; }
    // Seconds since the room was won or lost; -1 while it is neither.
    double terminal_elapsed() const { return terminal_elapsed_; }
    void begin_terminal() { terminal_elapsed_ = 0.0; }
    // Runs the countdown; true once it has waited long enough for the result's modal, whose
    // clock then starts.
    bool advance_terminal(double delta, bool reduced_motion);
    int result_rating() const { return result_rating_; }
    bool result_new_best() const { return result_new_best_; }
    double result_elapsed() const { return result_elapsed_; }
    int result_stars_played() const { return result_stars_played_; }
    void advance_result(double delta) { result_elapsed_ += delta; }
    // The next of the result's stars is due to chime; count_star counts it chimed.
    bool star_due() const {
        return result_stars_played_ < result_rating_ &&
               result_elapsed_ >= 0.12 + result_stars_played_ * 0.23;
    }
    void count_star() { ++result_stars_played_; }

    // ---- The swipe waiting for the move being shown.
    IntVec queued_direction() const { return queued_direction_; }
    void queue(IntVec direction) { queued_direction_ = direction; }
    IntVec take_queued() {
        IntVec next = queued_direction_;
        queued_direction_ = {};
        return next;
    }

    // ---- The tide, 0 to 1 of the board's height.
    double water_level() const { return water_level_; }
    // Moves the tide toward the run's count (or over the room when it flooded).
    void advance_tide(double delta, bool reduced_motion);

    // ---- What the board shows: the switches lit and each drawn section's offset.
    int visual_switch_mask() const { return visual_switch_mask_; }
    void show_switch_mask(int mask) { visual_switch_mask_ = mask; }
    const std::map<int, platform::Vector2>& section_offsets() const { return section_offsets_; }
    // Only section is drawn, in place.
    void reset_offsets(int section) { section_offsets_ = {{section, platform::Vector2{}}}; }
    void set_offset(int section, platform::Vector2 offset) { section_offsets_[section] = offset; }

  private:
    bool classic_ = false;
    bool mastery_ = false;
    int room_index_ = 0;
    int world_index_ = 0;

    VellomarPuzzle puzzle_;
    std::vector<MoveState> undo_stack_;
    std::vector<int> shift_used_;

    int64_t attempt_spent_ = 0;
    bool attempt_charged_ = false;
    bool attempt_legacy_ = false;
    int attempt_layout_revision_ = int(AdventureAttempt::LAYOUT_REVISION);
    bool attempt_shift_spent_ = false;

    BestMoves best_;
    std::set<std::string> mastered_;
    std::optional<AdventureAttempt> active_attempt_;

    SwipeResult current_result_;
    bool current_flooded_ = false;
    double terminal_elapsed_ = -1.0;
    int result_rating_ = 0;
    bool result_new_best_ = false;
    double result_elapsed_ = 0.0;
    int result_stars_played_ = 0;

    IntVec queued_direction_;
    double water_level_ = 0.0;
    int visual_switch_mask_ = 0;
    std::map<int, platform::Vector2> section_offsets_;

    void push_undo(const MoveState& before);
    void record_shift(const MoveState& before);
};

}  // namespace vellomar
