// The classic front-end's frame: start-up, children and layers, the per-frame loop, the
// notifications, easing and the program's command line.
#include "frontends/classic/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>

#include "ads/platform_ads_environment.h"
#include "classic_harness.h"

namespace classic_test {
namespace {

TEST(ClassicFrame, StartsOnHomeWithItsChildrenInOrder) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    EXPECT_EQ(h.screen(), vc::Screen::Home);
    EXPECT_TRUE(h.modal() == vc::Modal::None);
    EXPECT_EQ(g.motion().phase(), vc::MotionPhase::IDLE);
    EXPECT_EQ(g.accessibility_name(), "Vellomar");
    EXPECT_TRUE(g.accessibility_live_polite());
    EXPECT_EQ(g.focus_mode(), vp::FocusMode::NONE);
    EXPECT_EQ(g.mouse_filter(), vp::MouseFilter::IGNORE);
    EXPECT_TRUE(g.fills_parent());
    // Not on iOS: no ad manager, and the children follow in their order.
    EXPECT_EQ(g.find_child("AdManager"), nullptr);
    ASSERT_GE(g.child_count(), 2u);
    EXPECT_EQ(g.child(0)->name(), "ProceduralRenderRoot");
    EXPECT_EQ(g.child(1)->name(), "LandscapeDesignRoot");
    EXPECT_EQ(g.painter().render_root()->z_index(), -20);
    EXPECT_EQ(dynamic_cast<const vp::CanvasItem*>(g.child(1))->z_index(), 10);

    const char* names[] = {"Scenery",        "Background", "Floor",    "Shadows",
                           "ContactShadows", "Board",      "Entities", "Fx"};
    ASSERT_EQ(g.painter().render_root()->child_count(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        auto* layer = dynamic_cast<vp::DrawLayer*>(g.painter().render_root()->child(i));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->name(), names[i]);
        EXPECT_EQ(layer->z_index(), int(i) - 1);
        EXPECT_EQ(layer->size(), vc::DESIGN_SIZE);
    }
    using vp::Material;
    EXPECT_EQ(h.world_layer(vc::WorldLayer::SCENERY)->material(), Material::surface(0.032, 0.06));
    EXPECT_EQ(h.world_layer(vc::WorldLayer::BACKGROUND)->material(),
              Material::surface(0.014, 0.12));
    EXPECT_EQ(h.world_layer(vc::WorldLayer::FLOOR)->material(), Material::surface(0.026, 0.0));
    EXPECT_EQ(h.world_layer(vc::WorldLayer::SHADOWS)->material(), Material{});
    EXPECT_EQ(h.world_layer(vc::WorldLayer::CONTACT_SHADOWS)->material(), Material{});
    EXPECT_EQ(h.world_layer(vc::WorldLayer::BOARD)->material(), Material::surface(0.018, 0.0));
    EXPECT_EQ(h.world_layer(vc::WorldLayer::ENTITIES)->material(), Material::surface(0.01, 0.0));
    EXPECT_EQ(h.world_layer(vc::WorldLayer::FX)->material(), Material::additive());

