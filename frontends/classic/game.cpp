// The classic front-end's frame: start-up, the per-frame order, notifications, easing, and the
// entry points that the save file, modals, transitions and feedback hang on.
#include "frontends/classic/game.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ads/ad_manager.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace vellomar::classic {

VellomarGame::VellomarGame(platform::UserFiles files)
    : platform::Control("VellomarGame"), user_files(std::move(files)) {
    set_fill_parent(true);
    set_mouse_filter(platform::MouseFilter::IGNORE);
    set_focus_mode(platform::FocusMode::NONE);
}

VellomarGame::VellomarGame(std::filesystem::path user_root)
    : VellomarGame(platform::UserFiles(user_root.empty() ? platform::UserFiles::default_root()
                                                         : std::move(user_root))) {}

VellomarGame::~VellomarGame() = default;

// ---- Easing -----------------------------------------------------------------------------------

double VellomarGame::_ease_out_cubic(double value) {
    const double v = std::clamp(value, 0.0, 1.0);
    const double u = 1.0 - v;
    return 1.0 - u * u * u;
}

double VellomarGame::_ease_back_out(double value) {
    const double s = std::clamp(value, 0.0, 1.0) - 1.0;
    return 1.0 + 2.35 * s * s * s + 1.35 * s * s;
}

double VellomarGame::_ease_sine(double value) {
    return 0.5 - 0.5 * std::cos(std::clamp(value, 0.0, 1.0) * std::numbers::pi);
}

// ---- Start-up ---------------------------------------------------------------------------------

void VellomarGame::ready() {
    set_accessibility_name("Vellomar");
    set_accessibility_description("A shape-changing sliding puzzle.");
    set_accessibility_live_polite(true);
    set_focus_mode(platform::FocusMode::NONE);
    set_mouse_filter(platform::MouseFilter::IGNORE);

    ui_font = platform::Font::load(UI_FONT, 600.0);
    body_font = platform::Font::load(BODY_FONT, 400.0);
    if (!ui_font) ui_font = platform::Font::fallback();
    if (!body_font) body_font = platform::Font::fallback();

    _configure_level_catalog(
        std::vector<LevelMetadataRow>(LEVEL_METADATA.begin(), LEVEL_METADATA.end()));
    puzzle = std::make_unique<VellomarPuzzle>(0, false);

    if (platform::System::os_name() == "iOS") {
        auto manager = std::make_unique<VellomarAdManager>();
        manager->set_name("AdManager");
        ad_manager = add_child(std::move(manager));
        ad_manager->privacy_options_availability_changed.connect(
            life(), [this](bool required) { _on_privacy_options_availability_changed(required); });
        ad_manager->initialize();
    }

    _setup_render_layers();
    auto root = std::make_unique<platform::Control>("LandscapeDesignRoot");
    root->set_size(DESIGN_SIZE);
    root->set_z_index(DESIGN_ROOT_Z);
    root->set_mouse_filter(platform::MouseFilter::IGNORE);
    design_root = add_child(std::move(root));

    _reset_room_progress();
    _load_progress();
    _refresh_progress_cache();
    _setup_audio();
    _sync_visual_to_puzzle();
    _setup_attract();
    _layout_ui();
    _rebuild_ui();
    _queue_all_redraw();
    _started = true;
}

// ---- Per frame --------------------------------------------------------------------------------

void VellomarGame::process(double d) {
    presentation_time += d;
    if (screen == SCREEN_STORE) {
        store_clock_elapsed += d;
        if (store_clock_elapsed >= 1.0) store_clock_elapsed -= std::floor(store_clock_elapsed);
    } else {
        store_clock_elapsed = 0.0;
    }
    menu_count_elapsed = std::min(UI_CONTROL_SECONDS, menu_count_elapsed + d);
    _advance_menu_parallax(d);
    _advance_button_animations(d);
    _advance_button_action(d);
    _advance_screen_transition(d);
    _advance_button_idle_pulse();
    _advance_setting_toggle(d);
    _advance_modal(d);
    _advance_chapter_reveal(d);
    _advance_attract(d);
    _advance_hint_reset(d);
    _advance_guidance_notice(d);
    _advance_star_balance(d);
    hud_move_elapsed = std::min(UI_CHANGE_SECONDS, hud_move_elapsed + d);
    if (screen == SCREEN_PLAY && modal.empty() && motion_phase == MotionPhase::IDLE)
        idle_elapsed += d;
    if (dust_elapsed >= 0.0) {
        if (reduced_motion) {
            dust_elapsed = -1.0;
        } else {
            dust_elapsed += d;
            if (dust_elapsed >= DUST_SECONDS) dust_elapsed = -1.0;
        }
    }
    if (motion_phase != MotionPhase::IDLE) {
        motion_elapsed = std::min(motion_duration, motion_elapsed + d);
        _sample_motion(_motion_progress());
        if (motion_elapsed >= motion_duration) _finish_motion_phase();
    }
    _apply_world_layer_offset();
    const bool animating =
        motion_phase != MotionPhase::IDLE || screen_transition_stage != 0 ||
        setting_toggle_elapsed < TOGGLE_SECONDS || modal_elapsed < MODAL_SECONDS ||
        chapter_reveal_elapsed < CHAPTER_REVEAL_SECONDS || !pending_button_action.empty();
    if (!reduced_motion || animating) _queue_dynamic_redraw();
}

