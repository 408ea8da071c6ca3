// The adventure map: room layout, focus and scrolling, the backdrop's cross-fade, star gates,
// friend markers, room buttons, the tutorial lock, taps against drags, the kept scroll, and
// pictures of the map in its states.
#include "frontends/adventure/adventure_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adventure_harness.h"
#include "adventure_screen_states.h"
#include "campaign/adventure_campaign.h"
#include "campaign/adventure_cosmetics.h"
#include "campaign/adventure_progress.h"
#include "draw_recording.h"
#include "frontends/adventure/adventure_art.h"
#include "platform/app.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"

namespace vellomar::testing {
namespace {

using platform::Texture;
using platform::TextureRef;
using Art = AdventureArt;

// Builds the picture folder under the build directory. create_directories does nothing when the
// folder is already there, so calling this for each picture is fine.
std::filesystem::path map_pictures() {
    auto dir = std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "adventure_map";
    std::filesystem::create_directories(dir);
    return dir;
}

// A bare map on a headless app of the given size, its safe area given in the map's units.
struct MapFixture {
    vp::App app;
    // The scene tree inside app owns the map; this pointer only looks at it and holds for as long
    // as the fixture's app keeps the node.
    SagaMap* map = nullptr;

    // A safe rect of zero width stands for the whole view, so a plain MapFixture has no inset on
    // any side.
    explicit MapFixture(Vector2 view = {960, 540}, Rect2 safe = {}) : app(config(view)) {
        auto* root = app.set_root(std::make_unique<vp::Control>("root"));
        root->set_fill_parent(true);
        auto owned = std::make_unique<SagaMap>("map");
        // The raw pointer is taken before add_child moves the owner away. Options and rect are set
        // before that too, so they are in place when the map enters the tree.
        map = owned.get();
        SagaMap::Options options;
        options.safe_rect = safe.size.x > 0 ? safe : Rect2{{0, 0}, view};
        map->set_options(options);
        map->set_rect({{0, 0}, view});
        root->add_child(std::move(owned));
    }
    // Static because the constructor calls it in its initializer list, to build app before any
    // other member is set.
    static vp::AppConfig config(Vector2 view) {
        vp::AppConfig c;
        c.headless = true;
        c.width = int(view.x);
        c.height = int(view.y);
        return c;
    }
    // Every room open with its stars; gates on the given total.
    void setup(int current = 0, int64_t total = 0, bool reduced = false,
               std::vector<int> ratings = {}, std::vector<bool> open = {}) {
        // An empty vector means 200 open rooms, not none. A test that wants closed rooms has to
        // pass a full vector with false entries.
        if (open.empty()) open.assign(200, true);
        // The order changes here: the fixture takes current, total, reduced, while the map takes
        // current, reduced, total. Numbers and bools convert into each other silently, so a mix-up
        // would still compile.
        map->setup(ratings, open, current, reduced, total);
        // Runs one frame so that the queued first focus and the first drawing have happened before
        // a test looks at the map. Tests that must act before that frame call map->setup
        // themselves.
        app.step();
    }
    void step(int frames = 1) { app.step(frames); }
};

double room_x(const SagaMap& map, int index) {
    return map.node_position(index).x;
}

// ---- Layout ------------------------------------------------------------------------------------

TEST(SagaMapLayout, CentresWaveAndSafeAreaOffset) {
    MapFixture f;
    f.setup();
    const SagaMap& m = *f.map;
    // Within a world 158 apart; across the first boundary 274.
    EXPECT_DOUBLE_EQ(room_x(m, 0), 126.0);
    // Room 1 is 126 + 158 = 284 and room 11 is 126 + 11 x 158 = 1864. Room 12 starts the second
    // world, so 116 is added to the usual 158: 1864 + 274 = 2138.
    EXPECT_DOUBLE_EQ(room_x(m, 1), 284.0);
    EXPECT_DOUBLE_EQ(room_x(m, 11), 1864.0);
    EXPECT_DOUBLE_EQ(room_x(m, 12), 2138.0);
    EXPECT_DOUBLE_EQ(room_x(m, 12) - room_x(m, 11), 274.0);
    struct Wave {
        int index;
        double y;
    };
    // The route's line lies at 0.49 of the safe height, 0.49 x 540 = 264.6. Around it each room
    // swings by up to 18, with the sine's angle growing by 0.92 a room, so room 7 is at 7 x 0.92 =
    // 6.44.
    for (const Wave& w : {Wave{0, 264.6}, Wave{1, 264.6 + 18 * std::sin(0.92)},
                          Wave{7, 264.6 + 18 * std::sin(6.44)}}) {
        SCOPED_TRACE(w.index);
        EXPECT_NEAR(m.node_position(w.index).y, w.y, 1e-9);
    }

    // A safe area that starts 60 in and 30 down moves every room by it; its height sets the
    // route's line.
    MapFixture inset({1200, 600}, {{60, 30}, {1000, 540}});
    // Room 0 moves from 126 to 186 and room 12 from 2138 to 2198. The line is taken from the safe
    // height of 540, not the view's 600, giving 30 + 264.6 = 294.6.
    inset.setup();
    EXPECT_DOUBLE_EQ(room_x(*inset.map, 0), 186.0);
    EXPECT_DOUBLE_EQ(room_x(*inset.map, 12), 2198.0);
    EXPECT_NEAR(inset.map->node_position(0).y, 30 + 0.49 * 540, 1e-9);
}

TEST(SagaMapLayout, ButtonRectsAndCanvasWidthWithTheRightInset) {
    MapFixture f({1200, 600}, {{60, 30}, {1000, 540}});
    f.setup();
    const SagaMap& m = *f.map;
    // Both ends of the route and the two rooms on either side of the first world boundary, where
    // the spacing changes.
    for (int i : {0, 11, 12, 199}) {
        SCOPED_TRACE(i);
        Rect2 r = m.room_button(i)->rect();
        Vector2 c = m.node_position(i);
        EXPECT_DOUBLE_EQ(r.position.x, c.x - 44);
        // The node is the centre of the button's upper 88 x 88 square. The button is 96 high, so
        // it reaches 44 above the node but 52 below it.
        EXPECT_DOUBLE_EQ(r.position.y, c.y - 44);
        EXPECT_DOUBLE_EQ(r.size.x, 88);
        EXPECT_DOUBLE_EQ(r.size.y, 96);
    }
    // Last room: 60 + 126 + 199 x 158 + 14 x 116; then 130 and the 140 right of the safe area.
    const double last = 60 + 126 + 199 * 158.0 + 14 * 116.0;
    // The sum is 33252. There are 14 boundaries between 15 worlds, each adding 116. The right
    // inset is 1200 - (60 + 1000) = 140, which makes the canvas 33522 wide.
    EXPECT_DOUBLE_EQ(room_x(m, 199), last);
    EXPECT_DOUBLE_EQ(m.canvas()->size().x, last + 130 + 140);
    EXPECT_DOUBLE_EQ(m.canvas()->size().y, 600);
    EXPECT_DOUBLE_EQ(m.scroll()->size().x, 1200);
    // Without a safe area there is no right inset.
    MapFixture plain;
    plain.map->set_options({});
    plain.setup();
    EXPECT_DOUBLE_EQ(plain.map->canvas()->size().x, room_x(*plain.map, 199) + 130);
}

TEST(SagaMapLayout, SetupBeforeEnteringTheTreeBuildsOnEntry) {
    MapFixture f;
    auto owned = std::make_unique<SagaMap>("late");
    SagaMap* late = owned.get();
    SagaMap::Options options;
    options.safe_rect = {{0, 0}, {960, 540}};
    late->set_options(options);
    late->set_rect({{0, 0}, {960, 540}});
    late->setup({2, 1}, std::vector<bool>(200, true), 30, false, 3);
    // setup only stores its data while the map is outside the tree. No button exists yet, and
    // asking for one gives null rather than failing.
    EXPECT_EQ(late->room_button(0), nullptr);
    f.app.tree().root()->add_child(std::move(owned));
    f.step();
    ASSERT_NE(late->room_button(199), nullptr);
    EXPECT_EQ(late->room_button(0)->rating(), 2);
    // Room 30 was passed as the current room before entry, so the first focus also has to wait for
    // the tree and then land there.
    EXPECT_EQ(late->scroll_offset(), late->focus_target(30));
}

TEST(SagaMapLayout, ButtonsNamesNeighboursAndSpokenNames) {
    MapFixture f;
    std::vector<bool> open(200, false);
    open[0] = open[1] = true;
    // Only room 0 has a rating in the list; the other 199 rooms are left out, so a ratings list
    // shorter than the route is accepted.
    f.setup(1, 3, false, {3}, open);
    const SagaMap& m = *f.map;
    LevelButton* first = m.room_button(0);
    LevelButton* last = m.room_button(199);
    EXPECT_EQ(first->name(), "Room1");
    // At the two ends a button is its own neighbour, so moving the focus outward from the first or
    // last room stays on that room.
    EXPECT_EQ(first->focus_neighbor(vp::Side::LEFT), first);
    EXPECT_EQ(first->focus_neighbor(vp::Side::RIGHT), m.room_button(1));
    EXPECT_EQ(m.room_button(5)->focus_neighbor(vp::Side::LEFT), m.room_button(4));
    EXPECT_EQ(m.room_button(5)->focus_neighbor(vp::Side::RIGHT), m.room_button(6));
    EXPECT_EQ(last->focus_neighbor(vp::Side::RIGHT), last);
    EXPECT_EQ(last->focus_neighbor(vp::Side::LEFT), m.room_button(198));
    const auto& rooms = AdventureCampaign::ROOMS;
    EXPECT_EQ(first->accessibility_name(), "Level 1, " + rooms[0].title + ". 3 of 3 stars");
    EXPECT_EQ(m.room_button(2)->accessibility_name(), "Level 3, " + rooms[2].title + ". Locked");
    // PASS rather than a filter that swallows the pointer: a drag that starts on a room button
    // still has to scroll the route, which the tap and drag test below relies on.
    EXPECT_EQ(first->mouse_filter(), vp::MouseFilter::PASS);
    EXPECT_EQ(first->cursor_shape(), vp::CursorShape::POINTING_HAND);
    // The button's own styles are empty because the room draws its slab and its outlines itself,
    // as the look of a locked room is checked further down.
    EXPECT_TRUE(first->style_normal.is_empty());
    EXPECT_TRUE(first->focus_style().is_empty());
    EXPECT_TRUE(m.room_button(1)->slab().current);
    EXPECT_EQ(m.current(), 1);
    EXPECT_EQ(m.scroll()->dead_zone, 14.0);
    EXPECT_TRUE(m.scroll()->follow_focus);
    EXPECT_EQ(m.canvas()->material().kind, vp::Material::palette().kind);
}

// ---- Focus and scrolling -----------------------------------------------------------------------

TEST(SagaMapFocus, TargetsClampToTheCanvas) {
    MapFixture f;
    f.setup();
    SagaMap& m = *f.map;
    // The largest offset puts the canvas's right edge on the view's right edge. Here the canvas is
    // 33252 - 60 + 130 = 33322 wide, so the end is 33322 - 960 = 32362.
    const double end = m.canvas()->size().x - 960;
    m.focus_room(0);
    // Centring room 0 would need 126 - 480 = -354, which is clamped to 0.
    EXPECT_EQ(m.scroll_offset(), 0);
    m.focus_room(199);
    EXPECT_EQ(m.scroll_offset(), std::floor(end));
    EXPECT_LE(m.scroll_offset(), end);
    m.focus_room(500);  // clamped to the last room
    EXPECT_EQ(m.scroll_offset(), std::floor(end));
    m.focus_room(12);
    // Away from both ends the target is the room's centre less half the view: 2138 - 480 = 1658.
    EXPECT_EQ(m.scroll_offset(), std::floor(2138 - 480));

    // A view wider than the canvas never scrolls.
    MapFixture wide({40000, 540});
    // The canvas is narrower than 40000, so canvas minus view is negative. The upper limit must
    // not pull the offset below 0.
    wide.setup();
    for (int i : {0, 100, 199}) {
        wide.map->focus_room(i);
        EXPECT_EQ(wide.map->scroll_offset(), 0) << i;
    }
}

TEST(SagaMapFocus, FocusBeforeLayoutDoesNothing) {
    MapFixture f;
    // setup was never called, so there are no rooms to aim at. The call must leave the offset
    // alone and must not mark the scroll as settled.
    f.map->focus_room(50);
    EXPECT_FALSE(f.map->scroll_settled());
    EXPECT_EQ(f.map->scroll_offset(), 0);
}

TEST(SagaMapFocus, AnimatedFocusIsACubicOutTweenInWholeUnits) {
    MapFixture f;
    f.setup();
    SagaMap& m = *f.map;
    const double goal = m.focus_target(60);
    ASSERT_GT(goal, 5000);
    m.focus_room(60, true);
    // Starting the tween does not move the map in the same call; the first change comes with the
    // next frame.
    EXPECT_EQ(m.scroll_offset(), 0);
    EXPECT_TRUE(m.focus_animating());
    double t = 0;
    double last = 0;
    // The tween lasts 0.35 s, which is 21 frames of 1/60 s. Running 24 leaves three frames to show
    // that the offset stays on the goal once it is over.
    for (int frame = 0; frame < 24; ++frame) {
        f.step();
        t += 1.0 / 60.0;
        double now = m.scroll_offset();
        SCOPED_TRACE(frame);
        EXPECT_EQ(now, std::floor(now));
        EXPECT_GE(now, last);
        // The sum of 1/60 steps may land a hair under 0.35 on the 21st frame. The small margin
        // keeps that frame out of the curve check, as the tween may already be finished there.
        if (t < 0.35 - 1e-9) {
            // The offset is floored to whole units on both sides. A tiny difference in time can
            // tip one of them over to the next unit, hence the tolerance of 1.
            EXPECT_NEAR(now, std::floor(goal * vp::ease(vp::Ease::CUBIC_OUT, t / 0.35)), 1.0);
        }
        last = now;
    }
    EXPECT_EQ(m.scroll_offset(), goal);
    EXPECT_FALSE(m.focus_animating());
}

TEST(SagaMapFocus, LessMotionJumpsAndALaterFocusStopsTheTween) {
    MapFixture calm;
    calm.setup(0, 0, true);
    calm.map->focus_room(60, true);
    EXPECT_EQ(calm.map->scroll_offset(), calm.map->focus_target(60));
    EXPECT_FALSE(calm.map->focus_animating());

    MapFixture f;
    f.setup();
    SagaMap& m = *f.map;
    m.focus_room(120, true);
    f.step(4);
    ASSERT_GT(m.scroll_offset(), 0);
    // The tween towards room 120 is four frames old here and would go on writing offsets. An
    // immediate focus has to stop it as well as jump.
    m.focus_room(5);
    EXPECT_EQ(m.scroll_offset(), m.focus_target(5));
    // Thirty frames are 0.5 s, longer than the whole 0.35 s tween, so a tween left running would
    // have moved the map by the time of the check.
    f.step(30);
    EXPECT_EQ(m.scroll_offset(), m.focus_target(5));
    // restore_scroll stops it too.
    m.focus_room(120, true);
    f.step(3);
    m.restore_scroll(777);
    f.step(30);
    EXPECT_EQ(m.scroll_offset(), 777);
}

TEST(SagaMapFocus, TheMapFocusesTheCurrentRoomAndTheFrontEndsDeferredCallWins) {
    MapFixture f;
    // Calls the map directly, because the fixture's setup would step a frame and run the map's own
    // focus before the restore is queued.
    f.map->setup({}, std::vector<bool>(200, true), 40, false, 0);
    // Queued after the map's own first focus, as the front-end queues its restore.
    f.map->call_deferred([&f] { f.map->restore_scroll(321); });
    f.step();
    EXPECT_EQ(f.map->scroll_offset(), 321);

    MapFixture alone;
    // The counterpart: with nothing queued after it, the map's own focus on room 40 stands, and
    // the scroll counts as settled.
    alone.setup(40);
    EXPECT_EQ(alone.map->scroll_offset(), alone.map->focus_target(40));
    EXPECT_TRUE(alone.map->scroll_settled());
}

TEST(SagaMapFocus, TheWorldUnderTheViewCentre) {
    MapFixture f;
    f.setup();
    SagaMap& m = *f.map;
    EXPECT_EQ(m.region_at_view_center(), 0);
    const auto& worlds = AdventureCampaign::WORLDS;
    for (size_t w = 1; w < worlds.size(); ++w) {
        SCOPED_TRACE(w);
        int first = worlds[w].start;
        // A world changes halfway between its neighbour's last room and its own first one. For the
        // second world that is (1864 + 2138) / 2 = 2001.
        double middle = (room_x(m, first - 1) + room_x(m, first)) / 2;
        // Puts the view's centre one unit short of the boundary, offset 1520 for the second world,
        // which still belongs to the earlier world. The exact middle, offset 1521, already belongs
        // to the later one.
        m.restore_scroll(middle - 480 - 1);
        EXPECT_EQ(m.region_at_view_center(), int(w) - 1);
        m.restore_scroll(middle - 480);
        EXPECT_EQ(m.region_at_view_center(), int(w));
    }
    // The clamped end offset of 32362 puts the view's centre at 32842, 350 short of room 199, and
    // still inside the last world.
    m.focus_room(199);
    EXPECT_EQ(m.region_at_view_center(), 14);
}

TEST(SagaMapFocus, WheelAndDragScrollAndOnlyTheBackdropIsRecordedAgain) {
    MapFixture f;
    f.setup();
    SagaMap& m = *f.map;
    // One more frame lets anything left over from the set-up be drawn before the counts are taken,
    // so that later differences come from scrolling alone.
    f.step();
    const int map_records = m.record_count();
    const int canvas_records = m.canvas()->record_count();
    const int button_records = m.room_button(3)->record_count();
    // The pointer is kept at y = 60, well above the buttons, whose tops are no higher than 264.6 -
    // 18 - 44 = 202.6.
    f.app.inject_mouse_button({500, 60}, true, vp::MouseButton::WHEEL_DOWN);
    f.step();
    EXPECT_GT(m.scroll_offset(), 0);
    const double after_wheel = m.scroll_offset();
    // A drag on empty route: 200 px to the left scrolls 200 on.
    f.app.inject_mouse_button({600, 60}, true);
    f.app.inject_mouse_motion({500, 60});
    f.app.inject_mouse_motion({400, 60});
    f.app.inject_mouse_button({400, 60}, false);
    f.step();
    // The full 200 arrive: the 14 that the dead zone holds back at first are made up once the drag
    // begins.
    EXPECT_EQ(m.scroll_offset(), after_wheel + 200);
    // Two scrolled frames, the wheel's and the drag's, each record the map's own backdrop once.
    // The canvas and the buttons are only moved, so their recorded commands must be used again as
    // they are.
    EXPECT_EQ(m.record_count(), map_records + 2);
    EXPECT_EQ(m.canvas()->record_count(), canvas_records);
    EXPECT_EQ(m.room_button(3)->record_count(), button_records);
}

// ---- Backdrop ----------------------------------------------------------------------------------

TextureRef solid(int w, int h) {
    // The colour does not matter. The tests tell images apart by the texture's identity and use
    // only its size.
    return std::make_shared<Texture>(platform::Image(w, h, 0x336699ff));
}

// The results point into the given list, so they are good only until that node records its
// commands again. Callers fetch them anew after each step.
std::vector<const DrawCommand*> textured(const CommandList& list) {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : list.commands) {
        if (c.op == DrawOp::TEXTURED_POLYGON) out.push_back(&c);
    }
    return out;
}

TEST(SagaMapBackdrop, CrossFadesOverOneViewWidthAtEachBoundary) {
    MapFixture f;
    std::vector<TextureRef> images;
    for (size_t w = 0; w < AdventureCampaign::WORLDS.size(); ++w) images.push_back(solid(400, 300));
    f.map->set_backgrounds(images);
    f.setup();
    SagaMap& m = *f.map;
    const auto& worlds = AdventureCampaign::WORLDS;
    // The first boundary, one in the middle and the last one.
    for (size_t w : {size_t(1), size_t(7), worlds.size() - 1}) {
        SCOPED_TRACE(w);
        int first = worlds[w].start;
        double middle = (room_x(m, first - 1) + room_x(m, first)) / 2;
        auto at = m.backdrop_at(middle);
        EXPECT_EQ(at.world, int(w) - 1);
        EXPECT_EQ(at.next, int(w));
        EXPECT_DOUBLE_EQ(at.blend, 0.5);
        // The fade spans half a view on each side of the boundary. For the first one at 2001 it
        // runs from 1521, blend 0, to 2481, blend 1. The small offset keeps the point just inside
        // the span.
        EXPECT_NEAR(m.backdrop_at(middle - 480 + 1e-6).blend, 0.0, 1e-9);
        EXPECT_EQ(m.backdrop_at(middle - 480 + 1e-6).world, int(w) - 1);
        at = m.backdrop_at(middle + 480);
        // At the far end of the fade the pair is still named by the earlier world with a blend of
        // 1; the later world has not taken over as the base yet.
        EXPECT_EQ(at.world, int(w) - 1);
        EXPECT_DOUBLE_EQ(at.blend, 1.0);

        // Drawn: the earlier world whole, the later one at half, each a region of its image.
        m.restore_scroll(middle - 480);
        // restore_scroll changes only the offset. The commands still show the old place until a
        // frame has recorded them again.
        f.step();
        auto layers = textured(m.commands());
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers[0]->texture, images[w - 1]);
        // The lower layer keeps its full alpha while the upper one fades in. If both were faded,
        // whatever lies under the backdrop would show through halfway.
        EXPECT_DOUBLE_EQ(layers[0]->color.a, 1.0);
        EXPECT_EQ(layers[1]->texture, images[w]);
        EXPECT_DOUBLE_EQ(layers[1]->color.a, 0.5);
    }
    // The last world has no next one: it is laid over itself.
    EXPECT_EQ(m.backdrop_at(room_x(m, 199)).next, 14);
}

