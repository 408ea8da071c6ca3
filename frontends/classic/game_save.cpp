// The classic game's save file and resumable attempt: loading progress at start-up, writing it
// at every change worth keeping, and putting a stored attempt back into play.
#include <algorithm>

#include "frontends/classic/game.h"
#include "frontends/classic/resume_attempt.h"

namespace vellomar::classic {

void VellomarGame::_load_progress() {
    _reset_room_progress();
    const ClassicLoadReport report =
        save_.load(*puzzle, ClassicProgress::all_levels_open_for_debug());
    if (!save_.record_readable(report)) return;
    const ClassicSaveFile& f = save_.record();

    sound_enabled = f.sound;
    haptics_enabled = f.haptics;
    reduced_motion = f.reduced_motion;
    high_contrast_enabled = f.high_contrast;
    larger_text_enabled = f.larger_text;
    cues_.set_enabled(f.guidance_enabled);
    cues_.set_seen_mask(f.guidance_seen_mask);

    progress_.restore(f.normal_cleared, f.hard_cleared, f.normal_best_moves, f.hard_best_moves,
                      f.star_balance);
    first_successful_move = f.first_successful_move;
    aids_.set_hint_ad_earned_unix(f.hint_ad_earned_unix);
    aids_.set_store_ad_earned_unix(f.store_ad_earned_unix);

    if (f.version >= ClassicSaveFile::CAMPAIGN_SAVE_VERSION) {
        hard_mode = f.hard_mode;
        pending_campaign_ending = f.pending_campaign_ending;
        pending_campaign_ending_hard = f.pending_campaign_ending_hard;
        selected_level = f.selected_level;
        // A mode in which no level is open yet (Hard before any Normal clear) is not kept: the
        // game would show a mode with nothing to play.
        if (hard_mode &&
            !progress_.is_level_unlocked(progress_.first_unfinished_level(true), true)) {
            hard_mode = false;
            if (!progress_.is_level_unlocked(selected_level, false))
                selected_level = progress_.first_unfinished_level(false);
        }
        puzzle->hard_mode = hard_mode;
        puzzle->load_level(selected_level);
        selected_chapter = progress_.chapter_for_level(selected_level);
        _refresh_visible_levels();
    }
    if (report.save_now) _save_progress();
}

bool VellomarGame::_save_progress() {
    // The pause copy says the room is saved only when the file holds it: after this write made
    // it, or after a load that read it.
    return save_.write([this](ClassicSaveFile& f) {
        f.normal_cleared = progress_.cleared_levels(false);
        f.hard_cleared = progress_.cleared_levels(true);
        f.normal_best_moves = progress_.best_move_counts(false);
        f.hard_best_moves = progress_.best_move_counts(true);
        f.first_successful_move = first_successful_move;
        f.guidance_enabled = cues_.enabled();
        f.guidance_seen_mask = cues_.seen_mask() & ClassicSaveFile::GUIDE_ALL;
        f.star_balance = progress_.stars();
        f.hint_ad_earned_unix = aids_.hint_ad_earned_unix();
        f.store_ad_earned_unix = aids_.store_ad_earned_unix();
        f.hard_mode = hard_mode;
        f.selected_level = selected_level;
        f.pending_campaign_ending = pending_campaign_ending;
        f.pending_campaign_ending_hard = pending_campaign_ending_hard;
        f.sound = sound_enabled;
        f.haptics = haptics_enabled;
        f.reduced_motion = reduced_motion;
        f.high_contrast = high_contrast_enabled;
        f.larger_text = larger_text_enabled;
    });
}

void VellomarGame::_restore_attempt_helpers() {
    AttemptHelpers helpers;
    helpers.restore(puzzle ? puzzle->section_count() : 0, save_.attempt_shape_shift_used(),
                    save_.attempt_hint_states());
    aids_.set_attempt(std::move(helpers));
}

bool VellomarGame::_restore_active_attempt() {
    if (!save_.attempt() || !puzzle) return false;
    if (!restore_stored_attempt(*puzzle, save_.attempt(), [this](int level, bool hard) {
            return progress_.is_level_unlocked(level, hard);
        })) {
        _clear_active_attempt();
        return false;
    }
    // A restored attempt replaces the running one, like a level start: a start an advert still
    // holds must not throw it away afterwards.
    ++_level_start_serial;
    hard_mode = save_.attempt()->hard;
    save_.set_attempt_hard(hard_mode);
    _restore_attempt_helpers();
    // Nothing of an earlier level's motion or clock carries into the resumed one.
    _cancel_motion();
    idle_elapsed = 0.0;
    painter_.stop_dust();
    last_swipe_direction = {};
    hud_previous_moves = puzzle->moves;
    selected_level = puzzle->level_index;
    selected_chapter = progress_.chapter_for_level(selected_level);
    _refresh_visible_levels();
    _sync_visual_to_puzzle();
    _start_room_guidance();
    return true;
}

bool VellomarGame::_shape_shift_used_here() const {
    return puzzle && aids_.shape_shift_used_at(puzzle->section);
}

int VellomarGame::_hint_state_here() const {
    return puzzle ? aids_.hint_state_at(puzzle->section) : HINT_UNBOUGHT;
}

}  // namespace vellomar::classic
