// The play screen's drawing through the real front-end: the recorded commands of the root where
// they show a fault, and pictures of the play screen's states.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/frontends/classic/classic_harness.h"

namespace classic_test {
namespace {

using vp::Color;
using vp::CommandList;
using vp::DrawOp;

// One line of text as the root recorded it: its baseline start, size, colour and face.
struct DrawnText {
    std::string text;
    Vector2 at;
    double size = 0.0;
    Color color;
    vp::FontRef font;
    vp::Rect2 box() const {
        const double w = font->string_width(text, size);
        // The glyphs' extent: ascent above the baseline, descent below (the line's leading is
        // not ink).
        const double up = font->ascent(size), down = std::fabs(font->descent(size));
        return {{at.x, at.y - up}, {w, up + down}};
    }
};

std::vector<DrawnText> texts_of(const CommandList& list) {
    std::vector<DrawnText> out;
    for (const auto& c : list.commands)
        if (c.op == DrawOp::TEXT)
            out.push_back({c.text, list.points[c.first], c.width, c.color, c.font});
    return out;
}

const DrawnText* find_text(const std::vector<DrawnText>& all, const std::string& text) {
    for (const DrawnText& t : all)
        if (t.text == text) return &t;
    return nullptr;
}

bool same_rgb(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-6 && std::fabs(a.g - b.g) < 1e-6 &&
           std::fabs(a.b - b.b) < 1e-6;
}

// Ten-point polygons: the stars, with their centre and outer radius.
struct DrawnStar {
    Vector2 centre;
    double radius = 0.0;
    Color color;
};
std::vector<DrawnStar> stars_of(const CommandList& list) {
    std::vector<DrawnStar> out;
    for (const auto& c : list.commands) {
        if (c.op != DrawOp::POLYGON || c.count != 10) continue;
        Vector2 sum;
        for (uint32_t i = 0; i < 10; ++i) sum = sum + list.points[c.first + i];
        const Vector2 centre = sum * 0.1;
        double r = 0.0;
        for (uint32_t i = 0; i < 10; ++i)
            r = std::max(r, (list.points[c.first + i] - centre).length());
        out.push_back({centre, r, c.color});
    }
    return out;
}

// The burst's rays: gold strokes of length 12 and width 2 that can be seen.
int rays_of(const CommandList& list) {
    int n = 0;
    for (const auto& c : list.commands) {
        if (c.op != DrawOp::POLYLINE || c.count != 2 || std::fabs(c.width - 2.0) > 1e-9) continue;
        const double len = (list.points[c.first + 1] - list.points[c.first]).length();
        if (std::fabs(len - 12.0) < 1e-6 && same_rgb(c.color, vc::WorldPalette::GOLD) &&
            c.color.a > 0.01)
            ++n;
    }
    return n;
}

// Plays the solver's route of the running level until the win modal is up.
void win_by_route(ClassicHarness& h) {
    const vellomar::SolveResult route = h.rules().solve();
    ASSERT_TRUE(route.solved);
    for (size_t i = 0; i + 1 < route.path.size(); ++i) {
        h.move(route.path[i]);
    }
    // The last move: stop as the win opens, so its clocks are at their start.
    h.swipe_touch(route.path.back());
    for (int i = 0; i < 600 && h.modal() != vc::Modal::Win; ++i) h.step();
    ASSERT_EQ(h.modal(), vc::Modal::Win);
}

// The third star starts 0.2 s after the win opens and grows for 0.24 s: it must come to rest at
// its full size, not on the modal's 0.42 s clock a little past it.
TEST(ClassicPlayDrawing, RewardStarsSettleOnTheirOwnClock) {
    ClassicHarness h;
    h.start();
    h.play_level(0);
    win_by_route(h);
    // The stars as the root draws them: the boxes of its ten-point polygons, in order.
    const auto stars = [](ClassicHarness& run) {
        std::vector<vp::Rect2> boxes;
        const vp::CommandList& list = run.game->commands();
        for (const vp::DrawCommand& c : list.commands) {
            if (c.op != vp::DrawOp::POLYGON || c.count != 10) continue;
            Vector2 lo = list.points[c.first], hi = lo;
            for (uint32_t i = 1; i < c.count; ++i) {
                const Vector2 p = list.points[c.first + i];
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            boxes.push_back({lo, hi - lo});
        }
        return boxes;
    };
    h.step_seconds(0.3);
    const std::vector<vp::Rect2> growing = stars(h);
    h.step_seconds(0.3);
    const std::vector<vp::Rect2> settled = stars(h);
    h.step_seconds(1.0);
    ASSERT_FALSE(settled.empty());
    EXPECT_NE(growing, settled) << "still growing at 0.3 s";
    EXPECT_EQ(settled, stars(h)) << "at rest by 0.6 s";
    // At rest at full size: as large as Less motion draws them from the start.
    ClassicHarness still;
    still.save_to_find().reduced_motion = true;
    still.start();
    still.play_level(0);
    win_by_route(still);
    still.step_seconds(0.6);
    const std::vector<vp::Rect2> full = stars(still);
    ASSERT_EQ(full.size(), settled.size());
    for (size_t i = 0; i < full.size(); ++i) EXPECT_EQ(settled[i].size, full[i].size) << i;
}

// A room of one section whose first swipe right runs into a spike.
LevelDefinition spike_room() {
    LevelDefinition room = open_room({3, 5});
    room.sections[0].map[5][9] = '<';
    return room;
}

// Swipes round the room in Hard mode until the move limit ends the try.
void die_at_hard_limit(ClassicHarness& h) {
    const IntVec turns[] = {vellomar::UP, vellomar::LEFT, vellomar::DOWN, vellomar::UP};
    for (int i = 0; i < 80 && h.modal() != vc::Modal::Dead; ++i) {
        h.move(turns[i % 4]);
    }
}

// The readout's number is gold while the moves stay within the target, ink past it; a counted move
// rolls the old number up and out while the new one rises in, 18 below it, their opacities
// summing to one.
TEST(ClassicPlayDrawing, ReadoutColoursAndRoll) {
    ClassicHarness h;
    h.use_room(open_room({3, 5}));
    h.start();
    h.play_level(0);
    ASSERT_EQ(h.rules().par(), 3);
    h.swipe_touch(vellomar::UP);
    h.step(5);
    {
        const auto texts = texts_of(h.game->commands());
        const DrawnText* now = find_text(texts, "1");
        const DrawnText* was = find_text(texts, "0");
        ASSERT_TRUE(now && was);
        EXPECT_GT(now->color.a, 0.0);
        EXPECT_LT(now->color.a, 1.0);
        EXPECT_NEAR(now->color.a + was->color.a, 1.0, 1e-9);
        EXPECT_NEAR(now->at.y - was->at.y, 18.0, 1e-9);
        EXPECT_TRUE(same_rgb(now->color, vc::WorldPalette::GOLD));
        EXPECT_EQ(now->size, 60);
    }
    h.settle();
    for (const IntVec d : {vellomar::DOWN, vellomar::UP, vellomar::DOWN}) {
        h.move(d);
    }
    ASSERT_EQ(h.rules().moves, 4);
    h.step();
    const auto texts = texts_of(h.game->commands());
    const DrawnText* now = find_text(texts, "4");
    ASSERT_TRUE(now);
    EXPECT_EQ(find_text(texts, "3"), nullptr) << "the roll is over";
    EXPECT_TRUE(same_rgb(now->color, vc::WorldPalette::INK));
    EXPECT_NEAR(now->color.a, 1.0, 1e-9);
    const DrawnText* best = find_text(texts, h.game->copy().play_best_text);
    ASSERT_TRUE(best);
    EXPECT_TRUE(same_rgb(best->color, vc::WorldPalette::MUTED));

    // Hard mode counts the moves left down to 0 and stays gold as the limit ends the try.
    for (int i_ = 0; i_ < h.progress().level_count(); ++i_)
        h.game->progress().set_cleared(i_, false, true);
    h.game->hard_mode = true;
    h.play_level(0);
    for (int i = 0; i < 3 && h.modal() == vc::Modal::None; ++i) {
        h.move(i % 2 ? vellomar::DOWN : vellomar::UP);
    }
    ASSERT_EQ(h.modal(), vc::Modal::Dead);
    h.settle();
    const auto hard = texts_of(h.game->commands());
    const DrawnText* left = find_text(hard, "0");
    ASSERT_TRUE(left);
    EXPECT_TRUE(same_rgb(left->color, vc::WorldPalette::GOLD));
    EXPECT_NE(find_text(hard, "Moves left"), nullptr);
    EXPECT_NE(find_text(hard, "NO MOVES LEFT"), nullptr);
}

// During a reshaping impact the light moves from the old form's pip to the new one, which swells;
// a plain bump swells the lit pip by at most a tenth and keeps the ladder on its form.
TEST(ClassicPlayDrawing, PipIntensityAndSwellDuringAnImpact) {
    const Color slate = Color::hex(0x3e5360);
    const auto pip_lit = [&](const CommandList& list, double lit) {
        const Color want = slate.lerp(vc::WorldPalette::LIME, lit);
        for (const auto& c : list.commands)
            if (c.op == DrawOp::POLYGON && c.count == 4 && same_rgb(c.color, want)) return true;
        return false;
    };
    ClassicHarness h;
    h.use_room(side_wall_room());
    h.start();
    h.play_level(0);
    h.swipe_touch(vellomar::RIGHT);
    for (int i = 0; i < 300 && h.game->motion().phase() != vc::MotionPhase::IMPACT; ++i) h.step();
    ASSERT_EQ(h.game->motion().phase(), vc::MotionPhase::IMPACT);
    ASSERT_TRUE(h.game->motion().result()->reshaped);
    const int from = h.game->motion().result()->from_form, to = h.game->motion().result()->form;
    ASSERT_NE(from, to);
    h.step(4);
    const double p = vc::VellomarGame::_ease_out_cubic(h.game->motion().progress());
    ASSERT_GT(p, 0.05);
    ASSERT_LT(p, 0.95);
    EXPECT_NEAR(h.game->_rung_pip_intensity(from), 1.0 - p, 1e-9);
    EXPECT_NEAR(h.game->_rung_pip_intensity(to), p, 1e-9);
    EXPECT_EQ(h.game->_rung_pip_intensity(vellomar::FORM_FLATTER), 0.0);
    EXPECT_GT(h.game->_rung_pip_scale(to), 1.0);
    EXPECT_LE(h.game->_rung_pip_scale(to), 1.16);
    EXPECT_EQ(h.game->_rung_pip_scale(from), 1.0);
    EXPECT_EQ(h.game->_rung_display_form(), to);
    CommandList list;
    vp::Canvas canvas(list);
    h.game->_draw_vertical_rung_indicator(canvas, h.game->play_hud.ladder);
    EXPECT_TRUE(pip_lit(list, 1.0 - p));
    EXPECT_TRUE(pip_lit(list, p));
    h.settle();
    EXPECT_EQ(h.game->_rung_pip_intensity(to), 1.0);
    EXPECT_EQ(h.game->_rung_pip_intensity(from), 0.0);

    // To the far wall (TALLER, the end of the scale), then back: a bump that keeps the form and
    // swells the lit pip by at most 10 %.
    h.move(vellomar::LEFT);
    ASSERT_EQ(h.rules().form, vellomar::FORM_TALLER);
    const int kept = h.rules().form;
    h.swipe_touch(vellomar::RIGHT);
    double biggest = 1.0;
    for (int i = 0; i < 300 && (h.game->motion().phase() != vc::MotionPhase::IDLE || i == 0); ++i) {
        h.step();
        if (h.game->motion().phase() == vc::MotionPhase::IMPACT) {
            EXPECT_FALSE(h.game->motion().result()->reshaped);
            EXPECT_EQ(h.game->_rung_display_form(), kept);
            biggest = std::max(biggest, h.game->_rung_pip_scale(kept));
        }
    }
    EXPECT_GT(biggest, 1.0);
    EXPECT_LE(biggest, 1.1 + 1e-9);
}

// Settled stars are all of radius 15, lit by the rating; the burst flares only for a win at the
// target, whose heading is 46 where the others are 42.
TEST(ClassicPlayDrawing, SettledStarsAndTheBurstOnlyAtTarget) {
    for (const bool at_target : {true, false}) {
        SCOPED_TRACE(at_target ? "at target" : "over target");
        ClassicHarness h;
        h.start();
        h.game->guidance().set_seen_mask(vellomar::ClassicSaveFile::GUIDE_ALL);
        h.play_level(0);
        if (!at_target) {
            h.move(vellomar::DOWN);
        }
        win_by_route(h);
        ASSERT_EQ(h.game->result().modal_at_par, at_target);
        int most_rays = 0;
        for (int i = 0; i < 60; ++i) {
            h.step();
            most_rays = std::max(most_rays, rays_of(h.game->commands()));
        }
        EXPECT_EQ(most_rays, at_target ? 10 : 0);
        const CommandList& list = h.game->commands();
        int full = 0, lit = 0;
        for (const DrawnStar& s : stars_of(list)) {
            if (std::fabs(s.radius - 15.0) > 1e-9) continue;
            ++full;
            if (same_rgb(s.color, vc::WorldPalette::GOLD)) ++lit;
        }
        EXPECT_EQ(full, 3);
        EXPECT_EQ(lit, h.game->result().result_star_rating);
        const auto texts = texts_of(list);
        const DrawnText* heading = find_text(texts, h.game->copy().win_heading_text);
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->size, at_target ? 46 : 42);
    }
}

// Larger text grows the texts of 24 to 29 but keeps the room name at 24 and the numbers at 60;
// high contrast swaps the palette's text colours at their own opacity.
TEST(ClassicPlayDrawing, LargerTextAndHighContrastTables) {
    // A wide window, whose side plates leave every line its full size.
    ClassicHarness h(1560, 720);
    h.save_to_find().larger_text = true;
    h.save_to_find().high_contrast = true;
    h.start();
    h.play_level(0);
    h.step();
    const auto texts = texts_of(h.game->commands());
    const DrawnText* room = find_text(texts, "ROOM");
    const DrawnText* number = find_text(texts, "0");
    const DrawnText* target = find_text(texts, h.game->copy().play_par_text);
    const DrawnText* rung = find_text(texts, "SQUARE");
    ASSERT_TRUE(room && number && target && rung);
    EXPECT_EQ(room->size, 29);
    EXPECT_EQ(target->size, 29);
    EXPECT_EQ(number->size, 60);
    EXPECT_EQ(rung->size, 34);
    bool name_at_24 = false;
    for (const DrawnText& t : texts)
        if (h.game->copy().play_name_text.find(t.text) == 0 && t.size == 24) name_at_24 = true;
    EXPECT_TRUE(name_at_24) << h.game->copy().play_name_text;
    EXPECT_TRUE(same_rgb(room->color, Color::hex(0xdce9ef)));
    EXPECT_TRUE(same_rgb(target->color, Color{1, 1, 1, 1}));
    EXPECT_TRUE(same_rgb(number->color, Color::hex(0xffd875)));
    EXPECT_TRUE(same_rgb(rung->color, Color::hex(0xdcff6b)));
}

// With larger text at 1280 x 720, every text the play screen draws stays inside its plate.
TEST(ClassicPlayDrawing, NoTextLeavesItsPlateWithLargerText) {
    ClassicHarness h;
    h.save_to_find().larger_text = true;
    h.start();
    vc::VellomarGame& g = *h.game;
    for (int i_ = 0; i_ < h.progress().level_count(); ++i_)
        h.game->progress().set_cleared(i_, false, true);
    const auto check = [&](const std::string& state) {
        SCOPED_TRACE(state);
        h.settle();
        h.step(30);
        std::vector<vp::Rect2> plates = {g.play_hud.room_info, g.play_hud.teaching,
                                         g.play_hud.ladder,    g.play_hud.moves,
                                         g.play_hud.hint,      g._play_modal_panel_rect()};
        plates.push_back(
            {g.play_hud.ladder.position,
             {g.play_hud.ladder.size.x, g.play_hud.moves.end().y - g.play_hud.ladder.position.y}});
        // The star balance plate in the top corner belongs to every screen, not to this one.
        const vp::Rect2 b = g.play_design_bounds;
        const vp::Rect2 balance{b.end().x - 116, b.position.y, 100, 52};
        int checked = 0;
        for (const DrawnText& t : texts_of(g.commands())) {
            const vp::Rect2 box = t.box();
            if (box.position.x >= balance.position.x && box.end().y <= balance.end().y) continue;
            bool inside = false;
            for (const vp::Rect2& p : plates) {
                const vp::Rect2 in = p.grow(1.0);
                if (box.position.x >= in.position.x && box.end().x <= in.end().x &&
                    box.position.y >= in.position.y && box.end().y <= in.end().y)
                    inside = true;
            }
            EXPECT_TRUE(inside) << '"' << t.text << "\" at " << box.position.x << ","
                                << box.position.y << " size " << box.size.x << "x" << box.size.y;
            ++checked;
        }
        EXPECT_GT(checked, 4);
    };
    h.play_level(141);
    check("four sections");
    h.play_level(25);
    check("a long room name and cue");
    h.game->progress().set_stars(20);
    h.play_level(3);
    g.perform("shape_shift");
    check("shape shift");
    g.perform("shape_cancel");
    h.settle();
    g.guidance().set_seen_mask(0);
    g.perform("hint");
    check("hint offer with its cue");
    g.perform("hint_ad");
    check("hint offer with a message");
    g.perform("close_play_modal");
    h.settle();
    h.game->hard_mode = true;
    h.play_level(3);
    die_at_hard_limit(h);
    check("dead at the hard limit");
}

// Pictures of every state the play screen draws, in the given window and settings.
// only: the pictures to write (all when empty); the states are walked either way.
// part: which group of states (0 to 5) to walk.
void play_pictures(int part, const std::string& prefix, int width, int height, bool larger,
                   bool contrast, const std::set<std::string>& only = {}) {
    const auto shoot = [&](ClassicHarness& h, const std::string& name) {
        if (only.empty() || only.contains(name)) h.screenshot(prefix + name);
    };
    const auto setup = [&](ClassicHarness& h) {
        h.save_to_find().larger_text = larger;
        h.save_to_find().high_contrast = contrast;
        h.start();
    };
    if (part == 0) {
        ClassicHarness h(width, height);
        setup(h);
        h.play_level(0);
        h.step(10);
        shoot(h, "hud_one_section_swipe_focus");
        // The first move that does not finish the level hands the mark on to the exit.
        h.move(h.rules().solve().path.front());
        ASSERT_EQ(h.game->guidance().cue(), vellomar::ClassicSaveFile::GUIDE_EXIT);
        h.step(10);
        shoot(h, "focus_exit");
        for (int i_ = 0; i_ < h.progress().level_count(); ++i_)
            h.game->progress().set_cleared(i_, false, true);
        h.play_level(141);
        h.step(10);
        shoot(h, "hud_four_sections");
        h.play_level(2);
        h.step(10);
        shoot(h, "focus_ladder_tall");
        h.play_level(15);
        h.step(10);
        shoot(h, "focus_spikes");
        h.play_level(25);
        h.step(10);
        shoot(h, "focus_chambers");
    }
    if (part == 1) {
        // The Shape Shift rack, then the notices, each over the cue it hides.
        ClassicHarness h(width, height);
        setup(h);
        for (int i_ = 0; i_ < h.progress().level_count(); ++i_)
            h.game->progress().set_cleared(i_, false, true);
        h.game->progress().set_stars(20);
        h.play_level(3);
        h.act("shape_shift");
        ASSERT_EQ(h.modal(), vc::Modal::Shape);
        h.step(10);
        shoot(h, "shape_modal_cue_column");
        for (int i = 0; i < 5; ++i) {
            if (!h.rules().shape_shift_query(vc::RUNG_FORMS[i]).available) continue;
            h.act("shape_select_" + std::to_string(i));
            break;
        }
        h.step(10);
        shoot(h, "shape_modal_pick");
        // Every other form fits here; one move into level 1 the tallest no longer does, so its
        // option is struck through.
        h.act("shape_cancel");
        h.play_level(0);
        h.move(h.rules().solve().path.at(0));
        h.act("shape_shift");
        ASSERT_EQ(h.modal(), vc::Modal::Shape);
        int struck = -1;
        for (int i = 0; i < 5 && struck < 0; ++i)
            if (h.rules().shape_shift_query(vc::RUNG_FORMS[i]).reason == "space") struck = i;
        ASSERT_GE(struck, 0);
        h.act("shape_select_" + std::to_string(struck));
        EXPECT_EQ(h.game->copy().shape_helper_text, "This shape does not fit here.");
        h.step(10);
        shoot(h, "shape_modal_struck_option");
        h.act("shape_cancel");
        {
            vellomar::AttemptHelpers a = h.game->aids().attempt();
            a.shape_shift_used.assign(a.shape_shift_used.size(), 1);
            h.game->aids().set_attempt(a);
        }
        h.act("shape_shift");
        h.step(10);
        shoot(h, "notice_shape_used");
        h.game->_show_play_notice("NORMAL", "Shape Shift works in Normal mode.");
        h.step(10);
        shoot(h, "notice_normal_only");
        {
            vellomar::AttemptHelpers a = h.game->aids().attempt();
            a.hint_states.assign(a.hint_states.size(), 0);
            h.game->aids().set_attempt(a);
        }
        h.act("hint");
        h.step(10);
        shoot(h, "notice_hint_used");
        h.game->_show_play_notice("NO HINT", "No safe route is available from here.");
        h.step(10);
        shoot(h, "notice_no_hint");
    }
    if (part == 2) {
        // The route offer with its cue and a video message, then its refusal.
        ClassicHarness h(width, height);
        setup(h);
        h.play_level(0);
        h.act("hint");
        shoot(h, "hint_offer_cue");
        h.act("close_play_modal");
        h.act("hint");
        h.game->perform("hint_ad");
        h.settle();
        shoot(h, "hint_offer_message");
        {
            vellomar::AttemptHelpers a = h.game->aids().attempt();
            a.hint_states.assign(a.hint_states.size(), 1);
            h.game->aids().set_attempt(a);
        }
        // A hint bought here already: the modal says so, not the video message shown before.
        h.act("hint_ad");
        ASSERT_EQ(h.modal(), vc::Modal::HintBlocked);
        EXPECT_EQ(h.game->copy().play_modal_text, "Restart the room to use another hint here.");
        h.step(4);
        shoot(h, "hint_blocked");
        h.act("close_play_modal");
        {
            vellomar::AttemptHelpers a = h.game->aids().attempt();
            a.hint_states.assign(a.hint_states.size(), -1);
            h.game->aids().set_attempt(a);
        }
        h.game->progress().set_stars(9);
        h.act("hint");
        h.game->perform("hint_stars");
        h.step(12);
        ASSERT_TRUE(h.game->route_preview().hint_preview_active);
        shoot(h, "hint_preview_pass1");
        for (int i = 0; i < 2000 && h.game->route_preview().hint_reset_alpha < 0.6; ++i) h.step();
        shoot(h, "hint_preview_veil");
        for (int i = 0; i < 2000 && h.game->route_preview().hint_preview_active; ++i) h.step();
        h.act("pause");
        ASSERT_EQ(h.modal(), vc::Modal::Pause);
        h.step(4);
        shoot(h, "pause");
    }
    if (part == 3) {
        ClassicHarness h(width, height);
        h.use_room(spike_room());
        setup(h);
        h.play_level(5);
        h.swipe_touch(vellomar::RIGHT);
        for (int i = 0; i < 300 && h.modal() != vc::Modal::Dead; ++i) h.step();
        ASSERT_EQ(h.modal(), vc::Modal::Dead);
        h.settle();
        shoot(h, "dead_spike");
    }
    if (part == 4) {
        ClassicHarness h(width, height);
        setup(h);
        for (int i_ = 0; i_ < h.progress().level_count(); ++i_)
            h.game->progress().set_cleared(i_, false, true);
        h.game->hard_mode = true;
        h.play_level(7);
        die_at_hard_limit(h);
        ASSERT_EQ(h.modal(), vc::Modal::Dead);
        h.settle();
        shoot(h, "dead_hard_limit");
        h.play_level(7);
        win_by_route(h);
        h.settle();
        h.step(30);
        shoot(h, "win_hard_seal");
    }
    if (part == 5) {
        ClassicHarness h(width, height);
        setup(h);
        h.play_level(0);
        win_by_route(h);
        h.step_seconds(0.2);
        shoot(h, "win_at_target_mid_burst");
        // A new best over the target, then a plain win that beats nothing.
        h.game->guidance().set_seen_mask(vellomar::ClassicSaveFile::GUIDE_ALL);
        for (int i_ = 0; i_ < h.progress().level_count(); ++i_)
            h.game->progress().set_cleared(i_, false, true);
        h.game->progress().set_best_moves(7, false, 99);
        h.play_level(7);
        h.move(vellomar::UP);
        h.move(vellomar::DOWN);
        win_by_route(h);
        h.settle();
        h.step(30);
        shoot(h, "win_new_best");
        h.game->progress().set_best_moves(7, false, 1);
        h.play_level(7);
        h.move(vellomar::UP);
        h.move(vellomar::DOWN);
        win_by_route(h);
        h.settle();
        h.step(30);
        shoot(h, "win_plain");
    }
}

// Six groups, each its own test so they run side by side.
TEST(ClassicPlayDrawing, PicturesOfTheHudAndFocus) {
    play_pictures(0, "play_", 1280, 720, false, false);
}
TEST(ClassicPlayDrawing, PicturesOfShapeShiftAndNotices) {
    play_pictures(1, "play_", 1280, 720, false, false);
}
TEST(ClassicPlayDrawing, PicturesOfTheRouteHint) {
    play_pictures(2, "play_", 1280, 720, false, false);
}
TEST(ClassicPlayDrawing, PicturesOfDeaths) {
    play_pictures(3, "play_", 1280, 720, false, false);
    play_pictures(4, "play_", 1280, 720, false, false);
}
TEST(ClassicPlayDrawing, PicturesOfWins) {
    play_pictures(5, "play_", 1280, 720, false, false);
}
TEST(ClassicPlayDrawing, PicturesWithLargerTextAndHighContrast) {
    const std::set<std::string> only = {
        "hud_one_section_swipe_focus", "hud_four_sections", "shape_modal_pick",
        "hint_offer_message",          "dead_hard_limit",   "win_new_best"};
    for (int part = 0; part < 6; ++part)
        play_pictures(part, "play_large_contrast_", 1280, 720, true, true, only);
}
TEST(ClassicPlayDrawing, PicturesInAPhoneShapedWindow) {
    const std::set<std::string> only = {"hud_four_sections", "shape_modal_cue_column",
                                        "hint_preview_veil", "win_at_target_mid_burst", "pause"};
    for (int part = 0; part < 6; ++part)
        play_pictures(part, "play_phone_", 1560, 720, false, false, only);
}

}  // namespace
}  // namespace classic_test