TEST(SagaMapBackdrop, RegionCoversPansAndAMissingImageDrawsOnlyTintAndBands) {
    MapFixture f;
    // Only the first world has an image. With the scroll at 0 the centre is at 480, outside the
    // fade around 2001 that starts at 1521, so a single layer is expected.
    std::vector<TextureRef> images(15, nullptr);
    images[0] = solid(2000, 1000);
    f.map->set_backgrounds(images);
    f.setup();
    SagaMap& m = *f.map;
    m.restore_scroll(0);
    f.step();
    auto layers = textured(m.commands());
    ASSERT_EQ(layers.size(), 1u);
    // The points of all commands share one array of texture coordinates; first and count cut out
    // those of this layer.
    std::vector<Vector2> uvs(m.commands().uvs.begin() + layers[0]->first,
                             m.commands().uvs.begin() + layers[0]->first + layers[0]->count);
    // Cover factor max(960/2000, 540/1000) = 0.54, enlarged 1.32: the region is 960/0.7128 wide;
    // pan (480 - 126 + 126) / (158 x 12) from the left, 0.48 of the spare height from the top.
    const double region_w = 960 / (0.54 * 1.32), region_h = 540 / (0.54 * 1.32);
    // 480 / 1896 is about 0.253, so the region starts about 165.4 texels from the left and, by the
    // 0.48 below, about 116.4 from the top.
    const double pan = 480.0 / (158.0 * AdventureCampaign::WORLDS[0].count);
    double u0 = 1e9, v0 = 1e9, u1 = -1e9;
    for (Vector2 uv : uvs) {
        u0 = std::min(u0, uv.x);
        v0 = std::min(v0, uv.y);
        u1 = std::max(u1, uv.x);
    }
    // Within the half texel the sampler keeps off each edge.
    EXPECT_NEAR(u0 * 2000, (2000 - region_w) * pan, 0.5 + 1e-6);
    EXPECT_NEAR(v0 * 1000, (1000 - region_h) * 0.48, 0.5 + 1e-6);
    // Twice the tolerance of the checks above, because the width is affected by the half texel at
    // both edges.
    EXPECT_NEAR((u1 - u0) * 2000, region_w, 1.0 + 1e-6);

    // No image, or an empty one: the tint and the two bands only, without a division by zero.
    for (TextureRef image : {TextureRef(), solid(0, 0)}) {
        images[0] = image;
        f.map->set_backgrounds(images);
        // Asks for a redraw by hand, since nothing else in this step moves the map, and the
        // commands have to come from the new images.
        f.map->queue_redraw();
        f.step();
        EXPECT_TRUE(textured(m.commands()).empty());
        EXPECT_EQ(count_op(m.commands(), DrawOp::POLYGON), 3);
        for (Vector2 p : m.commands().points) {
            // The cover factor divides by the image's size, so a size of 0 that slipped through
            // would show up here as an infinite or undefined point.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
    }
}

TEST(SagaMapBackdrop, MasteryCarriesTheVioletTint) {
    for (bool mastery : {false, true}) {
        MapFixture f;
        // Starts from the fixture's options and changes one field, which keeps the safe rect that
        // the constructor set.
        SagaMap::Options options = f.map->options();
        options.mastery = mastery;
        f.map->set_options(options);
        f.setup();
        std::vector<double> alphas;
        for (const DrawCommand& c : f.map->commands().commands) {
            // The two bands are polygons with a colour for each point, so this filter leaves only
            // the flat tints.
            if (c.op == DrawOp::POLYGON && !c.per_point_colors) alphas.push_back(c.color.a);
        }
        // The normal map has one flat tint at 0.40. Mastery has a heavier one at 0.62 and a second
        // at 0.22 over it, and the comparison checks their order too.
        EXPECT_EQ(alphas, (mastery ? std::vector<double>{0.62, 0.22} : std::vector<double>{0.40}));
    }
}

// ---- Star gates --------------------------------------------------------------------------------

// The gate label's colour for the gate before `room`.
Color gate_label(const SagaMap& m, int room) {
    // Finds the gate by its star number. The room numbers cannot be mistaken for it, because the
    // buttons draw them into their own command lists and not into the canvas's.
    for (const DrawCommand& c : m.canvas()->commands().commands) {
        if (c.op == DrawOp::TEXT && c.text == std::to_string(AdventureProgress::gate_stars(room)))
            return c.color;
    }
    // An ASSERT cannot be used in a function that returns a value, so a missing label is recorded
    // as a failure and a default colour is returned.
    ADD_FAILURE() << "no gate label for room " << room;
    return {};
}

TEST(SagaMapStarGates, OpenOnTheTotalOrWhenTheRoomBehindIsOpen) {
    struct Case {
        const char* name;
        // Kept apart from total, because the gate must follow the total and not the stars that the
        // buttons show.
        int rating_sum;  // what the rooms show
        int64_t total;   // the progression's total
        bool room_9_open;
        bool open;
    };
    const Case cases[] = {
        {"17 stars: barred", 17, 17, false, false},
        {"18 stars: open", 18, 18, false, true},
        // Clears that earned no star still show one: the shown sum reaches 18 while the total
        // that opens the room is 17, and the gate stays barred with the room.
        {"shown 18, earned 17", 18, 17, false, false},
        // A room opened for good (an older save) stands behind an open gate whatever the total.
        {"room opened for good", 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFixture f;
        std::vector<int> ratings(200, 0);
        // Hands out the sum in threes from room 0 on: 17 becomes five rooms with 3 and one with 2,
        // and 18 becomes six rooms with 3. A sum of 0 skips the loop.
        for (int i = 0, left = c.rating_sum; left > 0; ++i) {
            ratings[size_t(i)] = std::min(3, left);
            left -= ratings[size_t(i)];
        }
        std::vector<bool> open(200, false);
        for (int i = 0; i < 9; ++i) open[size_t(i)] = true;
        // The gate at index 9 stands in front of room 9, so this flag alone decides whether the
        // room behind it is open.
        open[9] = c.room_9_open;
        f.setup(0, c.total, false, ratings, open);
        EXPECT_EQ(f.map->gate_open(9), c.open);
        EXPECT_TRUE(same_rgb(gate_label(*f.map, 9), c.open ? Art::GOLD : Color::hex(0x9fada9)));
        // The next gate asks for 40 stars and room 19 is closed, so it stays barred in each case.
        // Opening one gate must not open the following one.
        EXPECT_FALSE(f.map->gate_open(19));
    }
}

TEST(SagaMapStarGates, EveryGateAndBridgeIsDrawnOnce) {
    MapFixture f;
    // A total of 1000 with all rooms open; the labels are expected on open gates as well as on
    // barred ones.
    f.setup(0, 1000);
    int labels = 0;
    for (const DrawCommand& c : f.map->canvas()->commands().commands) {
        if (c.op != DrawOp::TEXT) continue;
        for (const auto& gate : AdventureProgress::GATES) {
            // Entries at index 200 or beyond have no room on this map and are not counted. A label
            // drawn twice would raise the count above 20, a lost one would lower it.
            if (gate.index < 200 && c.text == std::to_string(gate.stars)) ++labels;
        }
    }
    EXPECT_EQ(labels, 20);
}

// ---- Friend markers ----------------------------------------------------------------------------

TEST(SagaMapFriends, AtMostThreeARoomAtTheirLevelInTheirClampedColour) {
    MapFixture f;
    SagaMap::Options options = f.map->options();
    // The markers' figures are textured, and the tint check below finds them by this texture, so
    // the test stops at once if it did not load.
    options.hero_texture = Texture::load(AdventureArt::BODY_TEXTURE_PATH);
    f.map->set_options(options);
    ASSERT_TRUE(f.map->options().hero_texture);
    auto entry = [](std::string code, int level, int skin) {
        FriendEntry e;
        e.code = std::move(code);
        e.level = level;
        e.skin = skin;
        return e;
    };
    // Four friends share level 5, one more than a room shows, and two of them have skins outside
    // the valid range. The fifth has level 0, below the first room.
    f.map->set_friends({entry("0123456789abcdefaaa1", 5, 2), entry("0123456789abcdefaaa2", 5, 99),
                        entry("0123456789abcdefaaa3", 5, -4), entry("0123456789abcdefaaa4", 5, 1),
                        entry("0123456789abcdefbbbb", 0, 3)});
    f.setup();
    f.map->refresh_friends();
    f.step();
    const CommandList& list = f.map->canvas()->commands();
    struct Marker {
        std::string code;
        int room;
        // The marker's place in its room's row, counted from 0. Markers stand 36 apart.
        int n;
    };
    for (const Marker& want :
         {Marker{"aaa1", 4, 0}, Marker{"aaa2", 4, 1}, Marker{"aaa3", 4, 2}, Marker{"bbbb", 0, 0}}) {
        SCOPED_TRACE(want.code);
        const DrawCommand* text = nullptr;
        for (const DrawCommand& c : list.commands) {
            if (c.op == DrawOp::TEXT && c.text == want.code) text = &c;
        }
        ASSERT_NE(text, nullptr);
        // Levels count from 1 and rooms from 0, so level 5 is room 4, and level 0 is clamped to
        // room 0. The label sits 35 above the node, and the third marker's centre is 44 + 72 = 116
        // to its right.
        Vector2 at = f.map->node_position(want.room) + Vector2{44.0 + 36 * want.n, -62 + 27};
        const platform::FontRef& font = SagaMap::body_font();
        // The command holds the text's left end, so half of its width is added to get the centre.
        // The label is the last four characters of the code.
        EXPECT_NEAR(list.points[text->first].x + font->string_width(want.code, 12) / 2, at.x, 1e-6);
        EXPECT_NEAR(list.points[text->first].y, at.y, 1e-6);
        EXPECT_DOUBLE_EQ(text->width, 12);
        EXPECT_TRUE(same_color(text->color, Art::INK));
    }
    // The fourth friend at level 5 is left out; it does not replace an earlier one.
    for (const DrawCommand& c : list.commands) EXPECT_NE(c.text, "aaa4");
    // The hero tints: skins 2, 8 (99 clamped), 0 (-4 clamped) and 3, as palette flags.
    std::vector<Color> tints;
    for (const DrawCommand& c : list.commands) {
        if (c.op == DrawOp::TEXTURED_POLYGON && c.texture == f.map->options().hero_texture)
            tints.push_back(c.color);
    }
    ASSERT_EQ(tints.size(), 4u);
    // The order is that of the friends list, not of the rooms: the friend at room 0 was given last
    // and is drawn last.
    const int skins[] = {2, 8, 0, 3};
    for (size_t i = 0; i < 4; ++i) {
        Color want = Art::hero_flag(Color::hex(Cosmetics::skin_at(skins[i]).color), 1.0);
        EXPECT_TRUE(same_color(tints[i], want)) << i;
    }
}

// ---- Room buttons ------------------------------------------------------------------------------

TEST(SagaMapButtons, ALockedRoomCanBeSelectedAndLooksLocked) {
    MapFixture f;
    std::vector<bool> open(200, false);
    open[0] = true;
    f.setup(0, 0, false, {2}, open);
    SagaMap& m = *f.map;
    std::vector<int> chosen;
    m.room_selected().connect(m.life(), [&](int i) { chosen.push_back(i); });
    // Done before the rect is read, since scrolling moves the button's place on the screen and the
    // click needs the final one.
    m.focus_room(3);
    LevelButton* locked = m.room_button(3);
    Vector2 at = locked->global_rect().center();
    f.app.inject_mouse_button(at, true);
    f.app.inject_mouse_button(at, false);
    f.step();
    EXPECT_EQ(chosen, std::vector<int>{3});
    // The listener above only collects indices, so the test makes the selection itself, as the
    // owner of the map would.
    m.select_room(3);
    f.step();
    EXPECT_TRUE(locked->selected());
    EXPECT_FALSE(m.room_button(0)->selected());

    // Drawn: grey slab, pale number, a gold lock and the lime outline of the selection.
    auto look = [](const LevelButton* b) {
        struct Look {
            Color slab, number;
            bool outline_lime = false;
        } out;
        const CommandList& list = b->commands();
        int slabs = 0;
        for (const DrawCommand& c : list.commands) {
            // The slab's thickness, then its fill.
            if (c.op == DrawOp::POLYGON && c.count == LevelButton::SLAB_POINTS && slabs++ == 1)
                out.slab = c.color;
            if (c.op == DrawOp::TEXT && c.text == std::to_string(b->index() + 1))
                out.number = c.color;
            if (c.op == DrawOp::POLYLINE && c.closed && same_rgb(c.color, Art::LIME))
                out.outline_lime = true;
        }
        return out;
    };
    auto l = look(locked);
    auto o = look(m.room_button(0));
    // Only red is compared: it is enough to show that the locked slab is darker without tying the
    // test to an exact shade.
    EXPECT_LT(l.slab.r, o.slab.r);
    EXPECT_TRUE(same_rgb(l.number, Color::hex(0x9fada9)));
    EXPECT_TRUE(same_rgb(o.number, Art::INK));
    EXPECT_TRUE(l.outline_lime);
    EXPECT_FALSE(o.outline_lime);
}

TEST(SagaMapButtons, PressTweensOverAFewFramesOrJumpsUnderLessMotion) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        MapFixture f;
        f.setup(0, 0, reduced);
        LevelButton* b = f.map->room_button(0);
        Vector2 at = b->global_rect().center();
        f.app.inject_mouse_button(at, true);
        // A frame of zero seconds delivers the click but gives the tween no time. Under less
        // motion the button must be fully pressed even so.
        f.app.step(1, 0.0);
        if (reduced) {
            EXPECT_EQ(b->press(), 1.0);
        } else {
            EXPECT_LT(b->press(), 1.0);
            // After 0.06 s the tween must be on its way but not done; another 0.07 s brings the
            // sum to 0.13 s, by which time it must have ended at exactly 1.
            f.app.step(1, 0.06);
            EXPECT_GT(b->press(), 0.0);
            EXPECT_LT(b->press(), 1.0);
            f.app.step(1, 0.07);
            EXPECT_EQ(b->press(), 1.0);
        }
        f.app.inject_mouse_button(at, false);
        f.app.step(1, 0.0);
        // The release is delivered in the frame before, again with no time, so the whole 0.13 s
        // counts for the way back.
        f.app.step(1, reduced ? 0.0 : 0.13);
        EXPECT_EQ(b->press(), 0.0);
    }
}

