// The classic front-end's frame: start-up, children and layers, the per-frame loop, the
// notifications, easing and the program's command line.
#include "frontends/classic/game.h"

#include <gtest/gtest.h>

#include <sstream>

#include "classic_harness.h"
#include "frontends/classic/classic_program.h"

namespace classic_test {
namespace {

TEST(ClassicFrame, StartsOnHomeWithItsChildrenInOrder) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    EXPECT_EQ(g.screen, "home");
    EXPECT_TRUE(g.modal.empty());
    EXPECT_EQ(g.motion_phase, vc::MotionPhase::IDLE);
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
    EXPECT_EQ(g.render_root->z_index(), -20);
    EXPECT_EQ(g.design_root->z_index(), 10);

    const char* names[] = {"Scenery",        "Background", "Floor",    "Shadows",
                           "ContactShadows", "Board",      "Entities", "Fx"};
    ASSERT_EQ(g.render_root->child_count(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        auto* layer = dynamic_cast<vp::DrawLayer*>(g.render_root->child(i));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->name(), names[i]);
        EXPECT_EQ(layer->z_index(), int(i) - 1);
        EXPECT_EQ(g.render_layers[i], layer);
        EXPECT_EQ(layer->size(), vc::DESIGN_SIZE);
    }
    using vp::Material;
    EXPECT_EQ(g.layer(vc::WorldLayer::SCENERY)->material(), Material::surface(0.032, 0.06));
    EXPECT_EQ(g.layer(vc::WorldLayer::BACKGROUND)->material(), Material::surface(0.014, 0.12));
    EXPECT_EQ(g.layer(vc::WorldLayer::FLOOR)->material(), Material::surface(0.026, 0.0));
    EXPECT_EQ(g.layer(vc::WorldLayer::SHADOWS)->material(), Material{});
    EXPECT_EQ(g.layer(vc::WorldLayer::CONTACT_SHADOWS)->material(), Material{});
    EXPECT_EQ(g.layer(vc::WorldLayer::BOARD)->material(), Material::surface(0.018, 0.0));
    EXPECT_EQ(g.layer(vc::WorldLayer::ENTITIES)->material(), Material::surface(0.01, 0.0));
    EXPECT_EQ(g.layer(vc::WorldLayer::FX)->material(), Material::additive());

    // The engine is on level 0 in Normal, the catalogue in 18 chapters of 10.
    ASSERT_NE(g.puzzle, nullptr);
    EXPECT_EQ(g.puzzle->level_index, 0);
    EXPECT_FALSE(g.puzzle->hard_mode);
    EXPECT_EQ(g.level_count, 180);
    EXPECT_EQ(g.chapter_count, 18);
    EXPECT_EQ(g.visible_level_indices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_NE(h.button("play"), nullptr);
    EXPECT_EQ(h.button("play")->text(), "Play");
    h.screenshot("home");
}

TEST(ClassicFrame, PlayStartsTheFirstUnfinishedLevel) {
    ClassicHarness h;
    h.start();
    ASSERT_TRUE(h.press("play"));
    EXPECT_EQ(h.game->screen, "play");
    EXPECT_EQ(h.game->selected_level, 0);
    EXPECT_EQ(h.game->puzzle->moves, 0);
    EXPECT_TRUE(h.game->resume_snapshot.has_value());
    h.step();
    h.screenshot("rest");
}

}  // namespace
}  // namespace classic_test
