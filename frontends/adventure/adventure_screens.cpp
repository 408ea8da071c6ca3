// Screens, the controls of each screen and modal, their two factories and the action
// dispatcher. The screen builders here are interim: plain buttons for the few actions that
// exist so far, until the full screens and modals replace them.
#include <algorithm>
#include <cctype>

#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_button.h"
#include "platform/scene_tree.h"

namespace vellomar {

using platform::Color;
using platform::Rect2;
using platform::Vector2;

namespace {

std::string spoken_id(const std::string& id) {
    std::string out;
    bool start = true;
    for (char ch : id) {
        if (ch == '_') {
            out += ' ';
            start = true;
            continue;
        }
        out += start ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
        start = false;
    }
    return out;
}

}  // namespace

void AdventureGame::_show_screen(const std::string& next, const std::string& next_modal) {
    if (screen == "play" && !preview_active && _animating()) {
        queued_direction = {};
        _finish_move();
    }
    _stop_preview();
    screen = next;
    if (screen == "lives") _prepare_ads();
    modal = next_modal;
    if (screen == "home") {
        tutorial.enter_home();
    } else if (screen == "map" && !classic && !mastery) {
        tutorial.enter_map();
    } else if (screen == "play") {
        tutorial.enter_room(room_index, puzzle, classic, mastery,
                            _saga_rules() ? _move_cap() - attempt_spent : -1);
    }
    motion_steps.clear();
    _sync_visual();
    _drop_pointer_and_queue();
    if (world) world->set_position({});
    if (screen == "play") {
        _layout();
    } else {
        _rebuild_ui();
        _redraw_all();
    }

    if (screen_fade) screen_fade->stop();
    screen_fade.reset();
    if (ui) ui->set_opacity(1.0);
    if (overlay) overlay->set_opacity(1.0);
    if (!reduced_motion && !test_mode && tree() && ui && overlay) {
        ui->set_opacity(0.0);
        overlay->set_opacity(0.0);
        screen_fade = tree()->create_tween();
        screen_fade->bind(life()).set_parallel(true);
        screen_fade->tween_method([this](double v) { ui->set_opacity(v); }, 0.0, 1.0, 0.2);
        screen_fade->tween_method([this](double v) { overlay->set_opacity(v); }, 0.0, 1.0, 0.2);
    }
}

void AdventureGame::_rebuild_ui() {
    if (!ui) return;
    if (platform::Control* map = map_view.get()) {
        map->queue_free();
        map_view.reset();
    }
    // queue_free takes a control out at once and deletes it after the frame, so a button may
    // rebuild the screen from its own press.
    std::vector<platform::Node*> old;
    for (const auto& child : ui->children()) old.push_back(child.get());
    for (platform::Node* n : old) n->queue_free();
    buttons.clear();

    if (screen == "home") {
        _build_home_ui();
    } else if (screen == "map") {
        _build_map_ui();
    } else if (screen == "play") {
        if (modal.empty()) {
            _build_play_ui();
        } else {
            _build_modal();
        }
    } else {
        _build_other_ui();
    }

    if (_tutorial_visible()) {
        tutorial_caption = tutorial.step;
        tutorial_caption_room = room_index;
        // Skip stands above the tutorial layer.
        Rect2 at = screen == "play" ? Rect2{{6, 56}, {76, 64}}
                                    : Rect2{{design_size.x - 177, 4}, {155, 64}};
        GameButton* skip = _button("tutorial_skip", "Skip", at, "tutorial_skip", "text");
        skip->set_font(body_font, 19);
        skip->set_z_index(30);
    }
    // A caption taken elsewhere must not fade out over this screen.
    if (!modal.empty() || screen != tutorial_caption.screen ||
        (screen == "play" && tutorial_caption_room != room_index)) {
        tutorial_opacity = 0.0;
    }
    if (reduced_motion) tutorial_opacity = _tutorial_visible() ? 1.0 : 0.0;
    if (tutorial_layer) {
        tutorial_layer->set_opacity(tutorial_opacity);
        tutorial_layer->queue_redraw();
    }
    if (overlay) overlay->queue_redraw();
}

GameButton* AdventureGame::_button(const std::string& id, const std::string& label,
                                   const Rect2& rect, const std::string& action,
                                   const std::string& kind, const std::string& glyph,
                                   bool disabled) {
    auto owned = std::make_unique<GameButton>(id);
    GameButton* b = owned.get();
    // At least 44 design units and 44 screen pixels either way, whatever the scale.
    double side = std::max(44.0, 44.0 / std::max(layout_scale, 1e-6));
    b->set_custom_minimum_size({side, side});
    b->set_kind(kind);
    b->set_label(label);
    b->set_glyph(glyph);
    b->set_font(body_font, larger_text ? 26 : 24);
    b->set_shape_texture(body_texture);
    b->set_reduced_motion(reduced_motion);
    b->set_rect(rect);
    b->set_disabled(disabled || (_tutorial_visible() && !tutorial.allows_action(action)));
    b->set_accessibility_name(label.empty() ? spoken_id(id) : label);
    b->set_focus_mode(platform::FocusMode::ALL);
    b->pressed.connect(life(), [this, action] { _action(action); });
    ui->add_child(std::move(owned));
    buttons[id] = b;
    return b;
}

platform::Label* AdventureGame::_label(const std::string& id, const std::string& value,
                                       const Rect2& rect, int pixels, Color color, bool heading,
                                       bool centered) {
    auto owned = std::make_unique<platform::Label>(id, value);
    platform::Label* l = owned.get();
    l->autowrap = true;
    l->set_mouse_filter(platform::MouseFilter::IGNORE);
    l->h_align = centered ? platform::HAlign::CENTER : platform::HAlign::LEFT;
    int size = (larger_text && pixels < 36) ? int(pixels * 1.1) : pixels;
    l->set_font(heading ? title_font : body_font, size);
    l->color = color;
    l->shadow_color = {0.02, 0.08, 0.09, 0.6};
    l->shadow_offset = {0, 2};
    l->set_rect(rect);
    ui->add_child(std::move(owned));
    return l;
}

void AdventureGame::_action(const std::string& action) {
    if (_tutorial_visible() && !tutorial.allows_action(action)) return;
    _feedback("button", 0.65);
    _drop_pointer_and_queue();
    if (_play_aid_action(action)) return;

    // No prefixed action exists yet; the plain ones follow.
    if (action == "continue") {
        if (active_attempt) {
            _resume();
        } else {
            classic = false;
            mastery = false;
            _start_room(_first_open());
        }
    } else if (action == "classic_map") {
        classic = true;
        mastery = false;
        _start_room(_first_open());
    } else if (action == "tutorial_skip") {
        tutorial.skip();
        _save_progress();
        _layout();
        _rebuild_ui();
    } else if (action == "tutorial_replay") {
        guidance_enabled = true;
        tutorial.set_enabled(true);
        tutorial.replay();
        classic = false;
        mastery = false;
        room_index = 0;
        _show_screen("map");
        _save_progress();
    } else if (action == "setting:guidance_enabled") {
        guidance_enabled = !guidance_enabled;
        tutorial.set_enabled(guidance_enabled && !test_mode);
        _save_progress();
        _rebuild_ui();
    } else if (action == "pause") {
        if (screen == "play" && modal.empty()) {
            modal = "pause";
            _rebuild_ui();
        }
    } else if (action == "resume") {
        modal.clear();
        _rebuild_ui();
    } else if (action == "retry" || action == "restart_room") {
        _request_start(room_index, true);
    } else if (action == "undo") {
        _undo();
    } else if (action == "collection" || action == "settings" || action == "report") {
        _open_aux(action);
    } else if (action == "back" || action == "settings_back" || action == "report_back") {
        _go_back();
    } else if (action == "home") {
        // Leaving play keeps the run, stored where it stands.
        if (screen == "play") _save_attempt();
        auxiliary_history.clear();
        _show_screen("home");
    }
}

void AdventureGame::_build_home_ui() {
    double w = design_size.x;
    _button("continue", "Play", {w / 2 - 150, 360, 300, 66}, "continue", "primary");
    _button("classic_map", "Classic puzzles", {w / 2 - 150, 440, 300, 60}, "classic_map");
}

void AdventureGame::_build_map_ui() {
    _button("home", "", {16, 16, BUTTON_SIZE, BUTTON_SIZE}, "home", "circle", "home");
}

void AdventureGame::_build_play_ui() {
    double w = design_size.x;
    _button("pause", "II", {16, 16, BUTTON_SIZE, BUTTON_SIZE}, "pause", "circle", "pause");
    _button("restart", "R", {w - 16 - BUTTON_SIZE, 16, BUTTON_SIZE, BUTTON_SIZE}, "retry", "circle",
            "restart", _animating());
}

void AdventureGame::_build_modal() {
    double w = design_size.x;
    double x = w / 2 - 140;
    if (modal == "pause") {
        _button("resume", "Resume", {x, 250, 280, 60}, "resume", "primary");
        _button("retry", "Restart", {x, 322, 280, 56}, "retry");
        _button("home", "Home", {x, 390, 280, 56}, "home", "link");
    } else if (modal == "win") {
        _button("next", "Next room", {x, 300, 280, 60}, "continue", "primary");
        _button("retry", "Play again", {x, 372, 280, 56}, "retry");
    } else if (modal == "dead") {
        _button("retry", "Try again", {x, 300, 280, 60}, "retry", "primary");
        _button("leave", "Home", {x, 372, 280, 56}, "home");
    } else {
        _button("resume", "Close", {x, 330, 280, 60}, "resume", "primary");
    }
}

void AdventureGame::_build_other_ui() {
    _button("home", "", {16, 16, BUTTON_SIZE, BUTTON_SIZE}, "home", "circle", "home");
}

}  // namespace vellomar