TEST(SagaMapButtons, ADisabledRoomCannotBePressed) {
    MapFixture f;
    f.setup();
    std::vector<int> chosen;
    f.map->room_selected().connect(f.map->life(), [&](int i) { chosen.push_back(i); });
    // Disabled differs from locked: a locked room still reports a tap, while a disabled one must
    // stay silent.
    f.map->room_button(1)->set_disabled(true);
    Vector2 at = f.map->room_button(1)->global_rect().center();
    f.app.inject_mouse_button(at, true);
    f.app.inject_mouse_button(at, false);
    f.step();
    EXPECT_TRUE(chosen.empty());
}

// ---- Tutorial ----------------------------------------------------------------------------------

TEST(SagaMapTutorial, ALockIgnoresThePointerAndStopsFollowingFocus) {
    MapFixture f;
    f.setup();
    f.map->set_tutorial_lock(true);
    EXPECT_EQ(f.map->scroll()->mouse_filter(), vp::MouseFilter::IGNORE);
    EXPECT_FALSE(f.map->scroll()->follow_focus);
    // The same kind of drag on empty route that scrolls an unlocked map in the wheel and drag
    // test, here 300 to the left.
    f.app.inject_mouse_button({600, 60}, true);
    f.app.inject_mouse_motion({300, 60});
    f.app.inject_mouse_button({300, 60}, false);
    f.step();
    EXPECT_EQ(f.map->scroll_offset(), 0);
    f.map->set_tutorial_lock(false);
    EXPECT_EQ(f.map->scroll()->mouse_filter(), vp::MouseFilter::PASS);
    EXPECT_TRUE(f.map->scroll()->follow_focus);
}

