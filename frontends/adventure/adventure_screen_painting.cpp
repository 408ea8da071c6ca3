// Screen painting on the overlay layer: ambient motes, each screen's headings, counters and
// pictures, the play HUD, the modals and the guide page, and the transient notice.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "campaign/adventure_campaign.h"
#include "campaign/adventure_cosmetics.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_map.h"
#include "frontends/common/fit_text.h"
#include "platform/scene_tree.h"

namespace vellomar {

using platform::Canvas;
using platform::Color;
using platform::Rect2;
using platform::Vector2;
using Art = AdventureArt;

namespace {

constexpr double PI = std::numbers::pi;

// The pattern must take its number as %lld, which matches the long long argument. snprintf cuts
// the text at 159 bytes plus the terminator, so patterns are short fixed phrases; names of open
// length, such as room titles, are joined on by the callers instead.
std::string fmt(const char* pattern, long long a) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

std::string fmt2(const char* pattern, long long a, long long b) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// fmod keeps the sign of its first argument, so a negative remainder gets one span added to land
// between 0 and span. The motes need this because their height term falls below zero as time
// passes: wrap(-10, 350) gives 340.
double wrap(double value, double span) {
    double r = std::fmod(value, span);
    return r < 0 ? r + span : r;
}

// Only lowers the letters after the first, so "ABC" becomes "Abc" while a lower-case first letter
// stays as it is. An empty name skips the loop and comes back empty. The cast to unsigned char is
// needed because tolower is undefined for negative char values.
std::string capitalised(std::string_view name) {
    std::string out(name);
    for (size_t i = 1; i < out.size(); ++i) {
        out[i] = char(std::tolower(static_cast<unsigned char>(out[i])));
    }
    return out;
}

}  // namespace

// Paints back to front: motes, then the current screen, then a modal or the notice. Each screen
// has its own painter, and the classic map's headings are written here directly.
void AdventureGame::_paint_overlay(PaintLayer& layer, Canvas& c) {
    double w = design_size.x;
    // Reduced motion pins the clock to zero here and in the other painters, so sine-driven
    // movement stands still while the same picture is still drawn.
    double t = settings_.reduced_motion ? 0.0 : time;
    if (router_.screen() != Screen::Play) {
        // Twelve motes rise at 7 units a second between y 130 and 480 and re-enter at the bottom.
        // The terms in i set them apart, so they stay scattered even when t is held at 0. Play
        // goes without them.
        for (int i = 0; i < 12; ++i) {
            double phi = 0.14 * t + 1.73 * i;
            double x = wrap(117.0 * i + 24.0 * std::sin(phi), w);
            double y = 130.0 + wrap(69.0 * i - 7.0 * t, 350.0);
            c.draw_circle({x, y}, 1.5, Art::INK.with_alpha(0.25 + 0.12 * std::sin(2 * phi)));
        }
    }
    if (router_.screen() == Screen::Home) {
        _paint_home(c);
    } else if (router_.screen() == Screen::Map && !session_.classic()) {
        _paint_saga_hud(c);
        // Returns before the shared notice box below, since the saga HUD paints its own, larger
        // one. Falling through would show the notice twice.
        return;
    } else if (router_.screen() == Screen::Map) {
        _text(c, session_.mastery() ? "Classic Mastery" : "Classic puzzles", {96, 52}, 36, Art::INK,
              false, true);
        _text(c,
              session_.mastery() ? "Find the shortest route. Undo is always free."
                                 : "180 handmade puzzles.",
              {98, 80}, 18, Art::MUTED);
        _paint_map(c);
        _text(c, fmt("CHAPTER %02lld / 18", browser_.page() + 1), {w / 2, 512}, 18, Art::MUTED,
              true);
    } else if (router_.screen() == Screen::Settings) {
        _paint_settings(c);
    } else if (router_.screen() == Screen::Play) {
        _paint_play_hud(c);
        if (router_.modal() != Modal::None) {
            // The modal's veil hides the play screen; its texts belong to its panel.
            const double k = std::max(layout_scale, 1e-6);
            // Turns the window's rectangle into design units: dividing by the scale undoes the
            // layout, and the negative origin reaches back to the window's corner. With an origin
            // of (100, 0), scale 2 and a 1280-wide window, it starts at x -50 and is 640 wide. The
            // floor on k prevents a division by zero, and without a scene tree the design size
            // stands in for the window.
            const Vector2 viewport = tree() ? tree()->viewport_size() : design_size * k;
            c.mark(platform::OwnerKind::COVER, "veil", {-design_origin / k, viewport / k});
            // Texts painted up to end_owner are attributed to the modal's panel, so the pair must
            // enclose the whole of _paint_modal.
            c.begin_owner("modal panel", _modal_panel_rect());
            _paint_modal(layer, c);
            c.end_owner();
        }
    } else if (router_.screen() == Screen::Ending) {
        _paint_ending(c);
    } else {
        _paint_extra(c);
    }
    // Painted last so it lies over the screen, and held back while a modal is open.
    if (captions_.notice_left() > 0.0 && router_.modal() == Modal::None) _paint_notice_box(c);
}

void AdventureGame::_paint_notice_box(Canvas& c) {
    const Rect2 box = _notice_box_rect();
    Art::round_rect(c, box, Art::SHADOW.with_alpha(0.9), 15);
    c.begin_owner("notice", box);
    // The text box is the plate shrunk by 8 on each side, which keeps the words off its rounded
    // edge.
    _centred_paragraph(c, captions_.notice(), box.grow(-8), 18, Art::INK);
    c.end_owner();
}

void AdventureGame::_paint_home(Canvas& c) {
    double w = design_size.x;
    double t = settings_.reduced_motion ? 0.0 : time;
    // The title shrinks with the window and stops growing at 76: a width of 800 gives 73. Both
    // text lines add the title size to their y, so they move up together when it shrinks.
    int title = std::min(76, int(w * 0.092));
    _text(c, "VELLOMAR", {40, 40.0 + title}, title, Art::INK, false, true);
    _text(c, "A little light in forgotten places.", {44, 76.0 + title}, 23, Art::MUTED);
    Vector2 centre{0.285 * w, 314};
    Rect2 ledge{centre + Vector2{-135, 78}, {270, 24}};
    Art::ellipse(c, centre + Vector2{0, 86}, {150, 20}, Art::SHADOW.with_alpha(0.45));
    Art::round_rect(c, ledge, Art::STONE_BASE, 10);
    Art::round_rect(c, {ledge.position, {ledge.size.x, 6}}, Art::STONE_TOP_BEVEL, 4);
    // Width is multiplied by s and height divided by it, so the drawn area stays constant while he
    // is squashed. A full press at t = 0 gives s = 1.24, a body about 223 wide and 140 high. The
    // small sine term is the idle breathing.
    double s = 1.0 + 0.24 * body_.press() + 0.02 * std::sin(2.4 * t);
    Vector2 body{180 * s, 174 / s};
    double bob = 5.0 * std::sin(2 * t);
    // The body is placed by its foot, so a squash lowers the top of his head and leaves him
    // standing on the ledge.
    Vector2 foot = centre + Vector2{0, 80 + bob};
    Art::jelly(c, {foot - Vector2{body.x / 2, body.y}, body}, body_texture, t,
               body_.press() > 0.3 ? "squish" : "idle", {std::sin(0.8 * t), -0.1}, 1.0,
               body_.press(), _skin_color());
    _text(c, "Tap Glomby to squish", {centre.x, 430}, 18, Art::MUTED, true);
    std::string context = fmt("%lld levels to explore", 200);
    // A saved attempt replaces the level count, for example with "Saved Classic · Mastery".
    if (auto run = session_.active_attempt()) {
        context = std::string("Saved ") + (run->classic ? "Classic" : "adventure") +
                  (run->mastery ? " · Mastery" : "");
    }
    double bw = std::min(380.0, w * 0.42);
    double x = w * 0.75 - bw / 2.0;
    // Keeps a 24-unit margin on the right in narrow windows. At w = 500, bw is 210 and x is 270,
    // ending at 480; the limit is 476, so x becomes 266.
    if (x + bw > w - 24) x = w - 24 - bw;
    // The first lesson's panel stands over this line; it shows again once the lesson is done.
    const bool lesson = captions_.opacity() > 0.0 && !captions_.caption().empty() &&
                        captions_.caption().screen == Screen::Home &&
                        router_.modal() == Modal::None;
    if (!lesson) _text(c, context, {x + bw / 2, 222}, 23, Art::GOLD, true);
    c.draw_line({64, 540 - 84}, {w - 64, 540 - 84}, Art::INK.with_alpha(0.14), 1.0);
}

void AdventureGame::_paint_map(Canvas& c) {
    double w = design_size.x;
    for (int place = 0; place < 10; ++place) {
        Vector2 p = _chamber_point(place);
        // Places run in groups of five, so 4 and 9 have no trail to the next place. The fourteen
        // dots sit at fifteenths of the way, which leaves both end points clear.
        if (place % 5 != 4) {
            Vector2 q = _chamber_point(place + 1);
            for (int k = 1; k <= 14; ++k) {
                c.draw_circle(p + (q - p) * (k / 15.0), 2.2, Art::INK.with_alpha(0.22));
            }
        }
    }
    // Titles narrow with the window so that neighbours keep apart: 132 wide from w = 752 up, and
    // 104 at w = 640.
    double tw = std::min(132.0, (w - 176.0) / 4.0 - 12.0);
    for (int place = 0; place < 10; ++place) {
        int index = 10 * browser_.page() + place;
        // A last page with fewer than ten rooms ends here, before a title or star is looked up for
        // a room that does not exist.
        if (index >= _room_count()) break;
        Vector2 p = _chamber_point(place);
        _paragraph(c, _room_title(index), {{p.x - tw / 2, p.y + 51}, {tw, 62}}, 16,
                   _unlocked(index) ? Art::INK : Art::MUTED);
        // The key carries the zero-based room index padded to three digits, such as "classic:007".
        // It must match the stored form exactly, or the star is simply not drawn.
        if (session_.mastered().count("classic:" + fmt("%03lld", index))) {
            Art::star(c, p + Vector2{35, -35}, 10, Art::GOLD);
        }
    }
}

namespace {

// The heart meter's hearts: their radius in a button of that width, and their left edge.
double meter_heart_radius(const Rect2& rect) {
    // A button 150 wide gives a radius of 10; from 165 on it stays at 11.
    return std::min(11.0, rect.size.x / 15.0);
}
// The leftmost heart's centre is two steps of 2.55 radii from the middle, and 1.1 radii more reach
// its edge. With centre 100 and radius 10 the result is 38. The step must stay equal to the one in
// _paint_heart_meter, or the overlap test in the saga HUD measures the wrong place.
double heart_meter_left(const Rect2& rect) {
    double r = meter_heart_radius(rect);
    return rect.center().x - 2 * 2.55 * r - 1.1 * r;
}

}  // namespace

// Measures before it paints: the world's name is placed clear of the heading, then dropped if it
// would run into the Skip label or the hearts. The level panel and the notice follow, so the
// notice ends up on top.
void AdventureGame::_paint_saga_hud(Canvas& c) {
    double w = design_size.x;
    std::string heading = session_.mastery() ? "Mastery map" : "Adventure map";
    _text(c, heading, {180, 52}, 33, Art::INK, false, true);
    _text(c,
          session_.mastery() ? std::string("Move limit · rising tide")
                             : fmt("%lld Adventure stars", progression_.total_stars()),
          {232, 104}, 23, Art::GOLD);
    int region = 0;
    // Without a map the first region's name is used, and the clamp keeps the index inside WORLDS
    // before it is used for the lookup.
    if (SagaMap* map = _saga_map()) region = map->region_at_view_center();
    region = std::clamp(region, 0, int(AdventureCampaign::WORLDS.size()) - 1);
    const std::string& world_title = AdventureCampaign::WORLDS[size_t(region)].title;
    // Top middle, moved right only as far as a narrow window needs to keep it off the heading.
    auto painted = [this](int s) {
        // Gives the size to measure with when larger text is on: 24 becomes 26 and 18 becomes 20,
        // while sizes from 36 up are unchanged.
        return settings_.larger_text && s < 36 ? std::floor(s * 1.12) : double(s);
    };
    // Measured at 36, which is what 33 grows to with larger text, so the room kept for the heading
    // is enough under either setting. The fixed widths here and below serve when no font is
    // loaded.
    double heading_end = 180 + (title_font ? title_font->string_width(heading, 36) : 240);
    double title_w = title_font ? title_font->string_width(world_title, painted(24)) : 200;
    // The name is centred in the window unless that would bring it within 24 of the heading. With
    // w = 800, a heading ending at 420 and a name 200 wide, the centre moves from 400 to 544.
    double cx = std::max(w / 2, heading_end + 24 + title_w / 2);
    // A tutorial step's Skip takes the top right corner while the step holds the map still; in a
    // window too narrow for both, the world's name gives way to it.
    bool under_skip = false;
    if (const GameButton* skip_button = router_.button(ButtonId::TutorialSkip);
        skip_button && body_font) {
        const Rect2 skip = skip_button->rect();
        double label_w = body_font->string_width("Skip", settings_.larger_text ? 21 : 19);
        // The two centred lines share one centre, so the wider one decides whether the pair fits.
        double line_w = std::max(title_w, body_font->string_width("Swipe to explore", painted(18)));
        // Compares with the label's left edge rather than the button's, and asks for a gap of 8. A
        // pair 200 wide centred at 544 needs space up to 652; a 40-wide label centred at 740
        // starts at 720, so the name stays.
        under_skip = cx + line_w / 2 + 8 > skip.center().x - label_w / 2;
    }
    // So does the heart meter, which stands in the same corner.
    const GameButton* lives = ADVENTURE_LIVES_ENABLED ? router_.button(ButtonId::Lives) : nullptr;
    if (lives && body_font) {
        double line_w = std::max(title_w, body_font->string_width("Swipe to explore", painted(18)));
        // Keeps a clash already found with Skip; either neighbour is enough to hide both lines.
        under_skip = under_skip || cx + line_w / 2 + 8 > heart_meter_left(lives->rect());
    }
    if (!under_skip) {
        _text(c, world_title, {cx, 40}, 24, Art::GOLD, true, true);
        _text(c, "Swipe to explore", {cx, 64}, 18, Art::MUTED, true);
    }
    if (lives) _paint_heart_meter(c, lives->rect());
    Art::relic_panel(c, _level_panel_rect(), 0.89);
    c.begin_owner("level panel", _level_panel_rect());
    c.end_owner();
    if (captions_.notice_left() > 0.0 && router_.modal() == Modal::None) {
        // This box replaces the one from _paint_overlay, which this screen never reaches. Both use
        // the same conditions, so a change to when notices show belongs in both places.
        Rect2 box{48, 183, w - 96, 86};
        Art::round_rect(c, box, Art::SHADOW.with_alpha(0.9), 15);
        c.begin_owner("notice", box);
        _centred_paragraph(c, captions_.notice(), box.grow(-12), 22, Art::INK);
        c.end_owner();
    }
}

void AdventureGame::_paint_settings(Canvas& c) {
    double w = design_size.x;
    _text(c, "Settings", {w / 2, 58}, 40, Art::INK, true, true);
    _text(c, "Your game, your pace.", {w / 2, 90}, 22, Art::MUTED, true);
    Rect2 toggles = _toggle_panel_rect();
    Art::relic_panel(
        c, {toggles.position.x - 20, 118, toggles.size.x + 40, 3 * _toggle_pitch() + 62}, 0.93);
    // Two columns share the toggle panel with a gap of 24. At a width of 624 each is 300 wide, so
    // the headings start 8 and 332 from its left edge, both 8 inside their column.
    double cw = (toggles.size.x - 24.0) / 2.0;
    _text(c, "Sound & feel", {toggles.position.x + 8, 156}, 22, Art::GOLD, false, true);
    _text(c, "Comfort", {toggles.position.x + cw + 32, 156}, 22, Art::GOLD, false, true);
    // Has to come last, because the guide fills the window and stands over the settings drawn
    // above.
    if (router_.modal() == Modal::Guide) _paint_guide(*overlay, c);
}

void AdventureGame::_paint_guide(PaintLayer& layer, Canvas& c) {
    double w = design_size.x;
    double k = std::max(layout_scale, 1e-6);
    Vector2 viewport = tree() ? tree()->viewport_size() : design_size * k;
    // Fills the window rather than the design area, so no strip of the settings screen shows at
    // the sides.
    c.draw_rect({-design_origin / k, viewport / k}, Color::hex(0x0b2326));
    c.mark(platform::OwnerKind::COVER, "guide page", {-design_origin / k, viewport / k});
    _text(c, "How to play", {w / 2, 52}, 36, Art::INK, true, true);
    static constexpr const char* TIPS[4][2] = {
        {"Swipe to slide", "Glomby slides until a wall stops him. Bumps change his shape."},
        {"Follow the light", "Gold exits finish a level. Blue doors lead to another chamber."},
        {"Stay ahead of the tide", "Reach the exit within the move limit. Undo keeps spent moves."},
        {"Learn by playing", "Replay lessons from level 1. Your saved run stays on the map."},
    };
    // Leaves at least 40 on each side. The four tips start at y 92, 166, 240 and 314, and the last
    // paragraph's box ends at 384.
    double tw = std::min(w - 80, 640.0);
    for (int i = 0; i < 4; ++i) {
        double y = 92 + i * 74;
        _text(c, TIPS[i][0], {w / 2, y + 22}, 23, Art::GOLD, true, true);
        _paragraph(c, TIPS[i][1], {{w / 2 - tw / 2, y + 26}, {tw, 44}}, 19, Art::MUTED);
    }
}

void AdventureGame::_paint_play_hud(Canvas& c) {
    double w = design_size.x;
    const VellomarPuzzle& engine = _engine();
    std::string title = fmt("%02lld  ", session_.room_index() + 1) + _room_title();
    int sections = engine.section_count();
    // The title's plate ends 36 beyond the text's width. With one section and w = 960 the limit is
    // 678, so the plate ends at 714, where the counter's plate begins. With three sections it is
    // 424, so the plate ends at 460, the left edge of the first dot.
    double limit = sections > 1 ? w / 2 - 8.0 * (sections - 1) - 40 : w - 282;
    auto painted = [this](int s) {
        return settings_.larger_text && s < 36 ? std::floor(s * 1.12) : double(s);
    };
    // Down a point at a time, to seven tenths of the size, until the title fits its plate.
    constexpr frontend::TextShrink TITLE_SHRINK{0.7, 1.0, frontend::TextShrink::Step::POINTS};
    // Each trial size is measured as larger text would enlarge it, so the setting cannot push a
    // fitted title past its limit. With no title font the first size is accepted.
    const int size = int(frontend::shrink_to_fit(24, TITLE_SHRINK, [&](double tried) {
        return !title_font || title_font->string_width(title, painted(int(tried))) <= limit;
    }));
    // Measured again at the chosen size, because the plate's width is built from it.
    double title_w = title_font ? title_font->string_width(title, painted(size)) : 200;
    Art::round_rect(c, {12, 10, title_w + 24, 42}, Art::SHADOW.with_alpha(0.62), 8);
    Art::round_rect(c, {w - 246, 10, 234, 42}, Art::SHADOW.with_alpha(0.62), 8);
    c.begin_owner("room title plate", {12, 10, title_w + 24, 42});
    _text(c, title, {24, 39}, size, Art::INK, false, true);
    c.end_owner();
    std::string counter;
    bool urgent = false;
    if (_saga_rules()) {
        // Never shows a negative count, even if more moves were spent than the cap allows.
        int64_t left = std::max<int64_t>(0, _move_cap() - session_.attempt_spent());
        counter = fmt(left == 1 ? "%lld moves left" : "%lld moves left", left);
        // The warning starts at three moves left and is dropped once the puzzle is complete, so a
        // finish on the last move does not turn the counter coral.
        urgent = left <= 3 && !session_.puzzle().complete;
    } else {
        counter = fmt("%lld moves", session_.puzzle().moves);
    }
    c.begin_owner("move counter plate", {w - 246, 10, 234, 42});
    _text(c, counter, {w - 129, 39}, 24, urgent ? Art::CORAL : Art::INK, true);
    c.end_owner();
    if (urgent) _text(c, "Water is rising", {w - 129, 76}, 21, Art::CORAL, true);
    if (sections > 1) {
        // Dots are 16 apart and centred as a row: three of them at w = 960 stand at 464, 480 and
        // 496.
        double left = w / 2 - 8.0 * (sections - 1);
        for (int s = 0; s < sections; ++s) {
            c.draw_circle({left + 16.0 * s, 30}, 4,
                          s == body_.section() ? Art::GOLD : Art::INK.with_alpha(0.3));
        }
    }
    // What follows is play guidance on the bottom strip, which is left out while a modal is open.
    // The plates and dots above are still drawn and lie under its veil.
    if (router_.modal() != Modal::None) return;
    if (hints_.previewing()) {
        // Beside "Your turn", on the strip under the board.
        _text(c, "ROUTE PREVIEW", {w / 2 - 210, 540 - 33}, 19, Art::GOLD, true);
        return;
    }
    // The shape's name gives way to a tutorial step or a caption that is still visible, even one
    // that is fading.
    if (!_tutorial_visible() && captions_.opacity() <= 0.0) {
        IntVec body = engine.body_size();
        // Scales the longer side to 30 and keeps the proportions: a body of 1 by 2 is drawn 15 by
        // 30. The body must have a size above zero.
        double k = 30.0 / std::max(body.x, body.y);
        Vector2 size{body.x * k, body.y * k};
        Vector2 centre{w / 2 - 40, 540 - 40};
        Art::jelly(c, {centre - size * 0.5, size}, body_texture, 0.0, "idle", {}, 1.0, 0.0,
                   _skin_color());
        _text(c, capitalised(FORM_NAMES[engine.form]), {centre.x + 26, centre.y + 7}, 20, Art::INK);
    }
}

// Draws the veil and panel once, then only the open modal's content. The branches return when
// done, and text positions count from the panel's top, so moving the panel moves them along.
void AdventureGame::_paint_modal(PaintLayer& layer, Canvas& c) {
    double w = design_size.x;
    double k = std::max(layout_scale, 1e-6);
    double t = settings_.reduced_motion ? 0.0 : time;
    Vector2 viewport = tree() ? tree()->viewport_size() : design_size * k;
    // The veil covers the whole window, the parts beyond the safe area too.
    c.draw_rect({-design_origin / k, viewport / k}, Art::SHADOW.with_alpha(0.6));
    Rect2 panel = _modal_panel_rect();
    Art::relic_panel(c, panel);
    double top = panel.position.y;
    if (router_.modal() == Modal::Pause) {
        Art::jelly(c, {{w / 2 - 30, top + 30}, {60, 58}}, body_texture, t, "idle", {}, 1.0, 0.0,
                   _skin_color());
        _text(c, "Paused", {w / 2, top + 130}, 36, Art::INK, true, true);
        _text(c, "Your progress is saved when you exit.", {w / 2, top + 162}, 21, Art::MUTED, true);
        return;
    }
    if (router_.modal() == Modal::Win || router_.modal() == Modal::Dead) {
        bool win = router_.modal() == Modal::Win;
        double p = body_.press();
        // The same constant-area squash as on the home screen: a full press turns 76 by 74 into
        // about 91 by 62.
        Vector2 size{76 * (1 + 0.2 * p), 74 / (1 + 0.2 * p)};
        Vector2 centre = _result_hero_center();
        Art::ellipse(c, centre + Vector2{0, 38}, {40, 8}, Art::SHADOW.with_alpha(0.4));
        Art::jelly(c, {centre - size * 0.5, size}, body_texture, t, win ? "happy" : "surprised", {},
                   1.0, p, _skin_color());
        // The burst belongs to the panel's picture: over the hero, under nothing.
        for (const Particle& q : effects_.modal_particles()) {
            // Fades in a straight line over the particle's life: at age 0.3 of 1.2 the opacity is
            // 0.75. The floor avoids dividing by a life of zero.
            double fade = 1.0 - q.age / std::max(q.life, 1e-6);
            Art::star(c, q.position, q.radius * 1.6, q.color.with_alpha(fade));
        }
        if (win) {
            // The order matters: a three-star result takes the first title even when it is also a
            // new best.
            std::string title = session_.result_rating() >= 3 ? "Beautifully done!"
                                : session_.result_new_best()  ? "A new best!"
                                                              : "You found a way!";
            _text(c, title, {w / 2, top + 82}, 36, Art::INK, true, true);
            double seconds = session_.result_elapsed();
            for (int i = 0; i < 3; ++i) {
                double radius = i == 1 ? 31 : 26;
                Vector2 at{w / 2 + (i - 1) * 74.0, top + 128 + (i == 1 ? -4 : 0)};
                Art::star(c, at, radius, Art::INK.with_alpha(0.18));
                // The faint star is already drawn, so an unearned one stays as an empty place in
                // the row.
                if (i >= session_.result_rating()) continue;
                // Stars open one after another, starting at 0.12, 0.35 and 0.58 seconds and taking
                // 0.3 each, so the third is complete at 0.88. Reduced motion shows them finished
                // at once.
                double r = settings_.reduced_motion
                               ? 1.0
                               : std::clamp((seconds - 0.12 - 0.23 * i) / 0.3, 0.0, 1.0);
                if (r <= 0) continue;
                // The star rises 14 units as it grows. The sine swell is zero at both ends, so it
                // settles at exactly its own radius; halfway, a 26 star is drawn at about 15.
                Art::star(c, at + Vector2{0, (1 - r) * 14},
                          radius * r * (1 + std::sin(PI * r) * 0.17), Art::GOLD);
            }
            std::string moves;
            // Classic reports the puzzle's own move count, with the best if one is stored for this
            // room. Adventure reports the moves spent by the attempt, because there an undo does
            // not give moves back.
            if (session_.classic()) {
                moves = fmt(session_.puzzle().moves == 1 ? "%lld move" : "%lld moves",
                            session_.puzzle().moves);
                auto it = session_.best().find(_room_key());
                if (it != session_.best().end()) moves += fmt("  ·  Best %lld", it->second);
            } else {
                moves = fmt(session_.attempt_spent() == 1 ? "%lld move" : "%lld moves",
                            session_.attempt_spent()) +
                        " this run";
            }
            _text(c, moves, {w / 2, top + 186}, 23, Art::INK, true);
            // The star total belongs to the ordinary adventure only. Classic and Mastery speak of
            // the route instead, naming the target when the rating is below three.
            std::string last = (!session_.classic() && !session_.mastery())
                                   ? fmt("%lld Adventure stars earned", progression_.total_stars())
                               : session_.result_rating() >= 3
                                   ? std::string("Perfect route")
                                   : fmt("A perfect route takes %lld moves", _target());
            _text(c, last, {w / 2, top + 216}, 20, Art::GOLD, true);
        } else {
            // Under the saga rules the advice is another route; otherwise it offers undo, which
            // the tide rules would not make free.
            bool tide = _saga_rules();
            _text(c, session_.current_flooded() ? "The tide caught up" : "A prickly landing",
                  {w / 2, top + 82}, 36, Art::INK, true, true);
            std::string message =
                tide ? (session_.current_flooded()
                            ? "The move limit ran out.\nTry a shorter route to the exit."
                            : "Glomby touched the thorns.\nTry a different route to the exit.")
                     : "Glomby touched the thorns.\nUndo and try a different route.";
            _paragraph(c, message, {{w / 2 - 240, top + 96}, {480, 60}}, 21, Art::MUTED);
            if (tide && ADVENTURE_LIVES_ENABLED) {
                // The hearts held, and the word that this run took none of them.
                int64_t lives = progression_.lives();
                // Whole hearts only; unlike the Lives screen, a refill in progress is not shown
                // here.
                for (int i = 0; i < 5; ++i) {
                    Art::heart(c, {w / 2 + (i - 2) * 30.0, top + 180}, 11, i < lives ? 1.0 : 0.0);
                }
                _text(c, "Practice level · no heart lost", {w / 2, top + 216}, 19, Art::MUTED,
                      true);
            } else {
                _text(c, tide ? "Take another run at it." : "Free practice", {w / 2, top + 208}, 20,
                      tide ? Art::MUTED : Art::GOLD, true);
            }
        }
        return;
    }
    if (router_.modal() == Modal::Hint) {
        _text(c, "Hints", {w / 2, top + 56}, 36, Art::INK, true, true);
        _paragraph(c, _lesson(), {{panel.position.x + 30, top + 72}, {panel.size.x - 60, 90}}, 20,
                   Art::MUTED);
        return;
    }
    if (router_.modal() == Modal::Shapes) {
        // Decides which rule the texts state: one free shift per chamber, which undo gives back,
        // or one per attempt, which it does not. Both passages must follow the same flag.
        bool chamber = _chamber_shifts();
        _text(c, "Find a new shape", {w / 2, top + 56}, 34, Art::INK, true, true);
        _paragraph(c,
                   chamber ? "Choose a shape that fits. +1 move.\nOne free shift in each chamber."
                           : "Choose a shape that fits. +1 move.\nOne shift per attempt.",
                   {{panel.position.x + 30, top + 70}, {panel.size.x - 60, 60}}, 20, Art::MUTED);
        _text(c,
              chamber ? "Undo also restores your free shift."
                      : "Undo keeps spent moves and the used shift.",
              {w / 2, top + 318}, 18, Art::MUTED, true);
        return;
    }
    if (router_.modal() == Modal::PreviewDone) {
        _text(c, "You've got this.", {w / 2, top + 70}, 36, Art::INK, true, true);
        _paragraph(c, "Your puzzle is exactly where you left it.\nWatch again, or give it a try.",
                   {{panel.position.x + 30, top + 90}, {panel.size.x - 60, 70}}, 21, Art::MUTED);
    }
}

void AdventureGame::_paint_extra(Canvas& c) {
    double w = design_size.x;
    double t = settings_.reduced_motion ? 0.0 : time;
    if (router_.screen() == Screen::Collection) {
        // The left column takes 30 percent of the width but at least 250. At w = 960 it is 288, so
        // the right side starts at 300 and is 640 wide.
        double lc = std::max(250.0, 0.3 * w);
        double ax = lc + 12, aw = w - ax - 20;
        _text(c, "Customize Glomby", {172, 52}, 32, Art::INK, false, true);
        if (browser_.tab() == "effects") {
            for (int i = 0; i < 2; ++i) {
                const Rect2 card = _effect_card_rect(i);
                const double x = card.position.x, cw = card.size.x;
                Art::relic_panel(c, card, 0.72);
                c.begin_owner("effect card", card);
                c.end_owner();
                Vector2 centre{x + cw / 2, 208};
                for (int j = 0; j < 6; ++j) {
                    // Steps of 1.1 radians spread six marks around an ellipse, 70 by 33 from the
                    // centre, without quite closing it. The first card shows dots and the second
                    // stars.
                    Vector2 at = centre + Vector2{70 * std::cos(1.1 * j), 33 * std::sin(1.1 * j)};
                    if (i == 0) {
                        c.draw_circle(at, 3, Art::LIME);
                    } else {
                        Art::star(c, at, 6, Art::GOLD);
                    }
                }
                Art::jelly(c, {centre - Vector2{30, 30}, {60, 60}}, body_texture, t, "happy", {},
                           1.0, 0.0, _skin_color());
            }
        } else {
            Art::round_rect(c, {ax - 8, 140, aw + 16, 540 - 140 - 20}, Art::SHADOW.with_alpha(0.35),
                            12);
            // A skin being tried on comes before the one in use; an empty preview means none is
            // being tried.
            std::string preview =
                browser_.preview_skin().empty() ? settings_.selected_skin : browser_.preview_skin();
            Vector2 centre{lc / 2, 196};
            Art::ellipse(c, centre + Vector2{0, 56}, {52, 10}, Art::SHADOW.with_alpha(0.45));
            Art::jelly(c, {centre - Vector2{56, 56}, {112, 112}}, body_texture, t, "happy", {}, 1.0,
                       0.0, _skin_color(preview));
        }
        return;
    }
    if (router_.screen() == Screen::Report) {
        _text(c, "Game report", {w / 2, 70}, 40, Art::INK, true, true);
        _text(c, "Stored on this device. Share only when you choose.", {w / 2, 104}, 21, Art::MUTED,
              true);
        int64_t starts = 0, deaths = 0;
        static const std::map<std::string, int64_t> none;
        const PlaytestJournal& journal = saving_.journal();
        // A saved journal may hold counters up to the largest integer: sums stop there.
        constexpr int64_t MOST = std::numeric_limits<int64_t>::max();
        // Compares the count with the room left below the maximum, so the overflowing sum is never
        // formed: with 2 left, adding 5 gives the maximum.
        auto add = [](int64_t& sum, int64_t count) {
            sum = count > MOST - sum ? MOST : sum + count;
        };
        // A journal without counts falls back to the static empty map, so both totals stay 0. Both
        // choices are const maps, so neither is copied.
        for (const auto& [name, count] : journal.counts ? *journal.counts : none) {
            // rfind limited to position 0 is a prefix test; all keys beginning with the prefix are
            // summed, whatever follows it.
            if (name.rfind("room_start:", 0) == 0) add(starts, count);
            if (name.rfind("death:", 0) == 0) add(deaths, count);
        }
        auto counter = [&journal](const char* name) { return journal.count(name); };
        // Rounds up, so 61 seconds count as 2 minutes and no play time gives 0.
        const double whole_minutes = std::ceil(journal.play_seconds.value_or(0.0) / 60.0);
        // The bound lies just under the largest 64-bit integer, so the cast stays in range. A
        // value that is not a number fails the comparison too and gives MOST.
        int64_t minutes = whole_minutes < 9.0e18 ? int64_t(whole_minutes) : MOST;
        std::string lines[4] = {
            fmt("%lld adventure rooms explored", _cleared(-1)),
            fmt2("%lld room starts · %lld tricky landings", starts, deaths),
            fmt2("%lld undos · %lld hints", counter("undo"), counter("next_hint")) +
                fmt(" · %lld route previews", counter("route_preview")),
            fmt("%lld minutes of active play", minutes),
        };
        for (int i = 0; i < 4; ++i) _text(c, lines[i], {w / 2, 190.0 + 50 * i}, 25, Art::INK, true);
        _text(c, "The report includes room counts and frame timing, with no device identifier.",
              {w / 2, 400}, 18, Art::MUTED, true);
        return;
    }
    if (router_.screen() == Screen::Lives) _paint_lives(c);
    if (router_.screen() == Screen::Friends) _paint_friends(c);
}

void AdventureGame::_paint_lives(Canvas& c) {
    double w = design_size.x;
    double t = settings_.reduced_motion ? 0.0 : time;
    int64_t now = _now();
    int64_t lives = progression_.lives();
    _text(c, "Lives", {w / 2, 70}, 39, Art::INK, true, true);
    double fraction = progression_.refill_fraction(now);
    for (int i = 0; i < 5; ++i) {
        // With 3 lives and a refill 40 percent done, the hearts are filled 1, 1, 1, 0.4 and 0. At
        // 5 lives no index equals the count, so none is marked as refilling.
        double fill = i < lives ? 1.0 : i == lives ? fraction : 0.0;
        Art::heart(c, {w / 2 + (i - 2) * 66.0, 150}, 24, fill, i == lives, t);
    }
    _text(c,
          lives >= 5 ? std::string("5 of 5 hearts · ready to play")
                     : fmt("%lld of 5 hearts · next in ", lives) +
                           _duration_text(progression_.seconds_to_life(now)),
          {w / 2, 222}, 25, Art::INK, true);
    _text(c, "One heart refills every hour.", {w / 2, 256}, 22, Art::MUTED, true);
    int64_t cooldown = progression_.seconds_to_reward(now);
    // A wait of zero or less means the video is available, so no countdown is shown.
    _text(c,
          cooldown <= 0 ? std::string("Optional video: 1 heart every 3 hours")
                        : "Next video in " + _duration_text(cooldown),
          {w / 2, 290}, 20, Art::MUTED, true);
    _text(c, "Completed levels and Mastery never use hearts.", {w / 2, 525}, 18, Art::MUTED, true);
}

void AdventureGame::_paint_heart_meter(Canvas& c, const Rect2& rect) {
    double t = settings_.reduced_motion ? 0.0 : time;
    int64_t now = _now();
    int64_t lives = progression_.lives();
    double r = meter_heart_radius(rect);
    double fraction = progression_.refill_fraction(now);
    double cx = rect.center().x;
    // Hearts and their caption both stay inside the button, clear of the control below it.
    for (int i = 0; i < 5; ++i) {
        double fill = i < lives ? 1.0 : i == lives ? fraction : 0.0;
        // The spacing of 2.55 radii is the one heart_meter_left relies on; change them together.
        Art::heart(c, {cx + (i - 2) * 2.55 * r, rect.position.y + 20}, r, fill, i == lives, t);
    }
    // The wait is worked out from the same fraction that fills the heart, so picture and text
    // agree: at 0.75 a quarter of LIFE_SECONDS remains. Rounding up keeps a last part of a second
    // from reading as zero.
    std::string caption =
        lives >= 5 ? std::string("5/5 hearts")
                   : "+1 in " + _duration_text(int64_t(std::ceil(
                                    (1.0 - fraction) * double(AdventureProgress::LIFE_SECONDS))));
    _text(c, caption, {cx, rect.position.y + 52}, 18, Art::MUTED, true);
}

void AdventureGame::_paint_ending(Canvas& c) {
    double w = design_size.x;
    double t = settings_.reduced_motion ? 0.0 : time;
    const WorldRow& row = _world_info();
    _text(c, row.title + " complete!", {w / 2, 128}, 46, Art::INK, true, true);
    // Left edge and width use matching limits, so the box stays centred: x 130 and 700 wide at w =
    // 960, x 24 and 552 wide at w = 600.
    _paragraph(c, row.ending,
               {{w / 2 - std::min(350.0, w / 2 - 24), 144}, {std::min(700.0, w - 48), 90}}, 21,
               Art::MUTED);
    Vector2 centre{w / 2, 300 + 5 * std::sin(2 * t)};
    for (int i = 0; i < 9; ++i) {
        // Nine stars stand 40 degrees apart and circle slowly, one turn in about two minutes.
        // Their ring has a fixed centre, so only the jelly bobs, and it is drawn afterwards to
        // stand in front of them.
        double angle = 2 * PI * i / 9 + 0.05 * t;
        Art::star(c, Vector2{w / 2, 300} + Vector2{155 * std::cos(angle), 82 * std::sin(angle)},
                  5 + 2 * std::sin(3 * angle), Art::GOLD);
    }
    Art::jelly(c, {centre - Vector2{66, 66}, {132, 132}}, body_texture, t, "happy", {}, 1.0, 0.0,
               _skin_color());
}

}  // namespace vellomar
