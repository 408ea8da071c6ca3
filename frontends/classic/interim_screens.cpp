// A plain stand-in for the play screen's part of the root drawing: the prepared play copy and the
// modal panel, until the painted play screen replaces it.
#include <algorithm>
#include <cmath>

#include "frontends/classic/game.h"

namespace vellomar::classic {

using platform::Canvas;
using platform::HAlign;
namespace mc = mount_colors;

// A plain stand-in for the play screen's plates and modal panel, until its painted drawing
// replaces it.
void VellomarGame::_draw_play_screen(Canvas& canvas) {
    // Both helpers pass sizes through _text_size and colours through _text_color, so a string
    // drawn directly on the canvas would miss those adjustments. Calls to text give a width just
    // for the centred modal lines; the plate lines keep -1.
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
    // The clamp keeps the index form + 2 within 0 to 4: form -2 reads the first name, 0 the third,
    // and a value of 5 is held at 2 and reads the fifth.
    const int form = std::clamp(_rung_display_form(), -2, 2);
    text(play_hud.ladder.position + Vector2{0, 28}, "Shape", 24, mc::INK, true);
    text(play_hud.ladder.position + Vector2{0, 64}, std::string(RUNG_NAMES[form + 2]), 28,
         mc::LIME);
    if (!modal.empty() && modal != "shape") {
        // Order matters from here: the shade covers the plates drawn above, the panel covers the
        // shade, and the text comes last. At a fade of 1 the shade is half opaque.
        canvas.draw_rect(_viewport_background_bounds(), Color{0, 0, 0, 0.5 * _modal_fade()});
        const Rect2 panel = _modal_panel_rect();
        canvas.draw_rounded_rect(panel, 18, Color{0.1, 0.13, 0.17, 0.96 * _modal_part_fade(0)});
        // A modal name not listed ends up as NO HINT, so a new kind of modal needs its own branch
        // here.
        std::string heading = modal == "win"     ? win_heading_text
                              : modal == "dead"  ? _death_heading()
                              : modal == "pause" ? "PAUSED"
                              : modal == "hint"  ? "ROUTE HINT"
                                                 : "NO HINT";
        text(panel.position + Vector2{0, 60}, heading, 44, mc::LIME.with_alpha(_modal_part_fade(1)),
             false, HAlign::CENTER, panel.size.x);
        // A win has two lines: the clear text takes the usual place and play_modal_text moves 40
        // units down, from 100 to 140. Both use fade part 2, so they fade together, apart from
        // panel and heading.
        const std::string copy = modal == "win" ? play_clear_text : play_modal_text;
        text(panel.position + Vector2{0, 100}, copy, 24, mc::INK.with_alpha(_modal_part_fade(2)),
             true, HAlign::CENTER, panel.size.x);
        if (modal == "win")
            text(panel.position + Vector2{0, 140}, play_modal_text, 22,
                 mc::GOLD.with_alpha(_modal_part_fade(2)), true, HAlign::CENTER, panel.size.x);
    } else if (modal == "shape") {
        // This branch draws neither shade nor panel, so the rest of the screen is not dimmed.
        wrapped(moves.position, shape_helper_text, PLAY_TEXT_SIZE, moves.size.x, mc::INK);
    }
}

}  // namespace vellomar::classic
