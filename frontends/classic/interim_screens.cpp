// A plain stand-in for the root's screen drawing: the prepared screen copy on flat plates, the
// setting rows over their toggles and the modal panel, until the painted screens replace it.
#include <algorithm>
#include <cmath>

#include "frontends/classic/game.h"

namespace vellomar::classic {

using platform::Canvas;
using platform::HAlign;
namespace mc = mount_colors;

namespace {

constexpr Color PANEL{0.08, 0.11, 0.15, 0.9};

const std::string& frame_of(const std::vector<std::string>& frames, int i) {
    static const std::string empty;
    if (frames.empty()) return empty;
    return frames[size_t(std::clamp(i, 0, int(frames.size()) - 1))];
}

}  // namespace

void VellomarGame::draw_control(Canvas& canvas) {
    if (!ui_font || !design_root || !puzzle) return;
    // The vignette lies over the world and under everything else the root draws.
    canvas.set_transform(design_origin, 0.0, {layout_scale, layout_scale});
    _draw_foreground_vignette(canvas);
    const Vector2 origin = design_origin + screen_transition_offset * layout_scale;
    canvas.set_transform(origin, 0.0, {layout_scale, layout_scale});
    const Rect2 b = play_design_bounds;
    const double left = b.position.x + MENU_MARGIN;
    const auto text = [&](Vector2 at, const std::string& s, double size, Color c, bool body = false,
                          HAlign align = HAlign::LEFT, double width = -1) {
        canvas.draw_string(body ? body_font : ui_font, at, s, _text_size(size), _text_color(c),
                           align, width);
    };
    const auto wrapped = [&](Vector2 at, const std::string& s, double size, double width, Color c) {
        canvas.draw_multiline_string(body_font, at, s, _text_size(size), width, _text_color(c));
    };
    const int frame = _menu_count_frame();
    if (screen == SCREEN_HOME) {
        text({left, 150}, "VELLOMAR", 62, mc::LIME);
        text({left, 190}, "Swipe. Squish. Escape.", 23, mc::INK, true);
        text({left, 330}, home_action_text, 28, mc::INK, true);
        text({left, 362}, home_action_detail, 20, mc::LIME, true);
        text({left, 430},
             "Rooms done  " + frame_of(home_cleared_frames, frame) + " " + home_rooms_text, 22,
             mc::MUTED, true);
        text({left, 466}, "Stars earned  " + frame_of(home_at_par_frames, frame), 22, mc::GOLD,
             true);
    } else if (screen == SCREEN_LEVELS) {
        text({left, 206}, "Pick a room", 24, mc::INK, true);
        text({left, 256}, levels_chapter_text, 46, mc::LIME);
        wrapped({left, 272}, frame_of(levels_progress_frames, frame), 22, 300, mc::INK);
        text({left, 340}, levels_mode_text, 20, mc::MUTED, true);
        const Rect2 track{left, 356, 234, 10};
        canvas.draw_rounded_rect(track, 4, Color{0.2, 0.25, 0.3, 0.7});
        canvas.draw_rounded_rect(
            {track.position,
             {track.size.x * levels_cleared_count / std::max(1, levels_room_total), 10}},
            4, mc::LIME);
        const Rect2 panel{388 + b.position.x, 446, b.end().x - 56 - 388 - b.position.x - 280, 140};
        canvas.draw_rounded_rect(panel, 10, PANEL);
        text(panel.position + Vector2{16, 30}, "This room", 20, mc::MUTED, true);
        text(panel.position + Vector2{16, 64}, levels_name_text, 32, mc::INK);
        wrapped(panel.position + Vector2{16, 72}, levels_teaching_text, 22, panel.size.x - 32,
                mc::MUTED);
        text(panel.position + Vector2{16, 130}, levels_status_text, 20,
             levels_selected_at_par ? mc::GOLD : mc::LIME, true);
    } else if (screen == SCREEN_SETTINGS) {
        if (guide_review_page >= 0) {
            text({left, 120}, "How to Play", 52, mc::LIME);
            char page[32];
            std::snprintf(page, sizeof page, "PAGE %d OF %d", guide_review_page + 1,
                          GUIDE_REVIEW_PAGES);
            text({left, 160}, page, 22, mc::MUTED, true);
            const Rect2 card{left, 200, b.size.x - 2 * MENU_MARGIN, 300};
            canvas.draw_rounded_rect(card, 12, PANEL);
            wrapped(card.position + Vector2{24, 20}, _guide_review_accessibility_text(), 28,
                    card.size.x - 48, mc::INK);
        } else {
            text({left, 120}, "Settings", 52, mc::LIME);
            text({left, 160}, "Pick what feels good.", 22, mc::INK, true);
            for (MountedButton* t : ui_buttons) {
                if (!t->setting_toggle) continue;
                const Rect2 r{t->position(), t->size()};
                canvas.draw_rounded_rect(r, 12, PANEL);
                text(r.position + Vector2{20, r.size.y * 0.5 + 10}, t->toggle_label, 26, mc::INK,
                     true);
                const double p = _setting_toggle_progress(t->ui_key);
                const Rect2 sw{r.end().x - 96, r.position.y + r.size.y * 0.5 - 16, 72, 32};
                canvas.draw_rounded_rect(sw, 16, Color{0.2, 0.26, 0.3, 1}.lerp(mc::LIME, p * 0.8));
                canvas.draw_circle({sw.position.x + 16 + 40 * p, sw.center().y}, 12,
                                   _text_color(mc::INK));
            }
            if (!privacy_error_text.empty())
                wrapped({left, 510}, privacy_error_text, 20, 300, Color::hex(0xff5c4d));
        }
    } else if (screen == SCREEN_STORE) {
        text({left, 120}, "Star Store", 52, mc::LIME);
        text({left, 160}, "Earn help without buying anything.", 22, mc::INK, true);
        text({left, 300}, star_balance_text, 68, mc::INK);
        text({left, 336}, "AVAILABLE", 22, mc::MUTED, true);
        const Rect2 offer{520, 200, 640, 300};
        canvas.draw_rounded_rect(offer, 12, PANEL);
        text(offer.position + Vector2{24, 56}, "Earn 4 stars", 46, mc::GOLD);
        wrapped(offer.position + Vector2{24, 76}, store_reward_text, 26, 590, mc::INK);
        text(offer.position + Vector2{24, 200},
             "NORMAL " + normal_stars_text + "    HARD " + hard_stars_text, 20, mc::MUTED, true);
        text(offer.position + Vector2{24, 250}, store_status_text, 22,
             store_seconds_remaining == 0 ? mc::LIME : mc::MUTED, true);
    } else if (screen == SCREEN_CHAPTER_COMPLETE) {
        const int f = std::clamp(int(std::lround(_chapter_reveal_progress() * 60)), 0, 60);
        text({left, 120}, chapter_title_text, 52, mc::LIME);
        text({left, 156}, chapter_mode_text, 22, mc::MUTED, true);
        for (size_t i = 0; i < chapter_marker_texts.size(); ++i) {
            const int row = campaign_ending ? int(i) / 9 : 0,
                      col = campaign_ending ? int(i) % 9 : int(i);
            const Rect2 r{left + col * 40.0, 190.0 + row * 40.0, 32, 32};
            const uint8_t st = chapter_marker_states[i];
            const Color c = st == 3 ? mc::GOLD : st == 2 ? mc::LIME : Color{0.25, 0.3, 0.35, 1};
            const double a = _chapter_chip_progress(int(i));
            canvas.draw_rounded_rect(r, 5, c.with_alpha(a));
            text(r.position + Vector2{0, 23}, chapter_marker_texts[i], 18,
                 (st >= 2 ? mc::BG : mc::MUTED).with_alpha(a), true, HAlign::CENTER, 32);
        }
        text({left, 330}, "Rooms done  " + frame_of(chapter_cleared_frames, f), 30, mc::INK);
        text({left, 372}, chapter_metric_text + "  " + frame_of(chapter_moves_frames, f), 26,
             mc::INK, true);
        text({left, 410}, frame_of(chapter_at_par_frames, f), 25, mc::GOLD);
        text({760, 300}, chapter_reward_text, 24, mc::INK, true, HAlign::CENTER, 400);
    } else if (screen == SCREEN_PLAY) {
        _draw_play_screen(canvas);
        canvas.set_transform(origin, 0.0, {layout_scale, layout_scale});
    }
    // The star balance plate, on every screen.
    const Rect2 star{b.end().x - 16 - 100, b.position.y + 12, 100, 32};
    canvas.draw_rounded_rect(star, 8, PANEL);
    canvas.draw_rounded_rect_outline(star, 8, mc::GOLD, 2.0);
    text(star.position + Vector2{0, 24}, star_balance_text, PLAY_TEXT_SIZE, mc::INK, false,
         HAlign::CENTER, 100);
    canvas.reset_transform();
}

// A plain stand-in for the play screen's plates and modal panel, until its painted drawing
// replaces it.
void VellomarGame::_draw_play_screen(Canvas& canvas) {
    const auto text = [&](Vector2 at, const std::string& s, double size, Color c, bool body = false,
                          HAlign align = HAlign::LEFT, double width = -1) {
        canvas.draw_string(body ? body_font : ui_font, at, s, _text_size(size), _text_color(c),
                           align, width);
    };
    const auto wrapped = [&](Vector2 at, const std::string& s, double size, double width, Color c) {
        canvas.draw_multiline_string(body_font, at, s, _text_size(size), width, _text_color(c));
    };
    const Rect2& info = play_hud.room_info;
    const Rect2& moves = play_hud.moves;
    // The shape rack takes the left column, and its panel text the move readout's place.
    if (modal != "shape") {
        text(info.position + Vector2{0, 28}, play_room_text, 24, mc::INK);
        wrapped(info.position + Vector2{0, 40}, play_name_text, 24, info.size.x, mc::LIME);
        wrapped(play_hud.teaching.position, play_teaching_text, PLAY_TEXT_SIZE,
                play_hud.teaching.size.x, mc::MUTED);
        text(moves.position + Vector2{0, 28}, play_moves_heading, 24, mc::MUTED, true);
        text(moves.position + Vector2{0, 86}, play_moves_text, 60, mc::GOLD);
        text(moves.position + Vector2{0, 120}, play_par_text, 24, mc::INK, true);
        text(moves.position + Vector2{0, 150}, play_best_text, 24, mc::MUTED, true);
    }
    const int form = std::clamp(_rung_display_form(), -2, 2);
    text(play_hud.ladder.position + Vector2{0, 28}, "Shape", 24, mc::INK, true);
    text(play_hud.ladder.position + Vector2{0, 64}, std::string(RUNG_NAMES[form + 2]), 28,
         mc::LIME);
    if (!modal.empty() && modal != "shape") {
        canvas.draw_rect(_viewport_background_bounds(), Color{0, 0, 0, 0.5 * _modal_fade()});
        const Rect2 panel = _modal_panel_rect();
        canvas.draw_rounded_rect(panel, 18, Color{0.1, 0.13, 0.17, 0.96 * _modal_part_fade(0)});
        std::string heading = modal == "win"     ? win_heading_text
                              : modal == "dead"  ? _death_heading()
                              : modal == "pause" ? "PAUSED"
                              : modal == "hint"  ? "ROUTE HINT"
                                                 : "NO HINT";
        text(panel.position + Vector2{0, 60}, heading, 44, mc::LIME.with_alpha(_modal_part_fade(1)),
             false, HAlign::CENTER, panel.size.x);
        const std::string copy = modal == "win" ? play_clear_text : play_modal_text;
        text(panel.position + Vector2{0, 100}, copy, 24, mc::INK.with_alpha(_modal_part_fade(2)),
             true, HAlign::CENTER, panel.size.x);
        if (modal == "win")
            text(panel.position + Vector2{0, 140}, play_modal_text, 22,
                 mc::GOLD.with_alpha(_modal_part_fade(2)), true, HAlign::CENTER, panel.size.x);
    } else if (modal == "shape") {
        wrapped(moves.position, shape_helper_text, PLAY_TEXT_SIZE, moves.size.x, mc::INK);
    }
}

}  // namespace vellomar::classic
