// The play screen's drawing through the real front-end: the recorded commands of the root where
// they show a fault, and pictures of the play screen's states.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/frontends/classic/classic_harness.h"
#include "tests/support/layout_check.h"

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
    h.restart_with_every_level_open([](ClassicHarness::SaveFile& f) { f.hard_mode = true; });
    h.play_level(0);
    ASSERT_TRUE(h.selection().hard_mode);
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

// The shape ladder's five pips as the root drew them, in ladder order (tallest first): how lit
// each is (0 slate .. 1 lime) and its size; and the form name under them.
struct Ladder {
    std::vector<double> lit;
    // Each pip's longer side.
    std::vector<double> size;
    std::string name;
};
Ladder ladder_of(const CommandList& list) {
    const Color slate = Color::hex(0x3e5360), lime = vc::WorldPalette::LIME;
    Ladder out;
    bool in_ladder = false;
    for (const auto& c : list.commands) {
        if (c.op == DrawOp::TEXT && c.text == "Shape") in_ladder = true;
        if (!in_ladder) continue;
        if (c.op == DrawOp::TEXT && out.lit.size() == 5) {
            out.name = c.text;
            break;
        }
        if (c.op != DrawOp::POLYGON || c.count != 4 || out.lit.size() == 5) continue;
        const double t = (c.color.r - slate.r) / (lime.r - slate.r);
        if (t < -1e-6 || t > 1 + 1e-6 || !same_rgb(c.color, slate.lerp(lime, t))) continue;
        Vector2 lo = list.points[c.first], hi = lo;
        for (uint32_t i = 1; i < 4; ++i) {
            const Vector2 p = list.points[c.first + i];
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        out.lit.push_back(t);
        out.size.push_back(std::max(hi.x - lo.x, hi.y - lo.y));
    }
    return out;
}
int pip_of(int form) {
    for (int i = 0; i < 5; ++i)
        if (vc::RUNG_FORMS[i] == form) return i;
    return -1;
}

// During a reshaping impact the light moves from the old form's pip to the new one, which swells;
// a plain bump swells the lit pip by at most a tenth and keeps the ladder on its form.
TEST(ClassicPlayDrawing, PipIntensityAndSwellDuringAnImpact) {
    ClassicHarness h;
    h.use_room(side_wall_room());
    h.start();
    h.play_level(0);
    const Ladder rest = ladder_of(h.game->commands());
    ASSERT_EQ(rest.lit.size(), 5u);
    h.swipe_touch(vellomar::RIGHT);
    for (int i = 0; i < 300 && h.motion().phase() != vc::MotionPhase::IMPACT; ++i) h.step();
    ASSERT_EQ(h.motion().phase(), vc::MotionPhase::IMPACT);
    ASSERT_TRUE(h.motion().result()->reshaped);
    const int from = pip_of(h.motion().result()->from_form), to = pip_of(h.motion().result()->form);
    ASSERT_NE(from, to);
    EXPECT_EQ(rest.lit[size_t(from)], 1.0);
    h.step(4);
    const Ladder mid = ladder_of(h.game->commands());
    ASSERT_EQ(mid.lit.size(), 5u);
    // Partway: the old pip dims as the new one lights, the two summing to one; the rest stay dark.
    EXPECT_GT(mid.lit[size_t(to)], 0.05);
    EXPECT_LT(mid.lit[size_t(to)], 0.95);
    EXPECT_NEAR(mid.lit[size_t(from)] + mid.lit[size_t(to)], 1.0, 1e-6);
    for (int i = 0; i < 5; ++i) {
        if (i == from || i == to) continue;
        EXPECT_EQ(mid.lit[size_t(i)], 0.0) << i;
    }
    // The new pip swells by at most 16 %, the old one keeps its size; the name is the new form's.
    EXPECT_GT(mid.size[size_t(to)], rest.size[size_t(to)] + 1e-6);
    EXPECT_LE(mid.size[size_t(to)], rest.size[size_t(to)] * 1.16 + 1e-6);
    EXPECT_NEAR(mid.size[size_t(from)], rest.size[size_t(from)], 1e-9);
    EXPECT_EQ(mid.name, vc::RUNG_NAMES[size_t(to)]);
    h.step();
    EXPECT_GT(ladder_of(h.game->commands()).lit[size_t(to)], mid.lit[size_t(to)]);
    h.settle();
    const Ladder after = ladder_of(h.game->commands());
    EXPECT_EQ(after.lit[size_t(to)], 1.0);
    EXPECT_EQ(after.lit[size_t(from)], 0.0);

    // To the far wall (TALLER, the end of the scale), then back: a bump that keeps the form and
    // swells the lit pip by at most 10 %.
    h.move(vellomar::LEFT);
    ASSERT_EQ(h.rules().form, vellomar::FORM_TALLER);
    const int kept = pip_of(h.rules().form);
    h.step();
    const Ladder still = ladder_of(h.game->commands());
    h.swipe_touch(vellomar::RIGHT);
    double biggest = 1.0;
    for (int i = 0; i < 300 && (h.motion().phase() != vc::MotionPhase::IDLE || i == 0); ++i) {
        h.step();
        if (h.motion().phase() == vc::MotionPhase::IMPACT) {
            EXPECT_FALSE(h.motion().result()->reshaped);
            const Ladder bump = ladder_of(h.game->commands());
            EXPECT_EQ(bump.name, vc::RUNG_NAMES[size_t(kept)]);
            EXPECT_EQ(bump.lit[size_t(kept)], 1.0);
            biggest = std::max(biggest, bump.size[size_t(kept)] / still.size[size_t(kept)]);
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
        h.save_to_find().guidance_seen_mask = vellomar::ClassicSaveFile::GUIDE_ALL;
        h.start();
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
    h.save_to_find().star_balance = 20;
    h.open_every_level();
    h.start();
    const auto check = [&](const std::string& state) {
        SCOPED_TRACE(state);
        h.settle();
        h.step(30);
        EXPECT_TRUE(vellomar::layout_check::holds(*h.app));
        // The HUD's texts lie on its plates; a modal's on its panel, which the layout check
        // holds them to.
        expect_texts_fit(h, h.modal() == vc::Modal::None);
    };
    h.play_level(141);
    check("four sections");
    h.play_level(25);
    check("a long room name and cue");
    h.play_level(3);
    h.act("shape_shift");
    check("shape shift");
    h.act("shape_cancel");
    h.act("hint");
    ASSERT_EQ(h.modal(), vc::Modal::Hint);
    check("hint offer with its cue");
    h.act("hint_ad");
    check("hint offer with a message");
    h.act("close_play_modal");
    h.choose_hard();
    h.play_level(3);
    h.die_at_hard_limit();
    ASSERT_EQ(h.modal(), vc::Modal::Dead);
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
    // every_level: the save the program starts over has every level cleared in Normal.
    const auto setup = [&](ClassicHarness& h, bool every_level = false) {
        h.save_to_find().larger_text = larger;
        h.save_to_find().high_contrast = contrast;
        if (every_level) h.open_every_level();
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
        h.restart_with_every_level_open();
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
        h.save_to_find().star_balance = 20;
        setup(h, true);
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
        h.step(10);
        EXPECT_TRUE(h.showing("This shape does not fit here."));
        shoot(h, "shape_modal_struck_option");
        h.act("shape_cancel");
        // The next run finds this attempt with its Shape Shift and both route views spent.
        h.restart([](ClassicHarness::SaveFile& f) {
            std::fill(f.shape_shift_used.begin(), f.shape_shift_used.end(), uint8_t(1));
            std::fill(f.hint_states.begin(), f.hint_states.end(), 0);
        });
        h.act("play");
        h.act("resume");
        ASSERT_EQ(h.rules().moves, 1);
        h.act("shape_shift");
        h.step(10);
        shoot(h, "notice_shape_used");
        h.act("hint");
        h.step(10);
        shoot(h, "notice_hint_used");
    }
    if (part == 2) {
        // The route offer with its cue and a video message, then a route bought with stars.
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
        h.act("close_play_modal");
        h.restart([](ClassicHarness::SaveFile& f) { f.star_balance = 9; });
        h.play_level(0);
        h.act("hint");
        h.game->perform("hint_stars");
        h.step(12);
        ASSERT_TRUE(h.pose().ghost);
        shoot(h, "hint_preview_pass1");
        for (int i = 0; i < 2000 && h.game->aids().route_preview().hint_reset_alpha < 0.6; ++i)
            h.step();
        shoot(h, "hint_preview_veil");
        for (int i = 0; i < 2000 && h.pose().ghost; ++i) h.step();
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
    if (part == 3) {
        // No route leads out: no hint is offered, and a video for one is refused.
        ClassicHarness h(width, height);
        h.use_room(closed_room());
        setup(h);
        h.play_level(0);
        h.act("hint");
        h.step(10);
        shoot(h, "notice_no_hint");
        h.act("hint_ad");
        ASSERT_EQ(h.modal(), vc::Modal::HintBlocked);
        h.step(4);
        shoot(h, "hint_blocked");
    }
    if (part == 4) {
        ClassicHarness h(width, height);
        h.save_to_find().hard_mode = true;
        setup(h, true);
        h.play_level(7);
        ASSERT_TRUE(h.selection().hard_mode);
        h.die_at_hard_limit();
        ASSERT_EQ(h.modal(), vc::Modal::Dead);
        h.settle();
        shoot(h, "dead_hard_limit");
        h.play_level(7);
        win_by_route(h);
        h.settle();
        h.step(30);
        shoot(h, "win_hard_seal");
        // Shape Shift is Normal's alone.
        h.play_level(7);
        h.act("shape_shift");
        h.step(10);
        shoot(h, "notice_normal_only");
    }
    if (part == 5) {
        ClassicHarness h(width, height);
        setup(h);
        h.play_level(0);
        win_by_route(h);
        h.step_seconds(0.2);
        shoot(h, "win_at_target_mid_burst");
        // A new best over the target, then a plain win that beats nothing.
        h.restart_with_every_level_open([](ClassicHarness::SaveFile& f) {
            f.guidance_seen_mask = vellomar::ClassicSaveFile::GUIDE_ALL;
            f.normal_best_moves[7] = 99;
        });
        h.play_level(7);
        h.move(vellomar::UP);
        h.move(vellomar::DOWN);
        win_by_route(h);
        h.settle();
        h.step(30);
        shoot(h, "win_new_best");
        h.restart([](ClassicHarness::SaveFile& f) { f.normal_best_moves[7] = 1; });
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