TEST(SagaMapTutorial, TheStepsRoomIsSelectedAndCentredOverAnyRememberedScroll) {
    MapFixture f;
    // As the front-end builds it: another room selected and a remembered scroll queued.
    f.map->setup({}, std::vector<bool>(200, true), 40, false, 0);
    // The map is set up directly, without a step, so that the current room's focus, the queued
    // restore and the tutorial room all meet in the one frame below.
    f.map->select_room(40);
    f.map->call_deferred([&f] { f.map->restore_scroll(5000); });
    // Called after the restore was queued but before it runs. The restore to 5000 comes later in
    // the frame and still must not win.
    f.map->set_tutorial_room(0);
    f.step();
    SagaMap& m = *f.map;
    EXPECT_EQ(m.selected(), 0);
    EXPECT_EQ(m.scroll_offset(), 0);
    EXPECT_TRUE(m.tutorial_locked());
    EXPECT_FALSE(m.room_button(0)->is_disabled());
    // ASSERT stops at the first wrong room, where EXPECT could print the same failure 199 times.
    for (int i = 1; i < 200; ++i) ASSERT_TRUE(m.room_button(i)->is_disabled()) << i;
    // Asking for another room's focus or selection keeps the step's room.
    m.focus_room(120, true);
    // The request was an animated one, and neither a jump nor the start of a tween may result from
    // it.
    EXPECT_EQ(m.scroll_offset(), 0);
    m.select_room(40);
    EXPECT_EQ(m.selected(), 0);
    EXPECT_TRUE(m.room_button(0)->selected());
    EXPECT_FALSE(m.room_button(40)->selected());
    // Cleared, the map selects and scrolls as asked again.
    m.set_tutorial_room(-1);
    m.select_room(40);
    m.focus_room(40);
    EXPECT_EQ(m.selected(), 40);
    EXPECT_EQ(m.scroll_offset(), m.focus_target(40));
    // Before the buttons exist the room is taken when they are built.
    MapFixture early;
    early.map->set_tutorial_room(0);
    early.setup(30);
    EXPECT_EQ(early.map->selected(), 0);
    EXPECT_EQ(early.map->scroll_offset(), 0);
    EXPECT_TRUE(early.map->room_button(30)->is_disabled());
}

