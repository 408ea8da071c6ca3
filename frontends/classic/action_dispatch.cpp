// The classic game's one action dispatcher and the timed presentation it starts: the two-half
// screen transition, play modals, the chapter reveal, settings toggles, the home focus and the
// settling of optional motion; with the entry points of the aids the actions reach.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "ads/ad_manager.h"
#include "ads/ad_pacing.h"
#include "frontends/classic/game.h"
#include "frontends/common/deployment_settings.h"
#include "platform/system.h"

namespace vellomar::classic {

namespace {

// The whole rest after the prefix as a decimal number: digits only, no sign, nothing after.
std::optional<int> number_after(std::string_view action, std::string_view prefix) {
    if (action.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view rest = action.substr(prefix.size());
    // std::from_chars accepts a leading minus, so the first character is checked by hand. Callers
    // can then rely on a result of zero or more. With the prefix "level_", "level_12" gives 12,
    // while "level_", "level_-3", "level_3x" and a number too large for int all give nullopt.
    if (rest.empty() || rest.front() < '0' || rest.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return value;
}

bool motion_idle(const VellomarGame& g) {
    return g.motion().idle();
}

}  // namespace

// The level on the board takes precedence over the menu selection. With no puzzle the selection
// stays, and the chapter is derived from whichever level results.
void VellomarGame::_to_levels_of_current() {
    selected_level = puzzle ? puzzle->level_index : selected_level;
    selected_chapter = progress().chapter_for_level(selected_level);
    _refresh_visible_levels();
}

// The old value is taken before the flip so the toggle can slide from it. For the motion setting,
// the field is reduced_motion itself, so _begin_setting_toggle already sees the new value: turning
// it on lands the toggle at once, turning it off animates it.
void VellomarGame::_flip_setting(ControlKind which, bool& field) {
    const bool old = field;
    field = !field;
    _save_progress();
    _begin_setting_toggle(which, old);
}

// Built once, on first use, and read in two ways: _parse_action searches it by word, and
// _run_action indexes the handlers by kind. A new plain action needs an entry here. Actions that
// carry a number are left out because _run_action handles them in its switch.
const std::vector<VellomarGame::ActionEntry>& VellomarGame::_action_table() {
    using G = VellomarGame;
    static const std::vector<ActionEntry> table = {
        // Moving between screens.
        {ActionKind::ShowPendingEnding, "show_pending_ending",
         [](G& g) {
             // The mode comes from the pending ending, since the player may have switched modes
             // after earning it.
             g.hard_mode = g.pending_campaign_ending_hard;
             g.selected_level = g.progress().level_count() - 1;
             g.selected_chapter = g.progress().chapter_for_level(g.selected_level);
             g._refresh_visible_levels();
             // Must come before the transition: _begin_chapter_reveal checks ending() when the
             // screen switches, and the switch can happen inside _begin_screen_transition itself.
             g.chapter_.show_ending();
             g._begin_screen_transition(Screen::ChapterComplete);
         }},
        {ActionKind::Play, "play",
         [](G& g) {
             // A stored attempt comes back paused; one that no longer restores is dropped
             // and the first unfinished level starts afresh.
             if (g._restore_active_attempt()) {
                 // Level -1 means that no level is started at the switch, so the attempt just
                 // restored stays on the board under the pause modal.
                 g._begin_screen_transition(Screen::Play, -1, Modal::Pause);
                 return;
             }
             g.selected_level = g.progress().first_unfinished_level(g.hard_mode);
             g.selected_chapter = g.progress().chapter_for_level(g.selected_level);
             g._refresh_visible_levels();
             g._start_fresh_level(g.selected_level, true);
         }},
        {ActionKind::Levels, "levels",
         [](G& g) {
             // The clamp comes first so the chapter is looked up from a level that exists.
             g.selected_level = std::clamp(g.selected_level, 0, g.progress().level_count() - 1);
             g.selected_chapter = g.progress().chapter_for_level(g.selected_level);
             g._refresh_visible_levels();
             g._begin_screen_transition(Screen::Levels);
         }},
        {ActionKind::Settings, "settings",
         [](G& g) {
             // Settings opens from two places, so each entry records where settings_back has to
             // lead: here to the home screen, and from pause_settings to the play screen with its
             // pause modal.
             g.flow_.remember_return({Screen::Home, Modal::None});
             g.settings_.close_guide();
             g._begin_screen_transition(Screen::Settings);
         }},
        {ActionKind::PauseSettings, "pause_settings",
         [](G& g) {
             g.flow_.remember_return({Screen::Play, Modal::Pause});
             g.settings_.close_guide();
             g._begin_screen_transition(Screen::Settings);
         }},
        {ActionKind::SettingsBack, "settings_back",
         [](G& g) {
             g._save_progress();
             const ReturnPlace to = g.flow_.back_place();
             g._begin_screen_transition(to.screen, -1, to.modal);
         }},
        {ActionKind::Store, "store",
         [](G& g) {
             g.store_.reset_clock();
             g._begin_screen_transition(Screen::Store);
         }},
        {ActionKind::Back, "back",
         [](G& g) {
             g._save_progress();
             g._begin_screen_transition(Screen::Home);
         }},
        {ActionKind::Home, "home",
         [](G& g) {
             g._save_progress();
             g._begin_screen_transition(Screen::Home);
         }},
        {ActionKind::ChapterComplete, "chapter_complete",
         [](G& g) { g._begin_screen_transition(Screen::ChapterComplete); }},
        {ActionKind::LeaveRoom, "leave_room",
         [](G& g) {
             // The attempt is dropped before the save, so leaving a room is saved as finished with
             // rather than as something to resume.
             g._clear_active_attempt();
             g._save_progress();
             g._to_levels_of_current();
             g._begin_screen_transition(Screen::Levels);
         }},
        // Levels screen.
        {ActionKind::ChapterPrev, "chapter_prev",
         [](G& g) {
             // Paging moves by a whole page: the target is the start of the current page less one
             // page width, whichever chapter on the page was selected.
             g._select_chapter(LevelsScreen::page_start(g.selected_chapter) - CHAPTERS_PER_PAGE);
             g._restart_count_ups();
             // Paging stays on the levels screen, so _commit_screen_transition, which otherwise
             // requests the intro, doesn't run and the flag is set by hand.
             g.level_intro_pending = true;
             g._save_progress();
             g._rebuild_ui();
         }},
        {ActionKind::ChapterNext, "chapter_next",
         [](G& g) {
             g._select_chapter(
                 LevelsScreen::page_end(g.selected_chapter, g.progress().chapter_count()) + 1);
             g._restart_count_ups();
             g.level_intro_pending = true;
             g._save_progress();
             g._rebuild_ui();
         }},
        {ActionKind::Normal, "normal",
         [](G& g) {
             g.hard_mode = false;
             // Selecting the same chapter again, after the mode has changed, brings the selection
             // in line with the new mode.
             g._select_chapter(g.selected_chapter);
             g._restart_count_ups();
             g._save_progress();
             g._rebuild_ui();
         }},
        {ActionKind::Hard, "hard",
         [](G& g) {
             g.hard_mode = true;
             // The hard-mode cue is offered only once some level has been cleared.
             if (g.progress().any_cleared()) g.cues_.activate_guidance(ClassicSaveFile::GUIDE_HARD);
             g._select_chapter(g.selected_chapter);
             g._restart_count_ups();
             g._save_progress();
             g._rebuild_ui();
         }},
        // Starting, pausing and leaving a level.
        {ActionKind::Start, "start", [](G& g) { g._start_fresh_level(g.selected_level, true); }},
        {ActionKind::Next, "next",
         [](G& g) {
             // Counts on from the level on the board, not the one selected in the menu. Needs a
             // loaded puzzle, as do next_chapter, restart, replay and try_normal.
             const int current = g.puzzle->level_index;
             g._start_fresh_level(g.progress().next_level(current, g.hard_mode), true);
         }},
        {ActionKind::NextChapter, "next_chapter",
         [](G& g) {
             g._select_chapter(g.progress().chapter_for_level(g.puzzle->level_index) + 1);
             g._start_fresh_level(g.selected_level, true);
         }},
        {ActionKind::EnterUnlockedChapter, "enter_unlocked_chapter",
         [](G& g) {
             // Copied before the field is zeroed, so the unlock is used up once and the target is
             // still known for the selection.
             const int target = g.newly_unlocked_chapter;
             g.newly_unlocked_chapter = 0;
             g._select_chapter(target);
             g._start_fresh_level(g.selected_level, true);
         }},
        {ActionKind::Restart, "restart",
         [](G& g) { g._start_fresh_level(g.puzzle->level_index, false); }},
        {ActionKind::Replay, "replay",
         [](G& g) { g._start_fresh_level(g.puzzle->level_index, false); }},
        {ActionKind::TryNormal, "try_normal",
         [](G& g) {
             // The mode has to change before the level starts, so the same level begins again
             // under normal rules.
             g.hard_mode = false;
             g._save_progress();
             g._start_fresh_level(g.puzzle->level_index, false);
         }},
        {ActionKind::Pause, "pause",
         [](G& g) {
             // A pause pressed during a slide, a screen change or another modal is ignored, not
             // remembered for later.
             if (g.flow_.screen() != Screen::Play || g.flow_.modal() != Modal::None ||
                 !motion_idle(g))
                 return;
             g._show_modal(Modal::Pause);
         }},
        {ActionKind::Resume, "resume", [](G& g) { g._close_modal(); }},
        {ActionKind::ClosePlayModal, "close_play_modal",
         [](G& g) {
             g.flow_.set_modal(Modal::None);
             // This is the difference from resume, which closes the modal without starting
             // guidance. The guidance starts before the rebuild so the new controls can reflect
             // it.
             g._start_room_guidance();
             g._rebuild_ui();
         }},
        // Aids and the store.
        {ActionKind::ShapeShift, "shape_shift", [](G& g) { g._open_shape_shift(); }},
        {ActionKind::ShapeConfirm, "shape_confirm", [](G& g) { g._apply_selected_shape_shift(); }},
        {ActionKind::ShapeCancel, "shape_cancel", [](G& g) { g._cancel_shape_shift(); }},
        {ActionKind::Hint, "hint", [](G& g) { g._open_route_hint(); }},
        {ActionKind::HintStars, "hint_stars", [](G& g) { g._purchase_route_hint_with_stars(); }},
        {ActionKind::HintAd, "hint_ad", [](G& g) { g._begin_hint_reward(); }},
        {ActionKind::StoreWatch, "store_watch", [](G& g) { g._begin_store_reward(); }},
        // Settings.
        {ActionKind::Sound, "sound",
         [](G& g) {
             // The flag flips before any sound work. Switching off cuts effects that are still
             // playing; switching on plays the button sound, so the player hears that it worked.
             const bool was = g.sound_enabled;
             g.sound_enabled = !was;
             if (was) {
                 for (const char* k :
                      {"button", "swipe", "impact", "clamp", "door", "death", "complete"})
                     g._stop_effect(k);
             } else {
                 g._play_effect("button");
             }
             g._save_progress();
             g._begin_setting_toggle(ControlKind::Sound, was);
         }},
        {ActionKind::Haptics, "haptics",
         [](G& g) {
             const bool was = g.haptics_enabled;
             g.haptics_enabled = !was;
             // Buzzes only when haptics have just been turned on, as a confirmation.
             if (!was) g._haptic("button", 10, 0.24);
             g._save_progress();
             g._begin_setting_toggle(ControlKind::Haptics, was);
         }},
        {ActionKind::Motion, "motion",
         [](G& g) {
             g._flip_setting(ControlKind::Motion, g.reduced_motion);
             // Runs after the flip and only when motion was just reduced: whatever is still
             // animating is brought to its end state.
             if (g.reduced_motion) g._settle_optional_motion();
         }},
        {ActionKind::Contrast, "contrast",
         [](G& g) {
             const bool was = g.high_contrast_enabled;
             g.high_contrast_enabled = !was;
             g._save_progress();
             // The rebuild comes before _begin_setting_toggle, which looks up the mounted toggle
             // and sets its state and spoken name. In the other order those changes would go to
             // the control from before the rebuild.
             g._rebuild_ui();
             g._begin_setting_toggle(ControlKind::Contrast, was);
         }},
        {ActionKind::Text, "text",
         [](G& g) {
             const bool was = g.larger_text_enabled;
             g.larger_text_enabled = !was;
             g._save_progress();
             // The text size affects the layout, so the layout is redone before the controls are
             // rebuilt on it.
             g._layout_ui();
             g._rebuild_ui();
             g._begin_setting_toggle(ControlKind::Text, was);
         }},
        {ActionKind::GuidanceToggle, "guidance_toggle",
         [](G& g) {
             g.cues_.set_enabled(!g.cues_.enabled());
             // Room guidance restarts at once only when settings was opened from a paused room;
             // otherwise there is no room for it to point into.
             if (g.cues_.enabled() && g.flow_.back_place().screen == Screen::Play)
                 g._start_room_guidance();
             g._save_progress();
             g._rebuild_ui();
         }},
        {ActionKind::HowToPlay, "how_to_play",
         [](G& g) {
             g.settings_.open_guide();
             g._rebuild_ui();
         }},
        {ActionKind::GuidePrev, "guide_prev",
         [](G& g) {
             g.settings_.turn_guide(-1);
             g._rebuild_ui();
         }},
        {ActionKind::GuideNext, "guide_next",
         [](G& g) {
             g.settings_.turn_guide(1);
             g._rebuild_ui();
         }},
        {ActionKind::GuideDone, "guide_done",
         [](G& g) {
             g.settings_.close_guide();
             g._rebuild_ui();
         }},
        {ActionKind::PrivacyPolicy, "privacy_policy",
         [](G& g) {
             const std::string url = g._privacy_policy_url();
             // An empty address skips the open call and is reported in the same way as a link that
             // failed to open.
             if (!url.empty() && platform::system_services().open_link(url)) return;
             // Opening nothing silently would leave the player wondering; say so until the
             // next rebuild.
             g.copy_.privacy_error_text = "The privacy policy could not be opened.";
             g.privacy_error_pending = true;
             g._rebuild_ui();
         }},
        {ActionKind::PrivacyChoices, "privacy_choices",
         [](G& g) {
             if (!g.privacy_options_available || !g.ad_manager) return;
             g.ad_manager->show_privacy_options();
         }},
    };
    return table;
}

Action VellomarGame::_parse_action(std::string_view text) {
    // Numbered forms are tried first. "chapter_jump_3" becomes ChapterJump with 3, while "levels"
    // lacks the underscore of "level_" and falls through to the table. Words from the table carry
    // -1 as their number, and text that matches nothing gives a default Action.
    if (const auto n = number_after(text, "shape_select_")) return {ActionKind::ShapeSelect, *n};
    if (const auto n = number_after(text, "chapter_jump_")) return {ActionKind::ChapterJump, *n};
    if (const auto n = number_after(text, "level_")) return {ActionKind::Level, *n};
    for (const ActionEntry& entry : _action_table())
        if (entry.word == text) return {entry.kind, -1};
    return {};
}

void VellomarGame::_on_action(const std::string& action) {
    // Guidance gets the raw text before the action runs, because the action may change the screen
    // or clear the cue. This happens even if _run_action then refuses the action, for example for
    // a locked level.
    _complete_guidance_for_action(action);
    _run_action(_parse_action(action));
}

void VellomarGame::_run_action(Action action) {
    const int n = action.number;
    switch (action.kind) {
        case ActionKind::Unknown:
            return;
        case ActionKind::ShapeSelect:
            // Options run from 0 to 4. Only the upper end needs checking, since number_after
            // yields no negative numbers.
            if (n <= 4) _select_shape_option(n);
            return;
        case ActionKind::ChapterJump:
            // Chapters count from 1, so a parsed 0 has to be refused here, whereas levels below
            // count from 0 and need only the upper check. Locked chapters are ignored silently.
            if (n < 1 || n > progress_.chapter_count() ||
                !progress_.is_chapter_unlocked(n, hard_mode))
                return;
            _select_chapter(n);
            _restart_count_ups();
            level_intro_pending = true;
            _save_progress();
            _rebuild_ui();
            return;
        case ActionKind::Level:
            if (n >= progress_.level_count() || !progress_.is_level_unlocked(n, hard_mode)) return;
            // This only selects the level; the start action is what begins it.
            selected_level = n;
            _save_progress();
            _rebuild_ui();
            return;
        default:
            break;
    }
    // The named actions, keyed by kind.
    static const auto handlers = [] {
        // Kinds without a table entry keep an empty handler and are skipped by the check below.
        // Count sizes the array, so it has to stay after the real kinds in the enum.
        std::array<ActionHandler, size_t(ActionKind::Count)> by_kind{};
        for (const ActionEntry& entry : _action_table())
            by_kind[size_t(entry.kind)] = entry.handler;
        return by_kind;
    }();
    if (const ActionHandler handler = handlers[size_t(action.kind)]) handler(*this);
}

void VellomarGame::_restart_count_ups() {
    // With reduced motion the clock starts at its end, so the numbers show their final values at
    // once.
    menu_count_elapsed = reduced_motion ? UI_CONTROL_SECONDS : 0.0;
}

std::string VellomarGame::_privacy_policy_url() const {
    // A deployment setting: the file the distributed build places beside the executable.
    return frontend::DeploymentSettings::beside_executable().privacy_policy_url();
}

// ---- Screen transition ------------------------------------------------------------------------

void VellomarGame::_begin_screen_transition(Screen target_screen, int target_level,
                                            Modal target_modal) {
    // A half-finished swipe or a queued move must not reach the board while the screen is
    // changing.
    _cancel_gesture();
    motion_.drop_queued();
    // The flow decides how the change begins. Switch means there is no first half to play, so the
    // target is committed immediately; Posed means the old screen starts to leave and
    // _advance_screen_transition commits later. On other answers nothing more happens here.
    switch (flow_.request({target_screen, target_level, target_modal}, reduced_motion)) {
        case ScreenFlow::Step::Switch:
            _apply_screen_transform();
            _commit_screen_transition();
            break;
        case ScreenFlow::Step::Posed:
            _apply_screen_transition_pose();
            break;
        default:
            break;
    }
}

void VellomarGame::_advance_screen_transition(double delta) {
    const ScreenFlow::Step step = flow_.advance(delta);
    if (step == ScreenFlow::Step::None) return;
    // The commit comes before the pose, so controls built for the new screen are placed for the
    // second half in the same frame instead of showing once at rest.
    if (step == ScreenFlow::Step::Switch) _commit_screen_transition();
    _apply_screen_transition_pose();
}

void VellomarGame::_apply_screen_transition_pose() {
    _apply_screen_transform();
    _apply_scene_control_pose();
}

void VellomarGame::_commit_screen_transition() {
    const ScreenRequest to = flow_.take_target();
    const Screen target = to.screen;
    const int level = to.level;
    const Modal target_modal = to.modal;
    // Worked out before flow_.show replaces the current screen; afterwards the old screen could no
    // longer be told.
    const bool dismissing_ending = flow_.screen() == Screen::ChapterComplete && chapter_.ending() &&
                                   target != Screen::ChapterComplete;
    if (dismissing_ending) {
        pending_campaign_ending = false;
        chapter_.set_ending(false);
    }
    if (level >= 0) {
        // When a level is given, _start_level takes over, and the requested screen and modal are
        // not used.
        _start_level(level);
    } else {
        // A cue survives a visit to settings and the return to a paused room. On other changes it
        // is cleared before the new screen is shown, and menu guidance starts only afterwards,
        // when the flow already reports that screen.
        const bool keep_guidance =
            target == Screen::Settings || (target == Screen::Play && target_modal != Modal::None);
        if (!keep_guidance) cues_.clear_guidance();
        flow_.show(target, target_modal);
        if (!keep_guidance) _start_menu_guidance();
        // Only a modal that arrives with full motion plays its opening; otherwise both clocks
        // start at their ends.
        const bool settled = reduced_motion || target_modal == Modal::None;
        modal_elapsed = settled ? MODAL_SECONDS : 0.0;
        reward_reveal_elapsed = settled ? REWARD_REVEAL_SECONDS : 0.0;
        _restart_count_ups();
        level_intro_pending = target == Screen::Levels;
        if (target == Screen::ChapterComplete) _begin_chapter_reveal();
        _layout_ui();
        _rebuild_ui();
    }
    // Saved last, so the dismissed ending is stored together with the state the switch has led to.
    if (dismissing_ending) _save_progress();
}

// ---- Play modals ------------------------------------------------------------------------------

void VellomarGame::_show_modal(Modal kind) {
    motion_.drop_queued();
    flow_.set_modal(kind);
    // Fixed when the modal opens. With a par of 6, a win in 6 moves counts as at par and a win in
    // 7 does not; modals other than Win give false.
    result_.modal_at_par = kind == Modal::Win && puzzle && puzzle->moves <= puzzle->par();
    modal_elapsed = reduced_motion ? MODAL_SECONDS : 0.0;
    reward_reveal_elapsed = reduced_motion ? REWARD_REVEAL_SECONDS : 0.0;
    _rebuild_ui();
}

void VellomarGame::_close_modal() {
    // The clocks are left where they are; _advance_modal moves them to their ends on its next
    // call.
    flow_.set_modal(Modal::None);
    _rebuild_ui();
}

void VellomarGame::_advance_modal(double delta) {
    if (flow_.modal() == Modal::None) {
        // A modal closed mid-opening leaves nothing animating.
        modal_elapsed = MODAL_SECONDS;
        reward_reveal_elapsed = REWARD_REVEAL_SECONDS;
        return;
    }
    // Advanced before the return below, because the reward reveal has its own length and must keep
    // running once the panel has opened.
    reward_reveal_elapsed = std::min(REWARD_REVEAL_SECONDS, reward_reveal_elapsed + delta);
    if (modal_elapsed >= MODAL_SECONDS) return;
    modal_elapsed = std::min(MODAL_SECONDS, modal_elapsed + delta);
    _apply_modal_control_pose();
}

double VellomarGame::_modal_part_progress(int order) const {
    if (flow_.modal() == Modal::None || reduced_motion) return 1.0;
    // Later parts start later, but the delay is capped at 52% of the opening so that each part
    // keeps at least 48% of it to move. For a part at the cap, when 76% of the time has passed the
    // local progress is (0.76 - 0.52) / 0.48 = 0.5. The 0.001 floor guards the division if the
    // opening is made very short.
    const double delay = std::min(order * UI_STAGGER_SECONDS, MODAL_SECONDS * 0.52);
    const double local =
        std::clamp((modal_elapsed - delay) / std::max(0.001, MODAL_SECONDS - delay), 0.0, 1.0);
    return _ease_back_out(local);
}

double VellomarGame::_modal_part_fade(int order) const {
    if (flow_.modal() == Modal::None || reduced_motion) return 1.0;
    // The same timing as _modal_part_progress with a different easing. Change both together, or a
    // part's fade will drift from its movement.
    const double delay = std::min(order * UI_STAGGER_SECONDS, MODAL_SECONDS * 0.52);
    const double local =
        std::clamp((modal_elapsed - delay) / std::max(0.001, MODAL_SECONDS - delay), 0.0, 1.0);
    return _ease_out_cubic(local);
}

double VellomarGame::_modal_progress() const {
    return _modal_part_progress(0);
}

double VellomarGame::_modal_fade() const {
    if (flow_.modal() == Modal::None || reduced_motion) return 1.0;
    // Needs no clamp, because modal_elapsed is held between 0 and MODAL_SECONDS.
    return _ease_out_cubic(modal_elapsed / MODAL_SECONDS);
}

Rect2 VellomarGame::_modal_panel_rect() const {
    Rect2 r = MODAL_PANEL_RECT;
    // The panel starts MODAL_TRAVEL away from its resting place and closes the gap as progress
    // nears 1. With no modal, progress is 1 and the resting rectangle is returned.
    r.position.y += MODAL_TRAVEL * (1.0 - _modal_progress());
    return r;
}

void VellomarGame::_apply_modal_control_pose() {
    if (flow_.modal() == Modal::None) return;
    for (MountedButton* b : ui_buttons) {
        const std::optional<int> rank = ui.marks(b).modal_order;
        if (!rank || b->being_freed()) continue;
        // Buttons follow the panel, which is order 0. Rank 0 becomes order 3, leaving 1 and 2 for
        // parts that come in between.
        const int order = *rank + 3;
        // Measured from the resting position every time, so repeated calls do not add up their
        // offsets.
        b->set_position(b->rest_position() +
                        Vector2{0, MODAL_TRAVEL * (1.0 - _modal_part_progress(order))});
        b->set_opacity(_modal_part_fade(order));
    }
}

// ---- Chapter reveal ---------------------------------------------------------------------------

void VellomarGame::_begin_chapter_reveal() {
    // The finished chapter is the one of the level just played, however that level was reached.
    if (!chapter_.ending()) {
        // Skipped for the campaign ending, whose chapter was already chosen by
        // show_pending_ending.
        selected_chapter = progress_.chapter_for_level(selected_level);
        _refresh_visible_levels();
    }
    chapter_.begin(progress_, hard_mode, selected_chapter, reduced_motion);
}

void VellomarGame::_advance_chapter_reveal(double delta) {
    // The reveal clock stands still on other screens, and the controls are posed again only when
    // advance reports a change.
    if (flow_.screen() == Screen::ChapterComplete && chapter_.advance(delta))
        _apply_chapter_control_pose();
}

void VellomarGame::_apply_chapter_control_pose() {
    if (flow_.screen() != Screen::ChapterComplete) return;
    const double a = chapter_.controls_opacity(reduced_motion);
    for (MountedButton* b : ui_buttons) {
        if (ui.marks(b).chapter_control && !b->being_freed()) b->set_opacity(a);
    }
}

// ---- Home focus, toggles and settling ---------------------------------------------------------

void VellomarGame::_set_home_focus(const std::string& key) {
    // A key that does not parse leaves the focus where it was.
    if (const std::optional<ControlId> id = ControlId::parse(key)) home_focus = *id;
    _queue_all_redraw();
}

// For Motion, true means that motion is reduced. A new toggle needs a case here, since kinds that
// are not listed read as off in both the animation and the spoken name.
bool VellomarGame::_setting_value(ControlKind which) const {
    switch (which) {
        case ControlKind::Sound:
            return sound_enabled;
        case ControlKind::Haptics:
            return haptics_enabled;
        case ControlKind::Motion:
            return reduced_motion;
        case ControlKind::Contrast:
            return high_contrast_enabled;
        case ControlKind::Text:
            return larger_text_enabled;
        default:
            return false;
    }
}

// Call this after the setting has changed: the new value is read back through _setting_value, and
// only the old one is passed in.
void VellomarGame::_begin_setting_toggle(ControlKind which, bool old_value) {
    setting_toggle_kind = which;
    setting_toggle_from = old_value;
    setting_toggle_elapsed = reduced_motion ? TOGGLE_SECONDS : 0.0;
    if (MountedButton* toggle = ui.find(which)) {
        const bool on = _setting_value(which);
        toggle->set_button_pressed(on);
        // The spoken name is the label in capitals followed by the state, so "Sound" becomes
        // "SOUND on".
        std::string label = ui.marks(toggle).toggle_label.value_or("");
        std::transform(label.begin(), label.end(), label.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        toggle->set_accessibility_name(label + (on ? " on" : " off"));
    }
    _queue_all_redraw();
}

void VellomarGame::_advance_setting_toggle(double delta) {
    setting_toggle_elapsed = std::min(TOGGLE_SECONDS, setting_toggle_elapsed + delta);
}

double VellomarGame::_setting_toggle_progress(ControlKind which) const {
    const double value = _setting_value(which) ? 1.0 : 0.0;
    // Only one toggle animates at a time. Starting another moves setting_toggle_kind on, and the
    // earlier toggle then shows its final value.
    if (which != setting_toggle_kind || reduced_motion || setting_toggle_elapsed >= TOGGLE_SECONDS)
        return value;
    const double from = setting_toggle_from ? 1.0 : 0.0;
    // Works in both directions: when switching off, from is 1 and value is 0, so an eased progress
    // of 0.25 gives 1 + (0 - 1) * 0.25 = 0.75.
    return from + (value - from) * _ease_out_cubic(setting_toggle_elapsed / TOGGLE_SECONDS);
}

void VellomarGame::_settle_optional_motion() {
    // The clocks go to their ends first, because the pose calls at the end of this method read
    // them.
    setting_toggle_elapsed = TOGGLE_SECONDS;
    modal_elapsed = MODAL_SECONDS;
    reward_reveal_elapsed = REWARD_REVEAL_SECONDS;
    chapter_.settle();
    painter_.stop_dust();
    menu_parallax = {};
    menu_parallax_target = {};
    for (MountedButton* b : ui_buttons) {
        if (b->being_freed()) continue;
        b->set_scale({1, 1});
        b->set_opacity(1.0);
        // A button still held down keeps its pressed look; toggles are excluded and come up flat.
        _set_button_depression(b, b->physically_pressed() && !ui.marks(b).toggle_label ? 1.0 : 0.0);
    }
    _clear_button_animations();
    attract_._stage_static_attract();
    // The loop above made every remaining button fully opaque and unscaled, so the scene, modal
    // and chapter poses are applied again last to restore what the current screen calls for.
    _apply_scene_control_pose();
    _apply_modal_control_pose();
    _apply_chapter_control_pose();
}

// ---- Aids: the parts these controls need ------------------------------------------------------

int64_t VellomarGame::_reward_seconds_remaining(std::string_view purpose) const {
    // A purpose other than store stars is measured from the hint ad's last reward.
    const int64_t last = purpose == VellomarAdPacing::REWARD_STORE_STARS
                             ? aids_.store_ad_earned_unix()
                             : aids_.hint_ad_earned_unix();
    return VellomarAdPacing::reward_seconds_remaining(
        purpose, platform::system_services().unix_seconds(), last);
}

void VellomarGame::_refresh_store_copy() {
    const int64_t wait = _reward_seconds_remaining(VellomarAdPacing::REWARD_STORE_STARS);
    // Readiness is asked only once the wait is over and an ad manager exists, so an ad that is
    // ready during the wait still counts as not loaded.
    const bool loaded = wait == 0 && ad_manager &&
                        ad_manager->is_rewarded_ready(VellomarAdPacing::REWARD_STORE_STARS);
    std::optional<std::string> cue;
    // A cue for some other control is not passed to the store.
    if (cues_.cue() == ClassicSaveFile::GUIDE_STORE) cue = cues_.text();
    store_.refresh(wait, loaded, cue, copy_);
}

void VellomarGame::_on_privacy_options_availability_changed(bool required) {
    // Repeated reports of the same state end here and cause no rebuild.
    if (required == privacy_options_available) return;
    // Stored before the rebuild so the new controls see it. A full rebuild is made only on the
    // open settings page; elsewhere, and while the guide covers it, refreshing the summary is
    // enough.
    privacy_options_available = required;
    if (flow_.screen() == Screen::Settings && !settings_.guide_open())
        _rebuild_ui();
    else
        _refresh_accessibility_summary();
}

}  // namespace vellomar::classic
