// Pictures of the real play screen for people to look at: the fixture room at two window sizes
// and both contrasts, a classic chamber, every backdrop under both veils, the effects, and the
// hero travelling, panning, striking, winning, drowning, splatting and in a route preview.
#include <gtest/gtest.h>

#include <cmath>

#include "adventure_harness.h"
#include "board_fixture_room.h"
#include "draw_recording.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"

namespace vellomar {
namespace {

using namespace vellomar::testing;

void load(AdventureHarness& h, bool mastery = false, IntVec start = {2, 5}, int room = 0) {
    h.start_room(room, false, mastery);
    ASSERT_TRUE(h.game->lay_board(board_fixture_room(start)));
    h.step();
}

// Redraws every layer from the state as it stands (no frame runs) and writes the picture.
void shot(AdventureHarness& h, const std::string& name) {
    const AdventureHarness::Layers l = h.layers();
    for (platform::CanvasItem* layer :
         {(platform::CanvasItem*)l.background, (platform::CanvasItem*)l.board,
          (platform::CanvasItem*)l.actors, (platform::CanvasItem*)l.overlay}) {
        if (layer) layer->queue_redraw();
    }
    EXPECT_TRUE(h.app.screenshot(picture_path(name + ".png"))) << name;
}

TEST(AdventurePaintingScreens, FixtureRoomAtTwoSizesAndContrasts) {
    for (auto [w, hgt] : {std::pair{1920, 1080}, std::pair{1024, 768}}) {
        for (bool contrast : {false, true}) {
            HarnessOptions o = HarnessOptions::sized(w, hgt);
            o.settings([contrast](AdventureSettings& s) { s.high_contrast = contrast; });
            AdventureHarness h("screens_fixture", o);
            load(h);
            std::string size = std::to_string(w) + "x" + std::to_string(hgt);
            shot(h, "room_fixture_" + size + (contrast ? "_contrast" : ""));
            // Both screens side by side, as the pan shows them halfway: from (10, 1) a swipe right
            // leaves through the inner gate into the second screen.
            AdventureGame& g = *h.game;
            ASSERT_TRUE(g.lay_board(board_fixture_room({10, 1})));
            h.step();
            h.swipe_key(RIGHT);
            for (int i = 0; i < 240 && h.animating(); ++i) {
                const MotionStep& step = g.motion().steps()[size_t(g.motion().index())];
                if (step.kind == MotionStep::Kind::PAN &&
                    g.motion().elapsed() >= step.duration / 2) {
                    break;
                }
                h.step();
            }
            ASSERT_TRUE(h.animating());
            shot(h, "room_fixture_both_" + size + (contrast ? "_contrast" : ""));
        }
    }
}

TEST(AdventurePaintingScreens, ClassicChamberAtItsCellSize) {
    for (auto [w, hgt] : {std::pair{1920, 1080}, std::pair{1024, 768}}) {
        AdventureHarness h("screens_classic", HarnessOptions::sized(w, hgt));
        h.start_room(0, true);
        shot(h, "classic_chamber_" + std::to_string(w) + "x" + std::to_string(hgt));
        EXPECT_GE(h.game->layout().cell_size, 1.0);
    }
}

TEST(AdventurePaintingScreens, EveryBackdropUnderBothVeils) {
    AdventureHarness h("screens_backdrops", HarnessOptions::sized(1024, 768));
    h.step(int(AdventureCampaign::WORLDS.size()));  // the backdrops arrive one a frame
    for (int world = 0; world < 4; ++world) {
        for (bool mastery : {false, true}) {
            h.start_room(AdventureCampaign::WORLDS[size_t(world)].start, false, mastery);
            std::string file = AdventureCampaign::WORLDS[size_t(world)].background;
            file = file.substr(file.rfind('/') + 1);
            file = file.substr(0, file.find('.'));
            shot(h, "backdrop_" + file + (mastery ? "_mastery" : ""));
        }
    }
}

// A Mastery run in the fixture a few moves in, as a player with the trail on: the tide up,
// slime on the door of group 0 and on the walls struck since, group 2's crystals lit, the
// splash and trail of the last move, the burst of its undo and the hint's arrow.
TEST(AdventurePaintingScreens, EffectsTideTrailSlimeSplashesParticlesHints) {
    AdventureHarness h("screens_effects", HarnessOptions().saving([](AdventureSave& s) {
        give_stars(s, 8);
        s.trail_enabled = true;
    }));
    // Laid over a room whose move budget leaves the hint its route.
    const std::optional<int> room = find_room(
        [](const VellomarPuzzle&, const RoomDefinition& row) { return row.target >= 10; });
    ASSERT_TRUE(room);
    load(h, true, {10, 2}, *room);
    h.swipe(DOWN);  // onto the door at (10, 6)
    const auto lit =
        route_to(h.engine(), [](const VellomarPuzzle& e) { return (e.switch_mask & 4) != 0; });
    ASSERT_TRUE(lit);
    for (IntVec d : *lit) h.swipe(d);
    h.step_seconds(2.0);
    ASSERT_TRUE(spend(h, 1));
    h.act("next_hint");
    ASSERT_NE(h.game->hints().direction(), IntVec{}) << h.game->captions().notice();
    h.step(3);
    shot(h, "effects_tide_trail_slime_splashes_particles_hint");
    h.act("setting:high_contrast");
    shot(h, "effects_contrast");
    h.act("setting:high_contrast");
    h.act("setting:reduced_motion");
    shot(h, "effects_less_motion");
}

// Steps the real move until its current step is of the kind asked, then a few frames more.
bool run_to(AdventureHarness& h, MotionStep::Kind kind, int extra) {
    for (int i = 0; i < 600; ++i) {
        AdventureGame& g = *h.game;
        if (g.motion().index() < int(g.motion().steps().size()) &&
            g.motion().steps()[size_t(g.motion().index())].kind == kind) {
            h.step(extra);
            return true;
        }
        if (g.motion().steps().empty()) return false;
        h.step();
    }
    return false;
}

TEST(AdventurePaintingScreens, TheHeroTravellingPanningAndStriking) {
    AdventureHarness h("screens_hero", HarnessOptions::sized(1024, 768));
    // From (10, 1) a swipe right leaves through the inner gate into the second screen.
    load(h, true, {10, 1});
    h.step();
    shot(h, "hero_at_rest");
    h.move(RIGHT);
    h.step(2);
    shot(h, "hero_mid_travel");
    ASSERT_TRUE(run_to(h, MotionStep::Kind::PAN, 6));
    shot(h, "hero_mid_pan");
    ASSERT_TRUE(run_to(h, MotionStep::Kind::IMPACT, 3));
    shot(h, "hero_mid_impact");
    ASSERT_TRUE(h.wait_idle());
    shot(h, "hero_after_the_move");
}

// The end states by play, each as its countdown stands: a win's fade, a drowning at the move cap,
// a spike's splat; and a cleared room's route preview on its way.
TEST(AdventurePaintingScreens, TheHeroAtTheEndAndInAPreview) {
    struct End {
        const char* name;
        bool mastery;
        double at;
    } ends[] = {{"hero_fading_after_a_win", false, 0.16},
                {"hero_drowned", true, 0.3},
                {"hero_splatted", false, 0.15}};
    for (const End& e : ends) {
        SCOPED_TRACE(e.name);
        AdventureHarness h("screens_hero_end", HarnessOptions::sized(1024, 768));
        load(h, e.mastery);
        IntVec last;
        if (e.mastery) {
            ASSERT_TRUE(
                spend(h, AdventureProgress::move_cap(0, AdventureCampaign::ROOMS[0].target) - 1));
            last = *find_direction(h.engine(), plain_move);
        } else if (std::string(e.name) == "hero_splatted") {
            last = RIGHT;  // from (2, 5) onto the spike at (5, 5)
        } else {
            const SolveResult route = h.engine().solve_current();
            ASSERT_TRUE(route.solved);
            for (size_t i = 0; i + 1 < route.path.size(); ++i) h.swipe(route.path[i]);
            last = route.path.back();
        }
        h.swipe_key(last);
        while (h.animating()) h.step();
        ASSERT_TRUE(h.engine().complete || h.engine().dead);
        for (int i = 0; i < 120 && h.game->session().terminal_elapsed() < e.at; ++i) h.step();
        shot(h, e.name);
    }
    AdventureHarness h("screens_hero_preview", HarnessOptions::sized(1024, 768).saving(
                                                   [](AdventureSave& s) { give_stars(s, 3); }));
    h.start_room(0);
    h.act("preview");
    ASSERT_TRUE(h.game->hints().previewing());
    h.step(8);
    shot(h, "hero_route_preview");
}

// Each colour on the board, in the form the strikes before it leave: against the side walls
// tall, against the ceiling and the floor flat.
TEST(AdventurePaintingScreens, EachColourAndFormOnTheBoard) {
    struct Colour {
        const char* skin;
        IntVec start;
        std::vector<IntVec> moves;
    } colours[] = {{"default", {8, 3}, {RIGHT}},
                   {"peach", {8, 3}, {RIGHT, LEFT}},
                   {"moon", {2, 5}, {UP}},
                   {"berry", {2, 5}, {UP, DOWN}}};
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.skin);
        const std::string skin = c.skin;
        AdventureHarness h("screens_hero_colours",
                           HarnessOptions::sized(1024, 768).saving([&](AdventureSave& s) {
                               give_stars(s, 90);
                               s.selected_skin = skin;
                           }));
        ASSERT_EQ(h.game->progress().selected_skin, skin);
        load(h, true, c.start);
        for (IntVec d : c.moves) h.swipe(d);
        h.step_seconds(1.0);
        EXPECT_NE(h.engine().form, FORM_SQUARE);
        shot(h, "hero_on_board_" + skin);
    }
}

