// Progression records of the classic game: chapter statistics, its constants and the
// display-name and hint overrides keyed by a level's catalogue name.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level_metadata.h"

namespace vellomar::classic {

inline constexpr int LEVELS_PER_CHAPTER = 10;
inline constexpr int CHAPTERS_PER_PAGE = 9;
inline constexpr int NORMAL_STAR_MAX = 3;
inline constexpr int HARD_CLEAR_STAR_REWARD = 2;

// The statistics of one chapter, or of the whole campaign, in one mode.
struct ChapterStats {
    int cleared = 0;              // levels cleared in the mode
    int total_moves = 0;          // sum of the recorded best counts
    int total_par = 0;            // sum of the pars of all its levels, cleared or not
    int at_par = 0;               // levels whose recorded best is at most their par
    bool all_moves_known = true;  // every level has a recorded best
    bool operator==(const ChapterStats&) const = default;
};

struct RoomOverride {
    std::string_view name;
    std::string_view display_name;
    std::string_view hint;
};

// Names and hints that replace a level's own when its catalogue name matches.
inline constexpr std::array<RoomOverride, 8> ROOM_OVERRIDES{{
    {"Open Choice", "First Slide", "Swipe Glomby into a wall."},
    {"Stand Tall", "Stand Tall", "Hit a side wall to get TALL."},
    {"Lie Low", "Lie Low", "Hit the floor or ceiling to get FLAT."},
    {"Shape Chain", "Switch Shapes", "Use side walls and floors to change shape."},
    {"Hold Taller", "Stay Taller", "Get TALLER, then use side walls to keep it."},
    {"First Prick", "First Spikes", "Get FLATTER and slide past the spikes."},
    {"Sharp Turn", "Sharp Turn", "Use TALL and FLAT to dodge the spikes."},
    {"Needle Run", "Spike Path", "Change shape to slip between the spikes."},
}};

// What recording one clear changed, for the win panel and the chapter reveal.
struct ClearOutcome {
    int credited = 0;     // stars added to the balance by this clear
    int star_rating = 0;  // the Normal rating of this run's moves (0 in Hard)
    bool at_par = false;  // the run's moves are at most the level's par
    bool beat_previous_best = false;
    bool campaign_completed = false;  // this clear finished the mode's last open level
    int newly_unlocked_chapter = 0;   // a Normal clear that opened the next chapter
};

// How the level being played ended, as the win and death modals show it (a plain record).
struct LevelResult {
    // The clear is recorded in progress: once per win, however often the modal redraws.
    bool completion_committed = false;
    // The win panel's stars (the Normal rating as it counts up), the stars the clear credited
    // and the Hard seal's reward.
    int result_star_rating = 0;
    int result_star_delta = 0;
    int result_hard_star_reward = 0;
    bool modal_at_par = false;
    bool beat_previous_best = false;
    // What ended the run ("spike", "hard_limit"), or empty.
    std::string death_cause;
};

// The player's progress through the catalogue: which levels are cleared in each mode, the best
// move counts, the star balance, and the rules that follow from them (stars, unlocking, chapter
// statistics). A value: the game holds one, tests make their own.
class ClassicProgress {
  public:
    // Takes the catalogue (ordered, contiguous, one-based chapters of at most ten) and clears
    // all progress to its size.
    void configure(const std::vector<LevelMetadataRow>& metadata);
    // Forgets every clear, best and star.
    void reset();
    // Puts back what a save holds; lists shorter or longer than the catalogue are cut or padded.
    void restore(const std::vector<bool>& normal_cleared, const std::vector<bool>& hard_cleared,
                 const std::vector<int>& normal_best_moves, const std::vector<int>& hard_best_moves,
                 int stars);

    int level_count() const { return _level_count; }
    int chapter_count() const { return _chapter_count; }
    // The levels of a chapter in order; empty for a chapter the catalogue lacks.
    const std::vector<int>& chapter_levels(int chapter) const;
    const LevelMetadataRow& metadata(int level_index) const;
    int level_par(int level_index) const { return metadata(level_index).par; }
    int chapter_for_level(int level_index) const { return metadata(level_index).chapter; }
    std::string room_display_name(int level_index) const;
    std::string room_hint(int level_index) const;

    bool cleared(int level_index, bool hard) const;
    // The fewest moves a clear took, or -1.
    int best_moves(int level_index, bool hard) const;
    const std::vector<bool>& cleared_levels(bool hard) const {
        return hard ? _hard_cleared : _normal_cleared;
    }
    const std::vector<int>& best_move_counts(bool hard) const {
        return hard ? _hard_best_moves : _normal_best_moves;
    }
    bool any_cleared() const;
    void set_cleared(int level_index, bool hard, bool value = true);
    void set_best_moves(int level_index, bool hard, int moves);

    int stars() const { return _star_balance; }
    void set_stars(int stars) { _star_balance = stars; }

    int normal_star_rating_for_moves(int level_index, int move_count) const;
    int normal_star_rating(int level_index) const;
    int normal_stars_earned() const;
    int hard_stars_earned() const;

    bool is_level_unlocked(int level_index, bool hard) const;
    bool is_chapter_unlocked(int chapter, bool hard) const;
    // 0 locked, 1 open, 2 complete, 3 every level at par.
    int chapter_state(int chapter, bool hard) const;
    int first_unfinished_level(bool hard) const;
    // The level after this one when it is open, else this one.
    int next_level(int level_index, bool hard) const;

    // Marks a clear and keeps the best; returns the stars it credits to the balance.
    int record_clear(int level_index, int move_count, bool hard);
    // Records a finished run and says what it changed.
    ClearOutcome commit_clear(int level_index, int move_count, bool hard);

    ChapterStats chapter_stats(bool hard, int chapter) const;
    ChapterStats calculate_campaign_stats(bool hard) const;
    bool chapter_is_complete(int chapter, bool hard) const;
    bool campaign_is_complete(bool hard) const;
    bool campaign_is_mastered(bool hard) const;
    void _refresh_progress_cache();

    // Debug builds for one platform open every level.
    static bool all_levels_open_for_debug();

  private:
    ChapterStats _calculate_chapter_stats(int chapter, bool hard) const;

    std::vector<LevelMetadataRow> _level_metadata;
    int _level_count = 0;
    int _chapter_count = 0;
    std::map<int, std::vector<int>> _chapter_levels;
    // Chapter statistics by mode and chapter, dropped whenever a clear is recorded.
    mutable std::map<std::pair<bool, int>, ChapterStats> _chapter_stats_cache;
    std::vector<bool> _normal_cleared, _hard_cleared;
    std::vector<int> _normal_best_moves, _hard_best_moves;
    int _star_balance = 0;
};

}  // namespace vellomar::classic
