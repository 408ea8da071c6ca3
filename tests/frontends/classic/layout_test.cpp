// Layout of the classic screen: the design frame in the safe area, the board and plates, the safe
// area mapping, skipped layouts, the wall mask, and which layers each redraw request repaints.
#include "frontends/classic/layout.h"

#include <gtest/gtest.h>

#include "classic_harness.h"

namespace classic_test {
namespace {

using vp::Rect2;
using vp::Transform2D;

void expect_near(Vector2 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01) << what;
    EXPECT_NEAR(got.y, want.y, 0.01) << what;
}

void expect_near(const Rect2& got, const Rect2& want, const char* what) {
    expect_near(got.position, want.position, what);
    expect_near(got.size, want.size, what);
}

TEST(ClassicLayout, FitsTheDesignFrameIntoEveryViewport) {
    struct Row {
        const char* name;
        int width, height;
        Rect2 safe;  // display safe area; empty: the whole viewport
        double scale;
        Vector2 origin;
        Rect2 bounds;
        double left_plate, right_plate;
        Vector2 restart;
        const char* screenshot;
    };
    const Row rows[] = {
        {"1280x720", 1280, 720, {}, 1, {0, 0}, {0, 0, 1280, 720}, 102, 102, {48, 612}, nullptr},
        {"2560x1440", 2560, 1440, {}, 2, {0, 0}, {0, 0, 1280, 720}, 102, 102, {48, 612}, nullptr},
        {"1024x768",
         1024,
         768,
         {},
         0.8,
         {0, 96},
         {0, -120, 1280, 960},
         102,
         102,
         {48, 732},
         nullptr},
        {"2400x1080",
         2400,
         1080,
         {},
         1.5,
         {240, 0},
         {-160, 0, 1600, 720},
         224,
         176,
         {-112, 612},
         "layout_2400x1080"},
        {"2400x1080 inset",
         2400,
         1080,
         {100, 0, 2200, 1080},
         1.5,
         {240, 0},
         {-93.333, 0, 1466.667, 720},
         195.333,
         176,
         {-45.333, 612},
         "layout_2400x1080_inset"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClassicHarness h(row.width, row.height);
        if (row.safe.size.x > 0) h.app->set_safe_area_override(row.safe);
        h.start();
        ASSERT_TRUE(h.press("play"));
        const vc::VellomarGame& g = *h.game;
        EXPECT_NEAR(g.layout_view().scale, row.scale, 1e-9);
        expect_near(g.layout_view().origin, row.origin, "origin");
        expect_near(g.layout_view().bounds, row.bounds, "play bounds");
        EXPECT_EQ(g.painter().cell_size(), 48.0);
        expect_near(g.layout_view().board, {160, 72, 960, 576}, "board");
        EXPECT_NEAR(g.layout_view().hud.room_info.size.x, row.left_plate, 0.01);
        EXPECT_NEAR(g.layout_view().hud.teaching.size.x, row.left_plate, 0.01);
        EXPECT_NEAR(g.layout_view().hud.ladder.size.x, row.right_plate, 0.01);
        EXPECT_NEAR(g.layout_view().hud.moves.size.x, row.right_plate, 0.01);
        expect_near(g.layout_view().hud.restart.position, row.restart, "restart");
        EXPECT_EQ(g.layout_view().hud.restart.size, Vector2(84, 84));
        // The pause control mirrors restart on the right; the two above them sit 100 higher.
        EXPECT_NEAR(g.layout_view().hud.pause.end().x, row.bounds.end().x - 48, 0.01);
        EXPECT_NEAR(g.layout_view().hud.shape.position.y, row.restart.y - 100, 0.01);
        EXPECT_NEAR(g.layout_view().hud.hint.position.y, row.restart.y - 100, 0.01);
        // The layers and the buttons follow the mapping.
        expect_near(g.painter().render_root()->position(), row.origin, "render root");
        EXPECT_NEAR(g.painter().render_root()->scale().x, row.scale, 1e-9);
        expect_near(h.design_root()->position(), row.origin, "design root");
        if (row.screenshot) {
            h.step();
            h.screenshot(row.screenshot);
        }
    }
}

TEST(ClassicLayout, RestartAndPauseAtTheDesktopCorners) {
    ClassicHarness h;
    h.start();
    ASSERT_TRUE(h.press("play"));
    expect_near(h.game->layout_view().hud.pause.position, {1148, 612}, "pause");
}

TEST(ClassicLayout, UnusableSafeAreasFallBackToTheWholeViewport) {
    const Rect2 viewport{0, 0, 2400, 1080};
    const Transform2D identity;
    const Rect2 window{0, 0, 2400, 1080};
    struct Case {
        const char* name;
        Rect2 safe, window;
        Transform2D to_window;
        Rect2 want;
    };
    const Case cases[] = {
        {"whole screen", window, window, identity, viewport},
        {"inset", {100, 0, 2200, 1080}, window, identity, {100, 0, 2200, 1080}},
        {"zero wide", {100, 0, 0, 1080}, window, identity, viewport},
        {"negative height", {0, 0, 2400, -5}, window, identity, viewport},
        {"window without area", window, {0, 0, 0, 0}, identity, viewport},
        {"outside the window", {3000, 0, 200, 200}, window, identity, viewport},
        {"clipped to the window", {-100, -100, 600, 600}, window, identity, {0, 0, 500, 500}},
        // A window placed at (50, 20) on the screen: the safe area moves into window pixels.
        {"moved window",
         {150, 20, 1000, 1080},
         {50, 20, 2400, 1080},
         identity,
         {100, 0, 1000, 1080}},
        // Twice as many window pixels as viewport pixels (a high-density display).
        {"scaled",
         {0, 0, 2000, 1080},
         {0, 0, 2400, 1080},
         Transform2D::scaling({2, 2}),
         {0, 0, 1000, 540}},
        {"not invertible", {0, 0, 2000, 1080}, window, Transform2D::scaling({0, 1}), viewport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_near(vc::physical_safe_to_viewport(c.safe, c.window, c.to_window, viewport), c.want,
                    c.name);
    }
}

TEST(ClassicLayout, ADisplaySafeAreaWithoutUseIsTheWholeViewport) {
    for (const Rect2 safe : {Rect2{0, 0, 0, 1080}, Rect2{5000, 0, 100, 100}}) {
        ClassicHarness h(2400, 1080);
        h.app->set_safe_area_override(safe);
        h.start();
        expect_near(h.game->layout_view().safe, {0, 0, 2400, 1080}, "safe rect");
        EXPECT_NEAR(h.game->layout_view().scale, 1.5, 1e-9);
        expect_near(h.game->layout_view().bounds, {-160, 0, 1600, 720}, "bounds");
    }
}

TEST(ClassicLayout, AViewportWithoutAreaSkipsTheLayout) {
    ClassicHarness h;
    h.start();
    ASSERT_TRUE(h.press("play"));
    const Rect2 board = h.game->layout_view().board;
    const Rect2 safe = h.game->layout_view().safe;
    h.app->resize(0, 0);
    h.step(3);
    EXPECT_GE(h.game->layout_view().layouts_skipped, 1);
    EXPECT_EQ(h.game->layout_view().safe, safe);
    EXPECT_EQ(h.game->layout_view().scale, 1.0);
    EXPECT_EQ(h.game->layout_view().board, board);
    EXPECT_TRUE(std::isfinite(h.game->layout_view().bounds.size.x));
    // A swipe while the window has no size is measured with the last scale and still plays.
    h.app->resize(1280, 0);
    h.step();
    h.swipe_touch(vellomar::UP);
    EXPECT_NE(h.game->motion().phase(), vc::MotionPhase::IDLE);
    // A usable size lays the screen out again: its buttons are made anew.
    const vp::Button* pause = h.button("pause");
    ASSERT_NE(pause, nullptr);
    h.app->resize(1280, 720);
    h.step();
    EXPECT_NE(h.button("pause"), pause);
    EXPECT_EQ(h.game->layout_view().safe, safe);
}

TEST(ClassicLayout, InstructionPlateGrowsWithItsTextUpToTheShapeControl) {
    const Rect2 bounds{0, 0, 1280, 720};
    const Rect2 board{160, 72, 960, 576};
    struct Case {
        double text_height, plate_height;
    };
    // Top of the plate: 42 + 224 = 266; the Shape Shift control starts at 512, so the plate may
    // reach 512 - 14 - 266 = 232 high.
    for (const Case c : {Case{20, 78}, Case{100, 158}, Case{174, 232}, Case{400, 232}}) {
        const vc::PlayHud hud = vc::layout_play_hud(bounds, board, c.text_height);
        EXPECT_EQ(hud.teaching.position, Vector2(14, 266));
        EXPECT_NEAR(hud.teaching.size.y, c.plate_height, 1e-9) << c.text_height;
    }
    // Where the corner control leaves less room than 92, the plate still gets at least 92.
    const vc::PlayHud squat = vc::layout_play_hud({0, 0, 1280, 600}, {160, 100, 960, 576}, 200);
    EXPECT_GE(squat.teaching.size.y, 92);
    // Beside a short board the room plate and the notice rise together so a two-line notice
    // keeps its height above the Shape Shift control; the room plate stays clear of the top.
    for (const double text : {52.0, 400.0}) {
        const vc::PlayHud low = vc::layout_play_hud(bounds, {440, 260, 400, 200}, text);
        const vc::PlayHud high = vc::layout_play_hud(bounds, {440, 260, 400, 200}, 20);
        EXPECT_LE(low.teaching.end().y, low.shape.position.y - 14 + 1e-9) << text;
        EXPECT_GE(low.room_info.position.y, vc::PLAY_SCENERY_MARGIN + 28 - 1e-9) << text;
        EXPECT_NEAR(low.teaching.position.y - low.room_info.position.y,
                    high.teaching.position.y - high.room_info.position.y, 1e-9);
        if (text == 52.0) {
            EXPECT_NEAR(low.teaching.size.y, 110, 1e-9);
        }
    }
    // Through the game: a real text measures its lines and adds 58.
    ClassicHarness h;
    h.start();
    ASSERT_TRUE(h.press("play"));
    const double wrap =
        vc::teaching_wrap_width(h.game->layout_view().bounds, h.game->layout_view().board);
    // The first room's swipe cue.
    const std::string cue = "Swipe. Glomby slides to a wall.";
    ASSERT_TRUE(h.shows(cue));
    const double text =
        vp::Font::load(vc::BODY_FONT, 400.0)->layout(cue, vc::PLAY_TEXT_SIZE, wrap).height();
    EXPECT_NEAR(h.game->layout_view().hud.teaching.size.y, std::min(232.0, text + 58), 1e-9);
    // The plate follows the text it shows (a notice's, not the level's hint) at the size drawn.
    h.restart([](ClassicHarness::SaveFile& f) {
        f.larger_text = true;
        f.normal_cleared[0] = true;
        f.hard_mode = true;
    });
    h.play_level(0);
    h.act("shape_shift");
    const std::string notice = "Shape Shift works in Normal mode.";
    ASSERT_TRUE(h.shows(notice));
    const double larger = vp::Font::load(vc::BODY_FONT, 400.0)->layout(notice, 29, wrap).height();
    EXPECT_NEAR(h.game->layout_view().hud.teaching.size.y, std::min(232.0, larger + 58), 1e-9);
}

TEST(ClassicLayout, WallMaskReadsOutsideTheSectionAsOpen) {
    // Walls on the section's edge: the cells beyond count as no wall, so the board painter lights
    // the outward faces.
    const std::vector<vellomar::IntRect> walls = {
        {{0, 0}, {8, 8}}, {{16, 0}, {8, 8}}, {{16, 8}, {8, 8}}};
    const std::vector<uint8_t> mask = vc::build_wall_mask(3, 2, walls);
    EXPECT_EQ(mask, (std::vector<uint8_t>{1, 0, 1, 0, 0, 1}));
    const IntVec size{3, 2};
    EXPECT_TRUE(vc::mask_has_wall(mask, size, 0, 0));
    EXPECT_FALSE(vc::mask_has_wall(mask, size, 1, 0));
    EXPECT_TRUE(vc::mask_has_wall(mask, size, 2, 1));
    for (const IntVec outside : {IntVec{-1, 0}, IntVec{0, -1}, IntVec{3, 0}, IntVec{2, 2}})
        EXPECT_FALSE(vc::mask_has_wall(mask, size, outside.x, outside.y));
    // A rectangle beyond the section is dropped rather than written past the mask.
    EXPECT_EQ(vc::build_wall_mask(1, 1, {{{64, 64}, {8, 8}}}), (std::vector<uint8_t>{0}));
    // The game's own mask follows the shown section.
    ClassicHarness h;
    h.start();
    const auto& p = h.rules();
    EXPECT_EQ(h.game->painter().wall_mask(), vc::build_wall_mask_of(p.width, p.height, p.walls));
}

// How many times each layer and the root recorded its drawing over `frames` frames.
std::array<int, 9> records_over(ClassicHarness& h, int frames) {
    std::array<int, 9> before{}, after{};
    before[0] = h.game->record_count();
    for (size_t i = 0; i < 8; ++i) before[i + 1] = h.world_layer(vc::WorldLayer(i))->record_count();
    h.step(frames);
    after[0] = h.game->record_count();
    for (size_t i = 0; i < 8; ++i) after[i + 1] = h.world_layer(vc::WorldLayer(i))->record_count();
    std::array<int, 9> delta{};
    for (size_t i = 0; i < 9; ++i) delta[i] = after[i] - before[i];
    return delta;
}

TEST(ClassicLayout, EachRedrawRequestRepaintsItsLayers) {
    using Counts = std::array<int, 9>;  // root, then the eight layers in order
    ClassicHarness h;
    h.start(3);
    // Home, every frame: the root and the Background (where the demo will run).
    EXPECT_EQ(records_over(h, 5), (Counts{5, 0, 5, 0, 0, 0, 0, 0, 0}));
    // On "home" no play layer draws anything.
    for (vc::WorldLayer l :
         {vc::WorldLayer::FLOOR, vc::WorldLayer::SHADOWS, vc::WorldLayer::CONTACT_SHADOWS,
          vc::WorldLayer::BOARD, vc::WorldLayer::ENTITIES, vc::WorldLayer::FX})
        EXPECT_TRUE(h.world_layer(l)->commands().empty()) << int(l);

    ASSERT_TRUE(h.press("play"));
    h.step(2);
    // Play, every frame: also the hero's shadow, the entities and the effects.
    EXPECT_EQ(records_over(h, 4), (Counts{4, 0, 4, 0, 0, 4, 0, 4, 4}));
    EXPECT_FALSE(h.world_layer(vc::WorldLayer::ENTITIES)->commands().empty());
    EXPECT_FALSE(h.world_layer(vc::WorldLayer::BOARD)->commands().empty());
}

TEST(ClassicLayout, LessMotionRecordsNothingWhileNothingAnimates) {
    ClassicHarness h;
    h.save_to_find().reduced_motion = true;
    h.start(3);
    EXPECT_EQ(records_over(h, 10), (std::array<int, 9>{}));
    ASSERT_TRUE(h.press("play"));
    h.step(3);
    EXPECT_EQ(records_over(h, 10), (std::array<int, 9>{}));
    // A move animates, so the moving layers repaint while it plays, and stop after.
    h.swipe_touch(vellomar::UP);
    EXPECT_NE(h.game->motion().phase(), vc::MotionPhase::IDLE);
    EXPECT_GT(records_over(h, 2)[size_t(vc::WorldLayer::ENTITIES) + 1], 0);
    ASSERT_TRUE(h.settle());
    h.step();
    EXPECT_EQ(records_over(h, 10), (std::array<int, 9>{}));
}

// The world layers move with a section pan and fade with a screen transition; the backdrop's two
// stay put and opaque.
TEST(ClassicLayout, WorldLayersFollowPansButTheBackdropStays) {
    ClassicHarness h;
    h.hooks.room = paired_room();
    h.start();
    ASSERT_TRUE(h.press("play"));
    h.swipe_touch(vellomar::RIGHT);
    for (int i = 0; i < 200 && h.game->motion().pan_offset().x > -20; ++i) h.step();
    const Vector2 pan = h.game->motion().pan_offset();
    ASSERT_LT(pan.x, -20) << "the pan to the second section runs";
    for (size_t i = 0; i < 8; ++i) {
        const auto* l = h.world_layer(vc::WorldLayer(i));
        EXPECT_EQ(l->position(), i < 2 ? Vector2{} : pan) << l->name();
    }
    ASSERT_TRUE(h.settle());
    h.game->perform("levels");
    h.step(6);
    const double alpha = h.game->screen_state().transition_alpha;
    ASSERT_LT(alpha, 0.9);
    for (size_t i = 0; i < 8; ++i) {
        const auto* l = h.world_layer(vc::WorldLayer(i));
        EXPECT_EQ(l->opacity(), i < 2 ? 1.0 : alpha) << l->name();
    }
}

}  // namespace
}  // namespace classic_test
