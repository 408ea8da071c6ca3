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

const RoomOverride* room_override(std::string_view name) {
    for (const RoomOverride& o : ROOM_OVERRIDES) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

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

void VellomarGame::_configure_level_catalog(const std::vector<LevelMetadataRow>& metadata) {
    VELLOMAR_CATALOG_CHECK(!metadata.empty(), "Vellomar needs at least one level");
    level_metadata = metadata;
    level_count = int(metadata.size());
    chapter_count = 0;
    chapter_levels.clear();
    for (int i = 0; i < level_count; ++i) {
        const LevelMetadataRow& row = metadata[size_t(i)];
        VELLOMAR_CATALOG_CHECK(row.index == i, "Level metadata must be ordered and contiguous");
        VELLOMAR_CATALOG_CHECK(row.chapter >= 1, "Chapter numbers are one-based");
        chapter_count = std::max(chapter_count, row.chapter);
        chapter_levels[row.chapter].push_back(i);
    }
    for (int c = 1; c <= chapter_count; ++c) {
        VELLOMAR_CATALOG_CHECK(!chapter_levels[c].empty(), "Chapter metadata must be contiguous");
        VELLOMAR_CATALOG_CHECK(int(chapter_levels[c].size()) <= LEVELS_PER_CHAPTER,
                               "A chapter contains more than ten rooms");
    }
    selected_chapter = std::clamp(selected_chapter, 1, chapter_count);
    selected_level = std::clamp(selected_level, 0, level_count - 1);
    _refresh_visible_levels();
}

const LevelMetadataRow& VellomarGame::_metadata(int level_index) const {
    if (level_metadata.empty()) return level_metadata_row(level_index);
    return level_metadata[size_t(std::clamp(level_index, 0, level_count - 1))];
}

int VellomarGame::_level_par(int level_index) const {
    return _metadata(level_index).par;
}

int VellomarGame::_chapter_for_level(int level_index) const {
    return _metadata(level_index).chapter;
}

int VellomarGame::_normal_star_rating_for_moves(int level_index, int m) const {
    const int p = _level_par(level_index);
    if (m < 0) {
        const bool cleared = level_index >= 0 && level_index < int(normal_cleared.size()) &&
                             normal_cleared[size_t(level_index)];
        return cleared ? 1 : 0;
    }
    if (m <= p) return NORMAL_STAR_MAX;
    // p + ceil(p / 4), in integers.
    if (m <= p + (p + 3) / 4) return 2;
    return 1;
}

int VellomarGame::_normal_star_rating(int level_index) const {
    if (level_index < 0 || level_index >= int(normal_cleared.size()) ||
        !normal_cleared[size_t(level_index)])
        return 0;
    const int best = normal_best_moves[size_t(level_index)];
    if (best < 0) return 1;
    return _normal_star_rating_for_moves(level_index, best);
}

int VellomarGame::_normal_stars_earned() const {
    int sum = 0;
    for (int i = 0; i < level_count; ++i) sum += _normal_star_rating(i);
    return sum;
}

int VellomarGame::_hard_stars_earned() const {
    int sum = 0;
    for (bool c : hard_cleared) sum += c ? HARD_CLEAR_STAR_REWARD : 0;
    return sum;
}

std::string VellomarGame::_room_display_name(int level_index) const {
    const LevelMetadataRow& row = _metadata(level_index);
    if (const RoomOverride* o = room_override(row.name)) return std::string(o->display_name);
    return std::string(row.name);
}

std::string VellomarGame::_room_hint(int level_index) const {
    const LevelMetadataRow& row = _metadata(level_index);
    std::string hint(row.teaching_text);
    if (const RoomOverride* o = room_override(row.name)) hint = std::string(o->hint);
    hint = replace_all(std::move(hint), "lane", "path");
    return replace_all(std::move(hint), "Lane", "Path");
}

std::string VellomarGame::_chapter_accessibility_name(int chapter, int state) {
    const auto it = chapter_levels.find(chapter);
    const int n = it == chapter_levels.end() ? 0 : int(it->second.size());
    const int first = it == chapter_levels.end() || it->second.empty() ? 0 : it->second.front();
    if (state == 0) {
        if (hard_mode)
            return format_text("Chapter %d, locked. Complete Room %d in Normal.", chapter,
                               first + 1);
        return format_text("Chapter %d, locked. Complete Room %d.", chapter, first);
    }
    const ChapterStats stats = _chapter_stats(hard_mode, chapter);
    if (state == 3)
        return format_text("Chapter %d, perfect. All %d rooms completed at their targets.", chapter,
                           n);
    if (state == 2)
        return format_text("Chapter %d, complete. %d perfect routes.", chapter, stats.at_par);
    char buf[160];
    std::snprintf(buf, sizeof buf, "Chapter %d, available. %d of %d rooms completed.", chapter,
                  stats.cleared, n);
    return buf;
}

int VellomarGame::_chapter_page_start() const {
    return ((selected_chapter - 1) / CHAPTERS_PER_PAGE) * CHAPTERS_PER_PAGE + 1;
}

int VellomarGame::_chapter_page_end() const {
    return std::min(_chapter_page_start() + CHAPTERS_PER_PAGE - 1, chapter_count);
}

void VellomarGame::_refresh_visible_levels() {
    const auto it = chapter_levels.find(selected_chapter);
    visible_level_indices = it == chapter_levels.end() ? std::vector<int>{} : it->second;
}

bool VellomarGame::_all_levels_open_for_debug() const {
    return platform::System::os_name() == "iOS" && platform::System::is_debug_build();
}

bool VellomarGame::_is_level_unlocked(int level_index, bool use_hard_mode) const {
    if (level_index < 0 || level_index >= level_count) return false;
    if (_all_levels_open_for_debug()) return true;
    const auto cleared = [this](int i) {
        return i >= 0 && i < int(normal_cleared.size()) && normal_cleared[size_t(i)];
    };
    if (use_hard_mode) return cleared(level_index);
    return level_index == 0 || cleared(level_index - 1);
}

bool VellomarGame::_is_chapter_unlocked(int chapter, bool use_hard_mode) const {
    const auto it = chapter_levels.find(chapter);
    if (chapter < 1 || chapter > chapter_count || it == chapter_levels.end() || it->second.empty())
        return false;
    if (!use_hard_mode) return _is_level_unlocked(it->second.front(), false);
    return std::any_of(it->second.begin(), it->second.end(),
                       [this](int i) { return _is_level_unlocked(i, true); });
}

int VellomarGame::_chapter_state(int chapter, bool use_hard_mode) {
    if (!_is_chapter_unlocked(chapter, use_hard_mode)) return 0;
    const int n = int(chapter_levels[chapter].size());
    const ChapterStats stats = _chapter_stats(use_hard_mode, chapter);
    if (stats.cleared < n) return 1;
    return stats.at_par == n ? 3 : 2;
}

void VellomarGame::_select_chapter(int chapter) {
    selected_chapter = std::clamp(chapter, 1, std::max(1, chapter_count));
    while (selected_chapter > 1 && !_is_chapter_unlocked(selected_chapter, hard_mode))
        --selected_chapter;
    _refresh_visible_levels();
    if (visible_level_indices.empty()) return;
    const bool visible = std::find(visible_level_indices.begin(), visible_level_indices.end(),
                                   selected_level) != visible_level_indices.end();
    if (visible && _is_level_unlocked(selected_level, hard_mode)) return;
    for (int i : visible_level_indices) {
        if (_is_level_unlocked(i, hard_mode)) {
            selected_level = i;
            return;
        }
    }
    selected_level = visible_level_indices.front();
}

int VellomarGame::_first_unfinished_level(bool use_hard_mode) const {
    const std::vector<bool>& cleared = use_hard_mode ? hard_cleared : normal_cleared;
    int last_open = -1;
    for (int i = 0; i < level_count; ++i) {
        if (!_is_level_unlocked(i, use_hard_mode)) continue;
        if (i >= int(cleared.size()) || !cleared[size_t(i)]) return i;
        last_open = i;
    }
    return last_open >= 0 ? last_open : 0;
}

bool VellomarGame::_has_play_history() const {
    if (first_successful_move || resume_snapshot.has_value()) return true;
    const auto any = [](const std::vector<bool>& v) {
        return std::find(v.begin(), v.end(), true) != v.end();
    };
    return any(normal_cleared) || any(hard_cleared);
}

int VellomarGame::_next_level(int level_index, bool use_hard_mode) const {
    const int next = level_index + 1;
    if (next < level_count && _is_level_unlocked(next, use_hard_mode)) return next;
    return level_index;
}

void VellomarGame::_commit_completed_move() {
    if (completion_committed || !puzzle) return;
    completion_committed = true;
    const int level = puzzle->level_index;
    const int moves = puzzle->moves;
    const std::vector<int>& bests = hard_mode ? hard_best_moves : normal_best_moves;
    const int previous_best = level >= 0 && level < int(bests.size()) ? bests[size_t(level)] : -1;
    modal_at_par = moves <= _level_par(level);
    beat_previous_best = previous_best >= 0 && moves < previous_best;
    _clear_active_attempt();
    result_star_rating = 0;
    result_star_delta = 0;
    result_hard_star_reward = 0;
    const int next = level + 1;
    const bool next_was_locked = next < level_count && !_is_level_unlocked(next, hard_mode);
    const bool campaign_was_complete = _campaign_is_complete(hard_mode);
    const int credited = _record_clear(level, moves, hard_mode);
    campaign_ending = !campaign_was_complete && _campaign_is_complete(hard_mode);
    if (campaign_ending) {
        pending_campaign_ending = true;
        pending_campaign_ending_hard = hard_mode;
    }
    if (hard_mode) {
        result_hard_star_reward = credited;
        result_reward_text = credited > 0 ? "+2 STARS" : "REWARD CLAIMED";
    } else {
        result_star_rating = _normal_star_rating_for_moves(level, moves);
        result_star_delta = credited;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d STAR%s · +%d", result_star_rating,
                      result_star_rating == 1 ? "" : "S", credited);
        result_reward_text = buf;
        if (next_was_locked && _is_level_unlocked(next, false) &&
            _chapter_for_level(next) != _chapter_for_level(level))
            newly_unlocked_chapter = _chapter_for_level(next);
    }
    _save_progress();
}

