// The play screen's aids: Shape Shift with its answer cache, Route Hint and its two preview passes,
// and the rewarded videos of the hint offer and the star store.
#include "frontends/classic/play_aids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/ad_manager.h"
#include "ads/ad_pacing.h"
#include "frontends/classic/game.h"
#include "platform/system.h"

namespace vellomar::classic {

std::string cooldown_text(int64_t seconds) {
    // Negative waits count as zero, and adding 59 before the integer division rounds up: 61
    // seconds gives 120 / 60, shown as "2m", and 0 gives 59 / 60, shown as "0m". The hour form
    // follows the rounded minutes, so 3541 seconds already reads "1h 00m".
    const int64_t minutes = (std::max<int64_t>(0, seconds) + 59) / 60;
    char buf[32];
    if (minutes >= 60)
        std::snprintf(buf, sizeof buf, "%dh %02dm", int(minutes / 60), int(minutes % 60));
    else
        std::snprintf(buf, sizeof buf, "%dm", int(minutes));
    return buf;
}

namespace {

constexpr double HINT_RESET_HALF_SECONDS = 0.14;
// Both the number of passes one bought hint grants and the total shown in the pass label.
constexpr int HINT_PASSES = 2;

int64_t unix_now() {
    return platform::system_services().unix_seconds();
}

platform::Vector2 to_real(IntVec v) {
    return {double(v.x), double(v.y)};
}

bool motion_idle(const VellomarGame& g) {
    return g.motion().idle();
}

}  // namespace

// ---- Shape Shift ------------------------------------------------------------------------------

void PlayAids::mark_shape_shift_used(int section) {
    if (section >= 0 && size_t(section) < attempt_.shape_shift_used.size())
        attempt_.shape_shift_used[size_t(section)] = 1;
}

void PlayAids::set_hint_state(int section, int state) {
    if (section >= 0 && size_t(section) < attempt_.hint_states.size())
        attempt_.hint_states[size_t(section)] = state;
}

// Const for its callers, yet it fills the mutable key, answers and search count. A form outside
// RUNG_FORMS has no slot to be kept in, so it goes straight to the engine, as does every question
// while keeping is off; both count as searches.
ShapeShiftQuery PlayAids::shape_query(const VellomarPuzzle& puzzle, uint64_t level_start,
                                      int form) const {
    const auto it = std::find(std::begin(RUNG_FORMS), std::end(RUNG_FORMS), form);
    if (it == std::end(RUNG_FORMS) || !answers_kept_) {
        ++searches_;
        return puzzle.shape_shift_query(form);
    }
    // The key must hold every part of the engine state that an answer may depend on. A field left
    // out would let an answer from an earlier state be given for the present one.
    ShapeQueryKey key;
    key.level_start = level_start;
    key.level = puzzle.level_index;
    key.hard = puzzle.hard_mode;
    key.section = puzzle.section;
    key.anchor = puzzle.anchor;
    key.form = puzzle.form;
    key.switch_mask = puzzle.switch_mask;
    key.dead = puzzle.dead;
    key.complete = puzzle.complete;
    // A single differing field drops the answers of all forms at once, so the kept ones always
    // belong to the same state.
    if (!key_ || !(*key_ == key)) {
        key_ = key;
        for (auto& answer : answers_) answer.reset();
    }
    // The slot is the form's position in RUNG_FORMS, not the form's own value. It is filled only
    // when that form is first asked about, so asking for one form does not search for the others.
    auto& answer = answers_[size_t(it - std::begin(RUNG_FORMS))];
    if (!answer) {
        ++searches_;
        answer = puzzle.shape_shift_query(form);
    }
    return *answer;
}

void PlayAids::pick_shape(int form) {
    shape_candidate_ = form;
    shape_refusal_.clear();
}

// ---- The route preview ------------------------------------------------------------------------

void PlayAids::begin_preview() {
    // The steps are copied, so a route replaced or dropped later does not disturb the walk in
    // progress. Without a route the list is empty and current_step() gives null.
    preview_.hint_preview_steps = route_ ? route_->steps : std::vector<HintStep>{};
    preview_.hint_preview_active = true;
    preview_.hint_preview_step_index = 0;
    preview_.hint_reset_stage = 0;
    preview_.hint_reset_elapsed = 0.0;
    preview_.hint_reset_alpha = 0.0;
    preview_.hint_restart_pending = false;
}

void PlayAids::start_pass(int hint_state) {
    // Passes left turn into the pass being shown: 2 left gives 2 - 2 + 1 = 1, and 1 left gives 2.
    // The clamp keeps a state of 0 from reading "3 OF 2".
    preview_.hint_preview_pass_number = std::clamp(HINT_PASSES - hint_state + 1, 1, HINT_PASSES);
    char buf[32];
    std::snprintf(buf, sizeof buf, "ROUTE\n%d OF %d", preview_.hint_preview_pass_number,
                  HINT_PASSES);
    preview_.hint_preview_label = buf;
    preview_.hint_preview_step_index = 0;
}

// The pointer leads into the preview's own step list and must not be kept across a call that
// clears or replaces that list.
const HintStep* PlayAids::current_step() const {
    if (!preview_.hint_preview_active || preview_.hint_preview_step_index < 0 ||
        preview_.hint_preview_step_index >= int(preview_.hint_preview_steps.size()))
        return nullptr;
    return &preview_.hint_preview_steps[size_t(preview_.hint_preview_step_index)];
}

// With three steps the index goes 0, 1, 2 and this returns true twice. The third call moves it to
// 3, where current_step() is null, and returns false. The pass number raised here is set again by
// start_pass() when another pass follows.
bool PlayAids::advance_step() {
    ++preview_.hint_preview_step_index;
    if (preview_.hint_preview_step_index < int(preview_.hint_preview_steps.size())) return true;
    ++preview_.hint_preview_pass_number;
    return false;
}

void PlayAids::start_fade() {
    preview_.hint_reset_stage = 1;
    preview_.hint_reset_elapsed = 0.0;
    preview_.hint_reset_alpha = 0.0;
}

// Stage 1 darkens the room and stage 2 clears it again. One fade reports Dark once and Done once,
// and the caller hangs the camera reset and the next pass on those two answers.
PlayAids::Fade PlayAids::advance_fade(double delta) {
    if (!preview_.hint_preview_active || preview_.hint_reset_stage == 0) return Fade::Idle;
    // Time past the end of a half is cut off and not carried over. A slow frame of 0.5 seconds
    // therefore ends just one half, so Dark is always reported before Done and the alpha stays
    // between 0 and 1.
    preview_.hint_reset_elapsed =
        std::min(preview_.hint_reset_elapsed + delta, HINT_RESET_HALF_SECONDS);
    const double p = preview_.hint_reset_elapsed / HINT_RESET_HALF_SECONDS;
    preview_.hint_reset_alpha = preview_.hint_reset_stage == 1 ? p : 1.0 - p;
    if (preview_.hint_reset_elapsed < HINT_RESET_HALF_SECONDS) return Fade::Running;
    if (preview_.hint_reset_stage == 1) {
        // The second half starts from elapsed 0, where 1.0 - p is also 1.0, so the veil does not
        // jump at the turn.
        preview_.hint_reset_stage = 2;
        preview_.hint_reset_elapsed = 0.0;
        preview_.hint_reset_alpha = 1.0;
        return Fade::Dark;
    }
    preview_.hint_reset_stage = 0;
    preview_.hint_reset_elapsed = 0.0;
    preview_.hint_reset_alpha = 0.0;
    return Fade::Done;
}

// Only the playback and the route are cleared. The video flags and the purchase snapshot have
// their own life and are left as they are.
void PlayAids::end_preview() {
    preview_.hint_preview_active = false;
    preview_.hint_preview_steps.clear();
    preview_.hint_preview_step_index = 0;
    route_.reset();
    preview_.hint_reset_stage = 0;
    preview_.hint_reset_elapsed = 0.0;
    preview_.hint_reset_alpha = 0.0;
    preview_.hint_restart_pending = false;
    preview_.hint_preview_label.clear();
}

// Clearing the autoplay flag keeps a hint earned before the restart from starting by itself when
// its video closes during the new attempt.
void PlayAids::stop_for_new_attempt() {
    preview_.hint_preview_active = false;
    preview_.hint_preview_steps.clear();
    preview_.hint_reward_autoplay_pending = false;
    // A video still on screen belongs to the attempt that just ended; its room no longer
    // matches, so it cannot grant, and the new attempt must be free to ask for its own.
    preview_.hint_video_in_flight = false;
    preview_.hint_restart_pending = false;
    preview_.hint_reset_stage = 0;
    preview_.hint_reset_alpha = 0.0;
}

// Any running fade is dropped along with the walk. The steps and the active flag stay, because the
// resumed pass walks the same list again from its start.
bool PlayAids::interrupt_preview() {
    if (!preview_.hint_preview_active || preview_.hint_restart_pending) return false;
    preview_.hint_restart_pending = true;
    preview_.hint_reset_stage = 0;
    preview_.hint_reset_elapsed = 0.0;
    preview_.hint_reset_alpha = 0.0;
    return true;
}

bool PlayAids::take_interrupted_preview() {
    if (!preview_.hint_preview_active || !preview_.hint_restart_pending) return false;
    preview_.hint_restart_pending = false;
    return true;
}

// The in-flight flag needs no clearing here, since it is raised only after the ad manager has
// agreed to show the video.
void PlayAids::hint_video_refused() {
    preview_.hint_purchase_snapshot.reset();
    preview_.hint_reward_autoplay_pending = false;
}

// The snapshot is dropped whether or not it matches, so one started video can match at most once;
// a second call finds nothing and returns false.
bool PlayAids::take_purchase_room_matching(const PuzzleSnapshot* now) {
    const bool same =
        now && preview_.hint_purchase_snapshot && *preview_.hint_purchase_snapshot == *now;
    preview_.hint_purchase_snapshot.reset();
    return same;
}

bool PlayAids::hint_video_closed() {
    preview_.hint_video_in_flight = false;
    preview_.hint_purchase_snapshot.reset();
    // Read before it is cleared, so the earned hint is handed to the caller exactly once.
    const bool pending = preview_.hint_reward_autoplay_pending;
    preview_.hint_reward_autoplay_pending = false;
    return pending;
}

// Whole seconds are removed and the fraction is kept: a clock at 2.3 gives one tick, not two, and
// goes on from 0.3.
bool PlayAids::tick_offer_clock(double delta) {
    preview_.hint_offer_clock += delta;
    if (preview_.hint_offer_clock < 1.0) return false;
    preview_.hint_offer_clock -= std::floor(preview_.hint_offer_clock);
    return true;
}

// ---- The root's entry points ------------------------------------------------------------------

ShapeShiftQuery VellomarGame::_shape_query(int form) const {
    if (!puzzle) return {};
    return aids_.shape_query(*puzzle, _level_start_serial, form);
}

void VellomarGame::_open_shape_shift() {
    // The modal opens only on a settled board: no other modal, no preview and no motion under way.
    if (flow_.screen() != Screen::Play || flow_.modal() != Modal::None || aids_.previewing() ||
        !motion_idle(*this))
        return;
    if (hard_mode) {
        _show_play_notice("NORMAL", "Shape Shift works in Normal mode.");
        return;
    }
    if (_shape_shift_used_here()) {
        _show_play_notice("USED", "Restart.\nNo stars return.");
        return;
    }
    // The choice starts at the form the hero already has, which also clears a refusal left from
    // the last visit.
    aids_.pick_shape(puzzle->form);
    // The guide is shown only if at least one form can really be taken. The loop stops at the
    // first such form, so the remaining ones are not searched here.
    for (int form : RUNG_FORMS) {
        if (!_shape_query(form).available) continue;
        cues_.activate_guidance(ClassicSaveFile::GUIDE_SHAPE_SHIFT);
        break;
    }
    _show_modal(Modal::Shape);
}

void VellomarGame::_select_shape_option(int option_index) {
    if (option_index < 0 || option_index > 4) return;
    const int form = RUNG_FORMS[option_index];
    // A refused pick changes only the refusal text; the candidate chosen before it stands.
    if (std::optional<std::string> why = _shape_modal().pick_refusal(_shape_query(form))) {
        aids_.refuse_shape(std::move(*why));
    } else {
        aids_.pick_shape(form);
        // The first accepted pick moves the guide on to step 1. _cancel_shape_shift() reads that
        // step to decide whether the guide counts as seen.
        if (cues_.cue() == ClassicSaveFile::GUIDE_SHAPE_SHIFT && cues_.shape_step() == 0)
            cues_.set_shape_step(1);
    }
    _rebuild_ui();
}

// The engine changes the form first, and stars are taken and the section marked as used only when
// it reports a change. A press that fails either test costs nothing and just redraws the modal.
void VellomarGame::_apply_selected_shape_shift() {
    if (!puzzle || !_shape_modal().can_confirm(_shape_query(aids_.shape_candidate()))) {
        _rebuild_ui();
        return;
    }
    const ShapeShiftResult r = puzzle->apply_shape_shift(aids_.shape_candidate());
    if (!r.changed) {
        _rebuild_ui();
        return;
    }
    const int previous = progress_.stars();
    progress_.set_stars(std::max(0, progress_.stars() - SHAPE_SHIFT_COST));
    _begin_star_balance_roll(previous);
    aids_.mark_shape_shift_used(puzzle->section);
    if (cues_.cue() == ClassicSaveFile::GUIDE_SHAPE_SHIFT)
        _mark_guidance_seen(ClassicSaveFile::GUIDE_SHAPE_SHIFT);
    first_successful_move = true;
    hud_previous_moves = r.from_moves;
    // With reduced motion the counter starts at its full duration, so no move-count change is left
    // to animate.
    hud_move_elapsed = reduced_motion ? UI_CHANGE_SECONDS : 0.0;
    last_swipe_direction = {};
    idle_elapsed = 0.0;
    // Capture and save come after the stars, the used mark and the guide are all updated, so they
    // are stored together.
    _capture_active_attempt();
    _save_progress();

    // The change plays as an impact in place around the anchor.
    SwipeResult m;
    m.changed = true;
    m.collision = true;
    m.reshaped = true;
    m.dead = false;
    m.complete = false;
    m.from_section = r.from_section;
    m.from_form = r.from_form;
    m.section = r.section;
    m.anchor = r.anchor;
    m.contact_anchor = r.anchor;
    m.form = r.form;
    m.moves = r.moves;
    m.switch_mask = r.switch_mask;
    motion_.start(m, {0, 1}, {}, true);
    motion_.drop_queued();
    // The position is the new one but the size is that of the form before the change, while the
    // motion itself carries the new form.
    motion_.rest_at(to_real(r.anchor), to_real(FORM_SIZES[r.from_form]));

    // The candidate follows the form just taken, so no outdated choice is left behind as the modal
    // closes.
    aids_.pick_shape(puzzle->form);
    flow_.set_modal(Modal::None);
    _start_room_guidance();
    _refresh_play_copy();
    _rebuild_ui();
    _begin_impact();
    _queue_dynamic_redraw();
}

void VellomarGame::_cancel_shape_shift() {
    const bool cue = cues_.cue() == ClassicSaveFile::GUIDE_SHAPE_SHIFT;
    // Step 1 means a form was picked while the guide was showing, so the guide is marked as seen
    // and saved. Before that it is only cleared, without being marked.
    if (cue && cues_.shape_step() == 1) {
        _mark_guidance_seen(ClassicSaveFile::GUIDE_SHAPE_SHIFT);
        _save_progress();
    } else if (cue) {
        cues_.clear_guidance();
    }
    aids_.pick_shape(puzzle ? puzzle->form : 0);
    flow_.set_modal(Modal::None);
    if (cue) _start_room_guidance();
    _rebuild_ui();
}

// ---- Route Hint -------------------------------------------------------------------------------

bool VellomarGame::_prepare_route_hint() {
    // The old route goes first, so every failing return leaves none behind. Apart from the case of
    // no puzzle, each failure also leaves its reason in the helper text, which _open_route_hint()
    // shows as a notice.
    aids_.set_route(std::nullopt);
    if (!puzzle) return false;
    if (puzzle->dead || puzzle->complete || _hint_state_here() == 0) {
        copy_.hint_helper_text = "Restart the room to use another hint here.";
        return false;
    }
    HintRoute route = puzzle->hint_route();
    if (!route.solved || route.steps.empty()) {
        copy_.hint_helper_text = "No safe route is available from here.";
        return false;
    }
    // The moves already made count too: with a limit of 12, 7 made and 6 to go is 13 and is
    // refused, while 5 to go reaches exactly 12 and is allowed.
    if (hard_mode && puzzle->moves + route.remaining_moves > puzzle->hard_limit()) {
        copy_.hint_helper_text = "The target is out of reach. Restart and try again.";
        return false;
    }
    aids_.set_route(std::move(route));
    return true;
}

void VellomarGame::_open_route_hint() {
    if (flow_.screen() != Screen::Play || flow_.modal() != Modal::None || aids_.previewing() ||
        !motion_idle(*this))
        return;
    if (_hint_state_here() == 0) {
        copy_.hint_helper_text = "This chamber's two route views are used.";
        _show_play_notice("USED", "Two views used.\nRestart to buy again.");
        return;
    }
    if (!_prepare_route_hint()) {
        _show_play_notice("NO HINT", copy_.hint_helper_text);
        return;
    }
    // A hint already paid for plays its remaining passes without a new charge. Zero was handled
    // above, so what falls through is a section where no hint has been bought.
    if (_hint_state_here() > 0) {
        _begin_hint_preview();
        return;
    }
    cues_.activate_guidance(ClassicSaveFile::GUIDE_ROUTE_HINT);
    copy_.hint_helper_text = "This chamber route plays exactly twice.";
    copy_.hint_offer_message.clear();
    aids_.rest_offer_clock();
    {
        const int64_t wait = _reward_seconds_remaining(VellomarAdPacing::REWARD_ROUTE_HINT);
        copy_.hint_offer_caption = wait == 0 ? "Watch video" : "Video in " + cooldown_text(wait);
    }
    _show_modal(Modal::Hint);
}

void VellomarGame::_purchase_route_hint_with_stars() {
    // The route is prepared last, once the cheap tests have passed, and before any stars are
    // taken, so nobody pays in a room without a route. A video in flight blocks the purchase
    // because it may grant the same hint.
    if (progress_.stars() < ROUTE_HINT_COST || _hint_state_here() != HINT_UNBOUGHT ||
        aids_.hint_video_in_flight() || !_prepare_route_hint()) {
        _rebuild_ui();
        return;
    }
    const int previous = progress_.stars();
    progress_.set_stars(progress_.stars() - ROUTE_HINT_COST);
    _begin_star_balance_roll(previous);
    // The bought passes are stored before the preview starts, so leaving during playback does not
    // lose them.
    aids_.set_hint_state(puzzle->section, HINT_PASSES);
    copy_.hint_helper_text = "Look carefully. This route plays only twice.";
    _capture_active_attempt();
    _save_progress();
    _begin_hint_preview();
}

void VellomarGame::_begin_hint_reward() {
    // A second press while the video plays would drop the snapshot the running video needs.
    if (aids_.hint_video_in_flight()) return;
    if (_hint_state_here() != HINT_UNBOUGHT) {
        // Bought here already: the blocked modal says so, not whatever the last video said.
        copy_.hint_helper_text = "Restart the room to use another hint here.";
        _show_modal(Modal::HintBlocked);
        return;
    }
    if (!_prepare_route_hint()) {
        _show_modal(Modal::HintBlocked);
        return;
    }
    if (_reward_seconds_remaining(VellomarAdPacing::REWARD_ROUTE_HINT) > 0) {
        _rebuild_ui();
        return;
    }
    if (!ad_manager) {
        copy_.hint_helper_text = "Video is not available right now.";
        copy_.hint_offer_message = copy_.hint_helper_text;
        _refresh_play_copy();
        _rebuild_ui();
        return;
    }
    // The room must be held before the video is requested, because the reward callback compares
    // the puzzle with this snapshot.
    aids_.hold_purchase_room(puzzle->snapshot());
    // The callbacks can run after this object is gone. They hold only a weak handle to its life
    // and test it before touching this.
    const platform::WeakLife alive = life();
    const bool shown = ad_manager->show_rewarded(
        VellomarAdPacing::REWARD_ROUTE_HINT,
        [this, alive](const RewardPurpose& purpose) {
            if (!alive.expired()) _on_reward_earned(std::string(purpose));
        },
        [this, alive](const RewardPurpose& purpose, bool earned) {
            if (!alive.expired()) _on_reward_closed(std::string(purpose), earned);
        });
    if (!shown) {
        aids_.hint_video_refused();
        copy_.hint_helper_text = "Video is loading. Try again soon.";
        copy_.hint_offer_message = copy_.hint_helper_text;
        _refresh_play_copy();
        _rebuild_ui();
        return;
    }
    // Raised only for a video that was really shown; after a refusal the player can press again at
    // once.
    aids_.hint_video_shown();
}

// Stars do not depend on a room, so unlike the hint video this one holds no snapshot and raises no
// in-flight flag.
void VellomarGame::_begin_store_reward() {
    _refresh_store_copy();
    if (!store_.ready()) {
        _rebuild_ui();
        return;
    }
    if (!ad_manager) {
        // Stands until the once-a-second refresh recomputes the status.
        copy_.store_status_text = "Video is not available right now.";
        _refresh_accessibility_summary();
        _queue_all_redraw();
        return;
    }
    const platform::WeakLife alive = life();
    const bool shown = ad_manager->show_rewarded(
        VellomarAdPacing::REWARD_STORE_STARS,
        [this, alive](const RewardPurpose& purpose) {
            if (!alive.expired()) _on_reward_earned(std::string(purpose));
        },
        [this, alive](const RewardPurpose& purpose, bool earned) {
            if (!alive.expired()) _on_reward_closed(std::string(purpose), earned);
        });
    if (!shown) {
        copy_.store_status_text = "Video is not ready yet. Try again soon.";
        _refresh_accessibility_summary();
        _queue_all_redraw();
    }
}

// Rewards are granted here and not on closing. The purpose string tells the two videos apart, and
// an unknown purpose does nothing.
void VellomarGame::_on_reward_earned(const std::string& purpose) {
    if (purpose == VellomarAdPacing::REWARD_STORE_STARS) {
        const int previous = progress_.stars();
        progress_.set_stars(progress_.stars() + VellomarAdPacing::STORE_STAR_REWARD);
        _begin_star_balance_roll(previous);
        // The earned time goes into the same save as the stars it paid out.
        aids_.set_store_ad_earned_unix(unix_now());
        _save_progress();
        if (flow_.screen() == Screen::Store) _refresh_store_copy();
        _rebuild_ui();
        return;
    }
    if (purpose != VellomarAdPacing::REWARD_ROUTE_HINT) return;
    const std::optional<PuzzleSnapshot> now =
        puzzle ? std::optional<PuzzleSnapshot>(puzzle->snapshot()) : std::nullopt;
    const bool same = aids_.take_purchase_room_matching(now ? &*now : nullptr);
    // The room must match, the section must still be without a hint, and a route must still exist.
    // The earned time is set only when all three hold, so a refused reward leaves it unchanged.
    if (same && _hint_state_here() == HINT_UNBOUGHT && _prepare_route_hint()) {
        aids_.set_hint_state(puzzle->section, HINT_PASSES);
        aids_.set_hint_ad_earned_unix(unix_now());
        // The preview is only noted here, as the video is still open; _on_reward_closed() starts
        // it.
        aids_.set_hint_autoplay(true);
        copy_.hint_helper_text = "Look carefully. This route plays only twice.";
        _capture_active_attempt();
        _save_progress();
        return;
    }
    aids_.set_hint_autoplay(false);
    // Said where the player can see it, instead of granting nothing in silence.
    copy_.hint_helper_text = "No hint awarded. The room changed during the video.";
    copy_.hint_offer_message = copy_.hint_helper_text;
    if (flow_.screen() == Screen::Play) {
        _refresh_play_copy();
        _queue_all_redraw();
    }
}

void VellomarGame::_on_reward_closed(const std::string& purpose, bool earned) {
    if (purpose == VellomarAdPacing::REWARD_STORE_STARS) {
        if (flow_.screen() == Screen::Store && !earned) {
            copy_.store_status_text = "No stars awarded. The video was not completed.";
            _refresh_accessibility_summary();
            _queue_all_redraw();
        }
        return;
    }
    if (purpose != VellomarAdPacing::REWARD_ROUTE_HINT) return;
    // Called for every closed hint video, earned or not, since otherwise the in-flight flag would
    // block the next purchase.
    const bool autoplay = aids_.hint_video_closed();
    // If the player has left the play screen, nothing starts by itself, but the passes stay in the
    // section's state and _open_route_hint() can play them later.
    if (earned && autoplay && flow_.screen() == Screen::Play && _hint_state_here() > 0) {
        _begin_hint_preview();
        return;
    }
    // An earned video whose reward was refused keeps the message already set by
    // _on_reward_earned().
    if (!earned) {
        copy_.hint_helper_text = "No hint awarded. The video was not completed.";
        copy_.hint_offer_message = copy_.hint_helper_text;
    }
    if (flow_.screen() == Screen::Play) {
        _refresh_play_copy();
        _rebuild_ui();
        _queue_all_redraw();
    }
}

void VellomarGame::_advance_hint_offer(double delta) {
    if (flow_.screen() != Screen::Play || flow_.modal() != Modal::Hint) {
        aids_.rest_offer_clock();
        return;
    }
    if (!aids_.tick_offer_clock(delta)) return;
    // The video button's caption and its disabled state follow the cooldown.
    const int64_t wait = _reward_seconds_remaining(VellomarAdPacing::REWARD_ROUTE_HINT);
    const std::string caption = wait == 0 ? "Watch video" : "Video in " + cooldown_text(wait);
    // The clock ticks each second but the caption changes far less often: 120 and 61 seconds both
    // read "Video in 2m". Equal captions skip the rebuild.
    if (caption == copy_.hint_offer_caption) return;
    copy_.hint_offer_caption = caption;
    _rebuild_ui();
}

// ---- Preview ----------------------------------------------------------------------------------

void VellomarGame::_begin_hint_preview() {
    // The reason is set here because the test below stops at a spent or unbought state and never
    // reaches _prepare_route_hint(), which would otherwise supply the text.
    if (_hint_state_here() <= 0)
        copy_.hint_helper_text = "Restart the room to use another hint here.";
    if (_hint_state_here() <= 0 || !_prepare_route_hint() || aids_.route()->steps.empty()) {
        _show_modal(Modal::HintBlocked);
        return;
    }
    aids_.begin_preview();
    motion_.drop_queued();
    flow_.set_modal(Modal::None);
    copy_.hint_offer_message.clear();
    _start_hint_pass();
}

// A pass can end far from where it began, so the view returns to the puzzle's own section before
// the first step is walked.
void VellomarGame::_start_hint_pass() {
    aids_.start_pass(_hint_state_here());
    _reset_hint_camera();
    _rebuild_ui();
    _begin_hint_step();
}

void VellomarGame::_begin_hint_step() {
    const HintStep* at = aids_.current_step();
    if (!at) return;
    // Copied, so the calls below do not rely on a pointer into the preview's list.
    const HintStep step = *at;
    motion_.start(step, step.direction, _build_motion_legs(step, step.direction));
    last_swipe_direction = step.direction;
    _begin_motion_legs(step.from_form);
    _queue_all_redraw();
}

void VellomarGame::_finish_hint_step() {
    motion_.settle();
    motion_.drop_legs();
    if (aids_.advance_step()) {
        _begin_hint_step();
        return;
    }
    // A pass is used up only after its last step, going from 2 to 1 to 0, and this is saved before
    // the fade. A pass broken off midway is still owed to the player.
    aids_.set_hint_state(puzzle->section, std::max(0, _hint_state_here() - 1));
    _capture_active_attempt();
    _save_progress();
    _start_hint_reset();
}

void VellomarGame::_start_hint_reset() {
    motion_.halt();
    // Reduced motion skips the fade and makes the same choice at once: another pass while any is
    // left, otherwise the end.
    if (reduced_motion) {
        _reset_hint_camera();
        if (_hint_state_here() > 0)
            _start_hint_pass();
        else
            _end_hint_preview();
        return;
    }
    aids_.start_fade();
    _queue_all_redraw();
}

void VellomarGame::_advance_hint_reset(double delta) {
    const PlayAids::Fade fade = aids_.advance_fade(delta);
    if (fade == PlayAids::Fade::Idle) return;
    _queue_all_redraw();
    if (fade == PlayAids::Fade::Dark) {
        // The camera jumps back while the veil is fully dark, which hides the cut.
        _reset_hint_camera();
    } else if (fade == PlayAids::Fade::Done) {
        if (_hint_state_here() > 0)
            _start_hint_pass();
        else
            _end_hint_preview();
    }
}

void VellomarGame::_reset_hint_camera() {
    // Motion is cancelled and the view section restored before layout, wall mask and hero are
    // rebuilt, since those steps are meant to show the puzzle's own state and not the walked
    // route.
    _cancel_motion();
    if (puzzle && puzzle->view_section != puzzle->section)
        puzzle->set_view_section(puzzle->section);
    _layout_ui();
    _rebuild_wall_mask();
    _sync_visual_to_puzzle();
    _refresh_play_copy();
    _refresh_accessibility_summary();
    _apply_world_layer_offset();
    _queue_all_redraw();
}

void VellomarGame::_end_hint_preview() {
    _reset_hint_camera();
    aids_.end_preview();
    // Synced once more now that the preview is no longer active, before room guidance starts.
    _sync_visual_to_puzzle();
    _start_room_guidance();
    _rebuild_ui();
    _queue_all_redraw();
}

void VellomarGame::_interrupt_hint_preview() {
    if (aids_.interrupt_preview()) _reset_hint_camera();
}

void VellomarGame::_resume_interrupted_hint_preview() {
    if (!aids_.take_interrupted_preview()) return;
    // An interruption during the fade after the last pass finds no passes left, so the preview
    // ends. One during a walk finds the count unchanged and replays that pass from its first step.
    if (_hint_state_here() <= 0) {
        _end_hint_preview();
        return;
    }
    _start_hint_pass();
}

}  // namespace vellomar::classic
