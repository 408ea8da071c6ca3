// Adventure progression rules: ratings, gates, unlocking, hearts and the saved snapshot.
#include "campaign/adventure_progress.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "campaign/adventure_campaign.h"

namespace vellomar {

namespace {

// Turns moves, saved records and clock times into stars, open rooms and hearts for the adventure.
// Callers name rooms by index while the stored maps use room ids, so an index is checked before it
// becomes a key. Loading rebuilds the whole state; later wins and unlock checks can only raise
// stars or add open rooms. Hearts share one clock: refresh credits the elapsed hours, losing or
// earning a heart runs it first, and the const time queries leave the state as it is.
int room_count() {
    return static_cast<int>(AdventureCampaign::ROOMS.size());
}

int64_t row_par(int index) {
    return AdventureCampaign::ROOMS[static_cast<size_t>(index)].target;
}

constexpr std::string_view ROOM_KEY_PREFIX = "gardens:";

// A save may carry times close to the integer limit; waits computed from them stop there.
int64_t saturating_add(int64_t a, int64_t b) {
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) {
        return std::numeric_limits<int64_t>::max();
    }
    return a + b;
}

}  // namespace

SavedProgression SavedProgression::of(const ProgressionSnapshot& snapshot) {
    SavedProgression saved;
    saved.lives = snapshot.lives;
    saved.life_at = snapshot.life_at;
    saved.clock_floor = snapshot.clock_floor;
    saved.reward_ready_at = snapshot.reward_ready_at;
    saved.best_stars.emplace();
    for (const auto& [id, stars] : snapshot.best_stars) (*saved.best_stars)[id] = stars;
    saved.opened.emplace();
    for (const auto& [id, open] : snapshot.opened) (*saved.opened)[id] = open;
    return saved;
}

int64_t AdventureProgress::gate_stars(int index) {
    for (const StarGate& gate : GATES) {
        if (gate.index == index) return gate.stars;
    }
    return 0;
}

bool AdventureProgress::_valid(int index) {
    return index >= 0 && index < room_count();
}

const std::string& AdventureProgress::_id(int index) {
    static const std::string none;
    return _valid(index) ? AdventureCampaign::ROOMS[static_cast<size_t>(index)].id : none;
}

bool AdventureProgress::_legacy_clear(const BestMoves& best, int index) {
    if (!_valid(index)) return false;
    auto it = best.find(std::string(ROOM_KEY_PREFIX) + _id(index));
    return it != best.end() && it->second > 0;
}

int64_t AdventureProgress::_timestamp(const std::optional<int64_t>& saved, int64_t fallback) {
    return saved && *saved >= 0 ? *saved : fallback;
}

int64_t AdventureProgress::_time(int64_t now) const {
    return std::max(_clock_floor, now);
}

// Doubles par, with at least 5 spare moves: par 3 allows 8, par 12 allows 24.
int64_t AdventureProgress::move_cap(int index, int64_t target) {
    if (!_valid(index)) return 0;
    const int64_t par = target >= 0 ? target : row_par(index);
    return par + std::max<int64_t>(5, par);
}

// The 3-star margin rounds down and the 2-star margin rounds up. Par 11 gives 11 + 2 = 13 and 11 +
// 6 = 17, under a cap of 22; the minimums of 1 and 2 keep the bands apart at par 1, which gives 2
// and 3.
StarLimits AdventureProgress::star_limits(int index, int64_t target) {
    if (!_valid(index)) return {};
    const int64_t par = target >= 0 ? target : row_par(index);
    return {par + std::max<int64_t>(1, par / 4), par + std::max<int64_t>(2, (par + 1) / 2)};
}

int64_t AdventureProgress::star_rating(int index, int64_t spent, int64_t target) {
    if (!_valid(index)) return 0;
    if (spent <= 0 || spent > move_cap(index, target)) return 0;
    const StarLimits limits = star_limits(index, target);
    if (spent <= limits.x) return 3;
    if (spent <= limits.y) return 2;
    return 1;
}