// ---- Notifications ----------------------------------------------------------------------------

void VellomarGame::notification(platform::Notification what) {
    platform::Control::notification(what);
    switch (what) {
        case platform::Notification::RESIZED:
            if (!_started || !design_root || !puzzle) return;
            _layout_ui();
            _rebuild_ui();
            _queue_all_redraw();
            break;
        case platform::Notification::APP_PAUSED:
        case platform::Notification::CLOSE_REQUEST:
            if (!_started) return;
            _interrupt_hint_preview();
            // A finger or button held while the app goes away never sends its release; the
            // gesture must not outlive the pause.
            _cancel_gesture();
            if (screen == SCREEN_PLAY && puzzle && !puzzle->dead && !puzzle->complete)
                _capture_active_attempt();
            _save_progress();
            break;
        case platform::Notification::APP_RESUMED:
            if (!_started) return;
            _resume_interrupted_hint_preview();
            break;
        case platform::Notification::EXIT_TREE:
            if (!_started) return;
            if (screen == SCREEN_PLAY && puzzle && !puzzle->dead && !puzzle->complete)
                _capture_active_attempt();
            _save_progress();
            _shutdown_audio();
            break;
        default:
            break;
    }
}

// ---- Entry points of the save file and the resume attempt -------------------------------------

void VellomarGame::_reset_room_progress() {
    hard_mode = false;
    first_successful_move = false;
    guidance_enabled = true;
    guidance_seen_mask = 0;
    guide_review_page = -1;
    resume_hard_mode = false;
    _clear_active_attempt();
    shape_shift_used.clear();
    hint_states.clear();
    pending_campaign_ending = false;
    pending_campaign_ending_hard = false;
    campaign_ending = false;
    star_balance = 0;
    hint_ad_earned_unix = 0;
    store_ad_earned_unix = 0;
    result_star_rating = 0;
    result_star_delta = 0;
    result_hard_star_reward = 0;
    selected_level = 0;
    selected_chapter = 1;
    settings_return_screen = SCREEN_HOME;
    settings_return_modal.clear();
    newly_unlocked_chapter = 0;
    normal_cleared.assign(size_t(level_count), false);
    hard_cleared.assign(size_t(level_count), false);
    normal_best_moves.assign(size_t(level_count), -1);
    hard_best_moves.assign(size_t(level_count), -1);
    _refresh_progress_cache();
}

void VellomarGame::_capture_active_attempt() {
    if (!puzzle || puzzle->dead || puzzle->complete) {
        _clear_active_attempt();
        return;
    }
    resume_snapshot = puzzle->snapshot();
    resume_hard_mode = hard_mode;
    resume_shape_shift_used = shape_shift_used;
    resume_hint_states = hint_states;
}

void VellomarGame::_clear_active_attempt() {
    resume_snapshot.reset();
    resume_shape_shift_used.clear();
    resume_hint_states.clear();
}

void VellomarGame::_reset_attempt_helpers() {
    const size_t n = puzzle ? size_t(std::max(0, puzzle->section_count())) : 0;
    shape_shift_used.assign(n, 0);
    hint_states.assign(n, HINT_UNBOUGHT);
}

// ---- Modals, transitions and actions ----------------------------------------------------------

void VellomarGame::_show_modal(const std::string& kind) {
    queued_move_direction = {};
    modal = kind;
    modal_at_par = kind == "win" && puzzle && puzzle->moves <= puzzle->par();
    modal_elapsed = reduced_motion ? MODAL_SECONDS : 0.0;
    _rebuild_ui();
}

