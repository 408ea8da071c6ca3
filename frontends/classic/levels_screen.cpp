/*
 * Turns classic progress into the room picker: chapter tabs in pages, a tile for each room of the
 * shown chapter, mode and start buttons, and the text beside them. select_chapter settles on a
 * chapter and room that fit the progress. show_chapter then fills _levels, which controls lays out
 * as tiles, so it has to run before controls and for the same chapter as the input. fill_copy
 * reads the rooms from progress instead and leaves the totals and the selection in the object.
 * Levels count from zero and are shown one higher, while chapters count from one.
 */
#include "frontends/classic/levels_screen.h"

#include <algorithm>
#include <cstdio>

#include "frontends/classic/progression.h"
#include "frontends/classic/screen_controls.h"
#include "frontends/classic/text_format.h"

namespace vellomar::classic {

// Chapters start at 1, so one is taken off before the whole-number division and put back after it.
// With five to a page, chapter 7 gives (6 / 5) * 5 + 1 = 6.
int LevelsScreen::page_start(int chapter) {
    return ((chapter - 1) / CHAPTERS_PER_PAGE) * CHAPTERS_PER_PAGE + 1;
}

// The last page may be short: with five to a page and eight chapters, the page of chapter 7 ends
// at min(10, 8) = 8.
int LevelsScreen::page_end(int chapter, int chapter_count) {
    return std::min(page_start(chapter) + CHAPTERS_PER_PAGE - 1, chapter_count);
}

// Steps back from a locked chapter to the nearest earlier unlocked one, stopping at chapter 1
// without testing it. The selected room survives if it belongs there and is unlocked; otherwise
// the first unlocked room takes over.
LevelsSelection LevelsScreen::select_chapter(const ClassicProgress& progress, bool hard_mode,
                                             int chapter, int selected_level) {
    // The inner max keeps the upper bound from falling below 1 when there are no chapters, since
    // std::clamp needs its bounds in order.
    LevelsSelection out{std::clamp(chapter, 1, std::max(1, progress.chapter_count())),
                        selected_level};
    while (out.chapter > 1 && !progress.is_chapter_unlocked(out.chapter, hard_mode)) --out.chapter;
    const std::vector<int>& levels = progress.chapter_levels(out.chapter);
    if (levels.empty()) return out;
    const bool visible = std::find(levels.begin(), levels.end(), selected_level) != levels.end();
    if (visible && progress.is_level_unlocked(selected_level, hard_mode)) return out;
    for (int i : levels) {
        if (progress.is_level_unlocked(i, hard_mode)) {
            out.level = i;
            return out;
        }
    }
    // With no room unlocked the first one is still selected; controls then plans Start as
    // disabled.
    out.level = levels.front();
    return out;
}

void LevelsScreen::show_chapter(const ClassicProgress& progress, int chapter) {
    _levels = progress.chapter_levels(chapter);
}

// A level not in the shown chapter gives 0, the same as the first tile, so the result does not
// tell whether the level was found.
int LevelsScreen::tile_index(int level) const {
    const auto it = std::find(_levels.begin(), _levels.end(), level);
    return it == _levels.end() ? 0 : int(it - _levels.begin());
}

// Cleared at its target: every star in Normal, any clear in Hard (whose clears are at target).
static bool cleared_at_target(const ClassicProgress& progress, bool hard_mode, int level) {
    if (level < 0 || level >= progress.level_count()) return false;
    if (hard_mode) return progress.cleared(level, true);
    return progress.cleared(level, false) && progress.normal_star_rating(level) == NORMAL_STAR_MAX;
}

ControlPlans LevelsScreen::controls(const LevelsInput& in) const {
    const ClassicProgress& progress = *in.progress;
    const platform::Rect2& bounds = in.bounds;
    const double left = bounds.position.x + MENU_MARGIN;
    const double right = bounds.end().x - MENU_MARGIN;
    const int first = page_start(in.selected_chapter);
    const int last = page_end(in.selected_chapter, progress.chapter_count());
    const bool paged = progress.chapter_count() > CHAPTERS_PER_PAGE;
    // Paging adds a slot at either end for PREV and NEXT. The width left after the gaps is shared
    // evenly: 1000 units and five slots give (1000 - 4 * 8) / 5 = 193.6.
    const int slots = paged ? CHAPTERS_PER_PAGE + 2 : progress.chapter_count();
    const double slot_w = (bounds.size.x - 2 * MENU_MARGIN - 8.0 * (slots - 1)) / slots;
    const auto slot_rect = [&](int s) {
        return platform::Rect2{left + s * (slot_w + 8.0), 64, slot_w, 80};
    };
    ControlPlans plans;
    if (paged) {
        plans.push_back(
            plan_button("chapter_prev", "PREV", slot_rect(0), "chapter_prev", first <= 1));
        plans.back().spoken_name = "Previous chapter page";
    }
    for (int c = first; c <= last; ++c) {
        const int state = progress.chapter_state(c, in.hard_mode);
        char caption[8];
        std::snprintf(caption, sizeof caption, "%02d", c);
        // When paged, slot 0 belongs to PREV, so the first chapter of the page goes to slot 1;
        // otherwise it goes to slot 0.
        plans.push_back(plan_button(
            "chapter_" + std::to_string(c), caption, slot_rect(paged ? c - first + 1 : c - first),
            "chapter_jump_" + std::to_string(c), state == 0, c == in.selected_chapter));
        plans.back().spoken_name = chapter_spoken(in, c, state);
    }
    if (paged) {
        // The range test comes first, so the lock is looked up only for a chapter that exists.
        // NEXT keeps its slot at the far end even when a short page leaves gaps before it.
        const bool next_locked = last >= progress.chapter_count() ||
                                 !progress.is_chapter_unlocked(last + 1, in.hard_mode);
        plans.push_back(plan_button("chapter_next", "NEXT", slot_rect(CHAPTERS_PER_PAGE + 1),
                                    "chapter_next", next_locked));
        plans.back().spoken_name = "Next chapter page";
    }
    plans.push_back(
        plan_button("normal", "Normal", {left, 500, 142, 72}, "normal", false, !in.hard_mode));
    plans.push_back(
        plan_button("hard", "Hard", {left + 158, 500, 142, 72}, "hard", false, in.hard_mode));

    const double area_left = left + MENU_SIDE_COLUMN + 2 * MENU_GUTTER;
    const int n = int(_levels.size());
    for (int i = 0; i < n; ++i) {
        const int level = _levels[size_t(i)];
        const std::string key = "level_" + std::to_string(level);
        char caption[16];
        std::snprintf(caption, sizeof caption, "%02d\n ", level + 1);
        // The key doubles as the action and carries the zero-based level: the tile captioned 08
        // sends level_7.
        plans.push_back(plan_button(key, caption, level_tile_rect(i, n, area_left, right), key,
                                    !progress.is_level_unlocked(level, in.hard_mode),
                                    level == in.selected_level));
        plans.back().spoken_name = tile(in, level).spoken;
    }
    plans.push_back(plan_button("back", "Back", {left, bounds.end().y - 104, 220, 76}, "back"));
    plans.push_back(
        plan_button("start", "Start", {right - 260, bounds.end().y - 112, 260, 84}, "start",
                    !progress.is_level_unlocked(in.selected_level, in.hard_mode), true));
    return plans;
}

LevelTile LevelsScreen::tile(const LevelsInput& in, int level) {
    const ClassicProgress& progress = *in.progress;
    LevelTile t;
    const int number = level + 1;
    // The lock is tested before the clears, so a locked room shows as locked whatever else is
    // recorded, and at_target keeps its default.
    if (!progress.is_level_unlocked(level, in.hard_mode)) {
        t.badge = "locked";
        t.spoken = format_text("Room %d, locked", number);
        return t;
    }
    t.at_target = cleared_at_target(progress, in.hard_mode, level);
    if (!progress.cleared(level, in.hard_mode)) {
        t.badge = "open";
        t.text = std::to_string(progress.level_par(level));
        t.spoken =
            format_text("Room %d. Not done. Target: %d moves.", number, progress.level_par(level));
    } else if (in.hard_mode) {
        t.badge = "hard";
        t.value = HARD_CLEAR_STAR_REWARD;
        t.spoken = format_text("Room %d. Hard complete. Two-star reward claimed.", number);
    } else {
        t.badge = "stars";
        t.value = progress.normal_star_rating(level);
        const int best = progress.best_moves(level, false);
        // A negative best means that no move count is stored for the room, so words take the
        // number's place; hence the text argument in the format below.
        const std::string best_text = best < 0 ? "not saved" : std::to_string(best);
        char buf[200];
        std::snprintf(buf, sizeof buf, "Room %d. %d of 3 stars. Best: %s moves. Target: %d.",
                      number, t.value, best_text.c_str(), progress.level_par(level));
        t.spoken = buf;
    }
    return t;
}

std::string LevelsScreen::chapter_spoken(const LevelsInput& in, int chapter, int state) {
    const ClassicProgress& progress = *in.progress;
    const std::vector<int>& levels = progress.chapter_levels(chapter);
    const int n = int(levels.size());
    const int first = levels.empty() ? 0 : levels.front();
    // The two modes name different rooms. For a chapter whose first level is 10, Hard asks for
    // that same room in Normal, spoken as Room 11, while Normal asks for the room before it, level
    // 9, which is spoken as Room 10. That is why first goes unadjusted in the Normal line.
    if (state == 0) {
        if (in.hard_mode)
            return format_text("Chapter %d, locked. Complete Room %d in Normal.", chapter,
                               first + 1);
        return format_text("Chapter %d, locked. Complete Room %d.", chapter, first);
    }
    const ChapterStats stats = progress.chapter_stats(in.hard_mode, chapter);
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

// Besides filling the copy, this updates _room_total, _cleared, _selected and _selected_at_target,
// so it has to run again whenever the mode, chapter or room changes, or the object keeps the
// former selection.
void LevelsScreen::fill_copy(const LevelsInput& in, const std::optional<std::string>& cue_title,
                             const std::optional<std::string>& cue_text, ScreenCopy& copy) {
    const ClassicProgress& progress = *in.progress;
    const std::vector<int>& levels = progress.chapter_levels(in.selected_chapter);
    const ChapterStats stats = progress.chapter_stats(in.hard_mode, in.selected_chapter);
    _room_total = int(levels.size());
    _cleared = stats.cleared;
    copy.levels_chapter_text = format_text("CHAPTER %02d", in.selected_chapter);
    copy.levels_mode_text =
        in.hard_mode ? "Hard · Target only · +2 stars" : "Normal · Up to 3 stars";
    // Hard adds a fixed reward for each cleared room, Normal the rating of each room. Three
    // cleared Hard rooms at 2 stars make 6.
    int stars = 0;
    for (int i : levels)
        stars += in.hard_mode ? (progress.cleared(i, true) ? HARD_CLEAR_STAR_REWARD : 0)
                              : progress.normal_star_rating(i);
    copy.levels_progress_frames.resize(CHAPTER_COPY_STEPS);
    for (int i = 0; i < CHAPTER_COPY_STEPS; ++i) {
        copy.levels_progress_frames[size_t(i)] = format_text(
            "%d OF %d DONE  ·  %d STARS", eased_count(stats.cleared, i, CHAPTER_COPY_STEPS),
            _room_total, eased_count(stars, i, CHAPTER_COPY_STEPS));
    }
    // Title and text are replaced independently: a cue with only a title still leaves the room's
    // own hint in place.
    copy.levels_name_text = cue_title ? *cue_title : progress.room_display_name(in.selected_level);
    copy.levels_teaching_text = cue_text ? *cue_text : progress.room_hint(in.selected_level);
    copy.levels_status_text = status_text(in, in.selected_level);
    _selected = ControlId{ControlKind::Level, in.selected_level};
    _selected_at_target = cleared_at_target(progress, in.hard_mode, in.selected_level);
}

std::string LevelsScreen::status_text(const LevelsInput& in, int level) {
    const ClassicProgress& progress = *in.progress;
    const bool hard = in.hard_mode;
    if (!progress.is_level_unlocked(level, hard)) {
        // Uses the same numbering as chapter_spoken: for level 4, Hard names ROOM 05 itself and
        // Normal the room before it, ROOM 04.
        if (hard) return format_text("LOCKED · COMPLETE ROOM %02d IN NORMAL", level + 1);
        return format_text("LOCKED · COMPLETE ROOM %02d", level);
    }
    const bool cleared = progress.cleared(level, hard);
    if (!cleared) return format_text("NOT DONE · TARGET %d MOVES", progress.level_par(level));
    if (hard) return "HARD DONE · 2-STAR REWARD CLAIMED";
    const int rating = progress.normal_star_rating(level);
    const int best = progress.best_moves(level, false);
    const std::string best_text = best < 0 ? "—" : std::to_string(best);
    // Just a rating of 1 drops the S; 0 reads as 0 STARS.
    return format_text("%d STAR%s · BEST %s · TARGET %d", rating, rating == 1 ? "" : "S",
                       best_text.c_str(), progress.level_par(level));
}

}  // namespace vellomar::classic
