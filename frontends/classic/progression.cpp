// Progression of the classic game: the catalogue in chapters, stars, unlocking, clears and the
// chapter statistics.
#include "frontends/classic/progression.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "frontends/classic/game.h"
#include "frontends/classic/text_format.h"
#include "platform/system.h"

namespace vellomar::classic {

namespace {

// Turns a level catalogue and the record of clears into star ratings, a star balance, unlocking
// rules and chapter statistics. configure() indexes the catalogue by chapter and sizes the
// per-mode lists of clears and best moves, so it has to run before progress is restored or
// recorded. Writers of those lists end by rebuilding the cached chapter statistics, which
// chapter_stats() and chapter_state() read. commit_clear() reads the state before and after
// record_clear() and reports the difference. The VellomarGame methods at the end pass a finished
// puzzle through commit_clear(), copy the outcome into the win panel's record and text, and save.
const RoomOverride* room_override(std::string_view name) {
    for (const RoomOverride& o : ROOM_OVERRIDES) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// matched again. `from` must not be empty: an empty string is found at every position and the loop
// would not end.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

}  // namespace

// The catalogue checks hold in every build: a broken catalogue would unlock and count the
// wrong levels, so it is refused loudly rather than played.
#define VELLOMAR_CATALOG_CHECK(condition, message) \
    do {                                           \
        if (!(condition)) {                        \
            std::fprintf(stderr, "%s\n", message); \
            std::abort();                          \
        }                                          \
    } while (0)

// Checks each row while indexing it. Levels are addressed by their position everywhere else, which
// is why a row's index must equal its place in the list.
void ClassicProgress::configure(const std::vector<LevelMetadataRow>& metadata) {
    VELLOMAR_CATALOG_CHECK(!metadata.empty(), "Vellomar needs at least one level");
    _level_metadata = metadata;
    _level_count = int(metadata.size());
    _chapter_count = 0;
    _chapter_levels.clear();
    for (int i = 0; i < _level_count; ++i) {
        const LevelMetadataRow& row = metadata[size_t(i)];
        VELLOMAR_CATALOG_CHECK(row.index == i, "Level metadata must be ordered and contiguous");
        VELLOMAR_CATALOG_CHECK(row.chapter >= 1, "Chapter numbers are one-based");
        _chapter_count = std::max(_chapter_count, row.chapter);
        _chapter_levels[row.chapter].push_back(i);
    }
    // For a chapter number without rows, operator[] creates an empty list and the check then
    // fails: rows in chapters 1 and 3 alone give a count of 3 and an empty chapter 2.
    for (int c = 1; c <= _chapter_count; ++c) {
        VELLOMAR_CATALOG_CHECK(!_chapter_levels[c].empty(), "Chapter metadata must be contiguous");
        VELLOMAR_CATALOG_CHECK(int(_chapter_levels[c].size()) <= LEVELS_PER_CHAPTER,
                               "A chapter contains more than ten rooms");
    }
    // Runs last because it sizes the lists from _level_count and rebuilds the statistics from
    // _chapter_levels.
    reset();
}

void ClassicProgress::reset() {
    _star_balance = 0;
    _normal_cleared.assign(size_t(_level_count), false);
    _hard_cleared.assign(size_t(_level_count), false);
    // -1 stands for no recorded best, so the rating and statistics code tests for a negative value
    // before comparing with par.
    _normal_best_moves.assign(size_t(_level_count), -1);
    _hard_best_moves.assign(size_t(_level_count), -1);
    _refresh_progress_cache();
}

namespace {

template <class T>
void copy_levels(const std::vector<T>& from, std::vector<T>& to, size_t count, T fallback) {
    // Filling with the fallback first covers levels the source lacks: 3 stored entries for 5
    // levels give 3 copied values and 2 fallbacks. It also overwrites `to`, so `from` must be a
    // different vector.
    to.assign(count, fallback);
    std::copy_n(from.begin(), std::min(count, from.size()), to.begin());
}

}  // namespace

void ClassicProgress::restore(const std::vector<bool>& normal_cleared,
                              const std::vector<bool>& hard_cleared,
                              const std::vector<int>& normal_best_moves,
                              const std::vector<int>& hard_best_moves, int stars) {
    const size_t n = size_t(std::max(0, _level_count));
    copy_levels(normal_cleared, _normal_cleared, n, false);
    copy_levels(hard_cleared, _hard_cleared, n, false);
    copy_levels(normal_best_moves, _normal_best_moves, n, -1);
    copy_levels(hard_best_moves, _hard_best_moves, n, -1);
    // The balance is taken as given and not derived from the clears; it is kept apart from the
    // sums that normal_stars_earned() and hard_stars_earned() compute.
    _star_balance = stars;
    _refresh_progress_cache();
}

const std::vector<int>& ClassicProgress::chapter_levels(int chapter) const {
    // The function returns a reference, so an unknown chapter needs an empty list that outlives
    // the call.
    static const std::vector<int> none;
    const auto it = _chapter_levels.find(chapter);
    return it == _chapter_levels.end() ? none : it->second;
}

const LevelMetadataRow& ClassicProgress::metadata(int level_index) const {
    if (_level_metadata.empty()) return level_metadata_row(level_index);
    // An index outside the catalogue reads the nearest row, so -1 gives level 0. The unlocking and
    // clear queries do their own range checks and do not clamp.
    return _level_metadata[size_t(std::clamp(level_index, 0, _level_count - 1))];
}

bool ClassicProgress::cleared(int level_index, bool hard) const {
    const std::vector<bool>& c = cleared_levels(hard);
    // An index outside the list counts as not cleared, which lets callers ask about a neighbouring
    // level without a check of their own.
    return level_index >= 0 && level_index < int(c.size()) && c[size_t(level_index)];
}

int ClassicProgress::best_moves(int level_index, bool hard) const {
    const std::vector<int>& b = best_move_counts(hard);
    return level_index >= 0 && level_index < int(b.size()) ? b[size_t(level_index)] : -1;
}

bool ClassicProgress::any_cleared() const {
    const auto any = [](const std::vector<bool>& v) {
        return std::find(v.begin(), v.end(), true) != v.end();
    };
    return any(_normal_cleared) || any(_hard_cleared);
}

void ClassicProgress::set_cleared(int level_index, bool hard, bool value) {
    std::vector<bool>& c = hard ? _hard_cleared : _normal_cleared;
    // An index outside the list is ignored. Neither the star balance nor the best move count
    // changes here, unlike in record_clear().
    if (level_index < 0 || level_index >= int(c.size())) return;
    c[size_t(level_index)] = value;
    _refresh_progress_cache();
}

void ClassicProgress::set_best_moves(int level_index, bool hard, int moves) {
    std::vector<int>& b = hard ? _hard_best_moves : _normal_best_moves;
    if (level_index < 0 || level_index >= int(b.size())) return;
    // Stores the count as it is, even when it is worse than the present best; record_clear() is
    // the path that keeps the minimum.
    b[size_t(level_index)] = moves;
    _refresh_progress_cache();
}

// For a par of 10, up to 10 moves give 3 stars, 11 to 13 give 2 because (10 + 3) / 4 is 3, and 14
// or more give 1. With a count of zero or more the level's cleared flag is not consulted.
int ClassicProgress::normal_star_rating_for_moves(int level_index, int m) const {
    const int p = level_par(level_index);
    if (m < 0) return cleared(level_index, false) ? 1 : 0;
    if (m <= p) return NORMAL_STAR_MAX;
    // p + ceil(p / 4), in integers.
    if (m <= p + (p + 3) / 4) return 2;
    return 1;
}

int ClassicProgress::normal_star_rating(int level_index) const {
    // The clear is tested first, so a best count on an uncleared level earns nothing. A clear
    // without a recorded best still earns one star.
    if (!cleared(level_index, false)) return 0;
    const int best = best_moves(level_index, false);
    if (best < 0) return 1;
    return normal_star_rating_for_moves(level_index, best);
}

// Recomputes the ratings from the bests, so the result follows the records and not the balance,
// which set_stars() can change independently.
int ClassicProgress::normal_stars_earned() const {
    int sum = 0;
    for (int i = 0; i < _level_count; ++i) sum += normal_star_rating(i);
    return sum;
}

int ClassicProgress::hard_stars_earned() const {
    int sum = 0;
    for (bool c : _hard_cleared) sum += c ? HARD_CLEAR_STAR_REWARD : 0;
    return sum;
}

std::string ClassicProgress::room_display_name(int level_index) const {
    const LevelMetadataRow& row = metadata(level_index);
    // The lookup uses the catalogue name, not the shown one: a room named "Open Choice" is
    // displayed as "First Slide".
    if (const RoomOverride* o = room_override(row.name)) return std::string(o->display_name);
    return std::string(row.name);
}

std::string ClassicProgress::room_hint(int level_index) const {
    const LevelMetadataRow& row = metadata(level_index);
    std::string hint(row.teaching_text);
    if (const RoomOverride* o = room_override(row.name)) hint = std::string(o->hint);
    // Runs after the override is chosen, so both sources of text are reworded. The match is
    // case-sensitive, hence the second pass, and it also works inside longer words: "lanes"
    // becomes "paths".
    hint = replace_all(std::move(hint), "lane", "path");
    return replace_all(std::move(hint), "Lane", "Path");
}

bool ClassicProgress::all_levels_open_for_debug() {
    return platform::System::os_name() == "iOS" && platform::System::is_debug_build();
}

bool ClassicProgress::is_level_unlocked(int level_index, bool hard) const {
    // The range check comes before the debug shortcut, so an index outside the catalogue stays
    // locked in debug builds too.
    if (level_index < 0 || level_index >= _level_count) return false;
    if (all_levels_open_for_debug()) return true;
    // A Hard level opens when the same level is cleared in Normal, whatever the state of its Hard
    // neighbours. A Normal level instead needs the one before it: level 5 waits for level 4.
    if (hard) return cleared(level_index, false);
    return level_index == 0 || cleared(level_index - 1, false);
}

bool ClassicProgress::is_chapter_unlocked(int chapter, bool hard) const {
    const std::vector<int>& levels = chapter_levels(chapter);
    // The empty test protects the front() call below.
    if (chapter < 1 || chapter > _chapter_count || levels.empty()) return false;
    // Normal levels open in sequence, so the first level decides for the chapter. Hard levels open
    // one by one, so a single open level is enough.
    if (!hard) return is_level_unlocked(levels.front(), false);
    return std::any_of(levels.begin(), levels.end(),
                       [this](int i) { return is_level_unlocked(i, true); });
}

int ClassicProgress::chapter_state(int chapter, bool hard) const {
    if (!is_chapter_unlocked(chapter, hard)) return 0;
    const int n = int(chapter_levels(chapter).size());
    const ChapterStats stats = chapter_stats(hard, chapter);
    // In a chapter of ten, 9 clears give 1, ten clears with 8 at par give 2, and ten clears all at
    // par give 3.
    if (stats.cleared < n) return 1;
    return stats.at_par == n ? 3 : 2;
}

int ClassicProgress::first_unfinished_level(bool hard) const {
    int last_open = -1;
    for (int i = 0; i < _level_count; ++i) {
        if (!is_level_unlocked(i, hard)) continue;
        if (!cleared(i, hard)) return i;
        last_open = i;
    }
    // Reached when each open level is already cleared; the last of them is returned. Level 0 is
    // the answer when nothing is open, as in Hard before any Normal clear.
    return last_open >= 0 ? last_open : 0;
}

int ClassicProgress::next_level(int level_index, bool hard) const {
    const int next = level_index + 1;
    if (next < _level_count && is_level_unlocked(next, hard)) return next;
    return level_index;
}

int ClassicProgress::record_clear(int level_index, int move_count, bool hard) {
    if (level_index < 0 || level_index >= _level_count) return 0;
    const size_t i = size_t(level_index);
    // Has to be read before the lists change below, because normal_star_rating() works from those
    // same lists.
    const int previous_rating = hard ? 0 : normal_star_rating(level_index);
    std::vector<bool>& cleared = hard ? _hard_cleared : _normal_cleared;
    std::vector<int>& bests = hard ? _hard_best_moves : _normal_best_moves;
    if (i >= cleared.size() || i >= bests.size()) return 0;
    const bool was_cleared = cleared[i];
    cleared[i] = true;
    // A count of zero or less still marks the clear but leaves the best untouched.
    if (move_count > 0 && (bests[i] < 0 || move_count < bests[i])) bests[i] = move_count;
    int credited = 0;
    // Hard pays once per level. Normal pays the rise in rating: a first clear worth 2 stars
    // credits 2, a later one worth 3 credits 1 more, and a slower replay credits 0 because the
    // best is kept.
    if (hard)
        credited = was_cleared ? 0 : HARD_CLEAR_STAR_REWARD;
    else
        credited = std::max(0, normal_star_rating(level_index) - previous_rating);
    _star_balance += credited;
    _refresh_progress_cache();
    return credited;
}

ClearOutcome ClassicProgress::commit_clear(int level, int moves, bool hard) {
    ClearOutcome out;
    // This and the lock and campaign states below are taken before record_clear(), which changes
    // what they report.
    const int previous_best = best_moves(level, hard);
    // Judges this run's own moves, so a replay over par reports false even if the stored best is
    // at par.
    out.at_par = moves <= level_par(level);
    out.beat_previous_best = previous_best >= 0 && moves < previous_best;
    const int next = level + 1;
    const bool next_was_locked = next < _level_count && !is_level_unlocked(next, hard);
    const bool campaign_was_complete = campaign_is_complete(hard);
    out.credited = record_clear(level, moves, hard);
    // Replaying a level of a finished campaign does not report completion again.
    out.campaign_completed = !campaign_was_complete && campaign_is_complete(hard);
    if (!hard) {
        out.star_rating = normal_star_rating_for_moves(level, moves);
        // Needs the next level to go from locked to open and to belong to another chapter. Where
        // debug builds open every level, it was not locked before, so no chapter is announced.
        if (next_was_locked && is_level_unlocked(next, false) &&
            chapter_for_level(next) != chapter_for_level(level))
            out.newly_unlocked_chapter = chapter_for_level(next);
    }
    return out;
}

namespace {

void add_level_stats(ChapterStats& stats, int par, bool cleared, int best) {
    // Par is added before the early return, so unrecorded levels count too. Pars of 4 and 6 with
    // bests of 5 and none give total_par 10, total_moves 5, at_par 0 and all_moves_known false.
    stats.total_par += par;
    if (cleared) ++stats.cleared;
    if (best < 0) {
        stats.all_moves_known = false;
        return;
    }
    stats.total_moves += best;
    if (best <= par) ++stats.at_par;
}

}  // namespace

ChapterStats ClassicProgress::_calculate_chapter_stats(int chapter, bool hard) const {
    ChapterStats stats;
    for (int i : chapter_levels(chapter))
        add_level_stats(stats, level_par(i), cleared(i, hard), best_moves(i, hard));
    return stats;
}

ChapterStats ClassicProgress::calculate_campaign_stats(bool hard) const {
    ChapterStats stats;
    for (int i = 0; i < _level_count; ++i)
        add_level_stats(stats, level_par(i), cleared(i, hard), best_moves(i, hard));
    return stats;
}

void ClassicProgress::_refresh_progress_cache() {
    // Both modes are rebuilt in full, so no entry survives from a previous catalogue or from older
    // clears.
    _chapter_stats_cache.clear();
    for (bool hard : {false, true}) {
        for (int c = 1; c <= _chapter_count; ++c)
            _chapter_stats_cache[{hard, c}] = _calculate_chapter_stats(c, hard);
    }
}

ChapterStats ClassicProgress::chapter_stats(bool hard, int chapter) const {
    // Chapters 1 to the chapter count are filled in by each refresh. Another number misses, gets
    // the statistics of an empty chapter and is stored, which is why the cache is mutable.
    const auto it = _chapter_stats_cache.find({hard, chapter});
    if (it != _chapter_stats_cache.end()) return it->second;
    const ChapterStats stats = _calculate_chapter_stats(chapter, hard);
    _chapter_stats_cache[{hard, chapter}] = stats;
    return stats;
}

bool ClassicProgress::chapter_is_complete(int chapter, bool hard) const {
    const std::vector<int>& levels = chapter_levels(chapter);
    // all_of is true for an empty range, so without this test an unknown chapter would count as
    // complete.
    if (levels.empty()) return false;
    return std::all_of(levels.begin(), levels.end(), [&](int i) { return cleared(i, hard); });
}

bool ClassicProgress::campaign_is_complete(bool hard) const {
    const std::vector<bool>& c = cleared_levels(hard);
    return _level_count > 0 && int(c.size()) == _level_count &&
           std::all_of(c.begin(), c.end(), [](bool v) { return v; });
}

bool ClassicProgress::campaign_is_mastered(bool hard) const {
    if (_level_count <= 0) return false;
    // Hard clears have no rating tiers, so mastering Hard is the same as completing it.
    if (hard) return campaign_is_complete(true);
    for (int i = 0; i < _level_count; ++i) {
        if (normal_star_rating(i) != NORMAL_STAR_MAX) return false;
    }
    return true;
}

// ---- The game's selection over the progress: the chapter shown, its page and its levels.

void VellomarGame::_configure_level_catalog(const std::vector<LevelMetadataRow>& metadata) {
    // The selection is clamped after this call because it needs the new counts. configure()
    // accepts at least one level and chapter, so both clamp ranges are valid.
    progress_.configure(metadata);
    selected_chapter = std::clamp(selected_chapter, 1, progress_.chapter_count());
    selected_level = std::clamp(selected_level, 0, progress_.level_count() - 1);
    _refresh_visible_levels();
}

void VellomarGame::_refresh_visible_levels() {
    levels_.show_chapter(progress_, selected_chapter);
}

void VellomarGame::_select_chapter(int chapter) {
    const LevelsSelection picked =
        LevelsScreen::select_chapter(progress_, hard_mode, chapter, selected_level);
    // Chapter and level are replaced together, before the refresh reads selected_chapter.
    selected_chapter = picked.chapter;
    selected_level = picked.level;
    _refresh_visible_levels();
}

bool VellomarGame::_has_play_history() const {
    return first_successful_move || save_.attempt().has_value() || progress_.any_cleared();
}

void VellomarGame::_commit_completed_move() {
    if (result_.completion_committed || !puzzle) return;
    // Set before any other work, so a second call for the same win returns at the guard above and
    // credits nothing.
    result_.completion_committed = true;
    _clear_active_attempt();
    // Read before the commit, since the star roll starts from the old balance.
    const int balance_before = progress_.stars();
    const ClearOutcome out = progress_.commit_clear(puzzle->level_index, puzzle->moves, hard_mode);
    if (out.credited > 0) _begin_star_balance_roll(balance_before);
    result_.modal_at_par = out.at_par;
    result_.beat_previous_best = out.beat_previous_best;
    // The three values are cleared first because each mode fills in just its own, and a previous
    // result must not show through.
    result_.result_star_rating = 0;
    result_.result_star_delta = 0;
    result_.result_hard_star_reward = 0;
    chapter_.set_ending(out.campaign_completed);
    if (out.campaign_completed) {
        pending_campaign_ending = true;
        pending_campaign_ending_hard = hard_mode;
    }
    if (hard_mode) {
        result_.result_hard_star_reward = out.credited;
        // The text spells out the amount, so it has to change together with
        // HARD_CLEAR_STAR_REWARD.
        copy_.result_reward_text = out.credited > 0 ? "+2 STARS" : "REWARD CLAIMED";
    } else {
        result_.result_star_rating = out.star_rating;
        result_.result_star_delta = out.credited;
        char buf[64];
        // The rating is this run's and the second number is what was credited: a three-star replay
        // of a three-star level reads "3 STARS · +0".
        std::snprintf(buf, sizeof buf, "%d STAR%s · +%d", result_.result_star_rating,
                      result_.result_star_rating == 1 ? "" : "S", out.credited);
        copy_.result_reward_text = buf;
        // Assigned just when a chapter opened, so a clear that opens none leaves an earlier
        // announcement in place.
        if (out.newly_unlocked_chapter > 0) newly_unlocked_chapter = out.newly_unlocked_chapter;
    }
    // Comes last so that the new clear, balance and pending ending are already set when the save
    // is made.
    _save_progress();
}

}  // namespace vellomar::classic