void VellomarGame::_close_modal() {
    modal.clear();
    _rebuild_ui();
}

void VellomarGame::_advance_modal(double delta) {
    if (modal_elapsed >= MODAL_SECONDS) return;
    modal_elapsed = std::min(MODAL_SECONDS, modal_elapsed + delta);
}

void VellomarGame::_begin_screen_transition(const std::string& target_screen, int target_level,
                                            const std::string& target_modal) {
    // The two-half transition comes with the action dispatcher; for now it commits at once.
    _cancel_gesture();
    queued_move_direction = {};
    if (target_screen == SCREEN_PLAY && target_level >= 0) {
        _start_level(target_level);
        if (!target_modal.empty()) _show_modal(target_modal);
        return;
    }
    screen = target_screen;
    modal = target_modal;
    _layout_ui();
    _rebuild_ui();
    _queue_all_redraw();
}

void VellomarGame::_advance_button_action(double delta) {
    if (pending_button_action.empty()) return;
    pending_button_elapsed += delta;
    if (!reduced_motion && pending_button_elapsed < BUTTON_REBOUND_SECONDS) return;
    const std::string action = std::move(pending_button_action);
    pending_button_action.clear();
    pending_button_elapsed = 0.0;
    _on_action(action);
}

void VellomarGame::_on_action(const std::string& action) {
    if (action == "play") {
        // A stored attempt comes back paused; one that no longer restores is dropped and the
        // first unfinished level starts afresh.
        if (_restore_active_attempt()) {
            _begin_screen_transition(SCREEN_PLAY, -1, "pause");
        } else {
            selected_level = _first_unfinished_level(hard_mode);
            selected_chapter = _chapter_for_level(selected_level);
            _refresh_visible_levels();
            _start_fresh_level(selected_level, true);
        }
    } else if (action == "resume") {
        if (modal == "pause") _close_modal();
    } else if (action == "next") {
        const int next = _next_level(selected_level, hard_mode);
        _start_fresh_level(next, false);
    } else if (action == "replay" || action == "restart") {
        _start_fresh_level(selected_level, false);
    } else if (action == "home") {
        _begin_screen_transition(SCREEN_HOME);
    }
}

void VellomarGame::_on_privacy_options_availability_changed(bool required) {
    privacy_options_available = required;
}

// ---- Feedback ---------------------------------------------------------------------------------

void VellomarGame::_play_effect(const std::string& kind) {
    if (!sound_enabled) return;
    feedback_requested.emit("sound:" + kind);
}

void VellomarGame::_stop_effect(const std::string&) {
    // No players exist yet; stopping a missing player is skipped.
}

void VellomarGame::_haptic(const std::string& kind, int duration_ms, double amplitude) {
    if (!haptics_enabled) return;
    feedback_requested.emit("haptic:" + kind);
    if (tree() && !tree()->is_headless())
        platform::system_services().vibrate(duration_ms, amplitude);
}

// ---- Screen copy ------------------------------------------------------------------------------

void VellomarGame::_refresh_play_copy() {
    if (!puzzle) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "ROOM %d\n%s", selected_level + 1,
                  _room_display_name(selected_level).c_str());
    play_room_text = buf;
    if (puzzle->section_count() > 1) {
        std::snprintf(buf, sizeof buf, "\nCHAMBER %d/%d", puzzle->view_section + 1,
                      puzzle->section_count());
        play_room_text += buf;
    }
    std::snprintf(buf, sizeof buf, "MOVES %d", puzzle->moves);
    play_moves_text = buf;
    std::snprintf(buf, sizeof buf, "PAR %d", puzzle->par());
    play_par_text = buf;
    if (modal == "win")
        play_modal_text = result_reward_text.empty() ? "ROOM CLEARED" : result_reward_text;
    else if (modal == "dead")
        play_modal_text = death_cause == "hard_limit" ? "OUT OF MOVES" : "SPIKED";
    else if (modal == "pause")
        play_modal_text = "Resume when ready.";
    else
        play_modal_text = modal;
}

void VellomarGame::_refresh_accessibility_summary() {
    if (screen == SCREEN_PLAY && puzzle) {
        set_accessibility_description(play_room_text + ". " + play_moves_text + ", " +
                                      play_par_text + ".");
    } else {
        set_accessibility_description("A shape-changing sliding puzzle.");
    }
}

}  // namespace vellomar::classic
