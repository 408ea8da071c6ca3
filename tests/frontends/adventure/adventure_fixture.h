// Staging access to the room session, the settings, the progression, the lessons and the saved
// journal of a game under test or a benchmark's, for fixtures that set up a state play reaches
// only slowly (a picture's mid-move frame, a tide at a chosen height, a saved count, a setting
// switched without its screen).
// Each use is a state written behind the game's back: prefer reaching it by play.
#pragma once

#include "frontends/adventure/adventure.h"

namespace vellomar {

struct AdventureFixture {
    static RoomSession& of(AdventureGame& game) { return game.session_; }
    static PlayerSettings& settings(AdventureGame& game) { return game.settings_; }
    static VellomarPuzzle& puzzle(AdventureGame& g) { return of(g).puzzle_; }
    static bool& classic(AdventureGame& g) { return of(g).classic_; }
    static bool& mastery(AdventureGame& g) { return of(g).mastery_; }
    static BestMoves& best(AdventureGame& g) { return of(g).best_; }
    static std::set<std::string>& mastered(AdventureGame& g) { return of(g).mastered_; }
    static std::optional<AdventureAttempt>& active_attempt(AdventureGame& g) {
        return of(g).active_attempt_;
    }
    static std::vector<MoveState>& undo_stack(AdventureGame& g) { return of(g).undo_stack_; }
    static std::vector<int>& shift_used(AdventureGame& g) { return of(g).shift_used_; }
    static int64_t& attempt_spent(AdventureGame& g) { return of(g).attempt_spent_; }
    static bool& attempt_legacy(AdventureGame& g) { return of(g).attempt_legacy_; }
    static bool& attempt_shift_spent(AdventureGame& g) { return of(g).attempt_shift_spent_; }
    static SwipeResult& current_result(AdventureGame& g) { return of(g).current_result_; }
    static bool& current_flooded(AdventureGame& g) { return of(g).current_flooded_; }
    static double& terminal_elapsed(AdventureGame& g) { return of(g).terminal_elapsed_; }
    static int& result_rating(AdventureGame& g) { return of(g).result_rating_; }
    static bool& result_new_best(AdventureGame& g) { return of(g).result_new_best_; }
    static double& result_elapsed(AdventureGame& g) { return of(g).result_elapsed_; }
    static int& result_stars_played(AdventureGame& g) { return of(g).result_stars_played_; }
    static IntVec& queued_direction(AdventureGame& g) { return of(g).queued_direction_; }
    static double& water_level(AdventureGame& g) { return of(g).water_level_; }
    static int& visual_switch_mask(AdventureGame& g) { return of(g).visual_switch_mask_; }
    static std::map<int, platform::Vector2>& section_offsets(AdventureGame& g) {
        return of(g).section_offsets_;
    }
    // The drawn state and the layers a busy picture is staged on.
    static HeroBody& body(AdventureGame& g) { return g.body_; }
    static Effects& effects(AdventureGame& g) { return g.effects_; }
    static HintController& hints(AdventureGame& g) { return g.hints_; }
    static double& time(AdventureGame& g) { return g.time; }
    static platform::Node2D& world(AdventureGame& g) { return *g.world; }
    static PaintLayer& board(AdventureGame& g) { return *g.board; }
    static PaintLayer& actors(AdventureGame& g) { return *g.actors; }
    static PaintLayer& overlay(AdventureGame& g) { return *g.overlay; }
    static AdventureProgress& progression(AdventureGame& g) { return g.progression_; }
    static Tutorial& tutorial(AdventureGame& g) { return g.tutorial_; }
    static PlaytestJournal& journal(AdventureGame& g) { return g.saving_._journal; }
    static std::set<std::string>& guide_seen(AdventureGame& g) { return g.saving_._guide_seen; }
};

}  // namespace vellomar
