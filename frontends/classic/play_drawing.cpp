// The play screen as the root draws it: heads-up display, form ladder, move readout, Shape Shift
// rack, guidance focus, route preview veil and the play modals' panels with their rewards.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontends/classic/game.h"

namespace vellomar::classic {

using platform::Canvas;
using platform::HAlign;
using WP = WorldPalette;

namespace {

constexpr double PLAY_RUNG_FONT_SIZE = 28.0;
constexpr double PLAY_BEST_FONT_SIZE = 24.0;
constexpr Color PIP_SLATE = Color::hex(0x3e5360);
constexpr Color PLATE_FILL = Color::hex(0x1b2a38);
constexpr Color SOCKET = Color::hex(0x081018);
// The panels whose buttons start right under the heading (all but the win's) reach this much
// higher, so their copy (a death's reason, a cue, a video message) has room above the buttons.
constexpr double TALL_PANEL_EXTRA = 72.0;
// A win that carries a note under its reward (the stars explained, a chapter opened) reaches this
// much higher, so the note ends above the first button instead of under it.
constexpr double WIN_NOTE_EXTRA = 40.0;

// A zero or negative side on either axis counts as no area; the guidance focus relies on this to
// draw nothing when a cue has no target on screen.
bool has_area(const Rect2& r) {
    return r.size.x > 0.0 && r.size.y > 0.0;
}

}  // namespace

// ---- Text in a box ----------------------------------------------------------------------------

void VellomarGame::_draw_text_box(Canvas& canvas, std::string_view text, const Rect2& rect,
                                  double font_size, Color color, const platform::FontRef& font,
                                  HAlign align) {
    // A null font falls back to the body font. With neither loaded, or with empty text, the call
    // draws nothing.
    const platform::FontRef& face = font ? font : body_font;
    if (!face || text.empty()) return;
    const double size = _text_size(font_size);
    // The half unit of slack keeps rounding in the measured height from pushing text that really
    // fits into the shrinking path. This path passes the unscaled font_size on, while the
    // measuring uses the size after _text_size.
    if (_wrapped_height(face, text, size, rect.size.x) <= rect.size.y + 0.5) {
        _draw_text_multiline(canvas, text, rect, font_size, color, face, align);
        return;
    }
    // Too tall for its plate: smaller lines first, down to four fifths of the size, then as many
    // lines as fit, the last ending in an ellipsis. Larger text may give up its enlargement
    // before any words: it goes down to the plain text's floor, never below it.
    const double floor = MIN_TEXT_FIT_SCALE * std::min(font_size, size) / size;
    // The floor is a fraction of the enlarged size. If 20 has grown to 24, the fraction is 0.8 *
    // 20 / 24, about 0.67, so the text may go down to 16, which is four fifths of the plain 20.
    // The test matches the one above, so both paths agree on what fits.
    const double drawn = frontend::shrink_to_fit(size, {floor, 0.05}, [&](double tried) {
        return _wrapped_height(face, text, tried, rect.size.x) <= rect.size.y + 0.5;
    });
    // Truncation counts whole lines: a box 100 high with lines of 30 holds 3. The minimum of 1
    // still shows the start of the text in a box shorter than one line.
    const int lines = std::max(1, int((rect.size.y + 0.5) / face->line_height(drawn)));
    // This goes straight to the canvas, so the size is the already scaled one and _text_color has
    // to be applied here.
    canvas.draw_multiline_string(face, rect.position, text, drawn, rect.size.x, _text_color(color),
                                 align, lines);
}

// ---- Reward clocks ----------------------------------------------------------------------------

double VellomarGame::_reward_star_reveal(int star) const {
    // Star 0 starts two stagger steps after the reward clock begins and star 2 starts after four,
    // so they pop in from left to right. With reduced motion the stars stand at full size from the
    // first frame.
    if (reduced_motion) return 1.0;
    return _ease_back_out((reward_reveal_elapsed - UI_STAGGER_SECONDS * (star + 2)) /
                          UI_CONTROL_SECONDS);
}

double VellomarGame::_reward_seal_reveal() const {
    if (reduced_motion) return 1.0;
    // The Hard seal starts at the same moment as the first star would, since both wait two stagger
    // steps.
    return _ease_back_out((reward_reveal_elapsed - 2 * UI_STAGGER_SECONDS) / UI_CONTROL_SECONDS);
}

// ---- The form ladder's pips -------------------------------------------------------------------

double VellomarGame::_rung_pip_intensity(int form) const {
    // During a route preview the pip follows the puzzle's own form at once, with no cross-fade. A
    // missing puzzle lights no pip.
    if (aids_.previewing()) return puzzle && form == puzzle->form ? 1.0 : 0.0;
    const int shown = _rung_display_form();
    if (reduced_motion) return form == shown ? 1.0 : 0.0;
    // While an impact that reshaped the hero plays, light passes from the old form's pip to the
    // new one's. The two intensities add up to 1, so at an eased 0.75 the old pip is at 0.25 and
    // the new one at 0.75.
    if (motion_.phase() == MotionPhase::IMPACT && motion_.result() && motion_.result()->reshaped) {
        const double p = _ease_out_cubic(_motion_progress());
        // This must come before the two fades: if the old and new forms are the same, the next
        // test would match first and dim a pip that should stay lit.
        if (form == motion_.result()->from_form && form == motion_.result()->form) return 1.0;
        if (form == motion_.result()->from_form) return 1.0 - p;
        if (form == motion_.result()->form) return p;
        return 0.0;
    }
    return form == shown ? 1.0 : 0.0;
}

double VellomarGame::_rung_pip_scale(int form) const {
    // The swell belongs to the impact phase alone and needs a result to name the form; the tests
    // run in an order that reads the result's fields after the null check.
    if (aids_.previewing() || reduced_motion || motion_.phase() != MotionPhase::IMPACT ||
        !motion_.result())
        return 1.0;
    // An impact that changed nothing still bumps the pip of the form the hero kept, with a smaller
    // swell.
    const int active =
        motion_.result()->reshaped ? motion_.result()->form : motion_.result()->from_form;
    if (form != active) return 1.0;
    const double swell = motion_.result()->reshaped ? 0.16 : 0.1;
    // Half a sine wave starts and ends at scale 1, so the pip does not jump when the phase
    // changes. At progress 0.5 it peaks at 1.16 after a reshape and 1.1 otherwise.
    return 1.0 + std::sin(std::numbers::pi * _motion_progress()) * swell;
}

// ---- The screen -------------------------------------------------------------------------------

void VellomarGame::_draw_play_screen(Canvas& canvas) {
    // The Shape Shift rack takes the place of the HUD, because its copy plate covers the space of
    // the ladder and the move readout.
    if (flow_.modal() == Modal::Shape)
        _draw_shape_selector(canvas);
    else
        _draw_play_hud(canvas);
    // Order sets the layering: the focus marks lie over the HUD or the rack, the preview veil over
    // those, and a modal panel over everything. Shape is left out of the last test because it was
    // already drawn as the rack.
    _draw_guidance_focus(canvas);
    if (aids_.previewing()) _draw_hint_preview_overlay(canvas);
    if (flow_.modal() != Modal::None && flow_.modal() != Modal::Shape) _draw_play_modal(canvas);
}

void VellomarGame::_draw_play_hud(Canvas& canvas) {
    // The room plate hangs from two short chains at its top corners.
    const Rect2& room = play_hud.room_info;
    for (const double x : {room.position.x + 22.0, room.end().x - 22.0}) {
        const double top = room.position.y - 28.0;
        canvas.draw_line({x, top}, {x, room.position.y + 4.0}, black(0.55), 5.0);
        // Links are 8 tall but 6.5 apart, so neighbours overlap by 1.5 and alternate in shade to
        // read as a chain. The last ends half a unit below the plate's top edge.
        for (int link = 0; link < 4; ++link) {
            const Rect2 r{x - 3.5, top + 1.0 + link * 6.5, 7.0, 8.0};
            paint_rounded_outline(canvas, world_buffers, r,
                                  lightened(WP::WALL_EDGE, 0.12 * (link % 2)), 3.0, 1.6);
        }
    }
    // Painted after the chains so that the plate covers their lower ends and they seem to go
    // behind it.
    _draw_plate(canvas, room, PLATE_FILL, WP::WALL_EDGE, 7.0);
    const double inner_x = room.position.x + 8.0, inner_w = room.size.x - 16.0;
    _draw_text_center(canvas, "ROOM", {inner_x, room.position.y + 8.0, inner_w, 28.0},
                      PLAY_TEXT_SIZE, WP::MUTED, body_font);
    _draw_text_center(canvas, copy_.play_room_number_text,
                      {inner_x, room.position.y + 36.0, inner_w, 44.0}, 40, WP::INK);
    // The name is drawn at 24 with larger text on or off: its base of 20 grows to 24.
    const double name_size = larger_text_enabled ? 20.0 : PLAY_TEXT_SIZE;
    // A chapter line takes 30 from the name's space. The name's box runs from wherever this ends
    // up to 6 above the plate's bottom, and _draw_text_box shrinks or cuts a long name to fit.
    double name_top = room.position.y + 84.0;
    if (!copy_.play_chamber_text.empty()) {
        _draw_text_center(canvas, copy_.play_chamber_text, {inner_x, name_top, inner_w, 26.0},
                          PLAY_TEXT_SIZE, WP::GOLD, body_font);
        name_top += 30.0;
    }
    _draw_text_box(canvas, copy_.play_name_text,
                   {inner_x, name_top, inner_w, room.end().y - 6.0 - name_top}, name_size, WP::INK,
                   ui_font);

    // The teaching plate: the notice, the cue or the level's own hint.
    const Rect2& teach = play_hud.teaching;
    // An active cue or a notice brightens both the title and the copy; the level's standing hint
    // stays muted so that it does not compete for attention.
    const bool lit = cues_.cue() != 0 || !cues_.notice_text().empty();
    _draw_plate(canvas, teach, PLATE_FILL, WP::WALL_EDGE, 7.0);
    const double tx = teach.position.x + 4.0, tw = teach.size.x - 8.0;
    _draw_text_left(canvas, cues_.play_instruction_title(), {tx, teach.position.y + 8.0, tw, 30.0},
                    PLAY_TEXT_SIZE, lit ? WP::LIME : WP::MUTED, body_font);
    _draw_text_box(canvas, copy_.play_teaching_text,
                   {tx, teach.position.y + 42.0, tw, teach.size.y - 48.0}, PLAY_TEXT_SIZE,
                   lit ? WP::INK : WP::MUTED, body_font, HAlign::LEFT);

    _draw_vertical_rung_indicator(canvas, play_hud.ladder);
    _draw_play_move_readout(canvas, play_hud.moves);
}

void VellomarGame::_draw_play_move_readout(Canvas& canvas, const Rect2& rect) {
    // The puzzle must be set before the readout is drawn, as it is read here without a null check.
    // Hard measures against its move limit, Normal against par.
    const int limit = hard_mode ? puzzle->hard_limit() : puzzle->par();
    // Using exactly the limit still counts as on track: with a limit of 8, the number is gold at 8
    // and turns to plain ink at 9.
    const bool on_track = puzzle->moves <= limit;
    const Color value = on_track ? WP::GOLD : WP::INK;
    // With reduced motion the change is complete at once, so the old number below is skipped and
    // the new one stands in place at full strength.
    const double progress =
        reduced_motion ? 1.0 : _ease_out_cubic(hud_move_elapsed / UI_CHANGE_SECONDS);
    _draw_plate(canvas, rect, PLATE_FILL, WP::WALL_EDGE, 7.0);
    const double x = rect.position.x + 6.0, w = rect.size.x - 12.0, y = rect.position.y;
    _draw_text_center(canvas, copy_.play_moves_heading, {x, y + 6.0, w, 30.0}, PLAY_TEXT_SIZE,
                      WP::INK, body_font);
    // Over 0.24 s the old number rises out and fades while the new one rises into place.
    const Rect2 number{x, y + 36.0, w, 66.0};
    if (progress < 1.0)
        _draw_text_center(canvas, copy_.play_previous_moves_text,
                          {number.position + Vector2{0, -18.0 * progress}, number.size}, 60,
                          value.with_alpha(1.0 - progress));
    _draw_text_center(canvas, copy_.play_moves_text,
                      {number.position + Vector2{0, 18.0 * (1.0 - progress)}, number.size}, 60,
                      value.with_alpha(progress));
    _draw_text_center(canvas, copy_.play_par_text, {x, y + 104.0, w, 30.0}, PLAY_TEXT_SIZE, WP::INK,
                      body_font);
    _draw_text_center(canvas, copy_.play_best_text, {x, y + 134.0, w, 30.0}, PLAY_BEST_FONT_SIZE,
                      on_track ? value : WP::MUTED, body_font);
}

void VellomarGame::_draw_vertical_rung_indicator(Canvas& canvas, const Rect2& rect) {
    _draw_plate(canvas, rect, PLATE_FILL, WP::WALL_EDGE, 7.0);
    _draw_text_center(canvas, "Shape",
                      {rect.position.x + 6.0, rect.position.y + 6.0, rect.size.x - 12.0, 28.0},
                      PLAY_TEXT_SIZE, WP::INK, body_font);
    // The 72 leaves room for the heading above and the form's name below. A ladder 372 high gives
    // rows of 60, with the first pip centred 64 below the top.
    const double step = (rect.size.y - 72.0) / 5.0;
    const double cx = rect.center().x;
    for (int i = 0; i < 5; ++i) {
        const int form = RUNG_FORMS[i];
        const IntVec units = FORM_SIZES[form];
        const double longer = std::max(units.x, units.y);
        // The longer side is fitted to 32, or to 78% of a row when rows are tight: a step of 30
        // gives 23.4. Both sides share one factor, so proportions hold; a form of 1 by 4 units
        // becomes 8 by 32. The pulse scale multiplies in here and the pip grows around its centre.
        const double k = std::min(32.0, 0.78 * step) / longer * _rung_pip_scale(form);
        // The minimum of 3 keeps the thin side of a long form visible on a short ladder.
        const Vector2 size{std::max(3.0, units.x * k), std::max(3.0, units.y * k)};
        const Vector2 centre{cx, rect.position.y + 34.0 + step * (i + 0.5)};
        const Rect2 pip{centre - size * 0.5, size};
        const double lit = _rung_pip_intensity(form);
        const Rect2 socket = pip.grow(3.0);
        canvas.draw_rect(socket, SOCKET.with_alpha(0.85));
        canvas.draw_line({socket.position.x + 1.0, socket.end().y - 0.5},
                         {socket.end().x - 1.0, socket.end().y - 0.5},
                         lightened(WP::WALL_EDGE, 0.2).with_alpha(0.45), 1.0);
        // The glow goes down before the pip so that it shows as a halo around it, and its strength
        // follows the same intensity that mixes the pip's colour.
        if (lit > 0.0)
            paint_rounded_rect(canvas, world_buffers, pip.grow(6.0),
                               WP::LIME.with_alpha(0.15 * lit), 6.0);
        canvas.draw_rect(pip, mixed(PIP_SLATE, WP::LIME, lit));
        canvas.draw_line({pip.position.x, pip.position.y + 0.75},
                         {pip.end().x, pip.position.y + 0.75}, WP::INK.with_alpha(0.14 + 0.7 * lit),
                         1.5);
    }
    // Clamping keeps the name lookup in bounds: forms -2 to 2 map to entries 0 to 4.
    const int shown = std::clamp(_rung_display_form(), -2, 2);
    _draw_text_center(canvas, std::string(RUNG_NAMES[shown + 2]),
                      {rect.position.x + 6.0, rect.end().y - 40.0, rect.size.x - 12.0, 34.0},
                      PLAY_RUNG_FONT_SIZE, WP::LIME);
}

void VellomarGame::_draw_shape_selector(Canvas& canvas) {
    const Rect2 first = _shape_option_rect(0), last = _shape_option_rect(4);
    // The rack is measured from the first and last option, so it relies on the five options
    // standing in one column from top to bottom. It follows the layout without sizes of its own
    // beyond the margins.
    const Rect2 rack{first.position.x - 7.0, first.position.y - 8.0, first.size.x + 14.0,
                     last.end().y - first.position.y + 16.0};
    paint_chiseled_rect(canvas, world_buffers, rack, Color::hex(0x1a2733), Color::hex(0x0a1118));
    canvas.draw_line({rack.position.x + 3.0, rack.position.y + 6.0},
                     {rack.position.x + 3.0, rack.end().y - 6.0},
                     lightened(WP::WALL_EDGE, 0.1).with_alpha(0.7), 2.0);
    canvas.draw_line({rack.end().x - 3.0, rack.position.y + 6.0},
                     {rack.end().x - 3.0, rack.end().y - 6.0}, darkened(WP::WALL, 0.45), 2.0);
    // Five options have four gaps; each divider sits halfway between the bottom of one option and
    // the top of the next.
    for (int i = 0; i < 4; ++i) {
        const double y =
            (_shape_option_rect(i).end().y + _shape_option_rect(i + 1).position.y) * 0.5;
        canvas.draw_line({rack.position.x + 3.0, y}, {rack.end().x - 3.0, y},
                         darkened(WP::WALL_EDGE, 0.25), 2.0);
    }

    // One plate spans from the ladder's top to the bottom of the move readout, the space left free
    // while the HUD is not drawn.
    const Rect2 plate{
        play_hud.ladder.position,
        {play_hud.ladder.size.x, play_hud.moves.end().y - play_hud.ladder.position.y}};
    const bool cue = cues_.cue() == ClassicSaveFile::GUIDE_SHAPE_SHIFT;
    _draw_plate(canvas, plate, PLATE_FILL, cue ? WP::GOLD : WP::WALL_EDGE, 7.0);
    const double x = plate.position.x + 8.0, w = plate.size.x - 16.0;
    // The heading's height is taken from the scaled font, so larger text pushes the helper copy
    // down instead of running into it. The copy then starts 10 below the heading and fits itself
    // to what remains.
    const double heading_h = 2.0 * body_font->line_height(_text_size(PLAY_TEXT_SIZE));
    _draw_text_multiline(canvas, "SHAPE\nSHIFT", {x, plate.position.y + 12.0, w, heading_h},
                         PLAY_TEXT_SIZE, WP::GOLD, body_font);
    const double top = plate.position.y + 22.0 + heading_h;
    _draw_text_box(canvas, copy_.shape_helper_text, {x, top, w, plate.end().y - 8.0 - top},
                   PLAY_TEXT_SIZE, WP::INK, body_font);
}

void VellomarGame::_draw_guidance_focus(Canvas& canvas) {
    // A notice silences the focus even while a cue is active, so the player is not pointed
    // somewhere while reading something else.
    if (cues_.cue() == 0 || !cues_.notice_text().empty() || !has_area(cues_.target())) return;
    // The pulse runs between 0 and 1, one cycle per 1.2 of presentation time. With reduced motion
    // it rests at 0, which leaves the marks steady at alpha 0.78 and at their smallest radius.
    const double pulse =
        reduced_motion ? 0.0
                       : 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * presentation_time / 1.2);
    const Color c = WP::LIME.with_alpha(0.78 + 0.2 * pulse);
    const Rect2& t = cues_.target();
    if (cues_.cue() == ClassicSaveFile::GUIDE_SWIPE) {
        // A swipe has no single spot to press, so arrows point outward from around the target, one
        // for each direction.
        const Vector2 centre = t.center();
        const double radius = std::max(t.size.x, t.size.y) * 0.5 + 10.0 + 4.0 * pulse;
        for (const IntVec d : DIRECTIONS) {
            // The side vector is dir turned a quarter, used to spread the arrowhead. For dir (1,
            // 0) it is (0, 1): the shaft runs 18 to the right and the two barbs go back 7 and out
            // 5 above and below.
            const Vector2 dir{double(d.x), double(d.y)}, side{-dir.y, dir.x};
            const Vector2 from = centre + dir * radius, tip = from + dir * 18.0;
            canvas.draw_line(from, tip, c, 3.0);
            canvas.draw_line(tip, tip - dir * 7.0 + side * 5.0, c, 3.0);
            canvas.draw_line(tip, tip - dir * 7.0 - side * 5.0, c, 3.0);
        }
        return;
    }
    // Other cues get a ring that breathes between 7 and 10 outside the target. The chevron hangs
    // from the ring's top edge, so it moves with the pulse.
    const Rect2 ring = t.grow(7.0 + 3.0 * pulse);
    _draw_rounded_outline(canvas, ring, c, 10.0, 3.0);
    const Vector2 point{ring.center().x, ring.position.y - 5.0};
    canvas.draw_line(point + Vector2{-7.0, -7.0}, point, c, 3.0);
    canvas.draw_line(point + Vector2{7.0, -7.0}, point, c, 3.0);
}

