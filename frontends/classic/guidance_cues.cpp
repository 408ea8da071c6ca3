// Guidance cues: which one cue is active, what it says and marks, when it is seen, and the play
// notice that briefly takes its place.
#include "frontends/classic/guidance_cues.h"

#include <algorithm>

#include "frontends/classic/classic_save_file.h"
#include "frontends/classic/game.h"

namespace vellomar::classic {

namespace {

using SF = ClassicSaveFile;

// The cues that belong to a level itself. guidance_at_level_end() counts an active one of these as
// seen when the level is won; cues outside the mask, such as STARS or STORE, wait for a player
// action instead.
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
            // The result is compared with a move's form, so it must differ from the four forms
            // above. handle_guidance_move() asks only for the four reshape cues and does not reach
            // this case.
            return 99;
    }
}

bool is_one_of(const std::string& action, std::initializer_list<const char*> words) {
    // Compares the text, not the pointers, and needs a whole-word match: "level_1" does not match
    // "level_10".
    for (const char* w : words)
        if (action == w) return true;
    return false;
}

}  // namespace

// ---- The cues ---------------------------------------------------------------------------------

void GuidanceCues::set_enabled(bool on) {
    // The seen mask survives switching either way. Turning guidance on shows nothing by itself;
    // the next start_room_guidance() or start_menu_guidance() call may pick a cue.
    enabled_ = on;
    if (on) return;
    clear_guidance();
    pending_cue_ = 0;
}

bool GuidanceCues::guidance_seen(int topic) const {
    // Every bit of the topic must be in the mask: topic 6 against mask 2 gives 2, which is not 6,
    // so it is unseen. Topic 0 would pass that test, hence the separate check.
    return topic != 0 && (seen_mask_ & topic) == topic;
}

// The copy is rebuilt because Shape Shift's text depends on the step.
void GuidanceCues::set_shape_step(int step) {
    shape_step_ = step;
    refresh_guidance_copy();
}

void GuidanceCues::refresh_guidance_copy() {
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
    // Cleared first so that cue 0, or a cue with no row in the table, ends with empty copy and the
    // play plate uses its fallback.
    title_.clear();
    text_.clear();
    // Kept out of the table because its text has two versions: step 0 asks for a shape, and any
    // other step asks the player to look at the result.
    if (cue_ == SF::GUIDE_SHAPE_SHIFT) {
        title_ = "SHAPE SHIFT";
        text_ = shape_step_ == 0 ? "Tap a lit shape.\nLook free.\nCheck:\n3 stars\n+1 move."
                                 : "Look at Glomby.\nX cancels.\nCheck:\n3 stars\n+1 move.";
        return;
    }
    for (const Copy& c : COPY) {
        if (c.cue != cue_) continue;
        title_ = c.title;
        text_ = c.text;
    }
}

// Replaces whichever cue was active without marking that one seen, so the replaced cue can come
// back later.
bool GuidanceCues::activate_guidance(int topic) {
    if (!enabled_ || topic == 0 || guidance_seen(topic)) return false;
    cue_ = topic;
    // Reset before the copy is built, so Shape Shift opens with its first text. The target stays
    // empty until _refresh_guidance_target() works it out.
    shape_step_ = 0;
    target_ = {};
    refresh_guidance_copy();
    return true;
}

// Leaves pending_cue_ alone; callers that must drop the queued cue as well reset it themselves.
void GuidanceCues::clear_guidance() {
    cue_ = 0;
    title_.clear();
    text_.clear();
    target_ = {};
    shape_step_ = 0;
}

// The topic is taken by value, so callers may pass cue_ itself even though clearing sets cue_ to
// 0.
void GuidanceCues::mark_guidance_seen(int topic, bool clear_active) {
    if (topic == 0) return;
    // Bits outside GUIDE_ALL are dropped, so they cannot get into the mask this way.
    seen_mask_ |= topic & SF::GUIDE_ALL;
    if (clear_active && cue_ == topic) clear_guidance();
}

