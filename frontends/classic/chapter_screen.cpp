/*
 * Runs the results screen from one stored summary and one clock. Whether the ending is shown must
 * be settled before begin, which counts either the campaign or the chapter accordingly and starts
 * the clock. advance then moves the clock on, and the progress, marker and control easings are all
 * read from it. fill_copy turns the same summary into text, marker states and the reward's
 * strength, counting it first if none is held.
 */
#include "frontends/classic/chapter_screen.h"

#include <algorithm>
#include <cmath>

#include "frontends/classic/easing.h"
#include "frontends/classic/mounted_button.h"
#include "frontends/classic/move_requests.h"
#include "frontends/classic/screen_controls.h"
#include "frontends/classic/text_format.h"

namespace vellomar::classic {

void ChapterScreen::begin(const ClassicProgress& progress, bool hard_mode, int chapter,
                          bool reduced_motion) {
    _summary = _ending ? progress.calculate_campaign_stats(hard_mode)
                       : progress.chapter_stats(hard_mode, chapter);
    _elapsed = reduced_motion ? _reveal_seconds : 0.0;
}

// The step that reaches the end still returns true, so the finished state counts as a change. Only
// the next call returns false.
bool ChapterScreen::advance(double delta) {
    if (_elapsed >= _reveal_seconds) return false;
    _elapsed = std::min(_reveal_seconds, _elapsed + delta);
    return true;
}

double ChapterScreen::progress(bool reduced_motion) const {
    if (reduced_motion) return 1.0;
    return std::clamp(_elapsed / _reveal_seconds, 0.0, 1.0);
}

// Marker i starts i * LEVEL_STAGGER_SECONDS into the reveal and takes UI_CHANGE_SECONDS. Before
// its start the value is negative and is clamped to 0.
double ChapterScreen::chip_progress(int index, bool reduced_motion) const {
    if (reduced_motion) return 1.0;
    return ease_out_cubic(
        std::clamp((_elapsed - index * LEVEL_STAGGER_SECONDS) / UI_CHANGE_SECONDS, 0.0, 1.0));
}

// The controls stay invisible until the reveal is 72% done. At 0.86 they are halfway through the
// fade before easing, and at 1 they are fully opaque.
double ChapterScreen::controls_opacity(bool reduced_motion) const {
    return ease_out_cubic(std::clamp((progress(reduced_motion) - 0.72) / 0.28, 0.0, 1.0));
}

ControlPlans ChapterScreen::controls(const platform::Rect2& bounds, int chapter,
                                     int chapter_count) const {
    const double left = bounds.position.x + MENU_MARGIN;
    const double right = bounds.end().x - MENU_MARGIN;
    const double top = bounds.end().y - 108;
    ControlPlans plans;
    plans.push_back(plan_button("chapter_levels", _ending ? "Explore rooms" : "Rooms",
                                {left, top, _ending ? 300.0 : 220.0, 80}, "levels", false,
                                _ending));
    // Its top is 4 higher and its height 4 greater than its neighbours', so all the bottom edges
    // line up. It is centred on x = 640 whatever the bounds are.
    if (!_ending && chapter < chapter_count)
        plans.push_back(plan_button("chapter_next_chapter", "Next chapter",
                                    {640 - 150, top - 4, 300, 84}, "next_chapter", false, true));
    plans.push_back(plan_button("chapter_home", "Home", {right - 220, top, 220, 80}, "home"));
    return plans;
}

void ChapterScreen::fill_copy(const ClassicProgress& progress, bool hard_mode, int chapter,
                              ScreenCopy& copy) {
    // show_ending drops the summary, so it may have to be counted here if begin hasn't run since.
    if (!_summary)
        _summary = _ending ? progress.calculate_campaign_stats(hard_mode)
                           : progress.chapter_stats(hard_mode, chapter);
    const ChapterStats& s = *_summary;
    const std::vector<int>& levels = progress.chapter_levels(chapter);
    const int total = _ending ? progress.level_count() : int(levels.size());
    // Six of eight rooms at par give 0.75 and so 6 + 9 = 15 particles. The range is 6 to 18, and
    // max avoids dividing by zero when there are no rooms.
    _strength = std::clamp(double(s.at_par) / std::max(1, total), 0.0, 1.0);
    _particles = 6 + int(std::lround(_strength * 12));
    const bool mastered = progress.campaign_is_mastered(hard_mode);
    if (_ending)
        copy.chapter_title_text =
            hard_mode && mastered ? "EVERY ROUTE MASTERED" : "YOU FOUND THE WAY OUT";
    else
        copy.chapter_title_text = format_text("CHAPTER %02d DONE", chapter);
    copy.chapter_mode_text = hard_mode ? "HARD MODE" : "NORMAL MODE";
    copy.chapter_metric_text = "Best-score total";
    if (_ending)
        copy.chapter_reward_text =
            mastered ? format_text("All %d seals are awake.", progress.chapter_count())
                     : "The way out is open.";
    else
        copy.chapter_reward_text = "Five shapes. One way out.";
    // Both lists are emptied and refilled together, so repeated calls don't pile up and text i
    // always belongs to state i.
    copy.chapter_marker_texts.clear();
    _markers.clear();
    if (_ending) {
        for (int c = 1; c <= progress.chapter_count(); ++c) {
            copy.chapter_marker_texts.push_back(std::to_string(c));
            _markers.push_back(uint8_t(progress.chapter_state(c, hard_mode)));
        }
    } else {
        const std::vector<bool>& cleared = progress.cleared_levels(hard_mode);
        const std::vector<int>& bests = progress.best_move_counts(hard_mode);
        for (int i : levels) {
            copy.chapter_marker_texts.push_back(std::to_string(i + 1));
            // A negative best means there is none to compare. With a par of 6, a best of 6 gives
            // 3, while a best of 7 in a cleared room gives 2.
            const int best = bests[size_t(i)];
            _markers.push_back(best >= 0 && best <= progress.level_par(i) ? 3
                               : cleared[size_t(i)]                       ? 2
                                                                          : 0);
        }
    }
    copy.chapter_cleared_frames.resize(CHAPTER_COPY_STEPS);
    copy.chapter_at_par_frames.resize(CHAPTER_COPY_STEPS);
    copy.chapter_moves_frames.resize(CHAPTER_COPY_STEPS);
    // Each count-up is written out in advance, one string per step. If some room's moves are
    // unknown, a dash replaces the total in every step, but the target still shows.
    for (int i = 0; i < CHAPTER_COPY_STEPS; ++i) {
        copy.chapter_cleared_frames[size_t(i)] =
            format_text("%d / %d", eased_count(s.cleared, i, CHAPTER_COPY_STEPS), total);
        copy.chapter_at_par_frames[size_t(i)] =
            format_text("%d PERFECT ROUTES", eased_count(s.at_par, i, CHAPTER_COPY_STEPS));
        copy.chapter_moves_frames[size_t(i)] =
            s.all_moves_known
                ? format_text("%d  ·  TARGET %d", eased_count(s.total_moves, i, CHAPTER_COPY_STEPS),
                              s.total_par)
                : format_text("—  ·  TARGET %d", s.total_par);
    }
}

}  // namespace vellomar::classic