// ---- Through the front-end ---------------------------------------------------------------------

// Clears a room of the adventure in a save with the given stars (0: a win over the move cap).
void clear_room(AdventureSave& s, int index, int stars) {
    // Works on the save alone: the progress is loaded from it, one clear is recorded, and the
    // result is written back. Calls can follow one another, each building on the last.
    AdventureProgress progress;
    progress.load_data(SavedProgression::of(s.journey), s.best, AdventureSave::SAVE_VERSION,
                       vp::system_services().unix_seconds());
    const StarLimits limits = AdventureProgress::star_limits(index);
    // The limits are the most that may be spent for the rating: up to x earns 3 stars and up to y
    // earns 2. One more than y leaves 1, and one more than the move cap is a win without a star.
    int64_t spent = stars == 3   ? limits.x
                    : stars == 2 ? limits.y
                    : stars == 1 ? limits.y + 1
                                 : AdventureProgress::move_cap(index) + 1;
    progress.record_clear(index, spent);
    // Both parts have to be written, since load_data reads the best results along with the journey
    // and counts the stars from them.
    s.best[attempt_room_key(false, index)] = spent;
    s.journey = progress.snapshot();
}

// The stars a save's progression counts towards the gates.
int64_t total_stars(const AdventureSave& s) {
    AdventureProgress progress;
    progress.load_data(SavedProgression::of(s.journey), s.best, AdventureSave::SAVE_VERSION,
                       vp::system_services().unix_seconds());
    return progress.total_stars();
}