    // The engine is on level 0 in Normal, the catalogue in 18 chapters of 10.
    EXPECT_EQ(h.rules().level_index, 0);
    EXPECT_FALSE(h.rules().hard_mode);
    EXPECT_EQ(h.progress().level_count(), 180);
    EXPECT_EQ(h.progress().chapter_count(), 18);
    EXPECT_EQ(g.screen_state().visible_levels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_NE(h.button("play"), nullptr);
    EXPECT_EQ(h.button("play")->text(), "Play");
    h.screenshot("home");
}

TEST(ClassicFrame, PlayStartsTheFirstUnfinishedLevel) {
    ClassicHarness h;
    h.start();
    ASSERT_TRUE(h.press("play"));
    EXPECT_EQ(h.screen(), vc::Screen::Play);
    EXPECT_EQ(h.selection().level, 0);
    EXPECT_EQ(h.rules().moves, 0);
    EXPECT_TRUE(h.game->save().attempt().has_value());
    h.step();
    h.screenshot("rest");
}

TEST(ClassicFrame, OnIosTheAdManagerIsMadeAtStartUpAndGatesLevelStarts) {
    IosRun ios;
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    ASSERT_NE(g.find_child("AdManager"), nullptr);
    // Made first, so it comes before the render root and the design root.
    EXPECT_EQ(g.child(0), g.find_child("AdManager"));
    EXPECT_EQ(g.child(1)->name(), "ProceduralRenderRoot");
    EXPECT_EQ(g.child(2)->name(), "LandscapeDesignRoot");
    // initialize() ran at once: the consent information was asked for.
    ASSERT_EQ(ios.backend->consent_updates.size(), 1u);
    // The privacy signal reaches the game.
    ios.backend->privacy_options = vellomar::PrivacyOptionsRequirementStatus::REQUIRED;
    ios.ready_adverts(h);
    EXPECT_TRUE(g.screen_state().privacy_options);
    // The platform's own advert environment reads the same override.
    EXPECT_EQ(vellomar::PlatformAdsEnvironment().os_name(), "iOS");

    // The first start of the run goes at once; a later one waits behind the interstitial.
    ASSERT_TRUE(h.press("play"));
    EXPECT_EQ(h.screen(), vc::Screen::Play);
    for (int i = 0; i < 6 && !ios.advert_showing(); ++i) {
        h.game->perform("restart");
        h.step();
    }
    ASSERT_TRUE(ios.advert_showing());
    h.swipe_touch(vellomar::LEFT);
    ASSERT_TRUE(h.settle());
    ASSERT_GT(h.rules().moves, 0);
    ios.backend->interstitial_ads.back()->dismiss();
    EXPECT_EQ(h.rules().moves, 0);
}

TEST(ClassicFrame, ADebugBuildOnIosOpensEveryLevel) {
    for (bool debug : {false, true}) {
        IosRun ios(debug);
        ClassicHarness h;
        h.start();
        EXPECT_EQ(h.progress().is_level_unlocked(179, false), debug);
        EXPECT_EQ(h.progress().is_level_unlocked(90, true), debug);
        EXPECT_EQ(h.progress().is_chapter_unlocked(18, true), debug);
        EXPECT_FALSE(h.progress().is_level_unlocked(180, false));
    }
    // Off iOS a debug build opens nothing.
    vp::System::set_debug_build_override(true);
    ClassicHarness h;
    h.start();
    EXPECT_FALSE(h.progress().is_level_unlocked(1, false));
    vp::System::set_debug_build_override(std::nullopt);
}

TEST(ClassicFrame, EasingCurves) {
    EXPECT_NEAR(vc::ease_out_cubic(0.5), 0.875, 1e-12);
    EXPECT_NEAR(vc::ease_back_out(0.5), 1.04375, 1e-12);
    EXPECT_NEAR(vc::ease_sine(0.5), 0.5, 1e-12);
    for (auto f : {&vc::ease_out_cubic, &vc::ease_back_out, &vc::ease_sine}) {
        EXPECT_NEAR(f(0.0), 0.0, 1e-12);
        EXPECT_NEAR(f(1.0), 1.0, 1e-12);
        EXPECT_NEAR(f(-3.0), 0.0, 1e-12);
        EXPECT_NEAR(f(7.0), 1.0, 1e-12);
    }
    // The back-out overshoots 1 from 1 / 2.35 on, peaking near 1.066 at about 0.617.
    EXPECT_LT(vc::ease_back_out(1.0 / 2.35 - 0.01), 1.0);
    double peak = 0.0, at = 0.0;
    for (double v = 1.0 / 2.35 + 1e-6; v < 1.0; v += 0.001) {
        EXPECT_GT(vc::ease_back_out(v), 1.0) << v;
        if (vc::ease_back_out(v) > peak) peak = vc::ease_back_out(v), at = v;
    }
    EXPECT_NEAR(peak, 1.066, 0.001);
    EXPECT_NEAR(at, 0.617, 0.002);
}

// The curves now come from the platform's set; every drawn frame depends on them giving exactly
// what this game's own formulas gave, to the last bit, across and beyond 0..1.
TEST(ClassicFrame, EasingCurvesAreBitForBitTheGamesOwn) {
    const auto old_out_cubic = [](double value) {
        const double v = std::clamp(value, 0.0, 1.0);
        const double u = 1.0 - v;
        return 1.0 - u * u * u;
    };
    const auto old_back_out = [](double value) {
        const double s = std::clamp(value, 0.0, 1.0) - 1.0;
        return 1.0 + 2.35 * s * s * s + 1.35 * s * s;
    };
    const auto old_sine = [](double value) {
        return 0.5 - 0.5 * std::cos(std::clamp(value, 0.0, 1.0) * std::numbers::pi);
    };
    const auto same_bits = [](double a, double b) {
        return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    };
    constexpr int STEPS = 400000;
    int checked = 0;
    for (int i = -STEPS / 8; i <= STEPS + STEPS / 8; ++i) {
        // An even grid and, beside each point, its neighbouring doubles.
        const double grid = double(i) / STEPS;
        for (double v : {grid, std::nextafter(grid, -1.0), std::nextafter(grid, 2.0)}) {
            ASSERT_TRUE(same_bits(vc::ease_out_cubic(v), old_out_cubic(v))) << v;
            ASSERT_TRUE(same_bits(vc::ease_back_out(v), old_back_out(v))) << v;
            ASSERT_TRUE(same_bits(vc::ease_sine(v), old_sine(v))) << v;
            ++checked;
        }
    }
    // And the fractions a frame clock actually hands in: elapsed time over a duration.
    for (double duration : {0.12, 0.18, 0.24, 0.28, 0.32, 0.45, 0.6, 1.1}) {
        for (double t = 0.0; t <= duration + 0.1; t += 1.0 / 60.0) {
            const double v = t / duration;
            ASSERT_TRUE(same_bits(vc::ease_out_cubic(v), old_out_cubic(v))) << v;
            ASSERT_TRUE(same_bits(vc::ease_back_out(v), old_back_out(v))) << v;
            ASSERT_TRUE(same_bits(vc::ease_sine(v), old_sine(v))) << v;
        }
    }
    EXPECT_GT(checked, 3 * STEPS);
}

TEST(ClassicFrame, AResizeBeforeStartUpChangesNothingAndOneAfterRelaysOut) {
    TempUserDir dir;
    vc::VellomarGame early(dir.path());
    static_cast<vp::Node&>(early).notification(vp::Notification::RESIZED);
    EXPECT_EQ(early.layout_view().safe, vp::Rect2{}) << "laid out before start-up";

    ClassicHarness h;
    h.start(2);
    const int board = h.world_layer(vc::WorldLayer::BOARD)->record_count();
    const size_t buttons_before = h.control_ids().size();
    const vp::Button* old_play = h.button("play");
    h.app->resize(1600, 900);
    h.step();
    EXPECT_EQ(h.game->layout_view().safe, vp::Rect2(0, 0, 1600, 900));
    EXPECT_EQ(h.game->layout_view().scale, 1.25);
    EXPECT_EQ(h.world_layer(vc::WorldLayer::BOARD)->record_count(), board + 1);
    EXPECT_EQ(h.control_ids().size(), buttons_before);
    EXPECT_NE(h.button("play"), old_play);  // rebuilt
}

TEST(ClassicFrame, PauseCloseAndLeavingSaveAndKeepTheAttempt) {
    ClassicHarness h;
    h.use_room(open_room({3, 5}));
    h.start();
    // On home: a save, the stored attempt untouched.
    int saves = h.saves();
    h.app->notify_app_paused();
    EXPECT_EQ(h.saves(), saves + 1);
    EXPECT_FALSE(h.game->save().attempt().has_value());
    // Resuming does nothing else.
    h.app->notify_app_resumed();
    EXPECT_EQ(h.saves(), saves + 1);

    ASSERT_TRUE(h.press("play"));
    h.swipe_touch(vellomar::UP);
    ASSERT_TRUE(h.settle());
    saves = h.saves();
    h.app->notify_app_paused();
    ASSERT_TRUE(h.game->save().attempt().has_value());
    EXPECT_EQ(h.game->save().attempt()->moves, 1);
    EXPECT_EQ(h.game->save().attempt_hard(), false);
    EXPECT_EQ(h.game->save().attempt_hint_states(), std::vector<int>{-1});
    EXPECT_EQ(h.saves(), saves + 1);

    // With the dead modal open: a save without a capture.
    LevelDefinition spiky = open_room({3, 5});
    spiky.sections[0].map[5][10] = '^';
    h.use_room(spiky);
    h.play_level(0);
    h.swipe_touch(vellomar::RIGHT);
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.modal(), vc::Modal::Dead);
    EXPECT_FALSE(h.game->save().attempt().has_value());
    saves = h.saves();
    h.app->auto_quit = false;
    h.app->request_close();
    EXPECT_EQ(h.saves(), saves + 1);
    EXPECT_FALSE(h.game->save().attempt().has_value());

    // Leaving the tree mid-attempt stores the attempt and saves.
    h.use_room(open_room({3, 5}));
    h.play_level(0);
    h.swipe_touch(vellomar::DOWN);
    ASSERT_TRUE(h.settle());
    saves = h.saves();
    h.app.reset();
    EXPECT_EQ(h.saves(), saves + 1);
    const auto stored = h.read_save_as_written().active_attempt;
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->moves, 1);
}

}  // namespace
}  // namespace classic_test