void VellomarGame::_draw_hint_preview_overlay(Canvas& canvas) {
    // While the preview resets, the veil hides the board together with its frame. At full reset
    // alpha it still lets 6% through.
    if (aids_.route_preview().hint_reset_alpha > 0.0)
        canvas.draw_rect(painter_.board_rect().grow(BOARD_FRAME_DEPTH),
                         WP::BG.with_alpha(0.94 * aids_.route_preview().hint_reset_alpha));
    const Rect2& r = play_hud.hint;
    _draw_plate(canvas, r, PLATE_FILL, WP::DOOR_MARK, 5.0);
    // Two lines' height, centred on the plate, is reserved for the label; a label with more line
    // breaks would run past it.
    const double h = 2.0 * body_font->line_height(_text_size(PLAY_TEXT_SIZE));
    _draw_text_multiline(canvas, aids_.route_preview().hint_preview_label,
                         {r.position.x + 4.0, r.center().y - h * 0.5, r.size.x - 8.0, h},
                         PLAY_TEXT_SIZE, WP::DOOR_MARK, body_font);
}

// The extra height is added upward: the top rises by the same amount as the height grows, so the
// bottom edge stays where _modal_panel_rect put it. A win without a note keeps the plain panel.
Rect2 VellomarGame::_play_modal_panel_rect() const {
    Rect2 r = _modal_panel_rect();
    const double extra = flow_.modal() != Modal::Win      ? TALL_PANEL_EXTRA
                         : !copy_.play_modal_text.empty() ? WIN_NOTE_EXTRA
                                                          : 0.0;
    r.position.y -= extra;
    r.size.y += extra;
    return r;
}