void open_map(AdventureHarness& h) {
    h.act("adventure_map");
    // Twenty frames give the change of screen, the building of the rooms and the queued first
    // focus time to finish.
    h.step(20);
}

SagaMap& map_of(AdventureHarness& h) {
    // Ask again after anything that rebuilds the screen, such as a changed setting; a reference
    // kept from before would point at the old map.
    SagaMap* map = h.saga_map();
    EXPECT_NE(map, nullptr);
    return *map;
}

TEST(SagaMapFrontEnd, GatesFollowTheTotalThatOpensTheRooms) {
    // 14 stars earned, and three clears over the cap that earned none but hold one star each
    // once the save is loaded: 17.
    AdventureHarness h("map_gates", HarnessOptions().saving([](AdventureSave& s) {
        // Four rooms with 3 stars and two with 1 make 14. The three zeros are the clears over the
        // cap.
        const int stars[] = {3, 3, 3, 3, 1, 1, 0, 0, 0};
        for (int i = 0; i < 9; ++i) clear_room(s, i, stars[i]);
    }));
    ASSERT_EQ(total_stars(h.game->progress()), 17);
    open_map(h);
    // Room 6 was cleared over the cap and shows one star all the same.
    EXPECT_EQ(map_of(h).room_button(6)->rating(), 1);
    EXPECT_FALSE(h.unlocked(9));
    EXPECT_FALSE(map_of(h).gate_open(9));
    // One more star opens room and gate together.
    resave(h, [](AdventureSave& s) { clear_room(s, 5, 2); });
    ASSERT_EQ(total_stars(h.game->progress()), 18);
    open_map(h);
    EXPECT_TRUE(h.unlocked(9));
    EXPECT_TRUE(map_of(h).gate_open(9));
    // A room opened for good shows its gate open whatever the total.
    resave(h, [](AdventureSave& s) { s.journey.opened[AdventureCampaign::ROOMS[29].id] = true; });
    open_map(h);
    EXPECT_FALSE(map_of(h).gate_open(19));
    // Gate 19 stays barred although the later gate 29 is open: each gate looks at its own room and
    // the total, not at the gates before it.
    EXPECT_TRUE(map_of(h).gate_open(29));
}