// A notice's lines stand in the middle of their box, whatever their count: a refused move's
// one line, and the two of the tide's notice (when the route is longer than the moves left) in
// larger text.
TEST(AdventurePaintingScreens, NoticeLinesAreCentredInTheirBox) {
    // A room whose start needs six moves, run in Mastery.
    const std::optional<int> room = find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
        return p.solve_current().moves == 6 &&
               find_direction(p, [](const SwipeResult& r) { return !r.changed && !r.dead; });
    });
    ASSERT_TRUE(room);
    struct Case {
        const char* name;
        int lines;
    };
    for (const Case& k : {Case{"refused move", 1}, Case{"tide", 2}}) {
        SCOPED_TRACE(k.name);
        const bool larger = k.lines == 2;
        AdventureHarness h("notice_box", HarnessOptions().settings([larger](AdventureSettings& s) {
            s.larger_text = larger;
        }));
        AdventureGame& g = *h.game;
        h.start_room(*room, false, true);
        if (k.lines == 1) {
            h.move(*find_direction(h.engine(),
                                   [](const SwipeResult& r) { return !r.changed && !r.dead; }));
        } else {
            const int64_t cap =
                AdventureProgress::move_cap(*room, AdventureCampaign::ROOMS[size_t(*room)].target);
            ASSERT_TRUE(spend(h, cap - 4));
            h.act("next_hint");
        }
        h.step();
        const CommandList& list = h.layers().overlay->commands();
        std::vector<double> baselines;
        for (const DrawCommand& c : list.commands) {
            if (c.op == DrawOp::TEXT && c.text.size() > 3 &&
                g.captions().notice().find(c.text) != std::string::npos) {
                baselines.push_back(list.points[c.first].y);
            }
        }
        ASSERT_EQ(int(baselines.size()), k.lines) << g.captions().notice();
        const platform::Font* font = g.picture().body_font;
        ASSERT_TRUE(font);
        const double px = larger ? std::floor(18 * 1.12) : 18.0;
        const double line = font->line_height(px), ascent = font->ascent(px);
        const double top = baselines.front() - ascent;
        const double bottom = baselines.back() - ascent + line;
        // The box stands above the bottom row, or at the board's top when the hero is in the way.
        const AdventureLayout laid = g.layout();
        const double low = 540 - 148 + 35, high = laid.board_rect.position.y + 8 + 35;
        const double middle = (top + bottom) / 2;
        EXPECT_LT(std::min(std::abs(middle - low), std::abs(middle - high)), 1.0) << middle;
    }
}

}  // namespace
}  // namespace vellomar