void AdventureProgress::load_data(const SavedProgression& saved, const BestMoves& best,
                                  int64_t version, int64_t now) {
    // The floor is set first because the next line caps the refill start by it; a saved start in
    // the future would make the elapsed time in refresh negative.
    _clock_floor = std::max({int64_t{0}, now, _timestamp(saved.clock_floor, 0)});
    _life_at = std::min(_clock_floor, _timestamp(saved.life_at, _clock_floor));
    _reward_ready_at = _timestamp(saved.reward_ready_at, 0);
    _lives = saved.lives ? std::clamp<int64_t>(*saved.lives, 0, MAX_LIVES) : MAX_LIVES;
    _best_stars.clear();
    _opened.clear();

    for (int index = 0; index < room_count(); ++index) {
        const std::string& id = _id(index);
        int64_t taken = 0;
        if (saved.best_stars) {
            auto it = saved.best_stars->find(id);
            // A value outside 1 to 3 is dropped, not clamped, so the room counts as unrated unless
            // a recorded clear lifts it below.
            if (it != saved.best_stars->end() && it->second && *it->second >= 1 &&
                *it->second <= 3) {
                taken = *it->second;
            }
        }
        if (taken > 0) _best_stars[id] = taken;
        if (saved.opened) {
            auto it = saved.opened->find(id);
            if (it != saved.opened->end() && it->second == true) _opened[id] = true;
        }
        const bool cleared = _legacy_clear(best, index);
        if (version < 3 && cleared) {
            // Saves from before stars existed: every clear is worth at least one star and
            // opens the room after it.
            const int64_t moves = best.at(std::string(ROOM_KEY_PREFIX) + id);
            // A best of 14 moves on a par 11 room rates 2 stars; one above the cap rates 0 and is
            // lifted to 1. A better rating already in the save is kept.
            _best_stars[id] = std::max(taken, std::max<int64_t>(1, star_rating(index, moves)));
            grandfather(index);
            // After the last room this index is past the end, and grandfather ignores it.
            grandfather(index + 1);
        } else if (taken == 0 && cleared) {
            _best_stars[id] = 1;
        }
        if (stars(index) > 0) grandfather(index);
    }
    // Runs last so that hearts earned while the game was closed are credited from the restored
    // times.
    refresh(now);
}

ProgressionSnapshot AdventureProgress::snapshot() const {
    return {_lives, _life_at, _clock_floor, _reward_ready_at, _best_stars, _opened};
}

bool AdventureProgress::refresh(int64_t now) {
    const int64_t before = _lives;
    _clock_floor = std::max(_clock_floor, std::max<int64_t>(0, now));
    if (_lives >= MAX_LIVES) {
        _life_at = _clock_floor;
    } else {
        // Counts whole hours: with 2 hearts, a start of 0 and a floor of 9000, two hearts are
        // gained and the start moves to 7200, leaving 1800 seconds towards the next.
        const int64_t gained = (_clock_floor - _life_at) / LIFE_SECONDS;
        if (gained > 0) {
            _lives = std::min(MAX_LIVES, _lives + gained);
            // Keep the part of an hour already refilled towards the next heart.
            _life_at = _lives >= MAX_LIVES ? _clock_floor : _life_at + gained * LIFE_SECONDS;
        }
    }
    return _lives != before;
}

// The wait is for the next heart, not a full set. A start of 7200 read at 9000 leaves 1800
// seconds.
int64_t AdventureProgress::seconds_to_life(int64_t now) const {
    if (_lives == MAX_LIVES) return 0;
    // life_at never passes the clock floor, so this difference cannot overflow.
    return std::max<int64_t>(0, _life_at - _time(now) + LIFE_SECONDS);
}

double AdventureProgress::refill_fraction(int64_t now) const {
    if (_lives >= MAX_LIVES) return 0.0;
    const double fraction =
        static_cast<double>(_time(now) - _life_at) / static_cast<double>(LIFE_SECONDS);
    return std::clamp(fraction, 0.0, 1.0);
}

