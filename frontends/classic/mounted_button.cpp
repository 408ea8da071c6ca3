// Mounted buttons: creation, the press-then-act pipeline, press, rebound and reveal animations,
// the idle pulse, scene poses during transitions, and the painting of every button kind.
#include "frontends/classic/mounted_button.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "frontends/classic/game.h"
#include "frontends/classic/screen_controls.h"

namespace vellomar::classic {

using platform::Canvas;
using platform::Rect2;
namespace mc = mount_colors;

// Parsing throws std::bad_optional_access for a key outside the listed ids, so a mistyped key
// fails while the button is being built. The rest position is the base that each later pose adds
// its offsets to, and the serial is what animation records are filed under.
MountedButton::MountedButton(std::string_view key, std::string caption_text, std::string action,
                             bool selected, Vector2 rest_position, int scene_order, uint64_t serial)
    : platform::Button(pascal_case(key), std::move(caption_text)),
      // Every key a screen builds is one of the listed ids.
      _id(ControlId::parse(key).value()),
      _ui_key(key),
      _button_role(button_role_for(key)),
      _action(std::move(action)),
      _selected(selected),
      _rest_position(rest_position),
      _scene_order(scene_order),
      _serial(serial) {}

// Takes ownership of both children. The caption has to be positioned before this call, because its
// position here becomes the origin that presses move it from.
void MountedButton::mount_face(std::unique_ptr<platform::DrawLayer> surface,
                               std::unique_ptr<platform::Label> caption) {
    _surface = add_child(std::move(surface));
    _caption = add_child(std::move(caption));
    _caption_origin = _caption->position();
}

// The badge should be laid out within its own bounds: set_depression places it at x 0 and y 0 to 6
// outright, replacing any position given to it earlier.
void MountedButton::mount_status_badge(std::unique_ptr<platform::Control> badge) {
    _status_badge = add_child(std::move(badge));
}

// The clamp matters on release, where the back ease can overshoot: a depth easing from 1 to 0 with
// a factor of 1.1 arrives here as -0.1 and is held at 0.
void MountedButton::set_depression(double value, double caption_travel) {
    const double d = std::clamp(value, 0.0, 1.0);
    // The surface keeps its last picture, so a changed depth has to ask for a repaint; the
    // tolerance spares one when the value is in effect the same.
    const bool changed = std::fabs(d - _depression) > 1e-9;
    _depression = d;
    // Measured from the stored origin and not from the current position, so repeated calls don't
    // add up.
    if (_caption) _caption->set_position(_caption_origin + Vector2{0, d * caption_travel});
    if (_status_badge) _status_badge->set_position({0, d * 6.0});
    if (changed && _surface) _surface->queue_redraw();
}

// Polled on each idle pulse update. A repaint is asked for only on entering or leaving, since the
// kept picture of the face already holds the current hover look.
void MountedButton::follow_hover() {
    const bool hovered = is_hovered();
    if (hovered == _was_hovered) return;
    _was_hovered = hovered;
    if (_surface) _surface->queue_redraw();
}

// Turns a key into a node name: "chapter_prev" becomes "ChapterPrev" and "level_12" becomes
// "Level12". Underscores are dropped, even several in a row.
std::string pascal_case(std::string_view key) {
    std::string out;
    bool upper = true;
    for (char c : key) {
        if (c == '_') {
            upper = true;
            continue;
        }
        // The cast is needed because toupper is undefined for negative char values.
        out.push_back(upper ? char(std::toupper(static_cast<unsigned char>(c))) : c);
        upper = false;
    }
    return out;
}

namespace {

// substr shortens to what is there, so a string shorter than the prefix compares unequal instead
// of reading past its end.
bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Empty text is not a number, which keeps a bare "chapter_" from counting as a chapter selector.
bool all_digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Gives the button's place in the stagger of a screen transition; lower orders start moving first.
// Whole keys are matched before prefixes, so "chapter_levels" gets 1 and "chapter_home" gets 2
// without reaching the chapter number test.
int button_scene_order(std::string_view key, int level_local_index) {
    static constexpr std::string_view ORDER_0[] = {"chapter_prev", "chapter_next", "restart",
                                                   "pause",        "shape_shift",  "hint",
                                                   "shape_cancel", "shape_confirm"};
    static constexpr std::string_view ORDER_1[] = {"normal",   "hard", "sound",
                                                   "contrast", "text", "chapter_levels"};
    static constexpr std::string_view ORDER_2[] = {
        "play", "levels", "start", "store_watch", "chapter_home", "haptics", "motion"};
    static constexpr std::string_view ORDER_3[] = {"settings", "store", "back", "privacy_policy",
                                                   "privacy_choices"};
    for (auto k : ORDER_0)
        if (k == key) return 0;
    for (auto k : ORDER_1)
        if (k == key) return 1;
    for (auto k : ORDER_2)
        if (k == key) return 2;
    for (auto k : ORDER_3)
        if (k == key) return 3;
    // Chapter selectors carry their number; other keys that begin alike take the default.
    if (starts_with(key, "chapter_") && all_digits(key.substr(8))) return 0;
    // Tiles stagger by rows of five: indexes 0 to 4 give 1, and index 12 gives 1 + 2 = 3. A level
    // key with no tile index falls to the default of 2.
    if (starts_with(key, "level_") && level_local_index >= 0) return 1 + level_local_index / 5;
    return 2;
}

// The role picks the plate colours in _paint_mounted_button, which compares these exact words. The
// returned view points at a string literal, so it stays valid for the whole run.
std::string_view button_role_for(std::string_view key) {
    static constexpr std::string_view PRIMARY[] = {"play",          "start",
                                                   "resume",        "next",
                                                   "retry",         "chapter_next_chapter",
                                                   "enter_chapter", "store_watch",
                                                   "shape_confirm", "hint_stars"};
    static constexpr std::string_view LEAVE[] = {"chapter_home", "pause_leave", "dead_levels",
                                                 "win_levels", "chapter_levels"};
    for (auto k : PRIMARY)
        if (k == key) return "primary";
    for (auto k : LEAVE)
        if (k == key) return "leave";
    return "neutral";
}

// Stage 0 is at rest. Stage 1 carries a part from its place out to the left, and any other stage
// brings it in from the right, with t counted from the start of the stage.
Vector2 scene_part_offset_at(int order, int stage, double t) {
    if (stage == 0) return {};
    const double h = SCREEN_TRANSITION_SECONDS * 0.5;
    // The cap leaves even the highest order 0.38 of the half transition to move in. All parts
    // finish together at t = h: at the cap, k = (h - 0.62h) / 0.38h = 1.
    const double delay = std::min(order * UI_STAGGER_SECONDS, 0.62 * h);
    // Before its delay is over a part holds k at 0, which means in place while leaving and fully
    // off to the right while entering. The 0.001 floor prevents a division by zero.
    const double k = std::clamp((t - delay) / std::max(0.001, h - delay), 0.0, 1.0);
    const double e = ease_out_cubic(k);
    if (stage == 1) return {-SCREEN_PART_TRAVEL * e, 0.0};
    return {SCREEN_PART_TRAVEL * (1.0 - e), 0.0};
}

// A full press lowers the face by 4, from y 8 to y 12. Its bottom edge is then at 74, still inside
// the recess that the painter draws from 5 to 77.
Rect2 compact_play_face_rect(double depression) {
    const double d = std::clamp(depression, 0.0, 1.0);
    return {10.0, 8.0 + 4.0 * d, 64.0, 62.0};
}

// For callers that require the control to exist; find is the lookup that reports a missing one as
// null.
MountedButton* ControlTable::at(std::string_view key) const {
    if (MountedButton* b = find(key)) return b;
    throw std::out_of_range("no control " + std::string(key));
}

// An id can be taken over by a newer button, so the entry must also point at this very button. A
// replaced or null button reads the shared default marks, not those of its successor.
const ControlMarks& ControlTable::marks(const MountedButton* button) const {
    static const ControlMarks NONE;
    if (!button) return NONE;
    const auto it = _by_id.find(button->id());
    return it == _by_id.end() || it->second.button != button ? NONE : it->second.marks;
}

// An unregistered or null button gets a scratch record that is reset on each such call, so writes
// to it mark no control and are gone at the next miss.
ControlMarks& ControlTable::marks(const MountedButton* button) {
    if (button) {
        const auto it = _by_id.find(button->id());
        if (it != _by_id.end() && it->second.button == button) return it->second.marks;
    }
    _none = {};
    return _none;
}

// Dimming is a look of its own: a dimmed button is drawn like a disabled one while its disabled
// flag can still be off. Null gives false.
bool ControlTable::looks_disabled(const MountedButton* button) const {
    return button && (button->is_disabled() || marks(button).dimmed);
}

// ---- VellomarGame: creation -------------------------------------------------------------------

MountedButton* VellomarGame::_add_button(const std::string& key, const std::string& caption_text,
                                         const Rect2& rect, const std::string& action,
                                         bool disabled, bool selected) {
    // -1 stands for "not a level tile"; the grid offset, the reveal and the scene order all test
    // for it.
    int level_local_index = -1;
    if (const std::optional<ControlId> id = ControlId::parse(key);
        id && id->kind == ControlKind::Level) {
        level_local_index = levels_.tile_index(id->number);
    }
    // Each button takes a fresh serial, even when it reuses the key of an earlier one, so an
    // animation left over from the old button can't drive the new one.
    auto made = std::make_unique<MountedButton>(key, caption_text, action, selected, rect.position,
                                                button_scene_order(key, level_local_index),
                                                ++_button_serial);
    MountedButton* b = made.get();
    b->set_rect(rect);
    // Centring the pivot makes the press, pulse and reveal scales grow and shrink about the middle
    // and not a corner.
    b->set_pivot(rect.size * 0.5);
    b->set_disabled(disabled);
    b->set_focus_mode(platform::FocusMode::ALL);
    // Line breaks exist only to lay out the caption; the spoken name reads as a single phrase.
    std::string spoken = caption_text;
    std::replace(spoken.begin(), spoken.end(), '\n', ' ');
    b->set_accessibility_name(spoken);

    // The platform's own look stays invisible; the plate and caption are drawn by the children.
    b->set_font(ui_font, _text_size(CAPTION_FONT_SIZE));
    b->draw_text = false;
    b->style_normal = b->style_hover = b->style_pressed = b->style_disabled =
        platform::StyleBox::empty();
    b->set_focus_style(platform::StyleBox::outline(_text_color(mc::LIME), 3.0, 10.0, 3.0));

    // b is captured as a raw pointer; the surface becomes a child of b in mount_face, so the
    // callback belongs to the button it paints.
    auto surface = std::make_unique<platform::DrawLayer>(
        "Surface",
        [this, b](platform::DrawLayer&, Canvas& canvas) { _paint_mounted_button(canvas, b); });
    surface->set_size(rect.size);
    surface->set_z_index(-1);
    // The face repaints only when hovered or pressed: at rest it is drawn from what was kept.
    surface->set_keeps_picture(true);

    auto label = std::make_unique<platform::Label>("MountedCaption", caption_text);
    // The caption covers most of the button and must let the pointer through to it.
    label->set_mouse_filter(platform::MouseFilter::IGNORE);
    // The button already carries the spoken name, so the caption gets blank text instead of
    // announcing it a second time.
    label->set_accessibility_name(" ");
    label->set_accessibility_description(" ");
    label->set_position({12, 2});
    // A 200 by 80 button gets a 176 by 64 caption box. The floor of 0 keeps a button narrower than
    // 24 or lower than 16 from getting a negative size.
    label->set_size({std::max(0.0, rect.size.x - 24), std::max(0.0, rect.size.y - 16)});
    label->h_align = platform::HAlign::CENTER;
    label->v_align = platform::VAlign::CENTER;
    label->set_font(ui_font, _text_size(CAPTION_FONT_SIZE));
    // Disabled is tested first, so a button that is both disabled and selected has a muted
    // caption.
    label->color = disabled   ? _text_color(mc::MUTED.with_alpha(0.64))
                   : selected ? _text_color(mc::BG)
                              : _text_color(mc::INK);
    b->mount_face(std::move(surface), std::move(label));

    // The connections are tied to the button's life token, since the handlers hold b as a raw
    // pointer.
    b->button_down.connect(b->life(), [this, b] { _button_down(b); });
    b->button_up.connect(b->life(), [this, b] { _button_up(b); });
    b->pressed.connect(b->life(), [this, b] {
        if (b->being_freed()) return;
        _on_button_pressed(b->action());
    });
    // Decided once, at creation: only buttons built while the home screen is showing report hover
    // and focus to it. The key is captured by copy because the parameter is only a reference.
    if (flow_.screen() == Screen::Home) {
        b->mouse_entered.connect(b->life(), [this, key] { _set_home_focus(key); });
        b->focus_entered.connect(b->life(), [this, key] { _set_home_focus(key); });
    }

    design_root->add_child(std::move(made));
    // Must come before the pose below: _level_grid_offset reads the tile index from these marks,
    // which exist only once the button is in the table.
    ui.put(b->id(), b).level_local_index = level_local_index;
    ui_buttons.push_back(b);

    // While the level intro is pending, a tile starts invisible, shrunken and displaced, matching
    // the opacity and scale its reveal has at progress 0. Its delay grows with its index, so tile
    // 12 waits twelve staggers.
    if (level_intro_pending && level_local_index >= 0 && !reduced_motion) {
        b->set_opacity(0.0);
        b->set_scale({0.9, 0.9});
        b->set_position(b->rest_position() + Vector2{0, LEVEL_REVEAL_TRAVEL});
        ButtonAnimation record;
        record.kind = ButtonAnimation::Kind::REVEAL;
        record.duration = LEVEL_REVEAL_SECONDS;
        record.delay = level_local_index * LEVEL_STAGGER_SECONDS;
        _set_button_animation(b, record);
    } else {
        b->set_position(b->rest_position() + _scene_part_offset(b->scene_order()) +
                        _level_grid_offset(b));
    }
    return b;
}

// ---- Scene order and poses --------------------------------------------------------------------

Vector2 VellomarGame::_scene_part_offset(int order) const {
    if (reduced_motion) return {};
    return scene_part_offset_at(order, flow_.stage(), flow_.elapsed());
}

// Each row follows the parallax 0.28 more strongly than the one above: index 15, in the fourth
// row, uses 1 + 3 * 0.28 = 1.84. The tiles also bob by up to 1.6 units, each a little out of step
// with its neighbour.
Vector2 VellomarGame::_level_grid_offset(const MountedButton* b) const {
    const int i = ui.marks(b).level_local_index;
    if (reduced_motion || flow_.screen() != Screen::Levels || i < 0) return {};
    const double depth = 1.0 + (i / 5) * 0.28;
    const double lift = std::sin(presentation_time * 0.72 + i * 0.47) * 1.6;
    return menu_parallax * depth + Vector2{0, lift};
}

// Positions are rebuilt from the rest position on each call, so offsets never pile up. Modal
// buttons are left alone, and so are buttons with a running animation record, since a reveal sets
// its own position.
void VellomarGame::_apply_scene_control_pose() {
    for (MountedButton* b : ui_buttons) {
        if (b->being_freed() || ui.marks(b).modal_order) continue;
        if (button_animations.count(b->serial())) continue;
        // Restart and pause hold their place on the play screen while the other parts slide.
        const bool still =
            flow_.screen() == Screen::Play && (b->ui_key() == "restart" || b->ui_key() == "pause");
        const Vector2 scene = still ? Vector2{} : _scene_part_offset(b->scene_order());
        b->set_position(b->rest_position() + scene + _level_grid_offset(b));
    }
}

// ---- Animation records ------------------------------------------------------------------------

void VellomarGame::_set_button_animation(MountedButton* b, ButtonAnimation record) {
    record.button = b;
    // The record keeps the life token beside the raw pointer, so the update can tell that the
    // button is gone before touching it.
    record.alive = b->life();
    const uint64_t id = b->serial();
    if (!button_animations.count(id)) button_animation_ids.push_back(id);
    button_animations[id] = record;
}

// The map and the id list describe the same set and have to be changed together.
void VellomarGame::_erase_button_animation(uint64_t id) {
    button_animations.erase(id);
    std::erase(button_animation_ids, id);
}

void VellomarGame::_clear_button_animations() {
    button_animations.clear();
    button_animation_ids.clear();
}

// ---- Press, then act --------------------------------------------------------------------------

void VellomarGame::_button_down(MountedButton* b) {
    if (!b || b->being_freed()) return;
    b->set_physically_pressed(true);
    if (flow_.screen() == Screen::Home) _set_home_focus(b->ui_key());
    // Without motion the final pose is set at once. Any running record is dropped too, or the next
    // update would overwrite that pose.
    if (reduced_motion) {
        b->set_scale({1, 1});
        _set_button_depression(b, 1.0);
        _erase_button_animation(b->serial());
        return;
    }
    ButtonAnimation record;
    record.kind = ButtonAnimation::Kind::PRESS;
    record.from = b->scale();
    record.to = {BUTTON_PRESS_SCALE, BUTTON_PRESS_SCALE};
    record.from_depth = b->depression();
    record.to_depth = 1.0;
    record.duration = BUTTON_PRESS_SECONDS;
    _set_button_animation(b, record);
}

// Releases from whatever depth was reached: a quick tap let go at depth 0.4 springs back from 0.4,
// not from 1. The rebound flag selects the overshooting ease.
void VellomarGame::_button_up(MountedButton* b) {
    if (!b || b->being_freed()) return;
    b->set_physically_pressed(false);
    if (reduced_motion) {
        b->set_scale({1, 1});
        _set_button_depression(b, 0.0);
        _erase_button_animation(b->serial());
        return;
    }
    ButtonAnimation record;
    record.kind = ButtonAnimation::Kind::PRESS;
    record.from = b->scale();
    record.to = {1, 1};
    record.from_depth = b->depression();
    record.to_depth = 0.0;
    record.duration = BUTTON_REBOUND_SECONDS;
    record.rebound = true;
    _set_button_animation(b, record);
}

// Plays the click, then holds the action until the rebound time has passed so the button is seen
// to spring back. With reduced motion there is no rebound to wait for and the action runs at once.
void VellomarGame::_on_button_pressed(const std::string& action) {
    _play_effect("button");
    if (reduced_motion) {
        _on_action(action);
        return;
    }
    // One action waits at a time: a second press within the rebound only clicks.
    if (!pending_button_action.empty()) return;
    pending_button_action = action;
    pending_button_elapsed = 0.0;
}

void VellomarGame::_advance_button_action(double delta) {
    if (pending_button_action.empty()) return;
    pending_button_elapsed += delta;
    // The tolerance absorbs rounding in the summed steps: ten steps of 0.1 add up to slightly less
    // than 1.
    if (pending_button_elapsed + 1e-9 < BUTTON_REBOUND_SECONDS) return;
    // The action is moved out and the pending slot emptied before the call, so the slot is free
    // for a new action while this one runs. The explicit clear is needed because a moved-from
    // string need not be empty.
    const std::string action = std::move(pending_button_action);
    pending_button_action.clear();
    pending_button_elapsed = 0.0;
    _on_action(action);
}

// Walks the ids backwards, so erasing the current one shifts only entries already visited. The
// bounds test covers a list that has shrunk by more than one.
void VellomarGame::_advance_button_animations(double delta) {
    for (size_t n = button_animation_ids.size(); n-- > 0;) {
        if (n >= button_animation_ids.size()) continue;
        const uint64_t id = button_animation_ids[n];
        auto it = button_animations.find(id);
        if (it == button_animations.end()) {
            button_animation_ids.erase(button_animation_ids.begin() + long(n));
            continue;
        }
        ButtonAnimation& r = it->second;
        // The token is checked before the pointer is used; a button already gone or being freed
        // loses its record here.
        MountedButton* b = r.alive.expired() ? nullptr : r.button;
        if (!b || b->being_freed()) {
            _erase_button_animation(id);
            continue;
        }
        if (r.kind == ButtonAnimation::Kind::REVEAL) {
            r.elapsed += delta;
            // Time runs through the delay as well, so elapsed isn't capped at the duration as it
            // is for a press. With a delay of 0.3 and a duration of 0.2, p stays 0 until 0.3 and
            // is 0.5 at 0.4.
            const double p = std::clamp((r.elapsed - r.delay) / r.duration, 0.0, 1.0);
            const double bo = _ease_back_out(p);
            b->set_opacity(_ease_out_cubic(p));
            // The back ease can pass 1 on its way: at 1.1 the tile is 1.01 in scale and a tenth of
            // the reveal travel beyond its rest position, then it settles.
            const double s = 0.9 + 0.1 * bo;
            b->set_scale({s, s});
            b->set_position(b->rest_position() + _scene_part_offset(b->scene_order()) +
                            _level_grid_offset(b) + Vector2{0, LEVEL_REVEAL_TRAVEL * (1.0 - bo)});
            // With its record gone, the tile is posed by _apply_scene_control_pose from here on.
            if (p >= 1.0) {
                b->set_opacity(1.0);
                b->set_scale({1, 1});
                _erase_button_animation(id);
            }
            continue;
        }
        r.elapsed = std::min(r.elapsed + delta, r.duration);
        // A record with no duration counts as finished on its first update.
        const double p = r.duration > 0 ? r.elapsed / r.duration : 1.0;
        const double e = r.rebound ? _ease_back_out(p) : _ease_out_cubic(p);
        b->set_scale(r.from + (r.to - r.from) * e);
        _set_button_depression(b, r.from_depth + (r.to_depth - r.from_depth) * e);
        if (p >= 1.0) {
            // The exact end scale is written before the erase, because r refers into the map and
            // is dead after it.
            b->set_scale(r.to);
            _erase_button_animation(id);
        }
    }
}

// Hovered buttons, and the selected one on the levels screen, breathe between 1 and 1.006 every
// 1.8 seconds: the peak is at 0.45 and the low at 1.35. The others are held at scale 1.
void VellomarGame::_advance_button_idle_pulse() {
    const double breath =
        1.0 + 0.006 * (0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * presentation_time / 1.8));
    for (MountedButton* b : ui_buttons) {
        if (b->being_freed()) continue;
        const bool hovered = b->is_hovered();
        // Runs before the skip below so that a pressed or animating button still repaints when the
        // pointer enters or leaves.
        b->follow_hover();
        if (button_animations.count(b->serial()) || b->physically_pressed()) continue;
        if (reduced_motion) {
            b->set_scale({1, 1});
            continue;
        }
        const bool active = hovered || (flow_.screen() == Screen::Levels && b->selected());
        const double s = active ? breath : 1.0;
        b->set_scale({s, s});
    }
    _apply_scene_control_pose();
}

// Compact buttons travel 4, the same distance compact_play_face_rect lowers their face, so the
// caption stays with the plate.
void VellomarGame::_set_button_depression(MountedButton* b, double value) {
    if (!b) return;
    b->set_depression(value, ui.marks(b).compact ? 4.0 : MOUNT_PRESS_DEPTH);
}

// ---- Text rules shared by the buttons and the drawers -----------------------------------------

double VellomarGame::_text_size(double base_size) const {
    if (!larger_text_enabled || base_size > 28.0) return base_size;
    return std::round(base_size * 1.2);
}

// Maps palette colours to brighter ones in high contrast. Alpha is ignored in the match and
// carried over, so a faded MUTED is still recognised and stays as faded; a colour outside the five
// passes through unchanged.
Color VellomarGame::_text_color(Color c) const {
    if (!high_contrast_enabled) return c;
    const auto same = [&](Color p) {
        return std::fabs(c.r - p.r) < 0.01 && std::fabs(c.g - p.g) < 0.01 &&
               std::fabs(c.b - p.b) < 0.01;
    };
    if (same(mc::MUTED)) return Color::hex(0xdce9ef).with_alpha(c.a);
    if (same(mc::INK)) return Color{1, 1, 1, c.a};
    if (same(mc::LIME)) return Color::hex(0xdcff6b).with_alpha(c.a);
    if (same(mc::GOLD)) return Color::hex(0xffd875).with_alpha(c.a);
    if (same(mc::DANGER)) return Color::hex(0xff8174).with_alpha(c.a);
    return c;
}

void VellomarGame::_mount_still_hero(Canvas& canvas, const Rect2& r, double opacity) {
    // The hero's body with still eyes, as the shape glyphs and the Shape Shift icon show it.
    const WorldView view = _world_view();
    // The body goes first so that the eyes land on top of it.
    painter_.paint_slime_body(canvas, r, opacity, 0.0, false, view);
    painter_.paint_simple_eyes(canvas, r, opacity, {}, false, 0.0, false, view);
}

// ---- Painting ---------------------------------------------------------------------------------

void VellomarGame::_paint_mounted_button(Canvas& canvas, MountedButton* b) {
    // Reading the marks ahead of the null test works because the table answers null with its
    // scratch record. Buttons marked toggle_label get no plate from here.
    const ControlMarks& marks = ui.marks(b);
    if (!b || marks.toggle_label) return;
    const Vector2 size = b->size();
    const bool dim = ui.looks_disabled(b);
    const bool hovered = b->is_hovered();
    const Color accent = marks.at_target ? mc::GOLD : mc::LIME;
    Color fill = ROLE_NEUTRAL_FILL, edge = ROLE_NEUTRAL_EDGE;
    // Selection outranks the role, and a selected plate also ignores hover below.
    if (b->selected()) {
        fill = darkened(accent, 0.06);
        edge = lightened(accent, 0.15);
    } else if (b->button_role() == "primary") {
        fill = ROLE_PRIMARY_FILL;
        edge = ROLE_PRIMARY_EDGE;
    } else if (b->button_role() == "leave") {
        fill = ROLE_LEAVE_FILL;
        edge = ROLE_LEAVE_EDGE;
    }
    if (hovered && !b->selected()) {
        fill = lightened(fill, 0.08);
        edge = edge.lerp(accent, 0.38);
    }
    if (dim) {
        fill = darkened(fill, 0.26);
        edge = darkened(edge, 0.38);
    }
    // Applied last on purpose: it replaces the edge outright, including any hover tint, and
    // darkens whatever fill the earlier steps chose.
    if (high_contrast_enabled) {
        fill = darkened(fill, 0.18);
        edge = Color::hex(dim ? 0x81929c : 0xd4e4ed);
    }
    const double d = b->depression();

    if (marks.compact) {
        paint_chiseled_rect(canvas, world_buffers, {7, 5, 70, 72}, Color::hex(0x111b23));
        const Rect2 face = compact_play_face_rect(d);
        // The last argument shrinks by as much as the face drops, so the two always add up to the
        // same: at depth 0.5 the face is 2 lower and the argument is 2.
        paint_stone_plate(canvas, world_buffers, face, fill, edge, 4.0 - 4.0 * d);
        _paint_play_icon(canvas, b, face);
        return;
    }
    if (marks.shape_form) {
        const Rect2 recess = Rect2{{0, 0}, size}.grow(-5.0);
        paint_chiseled_rect(canvas, world_buffers, recess, Color::hex(0x0d161e));
        Rect2 face = recess.grow(-4.0);
        face.position.y += 6.0 * d;
        Color f = Color::hex(0x334957), e = Color::hex(0x70838f);
        if (b->selected()) {
            f = Color::hex(0x3f5147);
            e = mc::GOLD;
        } else if (dim) {
            f = Color::hex(0x263541);
            e = Color::hex(0x52616b);
        }
        paint_stone_plate(canvas, world_buffers, face, f, e, 3.0 - 3.0 * d);
        // Forms run from -2 to 2; the clamp keeps the size lookup within them.
        const int form = std::clamp(*marks.shape_form, -2, 2);
        const IntVec units = FORM_SIZES[form];
        // Scales the longer side to 48 and keeps the proportions, with no side under 5: a 16 by 4
        // form becomes 48 by 12, while 32 by 1 would give 1.5 and is drawn 5 high.
        const double k = 48.0 / std::max(units.x, units.y);
        const Vector2 glyph{std::max(5.0, units.x * k), std::max(5.0, units.y * k)};
        const Vector2 centre{size.x * 0.5, 0.47 * size.y + 6.0 * d};
        const bool current = puzzle && puzzle->form == form;
        // The form the hero has now outranks dimming: it gets the 0.76 opacity and the dot, never
        // the strike-through.
        const double opacity = current ? 0.76 : dim ? 0.24 : 1.0;
        _mount_still_hero(canvas, {centre - glyph * 0.5, glyph}, opacity);
        if (b->selected())
            canvas.draw_rounded_rect_outline(face.grow(2.0), 8.0, mc::GOLD.with_alpha(0.92), 3.0);
        if (current) {
            const Vector2 dot = face.position + Vector2{10, 10};
            canvas.draw_circle(dot, 6.5, mc::BG.with_alpha(0.72));
            canvas.draw_circle(dot, 4.0, mc::LIME);
        } else if (dim) {
            canvas.draw_line({face.position.x + 11, face.end().y - 11},
                             {face.end().x - 11, face.position.y + 11}, mc::MUTED.with_alpha(0.78),
                             3.0);
        }
        return;
    }
    paint_chiseled_rect(canvas, world_buffers, Rect2{{0, 0}, size}.grow(3.0), Color::hex(0x111b23));
    // The plate drops by up to 6 while the last argument falls from 7 to 1, so their combined
    // lower edge stays at the button's height less 3.
    const Rect2 plate{2, 2 + 6.0 * d, size.x - 4, size.y - 12};
    paint_stone_plate(canvas, world_buffers, plate, fill, edge, 7.0 - 6.0 * d);
    if (marks.chapter_state) {
        static const Color STATE[4] = {darkened(mc::MUTED, 0.34), mc::LIME.with_alpha(0.42),
                                       mc::LIME, mc::GOLD};
        // States outside 0 to 3 take the nearest colour, so 4 would show as gold.
        const Color c = STATE[std::clamp(*marks.chapter_state, 0, 3)];
        const Vector2 centre{size.x * 0.5, 58.0 + 6.0 * d};
        for (int k = 0; k < 5; ++k) {
            // The half widths run 14, 11, 8, 11, 14 from top to bottom, drawing an emblem pinched
            // at the middle that moves down with the plate.
            const double reach = 8.0 + 3.0 * std::abs(k - 2);
            const double y = centre.y - 6.0 + 3.0 * k;
            canvas.draw_line({centre.x - reach, y}, {centre.x + reach, y}, c, 2.0);
        }
    }
}

void VellomarGame::_paint_play_icon(Canvas& canvas, MountedButton* b, const Rect2& face) {
    const bool dim = ui.marks(b).dimmed;
    const Color ink = dim ? mc::MUTED.with_alpha(0.46) : _text_color(mc::INK);
    const Vector2 c = face.center();
    const std::string& key = b->ui_key();
    const double pi = std::numbers::pi;
    if (key == "restart") {
        canvas.draw_arc(c, 15.0, -0.75 * pi, 0.82 * pi, 24, ink, 4.0);
        // The arrowhead sits where the arc begins, at -135 degrees, about 10.6 left of and above
        // the centre.
        const Vector2 end = c + Vector2{std::cos(-0.75 * pi), std::sin(-0.75 * pi)} * 15.0;
        canvas.draw_line(end, end + Vector2{9, -1}, ink, 4.0);
        canvas.draw_line(end, end + Vector2{1, -9}, ink, 4.0);
    } else if (key == "pause") {
        // The two bars mirror each other, covering 4.5 to 11.5 on either side of the centre.
        canvas.draw_rect({c.x - 11.5, c.y - 14, 7, 28}, ink);
        canvas.draw_rect({c.x + 4.5, c.y - 14, 7, 28}, ink);
    } else if (key == "hint") {
        const Color mark = dim ? mc::DOOR_MARK.with_alpha(0.46) : mc::DOOR_MARK;
        // A bent route from a over m to e, with dots on the first two points and an arrowhead on
        // the last.
        const Vector2 a = c + Vector2{-16, 12}, m = c + Vector2{-2, -12}, e = c + Vector2{16, 4};
        canvas.draw_line(a, m, mark, 3.0);
        canvas.draw_line(m, e, mark, 3.0);
        canvas.draw_circle(a, 4.0, mark);
        canvas.draw_circle(m, 4.0, mark);
        canvas.draw_line(e, e + Vector2{-8, -4}, mark, 3.0);
        canvas.draw_line(e, e + Vector2{-4, 8}, mark, 3.0);
    } else if (key == "shape_shift") {
        const double op = dim ? 0.42 : 1.0;
        // A tall body and a wide one with an arrow above stand for the change of shape.
        _mount_still_hero(canvas, {c.x - 22, c.y - 15, 9, 30}, op);
        _mount_still_hero(canvas, {c.x - 2, c.y + 2, 27, 10}, op);
        const Color gold = mc::GOLD.with_alpha(op);
        canvas.draw_line(c + Vector2{-10, -10}, c + Vector2{6, -10}, gold, 2.0);
        // Reuses a member vector to avoid an allocation per paint. It is indexed without being
        // resized, so it must already hold three points.
        std::vector<Vector2>& head = arrow_head_points;
        head[0] = c + Vector2{10, -10};
        head[1] = c + Vector2{4, -14};
        head[2] = c + Vector2{4, -6};
        canvas.draw_polygon(head, gold);
    } else if (key == "shape_cancel") {
        canvas.draw_line(c + Vector2{-13, -13}, c + Vector2{13, 13}, ink, 4.0);
        canvas.draw_line(c + Vector2{13, -13}, c + Vector2{-13, 13}, ink, 4.0);
    } else if (key == "shape_confirm") {
        // This icon goes by the disabled flag, not by the dimmed mark the other icons use.
        const bool off = b->is_disabled();
        const Color check = off ? mc::MUTED.with_alpha(0.46) : _text_color(mc::INK);
        const Color star = off ? mc::GOLD.with_alpha(0.42) : mc::GOLD;
        // The tick is raised by 7 to make room for the row of three stars beneath it, spaced 13
        // apart.
        const Vector2 m = c + Vector2{0, -7};
        canvas.draw_line(m + Vector2{-10, 0}, m + Vector2{-3, 7}, check, 4.0);
        canvas.draw_line(m + Vector2{-3, 7}, m + Vector2{11, -8}, check, 4.0);
        for (int i = -1; i <= 1; ++i) {
            _draw_star(canvas, c + Vector2{13.0 * i, 16}, 4.5, star);
        }
    }
}

}  // namespace vellomar::classic