int VellomarGame::_record_clear(int level_index, int move_count, bool use_hard_mode) {
    if (level_index < 0 || level_index >= level_count) return 0;
    const size_t i = size_t(level_index);
    const int previous_rating = use_hard_mode ? 0 : _normal_star_rating(level_index);
    std::vector<bool>& cleared = use_hard_mode ? hard_cleared : normal_cleared;
    std::vector<int>& bests = use_hard_mode ? hard_best_moves : normal_best_moves;
    if (i >= cleared.size() || i >= bests.size()) return 0;
    const bool was_cleared = cleared[i];
    cleared[i] = true;
    if (move_count > 0 && (bests[i] < 0 || move_count < bests[i])) bests[i] = move_count;
    int credited = 0;
    if (use_hard_mode)
        credited = was_cleared ? 0 : HARD_CLEAR_STAR_REWARD;
    else
        credited = std::max(0, _normal_star_rating(level_index) - previous_rating);
    if (credited > 0) {
        const int before = star_balance;
        star_balance += credited;
        _begin_star_balance_roll(before);
    }
    _refresh_progress_cache();
    return credited;
}

std::string VellomarGame::_chapter_stats_key(int chapter, bool use_hard_mode) {
    return format_text(use_hard_mode ? "hard:%d" : "normal:%d", chapter);
}