int64_t AdventureProgress::seconds_to_reward(int64_t now) const {
    return std::max<int64_t>(0, _reward_ready_at - _time(now));
}

bool AdventureProgress::can_reward(int64_t now) const {
    return _lives < MAX_LIVES && _time(now) >= _reward_ready_at;
}

bool AdventureProgress::lose_life(int64_t now) {
    refresh(now);
    if (_lives <= 0) return false;
    // A loss from full starts the refill hour at that moment.
    if (_lives >= MAX_LIVES) _life_at = _clock_floor;
    _lives -= 1;
    return true;
}

bool AdventureProgress::reward_life(int64_t now) {
    refresh(now);
    // Asked after the refresh, which may just have filled the last heart; the reward is then
    // refused and its waiting time does not start.
    if (!can_reward(now)) return false;
    _lives += 1;
    _reward_ready_at = saturating_add(_clock_floor, REWARD_SECONDS);
    if (_lives >= MAX_LIVES) _life_at = _clock_floor;
    return true;
}

int64_t AdventureProgress::record_clear(int index, int64_t spent, bool legacy, int64_t target) {
    int64_t rating = star_rating(index, spent, target);
    // A run under the older rules had no move cap, so any finished run earns a star.
    if (legacy && spent > 0 && _valid(index)) rating = std::max<int64_t>(1, rating);
    // A rating above 0 also proves the index valid, so the writes below use a real room id.
    if (rating == 0) return 0;
    const int64_t previous = stars(index);
    _best_stars[_id(index)] = std::max(previous, rating);
    grandfather(index);
    // Returns only the improvement: 3 stars over an earlier 2 gives 1, and a worse replay gives 0.
    return std::max<int64_t>(0, rating - previous);
}

int64_t AdventureProgress::stars(int index) const {
    if (!_valid(index)) return 0;
    auto it = _best_stars.find(_id(index));
    return it == _best_stars.end() ? 0 : it->second;
}

int64_t AdventureProgress::total_stars() const {
    int64_t total = 0;
    for (const auto& [id, stars] : _best_stars) total += stars;
    return total;
}

bool AdventureProgress::free_attempt(int index, bool mastery) const {
    if (!_valid(index)) return false;
    return index < 5 || mastery || stars(index) > 0;
}

void AdventureProgress::grandfather(int index) {
    if (_valid(index)) _opened[_id(index)] = true;
}

bool AdventureProgress::unlocked(int index, const BestMoves& best) {
    if (!_valid(index)) return false;
    // A room opened before passes here without the checks on earlier rooms and the gate below.
    if (_opened.contains(_id(index)) || stars(index) > 0 || _legacy_clear(best, index)) {
        grandfather(index);
        return true;
    }
    // Earlier rooms must be cleared, not merely opened. An older clear counts here but adds
    // nothing to the star total that the gate compares.
    for (int earlier = 0; earlier < index; ++earlier) {
        if (stars(earlier) == 0 && !_legacy_clear(best, earlier)) return false;
    }
    if (total_stars() < gate_stars(index)) return false;
    grandfather(index);
    return true;
}

std::vector<bool> AdventureProgress::unlocked_rooms(const BestMoves& best) {
    std::vector<bool> open(static_cast<size_t>(room_count()), false);
    const int64_t total = total_stars();
    // Whether every room before this one has stars or an older clear.
    bool all_earlier_cleared = true;
    for (int index = 0; index < room_count(); ++index) {
        const bool cleared = stars(index) > 0 || _legacy_clear(best, index);
        if (_opened.contains(_id(index)) || cleared ||
            (all_earlier_cleared && total >= gate_stars(index))) {
            grandfather(index);
            open[static_cast<size_t>(index)] = true;
        }
        // Follows clears, not openings: a room opened without a clear still holds back later rooms
        // that are not open themselves. Carrying the flag forward replaces the scan of earlier
        // rooms that unlocked makes.
        all_earlier_cleared = all_earlier_cleared && cleared;
    }
    return open;
}

}  // namespace vellomar