// The level panel's rule text stays above the Play button, with larger text in the narrowest
// window too.
TEST(SagaMapFrontEnd, ThePanelsRuleFitsAboveThePlayButton) {
    struct Case {
        int w, h;
        bool larger;
        int room;
    };
    // The first three cases share the narrow 1024 window and differ in text size and room; the
    // other two check larger text in wider windows.
    const Case cases[] = {{1024, 768, true, 0},
                          {1024, 768, true, 20},
                          {1024, 768, false, 0},
                          {1920, 1080, true, 0},
                          {2532, 1170, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.w << "x" << c.h << " larger " << c.larger << " room " << c.room);
        HarnessOptions o;
        o.width = c.w;
        o.height = c.h;
        const bool larger = c.larger;
        o.settings([larger](AdventureSettings& s) { s.larger_text = larger; });
        AdventureHarness h("map_panel_rule", o);
        open_map(h);
        h.act("room:" + std::to_string(c.room));
        h.step();
        auto* rule = dynamic_cast<platform::Label*>(h.widget("selected_rule"));
        ASSERT_NE(rule, nullptr);
        ASSERT_TRUE(h.widget("play_level"));
        const platform::Rect2 r = rule->rect();
        // Two conditions are needed: the label's box must end above the button, and the set text
        // must fit into that box. Either one alone would allow the text to run over the button.
        EXPECT_LE(r.end().y, h.widget("play_level")->rect().position.y);
        const double height = rule->text_layout().height();
        EXPECT_LE(height, r.size.y);
    }
}

// Where it fits, the rule is set as large as the details beside it; it only shrinks when it must.
TEST(SagaMapFrontEnd, ARuleThatFitsIsSetAtTheDetailsSize) {
    HarnessOptions o;
    o.width = 1920;
    o.height = 1080;
    AdventureHarness h("map_panel_rule_size", o);
    open_map(h);
    h.act("room:0");
    h.step();
    auto* rule = dynamic_cast<platform::Label*>(h.widget("selected_rule"));
    auto* details = dynamic_cast<platform::Label*>(h.widget("selected_details"));
    ASSERT_NE(rule, nullptr);
    ASSERT_NE(details, nullptr);
    // At 1920 x 1080 the rule has room enough, so any difference in size would mean that it was
    // shrunk without need.
    EXPECT_EQ(rule->font_size(), details->font_size());
}

TEST(SagaMapFrontEnd, TapsSelectAndDragsScrollAtBothScales) {
    struct Scale {
        int w, h;
        double k;
    };
    // The design size is 960 x 540, so a window of 2400 x 1350 has a scale of 2400 / 960 = 2.5.
    for (const Scale& s : {Scale{960, 540, 1.0}, Scale{2400, 1350, 2.5}}) {
        SCOPED_TRACE(s.k);
        AdventureHarness h("map_taps", HarnessOptions::sized(s.w, s.h));
        AdventureGame& g = *h.game;
        ASSERT_DOUBLE_EQ(g.layout().layout_scale, s.k);
        open_map(h);
        SagaMap& m = map_of(h);
        // The route starts at 0 with room 0 selected, so the results below can only come from the
        // gestures.
        ASSERT_EQ(m.scroll_offset(), 0);
        ASSERT_EQ(g.map_browser().selected(), 0);
        // A press that wanders 10 pixels is still a tap, on a locked room too.
        Vector2 at = m.room_button(1)->global_rect().center();
        h.app.inject_mouse_button(at, true);
        // 10 pixels stay under the dead zone of 14 at both scales.
        h.app.inject_mouse_motion(at + Vector2{-10, 0});
        h.app.inject_mouse_button(at + Vector2{-10, 0}, false);
        h.step();
        EXPECT_EQ(g.map_browser().selected(), 1);
        EXPECT_EQ(m.scroll_offset(), 0);
        // 20 pixels scroll the route by 20 pixels' worth of design units and select nothing.
        at = m.room_button(2)->global_rect().center();
        h.app.inject_mouse_button(at, true);
        h.app.inject_mouse_motion(at + Vector2{-12, 0});
        // The first move of 12 is still inside the dead zone and the second, 20, leaves it. At
        // scale 2.5 those 20 pixels are only 8 design units, so the threshold has to be measured
        // in pixels, or the drag would count as a tap.
        h.app.inject_mouse_motion(at + Vector2{-20, 0});
        h.app.inject_mouse_button(at + Vector2{-20, 0}, false);
        h.step();
        EXPECT_EQ(g.map_browser().selected(), 1);
        // The whole way counts, including the part inside the dead zone: 20 units at scale 1 and
        // 20 / 2.5 = 8 at scale 2.5.
        EXPECT_NEAR(m.scroll_offset(), 20 / s.k, 1e-9);
    }
}

TEST(SagaMapFrontEnd, TheScrollIsKeptAcrossRebuildsAndForgottenAfterLessonsOrAnEnding) {
    AdventureHarness h("map_scroll_kept");
    AdventureGame& g = *h.game;
    open_map(h);
    map_of(h).restore_scroll(2345);
    // Changing a setting builds the screen anew, so the offset has to be carried over to a new
    // map. The second toggle puts the setting back and checks nothing by itself.
    h.act("setting:high_contrast");
    h.step();
    EXPECT_EQ(map_of(h).scroll_offset(), 2345);
    h.act("setting:high_contrast");
    h.step();
    // Play and back: still there.
    h.start_room(0);
    open_map(h);
    EXPECT_EQ(map_of(h).scroll_offset(), 2345);

    // The lessons replay (from the settings) centres level 1.
    h.act("settings");
    h.step(20);
    ASSERT_EQ(g.place().screen, Screen::Settings);
    h.act("tutorial_replay");
    h.step(20);
    ASSERT_EQ(g.place().screen, Screen::Map);
    EXPECT_EQ(g.map_browser().selected(), 0);
    EXPECT_EQ(map_of(h).scroll_offset(), 0);
    // Ends the lessons before the next part, as a tutorial room would hold the map at level 1
    // whatever scroll is asked for.
    g.allow_lessons(false);
    h.step();

    // A world's ending centres the next world's first room.
    map_of(h).restore_scroll(2345);
    // Room 11, the last of the first world; going on from it leads to the ending instead of the
    // next room.
    const int last = AdventureCampaign::WORLDS[1].start - 1;
    h.start_room(last);
    h.act("next");
    h.step(20);
    ASSERT_EQ(g.place().screen, Screen::Ending);
    open_map(h);
    EXPECT_EQ(g.map_browser().selected(), last + 1);
    EXPECT_EQ(map_of(h).scroll_offset(), map_of(h).focus_target(last + 1));
}