void VellomarGame::_draw_play_modal(Canvas& canvas) {
    const double dim = _modal_fade();
    // Panel, heading and copy fade on separate parts of the opening, so each later layer needs its
    // own alpha rather than the shared dim.
    const double panel_fade = _modal_part_fade(0), heading_fade = _modal_part_fade(1),
                 copy_fade = _modal_part_fade(2);
    const bool win = flow_.modal() == Modal::Win;
    const Color accent = result_.modal_at_par || result_.beat_previous_best ? WP::GOLD : WP::LIME;
    // The board lies under both washes. Fully open, the first leaves 70% of its light and the
    // second 66% of that, so the board is darkened by about 54% and its surroundings by 30%.
    canvas.draw_rect(_viewport_background_bounds(), black(0.3 * dim));
    canvas.draw_rect(painter_.board_rect(), black(0.34 * dim));

    const Rect2 panel = _play_modal_panel_rect();
    _draw_panel(canvas, panel, WP::SURFACE.with_alpha(panel_fade),
                (win ? accent : WP::WALL_EDGE).with_alpha(panel_fade));
    // Modals that are not pause, death or win take the last title, so a new kind of modal would
    // read "ROUTE HINT" until it gets a case here.
    const std::string heading = flow_.modal() == Modal::Pause  ? std::string("PAUSED")
                                : flow_.modal() == Modal::Dead ? _dead_modal().heading()
                                : win                          ? copy_.win_heading_text
                                                               : std::string("ROUTE HINT");
    const Color heading_color = win ? accent : flow_.modal() == Modal::Dead ? WP::DANGER : WP::LIME;
    const double x = panel.position.x + 24.0, w = panel.size.x - 48.0;
    _draw_text_center(canvas, heading, {x, panel.position.y + 26.0, w, 56.0},
                      result_.modal_at_par ? 46 : 42, heading_color.with_alpha(heading_fade));

    if (!win) {
        if (copy_.play_modal_text.empty()) return;
        // The copy fills the room between the heading and the first row of buttons.
        const double top = panel.position.y + 90.0;
        // Once the modal is fully open the travel term is zero and the copy's box ends 10 above
        // the first row.
        const double bottom =
            _modal_row(0).position.y + MODAL_TRAVEL * (1.0 - _modal_progress()) - 10.0;
        _draw_text_box(canvas, copy_.play_modal_text, {x, top, w, bottom - top}, PLAY_TEXT_SIZE,
                       WP::INK.with_alpha(copy_fade), body_font);
        return;
    }

    const bool stars_cue = cues_.cue() == ClassicSaveFile::GUIDE_STARS;
    _draw_text_center(canvas, copy_.play_clear_text, {x, panel.position.y + 86.0, w, 30.0},
                      PLAY_TEXT_SIZE,
                      (result_.modal_at_par || result_.beat_previous_best ? accent : WP::INK)
                          .with_alpha(copy_fade),
                      body_font);
    _draw_result_reward(canvas, panel, copy_fade);
    if (!copy_.play_modal_text.empty()) {
        // The reward text normally ends 210 below the panel's top and the note starts at 214.
        // While the stars cue teaches, the note moves up by 4; these offsets depend on those in
        // _draw_result_reward.
        const double y = panel.position.y + 214.0 - (stars_cue ? 4.0 : 0.0);
        _draw_text_center(canvas, copy_.play_modal_text, {x, y, w, 30.0}, PLAY_TEXT_SIZE,
                          WP::GOLD.with_alpha(copy_fade), body_font);
    }
    if (result_.modal_at_par && !reduced_motion) {
        // Rays that flare and die away as the modal finishes opening.
        const double b = std::sin(std::numbers::pi * dim);
        const Vector2 c = panel.center();
        for (int i = 0; i < 10; ++i) {
            // Steps of 36 degrees spread the ten rays evenly over the full circle.
            const double a = i * std::numbers::pi / 5.0;
            const Vector2 dir{std::cos(a), std::sin(a)};
            const double start = 184.0 + 8.0 * b;
            canvas.draw_line(c + dir * start, c + dir * (start + 12.0),
                             WP::GOLD.with_alpha(0.8 * b), 2.0);
        }
    }
}

