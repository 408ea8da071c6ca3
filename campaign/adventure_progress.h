// Adventure progression: best stars per room, rooms opened for good, star gates, move caps,
// star ratings, and the hearts with their hourly refill.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellomar {

// The front-end's best move counts by room key ("gardens:" + room id for an adventure room).
// A room is a recorded clear when its entry is above 0.
using BestMoves = std::map<std::string, int64_t>;

// The whole progression state as the front-end stores it in its save file.
struct ProgressionSnapshot {
    int64_t lives = 5;
    int64_t life_at = 0;
    int64_t clock_floor = 0;
    int64_t reward_ready_at = 0;
    std::map<std::string, int64_t> best_stars;  // room id to 1..3
    std::map<std::string, bool> opened;         // room id to true
    bool operator==(const ProgressionSnapshot&) const = default;
};

// A ProgressionSnapshot as read back from a save, before it is trusted. Every field is nullopt
// when the save lacks it or holds a value of another type (a float where an integer belongs, a
// list where a dictionary belongs); so is every dictionary entry of the wrong type. load_data
// checks ranges itself and falls back field by field.
struct SavedProgression {
    std::optional<int64_t> lives;
    std::optional<int64_t> life_at;
    std::optional<int64_t> clock_floor;
    std::optional<int64_t> reward_ready_at;
    std::optional<std::map<std::string, std::optional<int64_t>>> best_stars;
    std::optional<std::map<std::string, std::optional<bool>>> opened;

    // The record exactly as a snapshot wrote it.
    static SavedProgression of(const ProgressionSnapshot& snapshot);
};

// The star-rating thresholds of a room: x the most moves for 3 stars, y the most for 2 stars.
struct StarLimits {
    int64_t x = 0;
    int64_t y = 0;
    constexpr bool operator==(const StarLimits&) const = default;
};

// One star gate: the total stars needed before a room can be opened.
struct StarGate {
    int index = 0;
    int64_t stars = 0;
};

class AdventureProgress {
  public:
    static constexpr int64_t MAX_LIVES = 5;
    static constexpr int64_t LIFE_SECONDS = 3600;
    static constexpr int64_t REWARD_SECONDS = 10800;

    // Every tenth room, from room 9, waits behind a gate: room 9 + 10k needs 18 + 22k stars.
    static constexpr std::array<StarGate, 20> GATES = [] {
        std::array<StarGate, 20> gates{};
        for (int k = 0; k < 20; ++k) gates[k] = {9 + 10 * k, 18 + 22 * k};
        return gates;
    }();

    // The stars a room's gate asks for; 0 for a room without a gate.
    static int64_t gate_stars(int index);

    // Static rules. A target below 0 stands for the room's own par; an invalid index gives 0,
    // (0, 0) and 0 whatever the target.
    static int64_t move_cap(int index, int64_t target = -1);
    static StarLimits star_limits(int index, int64_t target = -1);
    static int64_t star_rating(int index, int64_t spent, int64_t target = -1);

    // Replaces the whole state from a saved record (possibly empty), the best-moves table and
    // the save file's version; saves older than version 3 turn their clears into stars.
    void load_data(const SavedProgression& saved, const BestMoves& best, int64_t version,
                   int64_t now);
    ProgressionSnapshot snapshot() const;

    // Hearts. `now` is whole Unix seconds; time never runs backwards below the clock floor.
    bool refresh(int64_t now);
    int64_t seconds_to_life(int64_t now) const;
    double refill_fraction(int64_t now) const;
    int64_t seconds_to_reward(int64_t now) const;
    bool can_reward(int64_t now) const;
    bool lose_life(int64_t now);
    bool reward_life(int64_t now);

    // Rates a normal-mode win and keeps the best; returns the stars gained.
    int64_t record_clear(int index, int64_t spent, bool legacy = false, int64_t target = -1);
    int64_t stars(int index) const;
    int64_t total_stars() const;
    bool free_attempt(int index, bool mastery = false) const;
    // Opens a valid room for good.
    void grandfather(int index);
    // Whether the room may be played in normal mode; a true answer opens it for good.
    bool unlocked(int index, const BestMoves& best = {});
    // unlocked() of every room, in one pass over them: the same answers, and the same rooms
    // opened for good, as asking room by room in order.
    std::vector<bool> unlocked_rooms(const BestMoves& best = {});

    int64_t lives() const { return _lives; }
    int64_t life_at() const { return _life_at; }
    int64_t clock_floor() const { return _clock_floor; }
    int64_t reward_ready_at() const { return _reward_ready_at; }
    const std::map<std::string, int64_t>& best_stars() const { return _best_stars; }
    const std::map<std::string, bool>& opened() const { return _opened; }

  private:
    static bool _valid(int index);
    // The row's id; empty for an invalid index.
    static const std::string& _id(int index);
    static bool _legacy_clear(const BestMoves& best, int index);
    // A saved time counts only when it is an integer of at least 0.
    static int64_t _timestamp(const std::optional<int64_t>& saved, int64_t fallback);
    int64_t _time(int64_t now) const;

    int64_t _lives = MAX_LIVES;
    int64_t _life_at = 0;
    int64_t _clock_floor = 0;
    int64_t _reward_ready_at = 0;
    std::map<std::string, int64_t> _best_stars;
    std::map<std::string, bool> _opened;
};

}  // namespace vellomar