void GuidanceCues::start_room_guidance(int level, bool hard_mode) {
    // The clearing comes before the early return, so entering a Hard room, or any room with
    // guidance off, also removes what the last room left.
    clear_guidance();
    pending_cue_ = 0;
    if (hard_mode || !enabled_) return;
    switch (level) {
        case 0:
            // The first room teaches two things. If SWIPE was already seen, its activation returns
            // false and EXIT is tried; with both seen, no cue shows.
            if (!activate_guidance(SF::GUIDE_SWIPE)) activate_guidance(SF::GUIDE_EXIT);
            break;
        case 2:
            activate_guidance(SF::GUIDE_TALL);
            break;
        case 4:
            activate_guidance(SF::GUIDE_FLAT);
            break;
        case 10:
            activate_guidance(SF::GUIDE_TALLER);
            break;
        case 12:
            activate_guidance(SF::GUIDE_FLATTER);
            break;
        case 15:
            activate_guidance(SF::GUIDE_SPIKES);
            break;
        case 25:
            activate_guidance(SF::GUIDE_CHAMBERS);
            break;
        default:
            break;
    }
}

void GuidanceCues::start_menu_guidance(bool on_levels, bool on_store, bool hard_mode,
                                       const std::vector<bool>& normal_cleared) {
    // Unlike start_room_guidance(), this does not clear first: when no topic fits or the topic was
    // already seen, the current cue stays.
    if (!enabled_) return;
    const bool any_normal_clear =
        std::find(normal_cleared.begin(), normal_cleared.end(), true) != normal_cleared.end();
    if (on_levels) {
        // Hard's cue waits for at least one cleared Normal room. The next-room cue needs room 0
        // itself cleared, and the emptiness test must come before that index is read.
        if (hard_mode && any_normal_clear)
            activate_guidance(SF::GUIDE_HARD);
        else if (!hard_mode && !normal_cleared.empty() && normal_cleared[0])
            activate_guidance(SF::GUIDE_NEXT_ROOM);
    } else if (on_store) {
        activate_guidance(SF::GUIDE_STORE);
    }
}

void GuidanceCues::handle_guidance_move(const SwipeResult& result) {
    // A swipe that changed nothing teaches nothing, so the cue stays up.
    if (!result.changed) return;
    switch (cue_) {
        case SF::GUIDE_SWIPE:
            mark_guidance_seen(SF::GUIDE_SWIPE);
            // A first swipe that also finishes the room has shown the exit too, so both cues count
            // as seen. Otherwise EXIT is only queued, and appears when take_pending_guidance() is
            // called.
            if (result.complete)
                mark_guidance_seen(SF::GUIDE_EXIT);
            else
                pending_cue_ = SF::GUIDE_EXIT;
            break;
        case SF::GUIDE_EXIT:
            if (result.complete) mark_guidance_seen(SF::GUIDE_EXIT);
            break;
        case SF::GUIDE_TALL:
        case SF::GUIDE_FLAT:
        case SF::GUIDE_TALLER:
        case SF::GUIDE_FLATTER:
            // The move must reshape the hero into the very form being taught: under TALLER, a move
            // that ends in FORM_TALL leaves the cue up.
            if (result.reshaped && result.form == reshape_cue_form(cue_)) mark_guidance_seen(cue_);
            break;
        case SF::GUIDE_SPIKES:
            // Any move that changed something is enough here, whether or not it went near the
            // spikes.
            mark_guidance_seen(SF::GUIDE_SPIKES);
            break;
        case SF::GUIDE_CHAMBERS:
            if (!result.crossings.empty()) mark_guidance_seen(SF::GUIDE_CHAMBERS);
            break;
        default:
            break;
    }
}

bool GuidanceCues::take_pending_guidance() {
    if (pending_cue_ == 0) return false;
    const int cue = pending_cue_;
    // Emptied before activation, so a queued cue is tried once. The result is true even if
    // activation refuses it as already seen.
    pending_cue_ = 0;
    activate_guidance(cue);
    return true;
}

bool GuidanceCues::guidance_at_level_end(bool hard_mode) {
    // True when all the cue's bits lie inside the mask. Cue 0 would pass that comparison, so it is
    // ruled out first.
    const bool level_cue = cue_ != 0 && (cue_ & LEVEL_CUES) == cue_;
    if (level_cue) mark_guidance_seen(cue_);
    if (!hard_mode)
        activate_guidance(SF::GUIDE_STARS);
    else
        clear_guidance();
    // Reports only whether a level cue was marked; showing STARS does not alter the seen mask and
    // needs no save.
    return level_cue;
}

