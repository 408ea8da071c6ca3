// The game's doors: read-only views of the running game for tests and tools, and the direct
// start of a room.
#include "ads/ad_manager.h"
#include "frontends/adventure/adventure.h"

namespace vellomar {

// Copies the state of the router, session, layout and save into plain view structs, and drives the
// game through the same private steps that play uses, such as _action, _start_room and
// _sync_visual. The views are taken at the moment of the call, so a caller asks again after each
// step. Calls that change the game first set the session or progression, then bring the picture
// into line with it.
std::optional<AdventureControlView> AdventureGame::control(std::string_view id) const {
    const std::string key(id);
    AdventureControlView view;
    view.id = key;
    const platform::Control* found = nullptr;
    // Buttons are looked up first, so an id used by both a button and a label gives the button.
    if (const GameButton* found_button = router_.button(key)) {
        const GameButton& button = *found_button;
        // A button with no label text reports its glyph, so the view still has something to match
        // on.
        view.text = button.label().empty() ? button.glyph() : button.label();
        view.action = button.action();
        view.disabled = button.is_disabled();
        view.spoken = button.accessibility_name();
        view.detail = button.detail();
        view.rating = button.rating();
        view.selected = button.selected();
        view.completed = button.completed();
        view.tint = button.shape_tint();
        found = &button;
    } else if (ui) {
        // The cast gives null for a missing child and for a child that is not a label; both end as
        // no view.
        const auto* label = dynamic_cast<const platform::Label*>(ui->find_child(key));
        if (!label) return std::nullopt;
        view.text = label->text();
        found = label;
    } else {
        return std::nullopt;
    }
    // Rectangle and focus come from the common Control base, and each branch that reaches here has
    // set found.
    view.rect = found->global_rect();
    view.focused = found->has_focus();
    return view;
}

std::vector<std::string> AdventureGame::control_ids() const {
    return router_.order();
}

AdventurePlace AdventureGame::place() const {
    return AdventurePlace{router_.screen(), router_.modal(), session_.classic(), session_.mastery(),
                          session_.room_index()};
}

// Returns a reference into the session, not a copy, so later moves show through it.
const VellomarPuzzle& AdventureGame::room_engine() const {
    return session_.puzzle();
}

AdventureLayout AdventureGame::layout() const {
    AdventureLayout laid;
    laid.layout_scale = layout_scale;
    laid.design_size = design_size;
    laid.design_origin = design_origin;
    laid.cell_size = cell_size;
    laid.board_rect = board_rect;
    return laid;
}

AdventureSave AdventureGame::progress() const {
    return saving_.record(_save_sources());
}

// The pointers are lent: the game keeps ownership, so a picture must not outlive it.
AdventurePicture AdventureGame::picture() const {
    return AdventurePicture{background,
                            world,
                            board,
                            actors,
                            overlay,
                            ui,
                            tutorial_layer,
                            body_font.get(),
                            floor_texture.get(),
                            body_texture.get()};
}

void AdventureGame::set_up(const AdventureSetup& setup) {
    test_mode = setup.quiet;
    safe_area_override = setup.safe_area;
    sound_silent_override = setup.silent;
    sound_record_requests = setup.record_sounds;
    // A null ads pointer keeps the manager already in place.
    if (setup.ads) ads = setup.ads;
}

void AdventureGame::allow_lessons(bool on) {
    // Visibility is compared before and after, because the switch alone need not change what is
    // shown; an unchanged result skips the rebuild.
    const bool shown = _tutorial_visible();
    tutorial_.set_enabled(on);
    if (shown != _tutorial_visible()) _rebuild_ui();
}

bool AdventureGame::settled() const {
    // The countdown is the wait between a room's end and its result panel; a negative elapsed time
    // means none is running.
    const bool countdown = session_.terminal_elapsed() >= 0.0 && router_.modal() == Modal::None &&
                           router_.screen() == Screen::Play;
    return motion_.steps().empty() && !countdown;
}

void AdventureGame::perform(std::string_view action) {
    _action(std::string(action));
}

void AdventureGame::enter_room(int index, bool classic_set, bool mastery_set) {
    // The set is chosen before the start, so the room begins under that choice.
    session_.choose(classic_set, mastery_set);
    _start_room(index);
}

bool AdventureGame::lay_board(const LevelDefinition& board) {
    // A refused board returns before the picture is synced.
    if (!session_.lay_board(board)) return false;
    _sync_visual(true);
    return true;
}

bool AdventureGame::resume_from_save() {
    // Empty data goes in first, so the load does not build on the progression held in memory.
    progression_.load_data(SavedProgression{}, BestMoves{}, SAVE_VERSION, _now());
    _load_progress();
    saving_.note("sessions");
    saving_.count_frame(1.0);
    // Without an active attempt nothing is resumed, but the progress just loaded stays.
    if (!session_.active_attempt()) return false;
    _resume();
    return true;
}

}  // namespace vellomar
