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
#include "tests/frontends/adventure/adventure_fixture.h"

namespace vellomar {
namespace {

using namespace vellomar::testing;

void load(AdventureHarness& h, bool mastery = false, IntVec start = {2, 5}) {
    h.start_room(0, false, mastery);
    ASSERT_TRUE(h.game->lay_board(board_fixture_room(start)));
    h.step();
}

// Redraws every layer from the state as it stands (no frame runs) and writes the picture.
void shot(AdventureHarness& h, const std::string& name) {
    AdventureGame& g = *h.game;
    for (platform::CanvasItem* layer :
         {(platform::CanvasItem*)g.background, (platform::CanvasItem*)g.board,
          (platform::CanvasItem*)g.actors, (platform::CanvasItem*)g.overlay}) {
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
            // From (10, 1) a swipe right leaves through the inner gate into the second screen.
            load(h, false, {10, 1});
            std::string size = std::to_string(w) + "x" + std::to_string(hgt);
            shot(h, "room_fixture_" + size + (contrast ? "_contrast" : ""));
            // Both screens side by side, as the pan shows them halfway.
            AdventureGame& g = *h.game;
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
        EXPECT_GE(h.game->cell_size, 1.0);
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

TEST(AdventurePaintingScreens, EffectsTideTrailSlimeSplashesParticlesHints) {
    AdventureHarness h("screens_effects");
    load(h, true);
    AdventureGame& g = *h.game;
    AdventureFixture::water_level(g) = 0.42;
    g.time = 2.3;
    // Smears along the top row of stones, fresh to dry, and one on the door of group 0.
    for (int i = 0; i < 6; ++i) {
        g._stamp_wall_slime({{8.0 + i * 8, 8}, {8, 8}}, UP);
        g.effects().set_newest_smear_age(i * 6.0);
    }
    g._stamp_wall_slime({{80, 40}, {8, 8}}, LEFT);
    AdventureFixture::settings(g).selected_skin = "berry";
    g._stamp_wall_slime({{8, 48}, {8, 8}}, LEFT);
    AdventureFixture::settings(g).selected_skin = "default";
    for (int i = 0; i < 6; ++i) g.effects().add_splash({{8.0 + i * 8, 8}, UP, 1.0, 0, 0.04 * i});
    for (int i = 0; i < 24; ++i) {
        g.effects().add_trail_point({{20.0 + i * 2.5, 36.0 - i * 0.5}, 0, 0.02 * i});
    }
    for (int i = 0; i < 42; ++i) {
        platform::Vector2 at = h.board_point({70, 30});
        double a = i * 0.61;
        g.effects().add_particle({at + platform::Vector2{std::cos(a), std::sin(a)} * (10.0 + i),
                                  {0, 0},
                                  0.02 * i,
                                  1.0,
                                  3.0,
                                  i % 3 ? AdventureArt::GOLD : AdventureArt::LIME,
                                  i % 2 == 0});
    }
    g.body().set_anchor({60, 28});
    g.hints().point(RIGHT);
    g._show_switch_mask(4);  // group 2 latched: its setting bursts
    g.body().pulse(4, 0.2);
    shot(h, "effects_tide_trail_slime_splashes_particles_hint");
    AdventureFixture::settings(g).high_contrast = true;
    shot(h, "effects_contrast");
    AdventureFixture::settings(g).high_contrast = false;
    AdventureFixture::settings(g).reduced_motion = true;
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

TEST(AdventurePaintingScreens, TheHeroTravellingPanningStrikingAndAtTheEnd) {
    AdventureHarness h("screens_hero", HarnessOptions::sized(1024, 768));
    load(h, true);
    AdventureGame& g = *h.game;
    // From (10, 1) a swipe right leaves through the inner gate into the second screen.
    AdventureFixture::puzzle(g).anchor = {84, 12};
    g._sync_visual(true);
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

    // The end states, drawn from the result as the countdown stands.
    AdventureFixture::settings(g).reduced_motion = false;
    g.body().set_anchor({60, 28});
    g.body().set_size({8, 8});
    g.body().set_section(0);
    AdventureFixture::section_offsets(g) = {{0, {}}};
    g.world->set_position({});
    struct End {
        const char* name;
        bool complete, dead, flooded;
        double elapsed;
    } ends[] = {{"hero_fading_after_a_win", true, false, false, 0.16},
                {"hero_drowned", false, true, true, 0.3},
                {"hero_splatted", false, true, false, 0.15}};
    for (const End& e : ends) {
        AdventureFixture::current_result(g) = {};
        AdventureFixture::current_result(g).complete = e.complete;
        AdventureFixture::current_result(g).dead = e.dead;
        AdventureFixture::current_flooded(g) = e.flooded;
        AdventureFixture::terminal_elapsed(g) = e.elapsed;
        AdventureFixture::water_level(g) = e.flooded ? 1.0 : 0.2;
        shot(h, e.name);
    }
    AdventureFixture::current_result(g) = {};
    AdventureFixture::current_flooded(g) = false;
    AdventureFixture::terminal_elapsed(g) = -1;
    // A route preview: the preview body translucent ahead, the real one solid where it stands.
    AdventureFixture::puzzle(g).section = 0;
    AdventureFixture::puzzle(g).anchor = {28, 44};
    g.hints().begin_preview(std::make_unique<VellomarPuzzle>(g.session().puzzle()), {},
                            g.session().puzzle().section);
    g.body().set_anchor({76, 44});
    shot(h, "hero_route_preview");
    g.hints().end_preview();
    // Each colour and form on the board.
    g.body().set_anchor({60, 28});
    const char* skins[] = {"default", "peach", "moon", "berry"};
    for (int i = 0; i < 4; ++i) {
        AdventureFixture::settings(g).selected_skin = skins[i];
        g.body().set_mood(i == 1 ? "happy" : i == 2 ? "surprised" : i == 3 ? "squish" : "idle");
        g.body().set_size({double(FORM_SIZES[i - 2 + (i > 1 ? 1 : 0)].x),
                           double(FORM_SIZES[i - 2 + (i > 1 ? 1 : 0)].y)});
        shot(h, std::string("hero_on_board_") + skins[i]);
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
                g.notice.find(c.text) != std::string::npos) {
                baselines.push_back(list.points[c.first].y);
            }
        }
        ASSERT_EQ(int(baselines.size()), k.lines) << g.notice;
        const platform::FontRef& font = g.body_font;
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