namespace {

void add_level_stats(ChapterStats& stats, int par, bool cleared, int best) {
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

ChapterStats VellomarGame::_calculate_chapter_stats(int chapter, bool use_hard_mode) const {
    ChapterStats stats;
    const auto it = chapter_levels.find(chapter);
    if (it == chapter_levels.end()) return stats;
    const std::vector<bool>& cleared = use_hard_mode ? hard_cleared : normal_cleared;
    const std::vector<int>& bests = use_hard_mode ? hard_best_moves : normal_best_moves;
    for (int i : it->second) {
        const bool c = i < int(cleared.size()) && cleared[size_t(i)];
        const int best = i < int(bests.size()) ? bests[size_t(i)] : -1;
        add_level_stats(stats, _level_par(i), c, best);
    }
    return stats;
}

ChapterStats VellomarGame::_calculate_campaign_stats(bool use_hard_mode) const {
    ChapterStats stats;
    const std::vector<bool>& cleared = use_hard_mode ? hard_cleared : normal_cleared;
    const std::vector<int>& bests = use_hard_mode ? hard_best_moves : normal_best_moves;
    for (int i = 0; i < level_count; ++i) {
        const bool c = i < int(cleared.size()) && cleared[size_t(i)];
        const int best = i < int(bests.size()) ? bests[size_t(i)] : -1;
        add_level_stats(stats, _level_par(i), c, best);
    }
    return stats;
}

void VellomarGame::_refresh_progress_cache() {
    chapter_stats_cache.clear();
    for (bool hard : {false, true}) {
        for (int c = 1; c <= chapter_count; ++c)
            chapter_stats_cache[_chapter_stats_key(c, hard)] = _calculate_chapter_stats(c, hard);
    }
}

ChapterStats VellomarGame::_chapter_stats(bool use_hard_mode, int chapter) {
    const int c = chapter < 0 ? selected_chapter : chapter;
    const std::string key = _chapter_stats_key(c, use_hard_mode);
    const auto it = chapter_stats_cache.find(key);
    if (it != chapter_stats_cache.end()) return it->second;
    const ChapterStats stats = _calculate_chapter_stats(c, use_hard_mode);
    chapter_stats_cache[key] = stats;
    return stats;
}

bool VellomarGame::_chapter_is_complete(int chapter, bool use_hard_mode) const {
    const auto it = chapter_levels.find(chapter);
    if (it == chapter_levels.end() || it->second.empty()) return false;
    const std::vector<bool>& cleared = use_hard_mode ? hard_cleared : normal_cleared;
    return std::all_of(it->second.begin(), it->second.end(),
                       [&](int i) { return i < int(cleared.size()) && cleared[size_t(i)]; });
}

bool VellomarGame::_campaign_is_complete(bool use_hard_mode) const {
    const std::vector<bool>& cleared = use_hard_mode ? hard_cleared : normal_cleared;
    return level_count > 0 && int(cleared.size()) == level_count &&
           std::all_of(cleared.begin(), cleared.end(), [](bool c) { return c; });
}

bool VellomarGame::_campaign_is_mastered(bool use_hard_mode) const {
    if (level_count <= 0) return false;
    if (use_hard_mode) return _campaign_is_complete(true);
    for (int i = 0; i < level_count; ++i) {
        if (_normal_star_rating(i) != NORMAL_STAR_MAX) return false;
    }
    return true;
}

}  // namespace vellomar::classic