TEST(SagaMapFrontEnd, RoomButtonsSitInTheButtonTableWithTheirActions) {
    AdventureHarness h("map_table");
    open_map(h);
    AdventureGame& g = *h.game;
    for (int i : {0, 9, 199}) {
        // The table's keys and the actions count rooms from 0, while the node names count from 1:
        // index 0 is room_0 here but Room1 in the scene tree.
        GameButton* b = g.router().buttons().at("room_" + std::to_string(i));
        EXPECT_EQ(b, map_of(h).room_button(i));
        EXPECT_EQ(b->action(), "room:" + std::to_string(i));
    }
    // The map's world heading follows the view's centre.
    map_of(h).focus_room(150);
    EXPECT_EQ(map_of(h).region_at_view_center(), SagaMap::region_of(150));
}

// ---- Pictures ----------------------------------------------------------------------------------

void shot(AdventureHarness& h, const std::string& name) {
    // Lets a few frames pass so that the picture shows the state the test has just set.
    h.step(3);
    std::string path = (map_pictures() / (name + ".png")).string();
    // Only the writing is checked. The pixels are not compared with anything; the files are there
    // to be looked at.
    EXPECT_TRUE(h.app.screenshot(path)) << path;
}

// Each world's backdrop loaded, as the frames after start-up do.
void load_backdrops(AdventureHarness& h) {
    // With 15 worlds this is 17 frames, one for each backdrop and two to spare.
    h.step(int(AdventureCampaign::WORLDS.size()) + 2);
}

struct Window {
    const char* name;
    int w, h;
    // In window pixels. A zero width means that the whole window may be used.
    Rect2 safe;
};
// The phone's safe area leaves 141 pixels on the left, 2532 - 141 - 2250 = 141 on the right, and
// 1170 - 1107 = 63 at the bottom.
const Window WINDOWS[] = {{"desktop", 1920, 1080, {}},
                          {"phone", 2532, 1170, {{141, 0}, {2250, 1107}}}};

HarnessOptions window_options(const Window& w) {
    HarnessOptions o = HarnessOptions::sized(w.w, w.h);
    if (w.safe.size.x > 0) o.safe_area(w.safe);
    return o;
}

TEST(SagaMapPictures, NewPlayerAndTheMapsEnd) {
    for (const Window& w : WINDOWS) {
        AdventureHarness h("map_pictures_new", window_options(w));
        load_backdrops(h);
        open_map(h);
        shot(h, std::string("new_player_") + w.name);
        map_of(h).focus_room(199);
        shot(h, std::string("end_") + w.name);
        // Read after the picture's frames, so it also shows that the end position holds still and
        // that no empty space opens up past the canvas.
        EXPECT_EQ(map_of(h).scroll_offset(),
                  std::floor(map_of(h).canvas()->size().x - map_of(h).size().x));
    }
}

TEST(SagaMapPictures, MidProgressCrossFadeMasteryLargerTextAndFriends) {
    for (const Window& w : WINDOWS) {
        SCOPED_TRACE(w.name);
        // Rooms 0-18 cleared with mixed stars: 39 stars, the gate before room 9 open and the
        // one before room 19 (40) barred.
        AdventureHarness h("map_pictures_mid", window_options(w).saving([](AdventureSave& s) {
            const int pattern[] = {3, 1, 2};
            // Six full rounds of 3, 1, 2 make 36 stars, and room 18 adds 3 more: 39, one short of
            // the gate before room 19.
            for (int i = 0; i < 19; ++i) clear_room(s, i, pattern[i % 3]);
        }));
        AdventureGame& g = *h.game;
        // Guards the example itself: if the star counting changed and the total reached 40, the
        // pictures would no longer show a barred gate.
        ASSERT_LT(total_stars(g.progress()), 40);
        load_backdrops(h);
        open_map(h);
        h.act("room:19");
        h.step();
        SagaMap* m = &map_of(h);
        EXPECT_EQ(m->selected(), 19);
        EXPECT_TRUE(m->gate_open(9));
        EXPECT_FALSE(m->gate_open(19));
        m->focus_room(17);
        shot(h, std::string("mid_progress_") + w.name);
        m->focus_room(9);
        shot(h, std::string("mid_progress_open_gate_") + w.name);

        // Halfway across the first world boundary.
        int first = AdventureCampaign::WORLDS[1].start;
        double middle = (m->node_position(first - 1).x + m->node_position(first).x) / 2;
        // Half of the map's own width is used rather than a fixed 480, since the two windows give
        // the map different sizes.
        m->restore_scroll(middle - m->size().x / 2);
        EXPECT_DOUBLE_EQ(m->backdrop_at(middle).blend, 0.5);
        shot(h, std::string("cross_fade_") + w.name);

        h.act("setting:larger_text");
        h.step();
        // Fetched anew because the setting has rebuilt the screen; m still points at the map from
        // before and is set again further down.
        map_of(h).focus_room(16);
        shot(h, std::string("larger_text_") + w.name);
        h.act("setting:larger_text");
        h.step();

        auto friend_at = [](const char* code, int level, int skin) {
            FriendEntry e;
            e.code = code;
            e.level = level;
            e.skin = skin;
            return e;
        };
        m = &map_of(h);
        // Four friends at level 14 are one more than a room shows, so the picture has a full row
        // of three. The one at level 17 stands alone for comparison.
        m->set_friends(
            {friend_at("a1b2c3d4e5f6a7b8c9d0", 14, 1), friend_at("0f1e2d3c4b5a69788796", 14, 4),
             friend_at("1234512345123451beef", 14, 6), friend_at("99999999999999999999", 14, 7),
             friend_at("abcdeabcdeabcdeab0b0", 17, 2)});
        m->refresh_friends();
        m->focus_room(14);
        shot(h, std::string("friends_") + w.name);

        h.act("mode");
        h.step(20);
        // Makes sure that the switch has taken place, or the picture would show the normal map
        // under the mastery name.
        ASSERT_TRUE(g.session().mastery());
        shot(h, std::string("mastery_") + w.name);
        // In Mastery rooms never cleared show as locked.
        EXPECT_TRUE(map_of(h).room_button(5)->slab().available);
        EXPECT_FALSE(map_of(h).room_button(19)->slab().available);
    }
}

}  // namespace
}  // namespace vellomar::testing