void VellomarGame::_draw_result_reward(Canvas& canvas, const Rect2& panel, double fade) {
    const bool lifted = cues_.cue() == ClassicSaveFile::GUIDE_STARS && !hard_mode;
    // The stars and their text move up 15 while their cue teaches, which leaves more space for the
    // note underneath. The seal in Hard is never lifted.
    const Vector2 centre{panel.center().x, panel.position.y + 158.0 - (lifted ? 15.0 : 0.0)};
    if (hard_mode) {
        const double reveal = _reward_seal_reveal();
        // One reveal value scales the disc, the ring and the tick's three points alike, so the
        // whole seal grows out of its centre.
        const Vector2 seal = centre - Vector2{48.0, 0.0};
        if (reveal > 0.0) {
            canvas.draw_circle(seal, 20.0 * reveal, WP::GOLD.with_alpha(0.18 * fade));
            canvas.draw_circle_outline(seal, 17.0 * reveal, WP::GOLD.with_alpha(fade), 2.5);
            const Vector2 a = seal + Vector2{-7.0, 0.5} * reveal;
            const Vector2 b = seal + Vector2{-2.0, 5.5} * reveal;
            const Vector2 c = seal + Vector2{8.0, -6.0} * reveal;
            canvas.draw_line(a, b, WP::GOLD.with_alpha(fade), 3.0);
            canvas.draw_line(b, c, WP::GOLD.with_alpha(fade), 3.0);
        }
        // The text starts 32 right of the seal, which is 16 left of the panel's middle, so seal
        // and text read as one centred group.
        _draw_text_left(canvas, copy_.result_reward_text,
                        {seal.x + 32.0, seal.y - 20.0, 200.0, 40.0}, 26,
                        result_.result_hard_star_reward > 0 ? WP::GOLD : WP::MUTED);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const double radius = 15.0 * _reward_star_reveal(i);
        // A star whose turn has not come has no radius yet and is skipped, so no degenerate
        // polygon reaches the canvas.
        if (radius <= 0.0) continue;
        // star_points is one shared buffer refilled for each star, so the polygon has to be drawn
        // before the next turn. Centres lie at -48, 0 and 48 from the middle.
        _set_star_points(centre + Vector2{48.0 * (i - 1), 0.0}, radius);
        // Stars fill from the left: a rating of 2 gives two gold and one faint.
        canvas.draw_polygon(star_points, i < result_.result_star_rating
                                             ? WP::GOLD.with_alpha(fade)
                                             : WP::WALL_EDGE.with_alpha(0.42 * fade));
    }
    // Gold marks stars newly gained by this clear; a replay that adds none shows the same line
    // muted.
    _draw_text_center(canvas, copy_.result_reward_text,
                      {panel.position.x + 24.0, centre.y + 22.0, panel.size.x - 48.0, 30.0},
                      PLAY_TEXT_SIZE, result_.result_star_delta > 0 ? WP::GOLD : WP::MUTED,
                      body_font);
}

}  // namespace vellomar::classic