bool GuidanceCues::complete_guidance_for_action(const std::string& action,
                                                const ActionPlace& place) {
    bool done = false;
    // Only the active cue is tested, so an action that would satisfy another cue has no effect on
    // that one.
    switch (cue_) {
        case SF::GUIDE_STARS:
            done = place.win_modal &&
                   is_one_of(action, {"next", "replay", "levels", "home", "chapter_complete",
                                      "enter_unlocked_chapter"});
            break;
        case SF::GUIDE_NEXT_ROOM:
            // "start" counts only with level 1 selected, the room the cue points to; starting room
            // 0 again leaves the cue up.
            done = place.levels_screen && (is_one_of(action, {"level_1", "back", "hard"}) ||
                                           (action == "start" && place.selected_level == 1));
            break;
        case SF::GUIDE_ROUTE_HINT:
            done = is_one_of(action, {"close_play_modal", "hint_stars", "hint_ad", "restart"});
            break;
        case SF::GUIDE_HARD:
            done = is_one_of(action, {"normal", "start", "back"});
            break;
        case SF::GUIDE_STORE:
            done = place.store_screen && is_one_of(action, {"store_watch", "back"});
            break;
        default:
            break;
    }
    if (!done) return false;
    // Going on from room 0 with "next" already uses the newly opened room, so that lesson is
    // marked too. This must run before the call below, which clears cue_ and would make the test
    // fail.
    if (cue_ == SF::GUIDE_STARS && action == "next" && place.played_level == 0)
        seen_mask_ |= SF::GUIDE_NEXT_ROOM;
    mark_guidance_seen(cue_);
    return true;
}

// A new notice replaces the running one and gets the full time. The text decides whether a notice
// is showing, so a title with empty text shows nothing.
void GuidanceCues::show_play_notice(const std::string& title, const std::string& text) {
    notice_title_ = title;
    notice_text_ = text;
    notice_elapsed_ = 0.0;
}

void GuidanceCues::clear_play_notice() {
    notice_title_.clear();
    notice_text_.clear();
    notice_elapsed_ = GUIDE_NOTICE_SECONDS;
}

bool GuidanceCues::advance_guidance_notice(double delta) {
    if (notice_text_.empty()) return false;
    // With 2.0 seconds run and a delta of 1.0, the clock is capped at 2.8, the notice clears and
    // the result is true. The next call finds no text and returns false, so the end is reported
    // once.
    notice_elapsed_ = std::min(GUIDE_NOTICE_SECONDS, notice_elapsed_ + delta);
    if (notice_elapsed_ < GUIDE_NOTICE_SECONDS) return false;
    clear_play_notice();
    return true;
}

std::string GuidanceCues::play_instruction_title() const {
    // While a notice has text its title is used even if empty, so a notice never appears under the
    // cue's title.
    if (!notice_text_.empty()) return notice_title_;
    if (!title_.empty()) return title_;
    return "Try this";
}

std::string GuidanceCues::play_instruction_text(const std::string& fallback) const {
    if (!notice_text_.empty()) return notice_text_;
    if (!text_.empty()) return text_;
    return fallback;
}

// ---- The root's side: where the cues meet the screens -------------------------------------------

void VellomarGame::_mark_guidance_seen(int topic, bool clear_active) {
    cues_.mark_guidance_seen(topic, clear_active);
}

void VellomarGame::_start_room_guidance() {
    // Reads selected_level and hard_mode, so both must be set for the new room before this is
    // called.
    cues_.start_room_guidance(selected_level, hard_mode);
}

void VellomarGame::_start_menu_guidance() {
    cues_.start_menu_guidance(flow_.screen() == Screen::Levels, flow_.screen() == Screen::Store,
                              hard_mode, progress_.cleared_levels(false));
}

