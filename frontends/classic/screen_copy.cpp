// Screen copy of the classic game: every changing text and count-up the drawers show, built
// ahead of drawing, and the root's spoken summary of the screen and modal on show.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "frontends/classic/game.h"
#include "frontends/classic/text_format.h"

namespace vellomar::classic {

// Turns the game's state into ready strings in copy_, plus one spoken sentence for assistive
// technology. A refresh writes the star totals, lets the screen on show fill its own fields, and
// builds the spoken summary last, because the summary reads the strings just written. The star
// balance also runs on a path of its own: one call prepares the frames of a roll, and timed steps
// then pick a frame from the elapsed time. star_balance_elapsed links the two paths, since a
// refresh leaves the balance text alone until the roll has run its full time.
inline constexpr int STAR_BALANCE_COPY_STEPS = 12;

// i runs from 0 to n - 1, and the last frame lands on target. With one frame or none the curve is
// taken at its end, which avoids dividing by zero. On the usual cubic, 1 - (1 - t)^3, target 8
// with i = 1 of n = 3 gives t = 0.5, k = 0.875 and a count of 7.
int eased_count(int target, int i, int n) {
    const double k = ease_out_cubic(n > 1 ? double(i) / double(n - 1) : 1.0);
    return int(std::lround(target * k));
}

namespace {

// Works on its own copy of text. The search resumes after the inserted words, so a replacement
// that contains the searched word is not replaced again. from must not be empty, because an empty
// string matches at every position and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// ---- Count-ups --------------------------------------------------------------------------------

int VellomarGame::_menu_count_frame() const {
    // With reduced motion the count starts on its final frame, so the number appears at once.
    if (reduced_motion) return CHAPTER_COPY_STEPS - 1;
    const double p = std::clamp(menu_count_elapsed / UI_CONTROL_SECONDS, 0.0, 1.0);
    // Maps progress to the nearest of the 61 frames: halfway gives 0.5 * 60 = frame 30.
    return std::clamp(int(std::lround(p * (CHAPTER_COPY_STEPS - 1))), 0, CHAPTER_COPY_STEPS - 1);
}

// Call this after progress_ holds the new balance, since the roll ends at progress_.stars(). The
// difference is signed, so spending rolls down just as earning rolls up: from 10 to 18, frame 0
// reads 10 and frame 11 reads 18.
void VellomarGame::_begin_star_balance_roll(int previous_balance) {
    copy_.star_balance_frames.resize(STAR_BALANCE_COPY_STEPS);
    for (int i = 0; i < STAR_BALANCE_COPY_STEPS; ++i) {
        const double k = _ease_out_cubic(double(i) / (STAR_BALANCE_COPY_STEPS - 1));
        copy_.star_balance_frames[size_t(i)] = std::to_string(
            std::lround(previous_balance + (progress_.stars() - previous_balance) * k));
    }
    // Starting at the full time marks the roll as finished, so with reduced motion the timed step
    // returns at once and the final figure stands.
    star_balance_elapsed = reduced_motion ? UI_CONTROL_SECONDS : 0.0;
    copy_.star_balance_text =
        copy_.star_balance_frames[reduced_motion ? STAR_BALANCE_COPY_STEPS - 1 : 0];
    _queue_all_redraw();
}

void VellomarGame::_advance_star_balance(double delta) {
    // Nothing to do before the first roll has built its frames, or once the current one has run
    // out.
    if (copy_.star_balance_frames.empty() || star_balance_elapsed >= UI_CONTROL_SECONDS) return;
    // Capped at the full time, so the finished test holds exactly and a long frame delta cannot
    // overshoot.
    star_balance_elapsed = std::min(UI_CONTROL_SECONDS, star_balance_elapsed + delta);
    const int frame = std::clamp(
        int(std::lround(star_balance_elapsed / UI_CONTROL_SECONDS * (STAR_BALANCE_COPY_STEPS - 1))),
        0, STAR_BALANCE_COPY_STEPS - 1);
    // Several ticks can fall on one frame, and neighbouring frames can round to the same number;
    // neither needs a redraw.
    if (copy_.star_balance_frames[size_t(frame)] == copy_.star_balance_text) return;
    copy_.star_balance_text = copy_.star_balance_frames[size_t(frame)];
    _queue_all_redraw();
    if (flow_.screen() == Screen::Store && star_balance_elapsed >= UI_CONTROL_SECONDS)
        _refresh_accessibility_summary();
}

// ---- Refresh ----------------------------------------------------------------------------------

void VellomarGame::_refresh_screen_copy() {
    // During a roll the text belongs to the timed step. Writing the live balance here would make
    // the number jump to its end and back.
    if (copy_.star_balance_frames.empty() || star_balance_elapsed >= UI_CONTROL_SECONDS)
        copy_.star_balance_text = std::to_string(progress_.stars());
    copy_.normal_stars_text = format_text("%d / %d", progress_.normal_stars_earned(),
                                          progress_.level_count() * NORMAL_STAR_MAX);
    copy_.hard_stars_text = format_text("%d / %d", progress_.hard_stars_earned(),
                                        progress_.level_count() * HARD_CLEAR_STAR_REWARD);
    // Just the screen on show is filled; fields of the others keep what they last held.
    if (flow_.screen() == Screen::Home)
        HomeScreen::fill_copy(_home_input(), copy_);
    else if (flow_.screen() == Screen::Levels)
        _refresh_levels_copy();
    else if (flow_.screen() == Screen::Store)
        _refresh_store_copy();
    else if (flow_.screen() == Screen::Play)
        _refresh_play_copy();
    else if (flow_.screen() == Screen::ChapterComplete)
        _prepare_chapter_copy();
    _refresh_accessibility_summary();
}

HomeInput VellomarGame::_home_input() const {
    HomeInput in;
    in.bounds = play_design_bounds;
    in.progress = &progress_;
    in.pending_ending = pending_campaign_ending;
    in.pending_ending_hard = pending_campaign_ending_hard;
    // Without a saved attempt, attempt_level keeps the default that HomeInput gives it.
    if (save_.attempt()) in.attempt_level = save_.attempt()->level;
    in.attempt_hard = save_.attempt_hard();
    in.hard_mode = hard_mode;
    in.played = _has_play_history();
    return in;
}

LevelsInput VellomarGame::_levels_input() const {
    // The values are matched by position, so their order must follow LevelsInput.
    return {play_design_bounds, &progress_, hard_mode, selected_chapter, selected_level};
}

void VellomarGame::_refresh_levels_copy() {
    // The unlock and Hard cues speak on the levels screen, in the place of the level's own copy.
    const bool cue = cues_.cue() == ClassicSaveFile::GUIDE_NEXT_ROOM ||
                     cues_.cue() == ClassicSaveFile::GUIDE_HARD;
    levels_.fill_copy(_levels_input(), cue ? std::optional(cues_.title()) : std::nullopt,
                      cue ? std::optional(cues_.text()) : std::nullopt, copy_);
}

void VellomarGame::_refresh_play_copy() {
    // With no puzzle loaded, the play fields stay as they were.
    if (!puzzle) return;
    const int level = puzzle->level_index;
    // One target serves the whole HUD: the move limit in hard mode, par otherwise.
    const int target = hard_mode ? puzzle->hard_limit() : puzzle->par();
    const int best = progress_.best_moves(level, hard_mode);
    // A negative best means no record yet, shown as a dash.
    const std::string best_text = best < 0 ? "—" : std::to_string(best);
    // level_index counts from zero, so index 0 reads "01".
    copy_.play_room_number_text = format_text("%02d", level + 1);
    copy_.play_room_text = "ROOM " + copy_.play_room_number_text;
    if (puzzle->section_count() > 1) {
        copy_.play_chamber_text =
            format_text("%d OF %d", puzzle->view_section + 1, puzzle->section_count());
        copy_.play_room_text +=
            format_text("  ·  CHAMBER %d/%d", puzzle->view_section + 1, puzzle->section_count());
    } else {
        // Drops the chamber text that an earlier room with several sections may have left.
        copy_.play_chamber_text.clear();
    }
    copy_.play_name_text = replace_all(progress_.room_display_name(level), "Undercroft", "Vault");
    const std::string teaching = _play_instruction_text();
    // The instruction plate is sized to its text: a cue that comes or goes resizes it.
    if (teaching != copy_.play_teaching_text) {
        copy_.play_teaching_text = teaching;
        _layout_play_hud();
    }
    copy_.play_moves_heading = hard_mode ? "Moves left" : "Moves";
    // Hard mode counts down and stops at zero: with target 12, 5 moves show 7 and 14 moves show 0.
    // The current and previous figures both go through here, so they count in the same direction.
    const auto shown = [&](int moves) {
        return std::to_string(hard_mode ? std::max(0, target - moves) : moves);
    };
    copy_.play_moves_text = shown(puzzle->moves);
    copy_.play_previous_moves_text = shown(hud_previous_moves);
    copy_.play_par_text = format_text("TARGET %d", target);
    copy_.play_best_text = "BEST " + best_text;
    // Par outranks a new best when both hold. The heading below tests in the same order, so the
    // two lines agree.
    if (result_.modal_at_par)
        copy_.play_clear_text = format_text("PERFECT · %d MOVES", puzzle->moves);
    else if (result_.beat_previous_best)
        copy_.play_clear_text = format_text("NEW BEST · %d MOVES", puzzle->moves);
    else
        copy_.play_clear_text =
            format_text("%d MOVES · TARGET %d · BEST %s", puzzle->moves, target, best_text.c_str());
    copy_.win_heading_text = result_.modal_at_par         ? "PERFECT ROUTE"
                             : result_.beat_previous_best ? "NEW BEST"
                                                          : "ROOM DONE";

    if (flow_.modal() == Modal::Pause) {
        copy_.play_modal_text = PauseModal{save_.last_written()}.text();
    } else if (flow_.modal() == Modal::Shape) {
        copy_.play_modal_text = copy_.shape_helper_text;
    } else if (flow_.modal() == Modal::Hint) {
        copy_.play_modal_text = _hint_modal().text();
    } else if (flow_.modal() == Modal::HintBlocked) {
        // These words are not built here, so hint_helper_text must be set before this refresh.
        copy_.play_modal_text = copy_.hint_helper_text;
    } else if (flow_.modal() == Modal::Dead) {
        copy_.play_modal_text = _dead_modal().text();
    } else if (flow_.modal() == Modal::Win) {
        copy_.play_modal_text = _win_modal().text();
    } else {
        copy_.play_modal_text.clear();
    }

    if (flow_.modal() == Modal::Shape) {
        // Rebuilt from the form picked now and then copied to the modal text, so both fields
        // describe the current candidate.
        copy_.shape_helper_text = _shape_modal().text(_shape_query(aids_.shape_candidate()));
        copy_.play_modal_text = copy_.shape_helper_text;
    } else {
        copy_.shape_helper_text.clear();
    }
}

void VellomarGame::_prepare_chapter_copy() {
    chapter_.fill_copy(progress_, hard_mode, selected_chapter, copy_);
}

// ---- Spoken summaries -------------------------------------------------------------------------

int VellomarGame::_rung_display_form() const {
    if (!puzzle) return FORM_SQUARE;
    // The order of these tests matters: a preview shows the puzzle's own form even while the shape
    // modal is open, and the modal's candidate outranks a move in progress.
    if (aids_.previewing()) return puzzle->form;
    if (flow_.modal() == Modal::Shape) return aids_.shape_candidate();
    // A move shows its starting form until impact, so the rung does not change before the piece
    // lands. For a reshaping move from form 0 to form 1, travel shows 0 and impact shows 1. Later
    // phases fall through to the puzzle's form.
    if (motion_.result()) {
        switch (motion_.phase()) {
            case MotionPhase::ANTICIPATE:
            case MotionPhase::TRAVEL:
            case MotionPhase::SCREEN_SHIFT:
                return motion_.result()->from_form;
            case MotionPhase::IMPACT:
                return motion_.result()->reshaped ? motion_.result()->form
                                                  : motion_.result()->from_form;
            default:
                break;
        }
    }
    return puzzle->form;
}

void VellomarGame::_refresh_accessibility_summary() {
    std::string text;
    if (flow_.screen() == Screen::Home) {
        text = HomeScreen::summary(_home_input(), copy_);
    } else if (flow_.screen() == Screen::Levels) {
        text = format_text("%s. %s. Room %d, %s. %s. %s", copy_.levels_chapter_text.c_str(),
                           copy_.levels_mode_text.c_str(), selected_level + 1,
                           copy_.levels_name_text.c_str(), copy_.levels_teaching_text.c_str(),
                           copy_.levels_status_text.c_str());
    } else if (flow_.screen() == Screen::Settings) {
        text = settings_.summary(privacy_options_available, copy_.privacy_error_text);
    } else if (flow_.screen() == Screen::Store) {
        text = store_.summary(copy_);
    } else if (flow_.screen() == Screen::Play && puzzle) {
        // The teaching text is the default status; modals not named below, such as Pause, keep it.
        std::string status = copy_.play_teaching_text;
        if (flow_.modal() == Modal::Dead)
            status = _dead_modal().heading();
        else if (flow_.modal() == Modal::Win)
            status =
                cues_.cue() == ClassicSaveFile::GUIDE_STARS ? cues_.text() : copy_.win_heading_text;
        else if (flow_.modal() == Modal::Shape)
            status = copy_.shape_helper_text;
        else if (flow_.modal() == Modal::Hint || flow_.modal() == Modal::HintBlocked)
            status = copy_.play_modal_text;
        // Forms run from -2 to 2 and are shifted by 2 to index the five rung names, so form 0
        // reads "SQUARE". The clamp keeps the index inside the array.
        const int form = std::clamp(_rung_display_form(), -2, 2);
        // A string_view does not promise a terminating null, so the rung name is copied into a
        // string, which lives until the call ends.
        text =
            format_text("%s. %s. Shape %s. %s %s. %s. %s. %s", copy_.play_room_text.c_str(),
                        copy_.play_name_text.c_str(), std::string(RUNG_NAMES[form + 2]).c_str(),
                        copy_.play_moves_heading.c_str(), copy_.play_moves_text.c_str(),
                        copy_.play_par_text.c_str(), copy_.play_best_text.c_str(), status.c_str());
    } else if (flow_.screen() == Screen::ChapterComplete) {
        // The last frame of each count-up holds the final figure. The empty checks are needed
        // because back() on an empty vector is undefined.
        text = format_text(
            "%s. %s. %s rooms complete. %s", copy_.chapter_title_text.c_str(),
            copy_.chapter_mode_text.c_str(),
            copy_.chapter_cleared_frames.empty() ? "" : copy_.chapter_cleared_frames.back().c_str(),
            copy_.chapter_at_par_frames.empty() ? "" : copy_.chapter_at_par_frames.back().c_str());
    }
    // Also covers the play screen with no puzzle, which matches none of the branches above.
    if (text.empty()) text = "A shape-changing sliding puzzle.";
    set_accessibility_description(text);
    set_accessibility_live_polite(true);
}

}  // namespace vellomar::classic
