// The buttons of every classic screen and play modal, rebuilt whole from the game state, with
// the level badges, the modal grid, the shape rack and the keyboard's focus rules.
#include "frontends/classic/screen_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "frontends/classic/game.h"
#include "frontends/classic/play_hud_controls.h"
#include "frontends/classic/text_format.h"
#include "frontends/common/focus_navigation.h"
#include "platform/scene_tree.h"

namespace vellomar::classic {

using platform::Canvas;
namespace mc = mount_colors;

// Buttons shown disabled still sit in the focus order, but take no focus.
static bool enabled_button(const platform::Control& c) {
    // The entries tested here come from _focus_entries(), which lists ui_buttons, so each control
    // is a MountedButton and the static cast holds.
    return !static_cast<const MountedButton&>(c).is_disabled();
}

LevelBadge::LevelBadge() : platform::Control("LevelBadge") {
    // The badge covers its whole tile, so it has to let the mouse through for the tile beneath to
    // be pressed.
    set_mouse_filter(platform::MouseFilter::IGNORE);
}

void LevelBadge::draw_control(Canvas& canvas) {
    // All badge kinds are placed around this point, in the lower part of the tile. On a tile of
    // 200 by 112 it lies at (100, 79.52).
    const Vector2 c{size().x * 0.5, size().y * 0.71};
    const double pi = std::numbers::pi;
    if (kind == "locked") {
        const Color m = muted.with_alpha(0.7);
        canvas.draw_rect({c.x - 7, c.y - 1, 14, 11}, m, false, 2.0);
        // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle,
        // which forms the bow of the padlock above its body.
        canvas.draw_arc(c + Vector2{0, -2}, 5.5, pi, 2 * pi, 12, m, 2.0);
    } else if (kind == "open") {
        // The text box is 68 wide and starts 34 left of the centre, so the text is centred on it.
        // Adding 0.35 of the font size to y lowers the baseline to bring the text to about
        // mid-height.
        if (badge_font)
            canvas.draw_string(badge_font, {c.x - 34, c.y + font_size * 0.35}, display_text,
                               font_size, muted, platform::HAlign::CENTER, 68.0);
    } else if (kind == "stars") {
        for (int k = 0; k < 3; ++k) {
            // The three stars sit at offsets of -28, 0 and 28 from the centre.
            const Vector2 sc = c + Vector2{28.0 * (k - 1), 0};
            std::vector<Vector2>& pts = _star_points;
            // Ten points 36 degrees apart, starting straight up, alternate between radius 10 and
            // 4.4 to outline a star. They are written by index into the reused _star_points
            // buffer, which must already hold ten points.
            for (int i = 0; i < 10; ++i) {
                const double a = -pi / 2 + i * pi / 5;
                pts[size_t(i)] = sc + Vector2{std::cos(a), std::sin(a)} * (i % 2 ? 4.4 : 10.0);
            }
            // A value of 2 lights the stars with k 0 and 1 and leaves the third muted.
            const bool earned = k < value;
            canvas.draw_closed_polyline(pts, earned ? accent : muted.with_alpha(0.38), 2.0);
            if (earned) {
                // Five thick spokes towards the tips fill in an earned star, as the polyline draws
                // just its outline.
                for (int i = 0; i < 5; ++i) {
                    const double a = -pi / 2 + i * 2 * pi / 5;
                    canvas.draw_line(sc, sc + Vector2{std::cos(a), std::sin(a)} * 7.2, accent, 3.0);
                }
            }
        }
    } else if (kind == "hard") {
        // The tick is shifted left so that the reward text fits to the right of the centre.
        const Vector2 d = c + Vector2{-18, 0};
        canvas.draw_circle(d, 12.0, accent.with_alpha(0.24));
        canvas.draw_line(d + Vector2{-6, 0}, d + Vector2{-2, 5}, accent, 2.5);
        canvas.draw_line(d + Vector2{-2, 5}, d + Vector2{7, -6}, accent, 2.5);
        if (badge_font)
            canvas.draw_string(badge_font, {c.x + 2, c.y + font_size * 0.35}, "+2", font_size,
                               accent);
    }
}

Rect2 modal_row_rect(int row, int column, int columns) {
    // A column count below one is treated as one, which keeps the division below valid.
    const int cols = std::max(1, columns);
    const double full = MODAL_PANEL_RECT.size.x - 2 * MODAL_PAD_X;
    // The gaps between columns are taken off before the width is shared, so two columns each get
    // half of the full width less one gap.
    const double w = (full - MODAL_COL_GAP * (cols - 1)) / cols;
    return {MODAL_PANEL_RECT.position.x + MODAL_PAD_X + column * (w + MODAL_COL_GAP),
            MODAL_CONTENT_TOP + row * (MODAL_ROW_H + MODAL_ROW_GAP), w, MODAL_ROW_H};
}

Rect2 level_tile_rect(int i, int n, double area_left, double area_right) {
    // Up to five tiles share one row; more are split over two rows while five columns suffice. Six
    // tiles give 3 columns, eight give 4, nine or ten give 5, and beyond ten the column count
    // stays at 5 and further rows follow.
    const int columns = n <= 5 ? std::max(1, n) : std::min(5, (n + 1) / 2);
    const bool wide = columns <= 4;
    const double gap = wide ? 16.0 : 12.0;
    double w = wide ? 200.0 : 160.0;
    // Five tiles of 160 and their gaps are wider than the grid area of a 16:9 canvas: narrow
    // every tile so a full row fits.
    const double area = area_right - area_left;
    // With an area of 800 and five columns, (800 - 4 * 12) / 5 is 150.4, so the tiles shrink from
    // 160 to that.
    w = std::min(w, (area - gap * (columns - 1)) / columns);
    const int row = i / columns, col = i % columns;
    // The last row may hold fewer tiles and is centred by its own width: seven tiles make a row of
    // 4 and a centred row of 3.
    const int in_row = std::min(columns, n - row * columns);
    const double row_w = in_row * w + (in_row - 1) * gap;
    const double left = area_left + (area - row_w) * 0.5;
    // A row step of 132 with tiles 112 high leaves 20 between rows.
    return {left + col * (w + gap), 170.0 + 132.0 * row, w, 112.0};
}

std::string shape_unavailable_copy(std::string_view reason) {
    if (reason == "current") return "Glomby's current shape.";
    if (reason == "space") return "This shape does not fit here.";
    if (reason == "no_route") return "This shape would leave no safe route.";
    if (reason == "hard") return "Shape Shift is available in Normal mode.";
    if (reason == "used")
        return "Shape Shift was already used in this chamber. Restart allows another purchase.";
    return "This shape is unavailable here.";
}

// ---- VellomarGame: helpers ------------------------------------------------------------------

Rect2 VellomarGame::_modal_row(int row, int column, int columns) const {
    return modal_row_rect(row, column, columns);
}

Rect2 VellomarGame::_shape_option_rect(int option_index) const {
    const Rect2 frame = painter_.board_rect().grow(BOARD_FRAME_DEPTH);
    // Five controls and the four gaps between them, centred on the board's height, so option 2
    // sits level with the board's centre. The column stands to the left of the board's frame.
    const double rack_h = 5 * PLAY_CONTROL_SIZE + 4 * SHAPE_OPTION_GAP;
    const double top = painter_.board_rect().center().y - rack_h * 0.5;
    const double x = frame.position.x - PLAY_CONTENT_GAP - PLAY_CONTROL_SIZE;
    return {x, top + option_index * (PLAY_CONTROL_SIZE + SHAPE_OPTION_GAP), PLAY_CONTROL_SIZE,
            PLAY_CONTROL_SIZE};
}

void VellomarGame::_dress_level_tile(MountedButton* b, const LevelTile& tile, bool selected) {
    // A locked tile keeps its existing caption colour and gets no target mark.
    if (tile.badge != "locked") {
        ui.marks(b).at_target = tile.at_target;
        if (b->caption())
            b->caption()->color = selected ? mc::BG : tile.at_target ? mc::GOLD : mc::INK;
    }
    auto badge = std::make_unique<LevelBadge>();
    // The badge draws relative to its own size, so it takes the tile's before it is mounted.
    badge->set_size(b->size());
    badge->ink = _text_color(mc::INK);
    // On the selected tile's lit plate a muted target would vanish; it takes the dark ink.
    badge->muted = selected ? mc::BG.with_alpha(0.78) : _text_color(mc::MUTED);
    badge->badge_font = body_font;
    badge->font_size = _text_size(BADGE_FONT_SIZE);
    badge->kind = tile.badge;
    badge->display_text = tile.text;
    badge->value = tile.value;
    if (tile.badge == "hard" || tile.badge == "stars") badge->accent = selected ? mc::BG : mc::GOLD;
    // Ownership passes to the button here, so the badge has to be fully set up above.
    b->mount_status_badge(std::move(badge));
}

MountedButton* VellomarGame::_add_setting_toggle(ControlKind which, const std::string& label,
                                                 const Rect2& rect, const std::string& action) {
    // The button is made without a caption; its label goes into the marks and its accessible name,
    // which also says whether the setting is on.
    MountedButton* b = _add_button(ControlId{which}.name(), "", rect, action);
    ui.marks(b).toggle_label = label;
    b->set_toggle_mode(true);
    const bool on = _setting_value(which);
    b->set_button_pressed(on);
    b->set_accessibility_name(label + (on ? " on" : " off"));
    return b;
}

void VellomarGame::_configure_icon_button(MountedButton* b, const std::string& name,
                                          const std::string& description) {
    b->set_accessibility_name(name);
    b->set_accessibility_description(description);
    ui.marks(b).compact = true;
    // The visible text is emptied in both the button and its caption, while the name and
    // description above still reach assistive technology.
    b->set_text("");
    if (b->caption()) b->caption()->set_text("");
    if (b->surface()) b->surface()->queue_redraw();
}

// ---- Rebuild ----------------------------------------------------------------------------------

void VellomarGame::_rebuild_ui() {
    // Without a root there is nothing to mount on. Otherwise the steps below depend on their
    // order: remember the focused key, drop the old buttons, mount those of the current screen,
    // refresh texts and poses, and then give the focus back.
    if (!design_root) return;
    // The focused key is carried to the new button of that key, so keyboard players keep
    // their place across the rebuilds most actions make.
    std::string focused_key;
    if (tree()) {
        // The focus owner may be another kind of control, in which case no key is carried over.
        if (auto* f = dynamic_cast<MountedButton*>(tree()->focus_owner()))
            focused_key = f->ui_key();
    }
    _clear_button_animations();
    // Freed at the end of the frame: a button's own pressed handler may be what rebuilds.
    while (design_root->child_count() > 0)
        design_root->child(design_root->child_count() - 1)->queue_free();
    // The key lookup and the button list are emptied along with the children, so the mounting code
    // below fills them with new buttons and old ones are no longer found by key.
    ui.clear();
    ui_buttons.clear();
    // The store's texts are refreshed before its controls are built.
    if (flow_.screen() == Screen::Store) _refresh_store_copy();
    if (flow_.screen() == Screen::Home) {
        _mount_controls(HomeScreen::controls(_home_input()));
    } else if (flow_.screen() == Screen::Levels) {
        _build_levels_controls();
    } else if (flow_.screen() == Screen::Settings) {
        _mount_controls(
            settings_.controls({play_design_bounds, cues_.enabled(), privacy_options_available,
                                flow_.back_place().screen == Screen::Play}));
    } else if (flow_.screen() == Screen::Store) {
        _mount_controls(store_.controls(play_design_bounds));
    } else if (flow_.screen() == Screen::Play) {
        // With a modal open this call mounts nothing, and without one the next call mounts
        // nothing, so the two sets of buttons do not mix.
        _build_play_controls();
        _build_play_modal();
    } else if (flow_.screen() == Screen::ChapterComplete) {
        _build_chapter_complete_controls();
    }
    // The pending flag lets an error text survive one rebuild. The flag is spent here, and the
    // next rebuild clears the text unless the flag has been set again.
    if (privacy_error_pending) {
        privacy_error_pending = false;
    } else {
        copy_.privacy_error_text.clear();
    }
    _refresh_screen_copy();
    level_intro_pending = false;
    _apply_modal_control_pose();
    _apply_chapter_control_pose();
    const std::vector<frontend::FocusEntry> entries = _focus_entries();
    // This flag is raised by the first key press, so players who use just the pointer see no
    // button take the focus.
    if (keyboard_navigation) {
        // The control of the focused key keeps the focus, else the next one that had been
        // built after it.
        auto* target = static_cast<MountedButton*>(
            frontend::restore_focus_by_id(entries, focused_key, focus_build_order, enabled_button));
        // In a running room the arrows are moves: no control takes the focus there unless the
        // player tabbed to it, or the next Enter would restart the room.
        if (!target && !(flow_.screen() == Screen::Play && flow_.modal() == Modal::None))
            target = _default_button();
        if (target) target->grab_focus();
    }
    // Replaced after the focus was restored, because the restore above needs the order of the
    // previous build to find the neighbour of a vanished button.
    focus_build_order = frontend::focus_order(entries);
    _refresh_guidance_target();
    _queue_all_redraw();
}

std::vector<frontend::FocusEntry> VellomarGame::_focus_entries() const {
    std::vector<frontend::FocusEntry> entries;
    entries.reserve(ui_buttons.size());
    for (MountedButton* b : ui_buttons) entries.push_back({b->ui_key(), b});
    return entries;
}

MountedButton* VellomarGame::_default_button() const {
    // The tests are in order of preference: a selected button first, then one with the primary
    // role. Disabled buttons are passed over through enabled_button.
    static const frontend::FocusTest preferences[] = {
        [](const platform::Control& c) { return static_cast<const MountedButton&>(c).selected(); },
        [](const platform::Control& c) {
            return static_cast<const MountedButton&>(c).button_role() == "primary";
        },
    };
    return static_cast<MountedButton*>(
        frontend::first_focusable(_focus_entries(), enabled_button, preferences));
}

void VellomarGame::_mount_controls(const ControlPlans& plans) {
    for (const ControlPlan& p : plans) {
        // A plan with a setting becomes a toggle, whose key and state come from the setting
        // itself; the plan's own key, disabled and selected fields are not used for it.
        if (p.setting)
            _add_setting_toggle(*p.setting, p.caption, p.rect, p.action);
        else
            _mount_button(p);
    }
}

void VellomarGame::_mount_button(const ControlPlan& p) {
    MountedButton* b = _add_button(p.key, p.caption, p.rect, p.action, p.disabled, p.selected);
    // An icon button takes the spoken name and description from the plan even when they are empty.
    // Other buttons keep what they have unless the plan supplies a text.
    if (p.icon) {
        _configure_icon_button(b, p.spoken_name, p.spoken_description);
    } else {
        if (!p.spoken_name.empty()) b->set_accessibility_name(p.spoken_name);
        if (!p.spoken_description.empty()) b->set_accessibility_description(p.spoken_description);
    }
    // Marks are touched just when the plan sets one of them.
    if (p.dimmed || p.shape_form) {
        ControlMarks& marks = ui.marks(b);
        marks.dimmed = p.dimmed;
        marks.shape_form = p.shape_form;
    }
}

ShapeModal VellomarGame::_shape_modal() const {
    ShapeModal modal;
    modal.hard = hard_mode;
    modal.used = _shape_shift_used_here();
    modal.stars_enough = progress_.stars() >= SHAPE_SHIFT_COST;
    // Without a puzzle the square form stands in as the current one.
    modal.current_form = puzzle ? puzzle->form : FORM_SQUARE;
    modal.candidate_form = aids_.shape_candidate();
    modal.refusal = aids_.shape_refusal();
    if (cues_.cue() == ClassicSaveFile::GUIDE_SHAPE_SHIFT) modal.cue_text = cues_.text();
    // The rectangles follow the same index as RUNG_FORMS, which _build_play_modal() uses for the
    // answers, so option i has to mean the same shape in both.
    for (int i = 0; i < 5; ++i) modal.option_rects[size_t(i)] = _shape_option_rect(i);
    // Cancel and confirm take the places of the hint and pause buttons, which are not mounted
    // while a modal is open.
    modal.cancel_rect = play_hud.hint;
    modal.confirm_rect = play_hud.pause;
    return modal;
}

HintModal VellomarGame::_hint_modal() const {
    HintModal modal;
    modal.stars_enough = progress_.stars() >= ROUTE_HINT_COST;
    modal.video_wait = _reward_seconds_remaining("route_hint");
    // The guidance text is passed on just when the current cue is about the route hint, so another
    // cue's text does not appear in this modal.
    if (cues_.cue() == ClassicSaveFile::GUIDE_ROUTE_HINT) modal.cue_text = cues_.text();
    modal.video_message = copy_.hint_offer_message;
    return modal;
}

DeadModal VellomarGame::_dead_modal() const {
    const int level = puzzle ? puzzle->level_index : selected_level;
    // The first value tells a run ended by the Hard limit from other deaths. The second is true in
    // Hard when the same level is open in Normal.
    return {result_.death_cause == "hard_limit",
            hard_mode && progress_.is_level_unlocked(level, false)};
}

WinModal VellomarGame::_win_modal() const {
    const int level = puzzle ? puzzle->level_index : selected_level;
    const int chapter = progress_.chapter_for_level(level);
    // next_level() returns its argument when no further level is open, so a different result means
    // there is one to go on to.
    return {chapter_.ending(), progress_.chapter_is_complete(chapter, hard_mode),
            progress_.next_level(level, hard_mode) != level, newly_unlocked_chapter,
            cues_.cue() == ClassicSaveFile::GUIDE_STARS};
}

// ---- Screens ----------------------------------------------------------------------------------

void VellomarGame::_build_levels_controls() {
    // The same input serves the controls and the tile badges, so both describe one state.
    const LevelsInput in = _levels_input();
    _mount_controls(levels_.controls(in));
    for (int c = LevelsScreen::page_start(selected_chapter),
             last = LevelsScreen::page_end(selected_chapter, progress_.chapter_count());
         c <= last; ++c) {
        // The chapter buttons must be mounted before they are looked up. A chapter on this page
        // without a button is skipped.
        if (MountedButton* chip = ui.find(ControlKind::Chapter, c)) {
            const int state = progress_.chapter_state(c, hard_mode);
            ui.marks(chip).chapter_state = state;
            ui.marks(chip).at_target = state == 3;
        }
    }
    // The tiles are dressed after mounting because the badge copies the size of the finished
    // button.
    for (int level : levels_.visible_levels())
        if (MountedButton* tile = ui.find(ControlKind::Level, level))
            _dress_level_tile(tile, LevelsScreen::tile(in, level), level == selected_level);
}

void VellomarGame::_build_chapter_complete_controls() {
    const int chapter = puzzle ? progress_.chapter_for_level(selected_level) : selected_chapter;
    _mount_controls(chapter_.controls(play_design_bounds, chapter, progress_.chapter_count()));
    // ui_buttons was emptied at the start of the rebuild, so this marks the buttons of this screen
    // and no others.
    for (MountedButton* b : ui_buttons) ui.marks(b).chapter_control = true;
}

void VellomarGame::_build_play_controls() {
    // The controls beside the board are left out under a modal and during a preview.
    if (flow_.modal() != Modal::None || aids_.previewing()) return;
    // The last value is true for a bought hint with no playbacks left. An unbought hint has state
    // -1 and does not count as spent.
    _mount_controls(PlayHudControls::controls(
        {play_hud, hard_mode, _shape_shift_used_here(), _hint_state_here() == 0}));
}

void VellomarGame::_build_play_modal() {
    if (flow_.modal() == Modal::None) return;
    if (flow_.modal() == Modal::Shape) {
        ShapeModal::Answers answers;
        // Each of the five shapes is queried on each rebuild of this modal, so the answers match
        // the puzzle's current position.
        for (int i = 0; i < 5; ++i) answers[size_t(i)] = _shape_query(RUNG_FORMS[i]);
        _mount_controls(_shape_modal().controls(answers));
    } else if (flow_.modal() == Modal::Hint) {
        _mount_controls(_hint_modal().controls());
    } else if (flow_.modal() == Modal::HintBlocked) {
        _mount_controls(HintBlockedModal{}.controls());
    } else if (flow_.modal() == Modal::Pause) {
        _mount_controls(PauseModal{}.controls());
    } else if (flow_.modal() == Modal::Dead) {
        _mount_controls(_dead_modal().controls());
    } else if (flow_.modal() == Modal::Win) {
        _mount_controls(_win_modal().controls());
    }
    // The order follows mounting. The controls beside the board are absent under a modal, so the
    // modal's first button gets 0.
    for (size_t i = 0; i < ui_buttons.size(); ++i) ui.marks(ui_buttons[i]).modal_order = int(i);
}

// ---- Keyboard ---------------------------------------------------------------------------------

std::string VellomarGame::_escape_key() const {
    // Returns the key of the button that Escape presses on the current screen. The death and win
    // modals give an empty key, as does Home, so Escape presses nothing there.
    if (flow_.screen() == Screen::Play) {
        if (flow_.modal() == Modal::None) return "pause";
        if (flow_.modal() == Modal::Shape) return "shape_cancel";
        if (flow_.modal() == Modal::Hint || flow_.modal() == Modal::HintBlocked) return "hint_back";
        if (flow_.modal() == Modal::Pause) return "resume";
        return "";
    }
    if (flow_.screen() == Screen::Levels || flow_.screen() == Screen::Store) return "back";
    if (flow_.screen() == Screen::Settings) return std::string(settings_.escape_key());
    if (flow_.screen() == Screen::ChapterComplete) return "chapter_home";
    return "";
}

bool VellomarGame::_press_button_key(const std::string& key) {
    MountedButton* b = ui.find(key);
    if (!b) return false;
    if (b->is_disabled() || b->being_freed()) return false;
    // The down and up steps or the action may rebuild the interface and free this button, so its
    // life is tracked from before the first of them.
    const platform::WeakLife alive = b->life();
    _button_down(b);
    _button_up(b);
    // expired() is tested first because the pointer may be read just while the button lives. The
    // result is true even then, since the press was delivered.
    if (alive.expired() || b->being_freed()) return true;
    _on_button_pressed(b->action());
    return true;
}

bool VellomarGame::_handle_navigation_key(platform::InputEvent& event) {
    using platform::Key;
    if (event.kind != platform::InputKind::KEY || !event.pressed) return false;
    // Set for each key press, including those not handled here, so the next rebuild knows it
    // should give a button the focus.
    keyboard_navigation = true;
    // Repeats of a held key are ignored, so holding Escape does not close one place after another.
    if (event.echo) return false;
    if (event.key == Key::ESCAPE) {
        const std::string key = _escape_key();
        if (!key.empty()) _press_button_key(key);
        // Escape counts as handled even when no button answered it.
        event.handled = true;
        return true;
    }
    const bool nav = event.key == Key::TAB || event.key == Key::ENTER || event.key == Key::SPACE ||
                     event.key == Key::LEFT || event.key == Key::RIGHT || event.key == Key::UP ||
                     event.key == Key::DOWN;
    if (!nav || !tree()) return false;
    platform::Control* focus = tree()->focus_owner();
    const bool ours = focus && focus->is_inside_tree() && focus->is_visible_in_tree();
    // A visible control already has the focus, so the key is left to the platform to move the
    // focus or press the button.
    if (ours) return false;
    // The platform moves focus only from a focus owner: the first key gives it one.
    if (MountedButton* b = _default_button()) b->grab_focus();
    // The key is used up by giving out the focus, so the same press does not also move it on or
    // activate the button. This holds even when no button could take it.
    event.handled = true;
    return true;
}

}  // namespace vellomar::classic
