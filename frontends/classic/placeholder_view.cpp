// A plain stand-in for the classic game's screens: the root's texts and the few buttons that
// make it playable, until the drawn screens and mounted buttons replace them.
#include <algorithm>
#include <cmath>
#include <string>

#include "frontends/classic/game.h"

namespace vellomar::classic {

using platform::Canvas;
using platform::Vector2;

namespace {

constexpr Color TEXT_COLOR{0.96, 0.93, 0.86, 1};
constexpr Color TEXT_DIM{0.78, 0.74, 0.68, 1};
// At 0.94 alpha a trace of the dimmed room still shows through the panel.
constexpr Color PANEL_COLOR{0.13, 0.11, 0.11, 0.94};
constexpr Color BUTTON_COLOR{0.30, 0.24, 0.20, 1};
constexpr Color BUTTON_HOVER{0.38, 0.31, 0.25, 1};
constexpr Color BUTTON_DOWN{0.22, 0.18, 0.15, 1};

}  // namespace

// ---- Root drawing -------------------------------------------------------------------------

void VellomarGame::draw_control(Canvas& canvas) {
    // Without the font nothing is painted, not even the vignette; leaving before the first
    // set_transform means there is no transform to undo.
    if (!ui_font) return;
    // The vignette lies over the world and under everything else the root draws.
    canvas.set_transform(design_origin, 0.0, {layout_scale, layout_scale});
    _draw_foreground_vignette(canvas);
    // The transition offset is in design units, so it is scaled to match the origin: an offset of
    // 100 at a scale of 0.5 shifts the texts by 50. The vignette was drawn from the bare origin
    // and so stays put while the texts slide.
    const Vector2 origin = design_origin + screen_transition_offset * layout_scale;
    canvas.set_transform(origin, 0.0, {layout_scale, layout_scale});
    if (screen == SCREEN_HOME) {
        canvas.draw_string(ui_font, {0, 250}, "VELLOMAR", 96.0, TEXT_COLOR,
                           platform::HAlign::CENTER, DESIGN_SIZE.x);
        canvas.draw_string(body_font, {0, 300}, "A shape-changing sliding puzzle", 30.0, TEXT_DIM,
                           platform::HAlign::CENTER, DESIGN_SIZE.x);
    } else if (screen == SCREEN_PLAY && puzzle) {
        const Rect2& info = play_hud.room_info;
        canvas.draw_multiline_string(ui_font, info.position, play_room_text, 24.0, info.size.x,
                                     TEXT_COLOR, platform::HAlign::LEFT, 4);
        const Rect2& moves = play_hud.moves;
        canvas.draw_string(ui_font, moves.position + Vector2{0, 40}, play_moves_text, 34.0,
                           TEXT_COLOR);
        canvas.draw_string(body_font, moves.position + Vector2{0, 80}, play_par_text, 28.0,
                           TEXT_DIM);
        // Drawn after the room texts so that the dimming covers them too. The panel spans x 390 to
        // 890 and y 200 to 520, and the modal buttons placed in _rebuild_ui have to fit inside it,
        // below the two lines of text.
        if (!modal.empty()) {
            canvas.draw_rect(play_design_bounds, Color{0, 0, 0, 0.45});
            const Rect2 panel{390, 200, 500, 320};
            canvas.draw_rounded_rect(panel, 18.0, PANEL_COLOR);
            // Any modal other than "win" and "pause" gets the last heading, so a new kind of modal
            // needs its own case here as well as its buttons in _rebuild_ui.
            const std::string heading = modal == "win"     ? "ROOM CLEARED"
                                        : modal == "pause" ? "PAUSED"
                                                           : "GLOMBY FELL";
            canvas.draw_string(ui_font, {panel.position.x, panel.position.y + 70}, heading, 48.0,
                               TEXT_COLOR, platform::HAlign::CENTER, panel.size.x);
            canvas.draw_string(body_font, {panel.position.x, panel.position.y + 118},
                               play_modal_text, 30.0, TEXT_DIM, platform::HAlign::CENTER,
                               panel.size.x);
        }
    }
    canvas.reset_transform();
}

// ---- Buttons ------------------------------------------------------------------------------

platform::Button* VellomarGame::_add_button(const std::string& key, const std::string& caption,
                                            const std::string& action, const Rect2& rect) {
    auto made = std::make_unique<platform::Button>(key, caption);
    made->set_rect(rect);
    made->set_font(ui_font, 32.0);
    made->style_normal = platform::StyleBox::flat(BUTTON_COLOR, 12.0);
    made->style_hover = platform::StyleBox::flat(BUTTON_HOVER, 12.0);
    made->style_pressed = platform::StyleBox::flat(BUTTON_DOWN, 12.0);
    made->style_disabled = platform::StyleBox::flat(BUTTON_DOWN, 12.0);
    made->font_color = TEXT_COLOR;
    made->set_accessibility_name(caption);
    // The tree takes ownership here; ui and ui_buttons keep only raw pointers, which _rebuild_ui
    // drops whenever it frees the buttons.
    platform::Button* button = design_root->add_child(std::move(made));
    // The action is captured by copy, because the parameter is a reference that may be gone by the
    // time of a press. The first press wins: until the pending action is cleared, further presses
    // are ignored and _swipe_refused_now turns moves away.
    button->pressed.connect(life(), [this, action] {
        // The action runs after the press has had time to show.
        if (!pending_button_action.empty()) return;
        pending_button_action = action;
        pending_button_elapsed = 0.0;
    });
    ui[key] = button;
    ui_buttons.push_back(button);
    return button;
}

void VellomarGame::_rebuild_ui() {
    // _add_button uses design_root unchecked, so this guard has to come before any button is made.
    if (!design_root) return;
    // The loop needs the old pointers, so both containers are cleared only after it, and before
    // new buttons are entered under the same keys.
    for (platform::Button* b : ui_buttons) b->queue_free();
    ui.clear();
    ui_buttons.clear();
    if (screen == SCREEN_HOME) {
        _add_button("play", _has_play_history() ? "Continue" : "Play", "play", {520, 420, 240, 84});
    } else if (screen == SCREEN_PLAY) {
        if (modal == "win") {
            // _next_level answering with the same level means there is nothing further to offer.
            const bool has_next = _next_level(selected_level, hard_mode) != selected_level;
            if (has_next) _add_button("next", "Next room", "next", {440, 360, 400, 72});
            // Below "Next room", which ends at 360 + 72 = 432, this starts at 444 and leaves a gap
            // of 12; alone it moves up to 400.
            _add_button("replay", "Play again", "replay", {440, has_next ? 444.0 : 400.0, 400, 64});
        } else if (modal == "pause") {
            _add_button("resume", "Resume", "resume", {440, 380, 400, 72});
        } else if (modal == "dead") {
            // The key "retry" names the control in ui, while "restart" is the action a press
            // leaves pending; the two need not match.
            _add_button("retry", "Try again", "restart", {440, 380, 400, 72});
        }
    }
    _refresh_play_copy();
    _refresh_accessibility_summary();
    _queue_all_redraw();
}

}  // namespace vellomar::classic
