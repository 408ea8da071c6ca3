// The game's doors: read-only views of what it shows and holds, and the hooks read at start-up.
#include "frontends/classic/game.h"

namespace vellomar::classic {

// The hooks arrive by value, so moving their parts out leaves the caller's own copy as the caller
// passed it. A later call replaces every setting here, even with an empty override, except the
// attract levels.
void VellomarGame::set_hooks(GameHooks hooks) {
    level_definition_override = std::move(hooks.room);
    attract_.set_definition_override(std::move(hooks.attract_room));
    // An unset list keeps the levels attract_ already has; a list that is set but empty is still
    // handed over.
    if (hooks.attract_levels) attract_.set_levels(std::move(*hooks.attract_levels));
    play_feedback_when_headless = hooks.feedback_when_headless;
    safe_area_override = hooks.safe_area;
    aids_.set_answers_kept(hooks.shape_answers_kept);
}

GameSelection VellomarGame::selection() const {
    return {hard_mode, selected_level, selected_chapter};
}

Screen VellomarGame::current_screen() const {
    return flow_.screen();
}

Modal VellomarGame::current_modal() const {
    return flow_.modal();
}

const VellomarPuzzle& VellomarGame::rules() const {
    // Needs a loaded puzzle, since the pointer is dereferenced without a test.
    return *puzzle;
}

void VellomarGame::open(Screen target, int level, Modal target_modal) {
    // A negative level means no level was asked for. With Play up and no transition running,
    // open(Play, -1, None) just closes the modal, while open(Play, 3, None) runs a full transition
    // to the same screen.
    if (target == flow_.screen() && level < 0 && !flow_.active()) {
        // A modal over the screen already up opens (or closes) in place, as play opens its own.
        if (target_modal == Modal::None)
            _close_modal();
        else
            _show_modal(target_modal);
        return;
    }
    _begin_screen_transition(target, level, target_modal);
}

void VellomarGame::perform(std::string_view action) {
    _on_action(std::string(action));
}

GameActivity VellomarGame::activity() const {
    // The values are matched to GameActivity's fields by position, so a reordered struct needs
    // this list reordered too.
    return {motion_.phase() != MotionPhase::IDLE, !pending_button_action.empty(),
            modal_elapsed < MODAL_SECONDS, flow_.active()};
}

const MountedButton* VellomarGame::control(std::string_view key) const {
    return ui.find(key);
}

const ControlMarks& VellomarGame::control_marks(std::string_view key) const {
    return ui.marks(ui.find(key));
}

std::vector<std::string> VellomarGame::control_ids() const {
    std::vector<std::string> keys;
    keys.reserve(ui_buttons.size());
    for (const MountedButton* b : ui_buttons) keys.push_back(b->ui_key());
    return keys;
}

LayoutView VellomarGame::layout_view() const {
    return {layout_scale, design_origin, play_design_bounds, painter_.board_rect(), layouts_skipped,
            safe_rect,    play_hud};
}

ScreenState VellomarGame::screen_state() const {
    // The screen given here is the one the flow is heading for, so during a transition it can
    // differ from current_screen().
    return {settings_.guide_page(),
            levels_.visible_levels(),
            privacy_options_available,
            flow_.target().screen,
            flow_.alpha(),
            hud_previous_moves,
            hud_move_elapsed,
            first_successful_move};
}

PlayerSettings VellomarGame::settings() const {
    return {sound_enabled, haptics_enabled, reduced_motion, high_contrast_enabled,
            larger_text_enabled};
}

SoundView VellomarGame::sound() const {
    return {audio_mixer.get(), audio_output.get()};
}

void VellomarGame::record_drawing(std::vector<DrawnItem>* items) {
    // Only the address is kept, so the vector must outlive its use here, until another call
    // replaces it.
    draw_record = items;
}

HeroPose VellomarGame::hero_pose() const {
    std::array<PaintedSection, 2> sections;
    // One world view serves every painter query below, so the parts of the pose describe the same
    // moment.
    const WorldView v = _world_view();
    HeroPose pose;
    pose.drawn = painter_.hero_drawn(v);
    pose.body = painter_.hero_rect(v);
    pose.shake = painter_.shake_offset(v);
    pose.flash = motion_.look().flash;
    pose.eye_scale = painter_.eye_scale(v);
    pose.blink = painter_.blink(v);
    pose.look = painter_.eye_look(v);
    pose.happy = painter_.happy(v);
    pose.accent = painter_.completion_accent(v);
    pose.doors_shut = painter_.doors_shut(v);
    pose.sections = painter_.painted_sections(v, sections);
    // While the Shape modal is up, the candidate shape is reported in place of the puzzle's own
    // form; without a puzzle the form is 0.
    pose.form = flow_.modal() == Modal::Shape ? aids_.shape_candidate() : puzzle ? puzzle->form : 0;
    pose.ghost = aids_.previewing();
    return pose;
}

}  // namespace vellomar::classic
