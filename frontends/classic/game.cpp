// The classic front-end's frame: start-up, the per-frame order, notifications, easing, and the
// entry points that the save file, modals, transitions and feedback hang on.
#include "frontends/classic/game.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "frontends/common/deployment_settings.h"
#include "platform/scene_tree.h"
#include "platform/system.h"
#include "platform/tween.h"

namespace vellomar::classic {

VellomarGame::VellomarGame(platform::UserFiles files)
    : platform::Control("VellomarGame"), save_(std::move(files)) {
    // The root fills its parent but takes neither pointer input nor focus itself; its child
    // controls do that.
    set_fill_parent(true);
    set_mouse_filter(platform::MouseFilter::IGNORE);
    set_focus_mode(platform::FocusMode::NONE);
}

// An empty path selects the platform's default folder for user files.
VellomarGame::VellomarGame(std::filesystem::path user_root)
    : VellomarGame(platform::UserFiles(user_root.empty() ? platform::UserFiles::default_root()
                                                         : std::move(user_root))) {}

VellomarGame::~VellomarGame() {
    // Runs even if the game never started, unlike the exit notification, which returns early in
    // that case.
    _release_audio_output();
}

// ---- Easing -----------------------------------------------------------------------------------

double VellomarGame::_ease_out_cubic(double value) {
    return ease_out_cubic(value);
}

double VellomarGame::_ease_back_out(double value) {
    return ease_back_out(value);
}

double VellomarGame::_ease_sine(double value) {
    return ease_sine(value);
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
    // A font that fails to load is replaced, so the layout and painting that follow have one to
    // use.
    if (!ui_font) ui_font = platform::Font::fallback();
    if (!body_font) body_font = platform::Font::fallback();

    _configure_level_catalog(
        std::vector<LevelMetadataRow>(LEVEL_METADATA.begin(), LEVEL_METADATA.end()));
    // A first puzzle must exist before the visuals are synced to it below; resizing also checks
    // for one.
    puzzle = std::make_unique<VellomarPuzzle>(0, false);

    // On other systems no ad manager is created here, so ad_manager must be tested before use.
    if (platform::System::os_name() == "iOS") {
        auto manager = std::make_unique<VellomarAdManager>(
            frontend::DeploymentSettings::beside_executable().ad_units());
        manager->set_name("AdManager");
        ad_manager = add_child(std::move(manager));
        // Connected before initialize() so that a change announced during initialization is not
        // missed.
        ad_manager->privacy_options_availability_changed.connect(
            life(), [this](bool required) { _on_privacy_options_availability_changed(required); });
        ad_manager->initialize();
    }

    // The world layers sit at z -20 and the design root at 10, which keeps the controls above the
    // painted world.
    _setup_render_layers();
    auto root = std::make_unique<platform::Control>("LandscapeDesignRoot");
    root->set_size(DESIGN_SIZE);
    root->set_z_index(DESIGN_ROOT_Z);
    root->set_mouse_filter(platform::MouseFilter::IGNORE);
    design_root = add_child(std::move(root));

    // Defaults go in before the save is read, so whatever the save leaves untouched has a known
    // value. The progress cache is refreshed only after loading, because it must reflect the
    // loaded progress.
    _reset_room_progress();
    _load_progress();
    progress_._refresh_progress_cache();
    _setup_audio();
    _sync_visual_to_puzzle();
    attract_._setup_attract();
    if (reduced_motion) attract_._stage_static_attract();
    _layout_ui();
    _rebuild_ui();
    _queue_all_redraw();
    // Set last: until then the notification handlers return early, so an early resize, pause or
    // exit can neither lay out a half-built screen nor save over progress that is not loaded yet.
    _started = true;
}

// ---- Per frame --------------------------------------------------------------------------------

void VellomarGame::process(double d) {
    presentation_time += d;
    // The store's clock runs only while its screen is shown and is reset on every other frame, so
    // time spent elsewhere does not count towards its next tick.
    if (flow_.screen() == Screen::Store) {
        if (store_.tick(d)) {
            // The old status and readiness are kept before the refresh, and the controls are
            // rebuilt only if one of them changed.
            const std::string status = copy_.store_status_text;
            const bool was_ready = store_.ready();
            _refresh_store_copy();
            if (status != copy_.store_status_text || was_ready != store_.ready()) _rebuild_ui();
        }
    } else {
        store_.reset_clock();
    }
    // Capped at the length of its animation, so a finished count rests at its end value.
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
    _advance_hint_offer(d);
    _advance_guidance_notice(d);
    _advance_star_balance(d);
    hud_move_elapsed = std::min(UI_CHANGE_SECONDS, hud_move_elapsed + d);
    // Idle time grows only while the player could act: on the play screen, with no modal open and
    // nothing moving.
    if (flow_.screen() == Screen::Play && flow_.modal() == Modal::None &&
        motion_.phase() == MotionPhase::IDLE)
        idle_elapsed += d;
    painter_.advance_dust(d, reduced_motion);
    // The phase is advanced, then sampled, then finished, so its last position is applied before
    // _finish_motion_phase() moves on.
    if (motion_.phase() != MotionPhase::IDLE) {
        motion_.advance(d);
        _sample_motion(motion_.progress());
        if (motion_.phase_over()) _finish_motion_phase();
    }
    // Comes after the transition and motion steps so the layers use this frame's offsets and
    // opacity, not the last one's.
    _apply_world_layer_offset();
    // With reduced motion on, frames are redrawn only while one of these is still running;
    // otherwise every frame asks for a redraw.
    const bool animating = motion_.phase() != MotionPhase::IDLE || flow_.active() ||
                           setting_toggle_elapsed < TOGGLE_SECONDS ||
                           modal_elapsed < MODAL_SECONDS ||
                           reward_reveal_elapsed < REWARD_REVEAL_SECONDS || chapter_.revealing() ||
                           !pending_button_action.empty() || !button_animations.empty();
    if (!reduced_motion || animating) _queue_dynamic_redraw();
}

// ---- Notifications ----------------------------------------------------------------------------

void VellomarGame::notification(platform::Notification what) {
    platform::Control::notification(what);
    switch (what) {
        case platform::Notification::RESIZED:
            // Sizes can arrive before ready() has finished, when there is nothing to lay out;
            // ready() does its own layout.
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
            // Only a live attempt is captured. The check matters because _capture_active_attempt()
            // clears the kept attempt when the puzzle is dead or complete, which is not wanted
            // from here. Saving comes afterwards so that the file includes the new snapshot.
            if (flow_.screen() == Screen::Play && puzzle && !puzzle->dead && !puzzle->complete)
                _capture_active_attempt();
            _save_progress();
            break;
        case platform::Notification::APP_RESUMED:
            if (!_started) return;
            _resume_interrupted_hint_preview();
            break;
        case platform::Notification::EXIT_TREE:
            if (!_started) return;
            // Leaving the tree captures and saves as a pause does, then shuts the audio down.
            if (flow_.screen() == Screen::Play && puzzle && !puzzle->dead && !puzzle->complete)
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
    // Puts progress and attempt state back to a new player's values in memory; it does not call
    // _save_progress() itself. A new progress field needs its default here, or the old value
    // survives a reset.
    hard_mode = false;
    first_successful_move = false;
    cues_.set_enabled(true);
    cues_.set_seen_mask(0);
    settings_.close_guide();
    save_.keep_attempt({}, false, {}, {});
    aids_.clear_attempt();
    pending_campaign_ending = false;
    pending_campaign_ending_hard = false;
    chapter_.set_ending(false);
    aids_.set_hint_ad_earned_unix(0);
    aids_.set_store_ad_earned_unix(0);
    result_.result_star_rating = 0;
    result_.result_star_delta = 0;
    result_.result_hard_star_reward = 0;
    selected_level = 0;
    selected_chapter = 1;
    flow_.forget_returns();
    newly_unlocked_chapter = 0;
    progress_.reset();
}

void VellomarGame::_capture_active_attempt() {
    // With no puzzle, or one that is over, the kept attempt is dropped, so a finished board is
    // never offered for resuming.
    if (!puzzle || puzzle->dead || puzzle->complete) {
        _clear_active_attempt();
        return;
    }
    // The snapshot is kept together with the mode and the help already used, so resuming does not
    // hand back a spent Shape Shift or hint.
    save_.keep_attempt(puzzle->snapshot(), hard_mode, aids_.attempt().shape_shift_used,
                       aids_.attempt().hint_states);
}

void VellomarGame::_clear_active_attempt() {
    save_.clear_attempt();
}

void VellomarGame::_reset_attempt_helpers() {
    // The helpers are reset for the puzzle's number of sections; no puzzle or a negative count
    // becomes 0.
    aids_.reset_attempt(puzzle ? std::max(0, puzzle->section_count()) : 0);
}

}  // namespace vellomar::classic
