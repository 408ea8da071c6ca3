// Guidance cues: which one cue is active, what it says and marks, when it is seen, and the play
// notice that briefly takes its place.
#include <algorithm>

#include "frontends/classic/game.h"

namespace vellomar::classic {

namespace {

using SF = ClassicSaveFile;

constexpr int LEVEL_CUES = SF::GUIDE_SWIPE | SF::GUIDE_EXIT | SF::GUIDE_TALL | SF::GUIDE_FLAT |
                           SF::GUIDE_TALLER | SF::GUIDE_FLATTER | SF::GUIDE_SPIKES |
                           SF::GUIDE_CHAMBERS;

// The form a reshape cue teaches, or 99 for other cues.
int reshape_cue_form(int cue) {
    switch (cue) {
        case SF::GUIDE_TALL:
            return FORM_TALL;
        case SF::GUIDE_FLAT:
            return FORM_FLAT;
        case SF::GUIDE_TALLER:
            return FORM_TALLER;
        case SF::GUIDE_FLATTER:
            return FORM_FLATTER;
        default:
            return 99;
    }
}

bool is_one_of(const std::string& action, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (action == w) return true;
    return false;
}

}  // namespace

bool VellomarGame::_guidance_seen(int topic) const {
    return topic != 0 && (guidance_seen_mask & topic) == topic;
}

void VellomarGame::_refresh_guidance_copy() {
    struct Copy {
        int cue;
        const char* title;
        const char* text;
    };
    static constexpr Copy COPY[] = {
        {SF::GUIDE_SWIPE, "SWIPE", "Swipe. Glomby slides to a wall."},
        {SF::GUIDE_EXIT, "EXIT", "Reach the gold exit."},
        {SF::GUIDE_TALL, "TALL", "Side wall makes Glomby TALL."},
        {SF::GUIDE_FLAT, "FLAT", "Hit floor or ceiling to grow FLAT."},
        {SF::GUIDE_TALLER, "TALLER", "One more side hit makes TALLER."},
        {SF::GUIDE_FLATTER, "FLATTER", "One more up or down hit makes FLATTER."},
        {SF::GUIDE_SPIKES, "SPIKES", "Never touch the red points."},
        {SF::GUIDE_CHAMBERS, "ROOMS", "Blue door = next room.\nBuy help again there."},
        {SF::GUIDE_STARS, "STARS", "3: TARGET\n2: +25%\n1: FINISH"},
        {SF::GUIDE_NEXT_ROOM, "NEXT ROOM OPEN", "Finish each Normal room to unlock the next."},
        {SF::GUIDE_ROUTE_HINT, "ROUTE HINT",
         "Watch carefully: this chamber's route plays exactly twice."},
        {SF::GUIDE_HARD, "HARD MODE",
         "Match the gold number. First win gives 2 stars. No Shape Shift."},
        {SF::GUIDE_STORE, "EARN STARS", "Watch one video for 4 stars. Ready again in 6 hours."},
    };
    guidance_title.clear();
    guidance_text.clear();
    if (guidance_cue == SF::GUIDE_SHAPE_SHIFT) {
        guidance_title = "SHAPE SHIFT";
        guidance_text = guidance_shape_step == 0
                            ? "Tap a lit shape.\nLook free.\nCheck:\n3 stars\n+1 move."
                            : "Look at Glomby.\nX cancels.\nCheck:\n3 stars\n+1 move.";
        return;
    }
    for (const Copy& c : COPY) {
        if (c.cue != guidance_cue) continue;
        guidance_title = c.title;
        guidance_text = c.text;
    }
}

bool VellomarGame::_activate_guidance(int topic) {
    if (!guidance_enabled || topic == 0 || _guidance_seen(topic)) return false;
    guidance_cue = topic;
    guidance_shape_step = 0;
    guidance_target_rect = {};
    _refresh_guidance_copy();
    return true;
}

void VellomarGame::_clear_guidance() {
    guidance_cue = 0;
    guidance_title.clear();
    guidance_text.clear();
    guidance_target_rect = {};
    guidance_shape_step = 0;
}

void VellomarGame::_mark_guidance_seen(int topic, bool clear_active) {
    if (topic == 0) return;
    guidance_seen_mask |= topic & SF::GUIDE_ALL;
    if (clear_active && guidance_cue == topic) _clear_guidance();
}

void VellomarGame::_start_room_guidance() {
    _clear_guidance();
    guidance_pending_cue = 0;
    if (hard_mode || !guidance_enabled) return;
    switch (selected_level) {
        case 0:
            if (!_activate_guidance(SF::GUIDE_SWIPE)) _activate_guidance(SF::GUIDE_EXIT);
            break;
        case 2:
            _activate_guidance(SF::GUIDE_TALL);
            break;
        case 4:
            _activate_guidance(SF::GUIDE_FLAT);
            break;
        case 10:
            _activate_guidance(SF::GUIDE_TALLER);
            break;
        case 12:
            _activate_guidance(SF::GUIDE_FLATTER);
            break;
        case 15:
            _activate_guidance(SF::GUIDE_SPIKES);
            break;
        case 25:
            _activate_guidance(SF::GUIDE_CHAMBERS);
            break;
        default:
            break;
    }
}

void VellomarGame::_start_menu_guidance() {
    if (!guidance_enabled) return;
    const std::vector<bool>& normal_cleared = progress_.cleared_levels(false);
    const bool any_normal_clear =
        std::find(normal_cleared.begin(), normal_cleared.end(), true) != normal_cleared.end();
    if (screen == Screen::Levels) {
        if (hard_mode && any_normal_clear)
            _activate_guidance(SF::GUIDE_HARD);
        else if (!hard_mode && !normal_cleared.empty() && normal_cleared[0])
            _activate_guidance(SF::GUIDE_NEXT_ROOM);
    } else if (screen == Screen::Store) {
        _activate_guidance(SF::GUIDE_STORE);
    }
}

void VellomarGame::_refresh_guidance_target() {
    guidance_target_rect = {};
    if (!puzzle) return;
    switch (guidance_cue) {
        case SF::GUIDE_SWIPE:
            guidance_target_rect = _glomby_design_rect();
            break;
        case SF::GUIDE_EXIT:
            guidance_target_rect = _exit_corridor_rect();
            break;
        case SF::GUIDE_TALL:
        case SF::GUIDE_FLAT:
        case SF::GUIDE_TALLER:
        case SF::GUIDE_FLATTER:
            guidance_target_rect = play_hud.ladder;
            break;
        case SF::GUIDE_SPIKES:
            if (!puzzle->spikes.empty())
                guidance_target_rect = _u_rect_to_design(puzzle->spikes.front().rect);
            break;
        case SF::GUIDE_CHAMBERS:
            for (const GateRecord& gate : puzzle->section_gates()) {
                if (gate.to < 0) continue;
                guidance_target_rect = _gate_corridor_rect(gate.dir, gate.span);
                break;
            }
            break;
        case SF::GUIDE_SHAPE_SHIFT:
            if (guidance_shape_step == 0) {
                const Rect2 top = _shape_option_rect(0);
                const Rect2 bottom = _shape_option_rect(4);
                guidance_target_rect = {top.position.x, top.position.y, top.size.x,
                                        bottom.end().y - top.position.y};
            } else {
                guidance_target_rect = play_hud.pause;
            }
            break;
        default:
            break;
    }
}

void VellomarGame::_handle_guidance_move(const SwipeResult& result) {
    if (!result.changed) return;
    switch (guidance_cue) {
        case SF::GUIDE_SWIPE:
            _mark_guidance_seen(SF::GUIDE_SWIPE);
            if (result.complete)
                _mark_guidance_seen(SF::GUIDE_EXIT);
            else
                guidance_pending_cue = SF::GUIDE_EXIT;
            break;
        case SF::GUIDE_EXIT:
            if (result.complete) _mark_guidance_seen(SF::GUIDE_EXIT);
            break;
        case SF::GUIDE_TALL:
        case SF::GUIDE_FLAT:
        case SF::GUIDE_TALLER:
        case SF::GUIDE_FLATTER:
            if (result.reshaped && result.form == reshape_cue_form(guidance_cue))
                _mark_guidance_seen(guidance_cue);
            break;
        case SF::GUIDE_SPIKES:
            _mark_guidance_seen(SF::GUIDE_SPIKES);
            break;
        case SF::GUIDE_CHAMBERS:
            if (!result.crossings.empty()) _mark_guidance_seen(SF::GUIDE_CHAMBERS);
            break;
        default:
            break;
    }
}

void VellomarGame::_take_pending_guidance() {
    if (guidance_pending_cue == 0 || hint_preview_active) return;
    const int cue = guidance_pending_cue;
    guidance_pending_cue = 0;
    _activate_guidance(cue);
    _refresh_guidance_target();
    _refresh_play_copy();
    _refresh_accessibility_summary();
}

void VellomarGame::_guidance_at_level_end() {
    const bool level_cue = guidance_cue != 0 && (guidance_cue & LEVEL_CUES) == guidance_cue;
    if (level_cue) _mark_guidance_seen(guidance_cue);
    if (!hard_mode)
        _activate_guidance(SF::GUIDE_STARS);
    else
        _clear_guidance();
    if (level_cue) _save_progress();
}

void VellomarGame::_complete_guidance_for_action(const std::string& action) {
    bool done = false;
    switch (guidance_cue) {
        case SF::GUIDE_STARS:
            done = modal == Modal::Win &&
                   is_one_of(action, {"next", "replay", "levels", "home", "chapter_complete",
                                      "enter_unlocked_chapter"});
            break;
        case SF::GUIDE_NEXT_ROOM:
            done = screen == Screen::Levels && (is_one_of(action, {"level_1", "back", "hard"}) ||
                                                (action == "start" && selected_level == 1));
            break;
        case SF::GUIDE_ROUTE_HINT:
            done = is_one_of(action, {"close_play_modal", "hint_stars", "hint_ad", "restart"});
            break;
        case SF::GUIDE_HARD:
            done = is_one_of(action, {"normal", "start", "back"});
            break;
        case SF::GUIDE_STORE:
            done = screen == Screen::Store && is_one_of(action, {"store_watch", "back"});
            break;
        default:
            break;
    }
    if (!done) return;
    if (guidance_cue == SF::GUIDE_STARS && action == "next" && puzzle && puzzle->level_index == 0)
        guidance_seen_mask |= SF::GUIDE_NEXT_ROOM;
    _mark_guidance_seen(guidance_cue);
    _save_progress();
}

void VellomarGame::_show_play_notice(const std::string& title, const std::string& text) {
    play_notice_title = title;
    play_notice_text = text;
    guidance_notice_elapsed = 0.0;
    if (screen == Screen::Play) {
        _layout_ui();
        _refresh_play_copy();
        _refresh_accessibility_summary();
    }
    _queue_all_redraw();
}

void VellomarGame::_clear_play_notice() {
    play_notice_title.clear();
    play_notice_text.clear();
    guidance_notice_elapsed = GUIDE_NOTICE_SECONDS;
}

void VellomarGame::_advance_guidance_notice(double delta) {
    if (play_notice_text.empty()) return;
    guidance_notice_elapsed = std::min(GUIDE_NOTICE_SECONDS, guidance_notice_elapsed + delta);
    if (guidance_notice_elapsed < GUIDE_NOTICE_SECONDS) return;
    _clear_play_notice();
    if (screen != Screen::Play) return;
    _layout_ui();
    _refresh_play_copy();
    _refresh_accessibility_summary();
    _queue_all_redraw();
}

std::string VellomarGame::_play_instruction_title() const {
    if (!play_notice_text.empty()) return play_notice_title;
    if (!guidance_title.empty()) return guidance_title;
    return "Try this";
}

std::string VellomarGame::_play_instruction_text() const {
    if (!play_notice_text.empty()) return play_notice_text;
    if (!guidance_text.empty()) return guidance_text;
    return progress_.room_hint(puzzle ? puzzle->level_index : selected_level);
}

}  // namespace vellomar::classic