void VellomarGame::_refresh_guidance_target() {
    // Emptied first, so a cue without a place to mark, or a missing puzzle, leaves no rect from an
    // earlier cue.
    cues_.set_target({});
    if (!puzzle) return;
    switch (cues_.cue()) {
        case SF::GUIDE_SWIPE:
            cues_.set_target(painter_.hero_rect(_world_view()));
            break;
        case SF::GUIDE_EXIT:
            cues_.set_target(painter_.exit_corridor_rect(*puzzle));
            break;
        case SF::GUIDE_TALL:
        case SF::GUIDE_FLAT:
        case SF::GUIDE_TALLER:
        case SF::GUIDE_FLATTER:
            cues_.set_target(play_hud.ladder);
            break;
        case SF::GUIDE_SPIKES:
            // Only the first spike is marked, converted to the design units that targets use; a
            // room without spikes gets no mark.
            if (!puzzle->spikes.empty())
                cues_.set_target(_u_rect_to_design(puzzle->spikes.front().rect));
            break;
        case SF::GUIDE_CHAMBERS:
            for (const GateRecord& gate : puzzle->section_gates()) {
                // Gates with a negative destination are skipped, and the first one that leads to a
                // section is marked. The break below leaves only this loop; the next one leaves
                // the switch.
                if (gate.to < 0) continue;
                cues_.set_target(painter_.gate_corridor_rect(*puzzle, gate.dir, gate.span));
                break;
            }
            break;
        case SF::GUIDE_SHAPE_SHIFT:
            if (cues_.shape_step() == 0) {
                const Rect2 top = _shape_option_rect(0);
                const Rect2 bottom = _shape_option_rect(4);
                // One rect covers options 0 to 4, from the top of the first to the bottom of the
                // last, at the first one's width. A top at 100 and a bottom at 500 give a height
                // of 400.
                cues_.set_target(
                    {top.position.x, top.position.y, top.size.x, bottom.end().y - top.position.y});
            } else {
                cues_.set_target(play_hud.pause);
            }
            break;
        default:
            break;
    }
}

void VellomarGame::_take_pending_guidance() {
    // The preview test comes first, so during a preview the queued cue is not taken and waits for
    // a later call.
    if (aids_.previewing() || !cues_.take_pending_guidance()) return;
    _refresh_guidance_target();
    _refresh_play_copy();
    _refresh_accessibility_summary();
}

void VellomarGame::_guidance_at_level_end() {
    if (cues_.guidance_at_level_end(hard_mode)) _save_progress();
}

void VellomarGame::_complete_guidance_for_action(const std::string& action) {
    GuidanceCues::ActionPlace place;
    place.win_modal = flow_.modal() == Modal::Win;
    place.levels_screen = flow_.screen() == Screen::Levels;
    place.store_screen = flow_.screen() == Screen::Store;
    place.selected_level = selected_level;
    // Without a puzzle this is -1, which cannot be mistaken for room 0 in the STARS case.
    place.played_level = puzzle ? puzzle->level_index : -1;
    if (cues_.complete_guidance_for_action(action, place)) _save_progress();
}

void VellomarGame::_show_play_notice(const std::string& title, const std::string& text) {
    cues_.show_play_notice(title, text);
    // On other screens the notice is stored and its clock started, but the play layout and copy
    // are left alone.
    if (flow_.screen() == Screen::Play) {
        _layout_ui();
        _refresh_play_copy();
        _refresh_accessibility_summary();
    }
    _queue_all_redraw();
}

void VellomarGame::_advance_guidance_notice(double delta) {
    // The clock is the first operand, so it runs on every screen. A notice that ends away from
    // Play is cleared without touching the play layout.
    if (!cues_.advance_guidance_notice(delta) || flow_.screen() != Screen::Play) return;
    _layout_ui();
    _refresh_play_copy();
    _refresh_accessibility_summary();
    _queue_all_redraw();
}

// The fallback passed below can be empty because the test ensures that a notice or a cue supplies
// the text.
std::string VellomarGame::_play_instruction_text() const {
    // The room's own hint is built only when neither a notice nor a cue takes its place.
    if (cues_.notice_showing() || !cues_.text().empty()) return cues_.play_instruction_text({});
    // The level in play takes precedence over the selected one, which is used only while there is
    // no puzzle.
    return progress_.room_hint(puzzle ? puzzle->level_index : selected_level);
}

}  // namespace vellomar::classic
