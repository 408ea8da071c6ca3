// Scene rules: draw order with z, deferred calls after the frame, deferred frees, timers and
// tweens on the virtual clock, signals tied to owners, notifications and input routing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/control.h"
#include "platform/http.h"
#include "platform/node.h"
#include "platform/rasterizer.h"
#include "platform/renderer.h"
#include "platform/scene_tree.h"
#include "platform/system.h"
#include "tests/support/fake_http_transport.h"

namespace vp = vellomar::platform;

namespace {

// A layer that fills one rectangle in a colour, for reading the draw order from pixels.
std::unique_ptr<vp::DrawLayer> solid(const std::string& name, vp::Rect2 r, vp::Color c, int z = 0) {
    auto layer = std::make_unique<vp::DrawLayer>(
        name, [r, c](vp::DrawLayer&, vp::Canvas& canvas) { canvas.draw_rect(r, c); });
    layer->set_z_index(z);
    return layer;
}

vp::Color px(const vp::Image& img, int x, int y) {
    return img.pixel(x, y);
}

}  // namespace

TEST(SceneDrawOrder, ZOrderAmongSiblingsAndNegativeZBehindParent) {
    vp::App app;
    app.resize(100, 100);
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    // The parent draws red over the middle; its child with z -1 draws blue over the same area
    // and must end up behind; a z 2 child added before a z 1 sibling still draws on top.
    auto* parent = root->add_child(solid("parent", {20, 20, 60, 60}, {1, 0, 0, 1}));
    parent->add_child(solid("behind", {10, 10, 80, 80}, {0, 0, 1, 1}, -1));
    root->add_child(solid("top", {0, 0, 50, 50}, {0, 1, 0, 1}, 2));
    root->add_child(solid("middle", {0, 0, 60, 60}, {1, 1, 0, 1}, 1));
    vp::Image img = app.render_frame();
    EXPECT_EQ(px(img, 15, 15), vp::Color(0, 1, 0, 1));  // top wins over middle
    EXPECT_EQ(px(img, 55, 55), vp::Color(1, 1, 0, 1));  // middle over parent
    EXPECT_EQ(px(img, 70, 70), vp::Color(1, 0, 0, 1));  // parent over its negative-z child
    EXPECT_EQ(px(img, 85, 85), vp::Color(0, 0, 1, 1));  // the child shows where parent does not
}

TEST(SceneDrawOrder, ZAddsUpThroughParentsForDrawingAndHits) {
    vp::App app;
    app.resize(200, 100);
    auto* stage = app.set_root(std::make_unique<vp::Node2D>("stage"));
    auto* ui = stage->create_child<vp::Control>("ui");
    ui->set_size({200, 100});
    ui->set_mouse_filter(vp::MouseFilter::IGNORE);
    auto* plain = ui->create_child<vp::Button>("plain", "");
    plain->set_rect({0, 0, 100, 100});
    auto* skip = ui->create_child<vp::Button>("skip", "");
    skip->set_rect({100, 0, 100, 100});
    skip->set_z_index(30);  // above the tutorial layer, a sibling of its container
    for (auto* b : {plain, skip}) b->style_normal = vp::StyleBox::flat({0, 0, 1, 1});
    stage->add_child(solid("tutorial", {0, 0, 200, 100}, {1, 0, 0, 1}, 20));
    vp::Image img = app.render_frame();
    EXPECT_EQ(px(img, 50, 50), vp::Color(1, 0, 0, 1));   // covered by the tutorial layer
    EXPECT_EQ(px(img, 150, 50), vp::Color(0, 0, 1, 1));  // drawn above it
    EXPECT_EQ(app.tree().control_at({150, 50}), skip);
    // A draw layer takes no input: the covered button is still the one under the pointer.
    EXPECT_EQ(app.tree().control_at({50, 50}), plain);
    // With z not relative the button's own z counts alone: 30 still beats 20, 10 does not.
    skip->set_z_as_relative(false);
    skip->set_z_index(10);
    img = app.render_frame();
    EXPECT_EQ(px(img, 150, 50), vp::Color(1, 0, 0, 1));
    // A control faded to nothing still takes input, as one fading in does.
    plain->set_opacity(0.0);
    EXPECT_EQ(app.tree().control_at({50, 50}), plain);
}

TEST(SceneDrawOrder, RecordsOnlyAfterRedrawRequest) {
    vp::App app;
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    int painted = 0;
    auto* layer = root->add_child(
        std::make_unique<vp::DrawLayer>("layer", [&](vp::DrawLayer&, vp::Canvas& c) {
            ++painted;
            c.draw_rect({0, 0, 10, 10}, {1, 1, 1, 1});
        }));
    app.step(5);
    EXPECT_EQ(painted, 1);
    // Moving the layer replays the same commands at the new place without re-recording.
    layer->set_position({30, 0});
    vp::Image img = app.render_frame();
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(px(img, 35, 5), vp::Color(1, 1, 1, 1));
    layer->queue_redraw();
    app.step(3);
    EXPECT_EQ(painted, 2);
}

// Two scenes drawn alike, one whose middle layers keep their pictures: a surface layer with grain
// and vignette, a palette layer with a flagged texture, clipped children and a group above.
struct KeptScene {
    vp::App app{vp::AppConfig{.headless = true, .width = 320, .height = 200}};
    vp::DrawLayer* surface = nullptr;
    vp::DrawLayer* palette = nullptr;
    int surface_paints = 0;
    explicit KeptScene(bool keep) {
        auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
        root->add_child(solid("back", {0, 0, 320, 200}, {0.2, 0.3, 0.4, 1}));
        surface =
            root->create_child<vp::DrawLayer>("surface", [this](vp::DrawLayer&, vp::Canvas& c) {
                ++surface_paints;
                c.draw_circle({160, 100}, 70, {0.8, 0.6, 0.3, 0.7});
                c.draw_rect({-40, 150, 400, 80}, {0.5, 0.7, 0.6, 1});  // past the layer's edge
            });
        surface->set_size({320, 200});
        surface->set_material(vp::Material::surface(0.08, 0.5));
        auto tex = std::make_shared<vp::Texture>(vp::Image(8, 8, 0xc0c0c0ffu));
        palette =
            root->create_child<vp::DrawLayer>("palette", [tex](vp::DrawLayer&, vp::Canvas& c) {
                c.draw_texture_rect(tex, {20, 20, 60, 60}, {0.9, 0.4, 0.3 + 2.0, 1});
                c.draw_rect({100, 20, 40, 40}, {0.1, 0.9, 0.2, 0.8});
            });
        palette->set_material(vp::Material::palette());
        palette->set_size({100, 50});
        palette->set_clip_children(true);
        palette->add_child(solid("clipped", {-20, -20, 300, 300}, {1, 1, 1, 0.3}));
        surface->set_keeps_picture(keep);
        palette->set_keeps_picture(keep);
        auto* group = root->add_child(solid("group", {200, 120, 100, 60}, {0, 0, 1, 1}));
        group->set_opacity(0.5);
        group->set_group_opacity(true);
    }
    size_t kept_layers() const { return app.last_draw_list().layers.size(); }
};

TEST(SceneKeptPicture, DrawsLikeReplayingAndReusesItsTrianglesUntilItsDrawingOrPlaceChanges) {
    KeptScene plain(false), kept(true);
    auto same_picture = [&](const char* when) {
        SCOPED_TRACE(when);
        const vp::Image a = plain.app.render_frame(), b = kept.app.render_frame();
        EXPECT_EQ(a.pixels, b.pixels);
        EXPECT_EQ(plain.app.last_draw_list().drawn_triangle_count(),
                  kept.app.last_draw_list().drawn_triangle_count());
    };
    plain.app.step();
    kept.app.step();
    same_picture("first frame");
    EXPECT_EQ(plain.kept_layers(), 0u);
    ASSERT_EQ(kept.kept_layers(), 2u);
    auto ids = [&] {
        std::vector<uint64_t> out;
        for (const vp::KeptLayer& k : kept.app.last_draw_list().layers) out.push_back(k.id);
        return out;
    };
    const std::vector<uint64_t> first = ids();
    // Nothing changed: the same triangles, not tessellated again.
    same_picture("still");
    EXPECT_EQ(ids(), first);
    EXPECT_LT(kept.app.last_draw_list().triangle_count(),
              plain.app.last_draw_list().triangle_count());
    // Moved: the surface layer is tessellated again where it now stands; the other is reused.
    plain.surface->set_position({13.5, -7});
    kept.surface->set_position({13.5, -7});
    same_picture("moved");
    EXPECT_NE(ids()[0], first[0]);
    EXPECT_EQ(ids()[1], first[1]);
    // Fading changes the colours it is drawn with.
    plain.palette->set_opacity(0.6);
    kept.palette->set_opacity(0.6);
    same_picture("faded");
    EXPECT_NE(ids()[1], first[1]);
    // Recorded again: new triangles from the new recording.
    const std::vector<uint64_t> before = ids();
    kept.surface->queue_redraw();
    plain.surface->queue_redraw();
    kept.app.step();
    plain.app.step();
    EXPECT_EQ(kept.surface_paints, 2);
    same_picture("redrawn");
    EXPECT_NE(ids()[0], before[0]);
    EXPECT_EQ(ids()[1], before[1]);
    // Hidden: it leaves the list, and comes back drawn anew.
    kept.surface->set_visible(false);
    plain.surface->set_visible(false);
    same_picture("hidden");
    EXPECT_EQ(kept.kept_layers(), 1u);
    kept.surface->set_visible(true);
    plain.surface->set_visible(true);
    same_picture("shown again");
}

// An item recorded anew every frame whose drawing mostly holds: the runs of commands at its
// start and end that hold are kept as layers (the same triangles, frame after frame), only the
// middle is tessellated again, and the picture is exactly what replaying the whole item gives,
// also when a change between the runs moves what the tail is drawn under.
TEST(SceneRuns, AnItemRedrawnEveryFrameKeepsTheRunsThatHoldAndDrawsAsAWhole) {
    vp::App app{vp::AppConfig{.headless = true, .width = 200, .height = 120}};
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    int counter = 0;
    double head_shade = 0.3, tail_shift = 0.0;
    auto* panel = root->create_child<vp::DrawLayer>("panel", [&](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({0, 0, 200, 120}, {head_shade, 0.2, 0.25, 1});
        for (int k = 0; k < 30; ++k)
            c.draw_rounded_rect({4.0 + k * 6, 4, 5, 30}, 2, {0.8, 0.5, 0.02 * k, 0.9});
        // The middle: a meter that moves every frame; the transform set before it holds for
        // the rest.
        c.set_transform({tail_shift, 0});
        c.draw_rect({10, 50, 4.0 + 3 * counter, 8}, {0.2, 0.9, 0.3, 1});
        for (int k = 0; k < 30; ++k) c.draw_circle({8.0 + k * 6, 90}, 2.5, {0.3, 0.4, 0.9, 0.8});
    });
    vp::Renderer kept;
    vp::SoftwareRasterizer raster;
    vp::DrawList list;
    std::vector<uint64_t> ids;
    auto frame = [&](const char* when) {
        SCOPED_TRACE(when);
        panel->queue_redraw();
        app.step();
        kept.build(root, {200, 120}, list);
        vp::Renderer fresh;
        vp::DrawList whole;
        fresh.build(root, {200, 120}, whole);
        EXPECT_EQ(whole.layers.size(), 0u);
        EXPECT_EQ(raster.render(list, 200, 120).pixels, raster.render(whole, 200, 120).pixels);
        EXPECT_EQ(list.drawn_triangle_count(), whole.drawn_triangle_count());
        ids.clear();
        for (const vp::KeptLayer& k : list.layers) ids.push_back(k.id);
        ++counter;
    };
    frame("first");
    EXPECT_TRUE(ids.empty()) << "nothing to compare with yet";
    frame("second");
    ASSERT_EQ(ids.size(), 2u) << "a head and a tail";
    const std::vector<uint64_t> runs = ids;
    for (int i = 0; i < 4; ++i) {
        frame("the meter moves");
        EXPECT_EQ(ids, runs) << "the runs were made again while they held";
        EXPECT_LT(kept.last_build_stats().triangles_tessellated, 20u);
    }
    // The tail's own commands are the same, but the transform they are drawn under (set at the
    // head's end) moved: both runs are made again.
    tail_shift = 7.0;
    frame("the tail moves");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], runs[0]);
    EXPECT_NE(ids[1], runs[1]);
    const uint64_t tail = ids[1];
    // A change at the very start: no head is left to keep; the tail still holds.
    head_shade = 0.6;
    frame("the backdrop changes");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], tail);
    frame("still again");
    EXPECT_EQ(ids.size(), 2u);
}

TEST(SceneDeferred, RunsInFifoOrderAfterTheFrame) {
    vp::App app;
    struct Recorder : vp::Node {
        std::vector<std::string>* log;
        explicit Recorder(std::vector<std::string>* l) : vp::Node("rec"), log(l) {}
        void process(double) override {
            log->push_back("process");
            tree()->call_deferred([this] {
                log->push_back("a");
                // Queued from a deferred call: runs in the same flush, after b.
                tree()->call_deferred([this] { log->push_back("c"); });
            });
            tree()->call_deferred([this] { log->push_back("b"); });
        }
    };
    std::vector<std::string> log;
    auto* rec = app.set_root(std::make_unique<Recorder>(&log));
    app.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"process", "a", "b", "c"}));
    rec->set_process(false);
    // A deferred call owned by a node that is freed before the flush does not run.
    auto* child = rec->create_child<vp::Node>("child");
    bool ran = false;
    child->call_deferred([&] { ran = true; });
    child->queue_free();
    app.step(1);
    EXPECT_FALSE(ran);
}

TEST(SceneFree, ButtonFreesItselfFromItsPressedHandler) {
    vp::App app;
    app.resize(200, 200);
    auto* root = app.set_root(std::make_unique<vp::Control>("root"));
    root->set_fill_parent(true);
    auto* button = root->create_child<vp::Button>("b", "Go");
    button->set_rect({10, 10, 100, 50});
    int pressed = 0, ups = 0;
    button->button_up.connect([&] { ++ups; });
    button->pressed.connect([&] {
        ++pressed;
        button->queue_free();  // out of the tree at once, deleted at the end of the frame
    });
    // A second handler on the same signal still runs safely after the free was queued.
    bool second = false;
    button->pressed.connect([&] { second = true; });
    app.inject_touch(0, {50, 30}, true);
    app.inject_touch(0, {50, 30}, false);
    app.step(1);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(second);
    EXPECT_EQ(root->find_child("b"), nullptr);
    // Later input at the same place finds nothing (ASan would flag a use after free).
    app.inject_touch(0, {50, 30}, true);
    app.inject_touch(0, {50, 30}, false);
    app.step(1);
    EXPECT_EQ(pressed, 1);
}

TEST(SceneSignals, OwnedConnectionsStopWhenOwnerIsFreed) {
    vp::Signal<int> sig;
    int got = 0;
    {
        auto owner = std::make_unique<vp::Node>("owner");
        sig.connect(owner->life(), [&](int v) { got += v; });
        sig.emit(2);
    }
    sig.emit(5);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(sig.connection_count(), 0u);
    // Disconnecting from inside a handler is safe; the handler is not called again.
    uint64_t id = 0;
    int calls = 0;
    id = sig.connect([&](int) {
        ++calls;
        sig.disconnect(id);
    });
    sig.emit(1);
    sig.emit(1);
    EXPECT_EQ(calls, 1);
}

TEST(SceneTimers, OneShotOnVirtualClockAndPauseRules) {
    vp::App app;
    app.set_root(std::make_unique<vp::Node>("root"));
    auto& tree = app.tree();
    int normal = 0, always = 0, cancelled = 0;
    tree.create_timer(0.5)->timeout.connect([&] { ++normal; });
    tree.create_timer(0.5, true)->timeout.connect([&] { ++always; });
    auto c = tree.create_timer(0.2);
    c->timeout.connect([&] { ++cancelled; });
    c->cancel();
    tree.set_paused(true);
    app.step(40, 0.025);  // one second paused
    EXPECT_EQ(normal, 0);
    EXPECT_EQ(always, 1);  // process-while-paused timers run on
    tree.set_paused(false);
    app.step(19, 0.025);
    EXPECT_EQ(normal, 0);  // 0.475 s
    app.step(2, 0.025);
    EXPECT_EQ(normal, 1);
    app.step(40, 0.025);
    EXPECT_EQ(normal, 1);  // one-shot
    EXPECT_EQ(cancelled, 0);
}

TEST(SceneTweens, EasedSequentialParallelAndStop) {
    vp::App app;
    app.set_root(std::make_unique<vp::Node>("root"));
    double a = -1, b = -1, c = -1;
    bool finished = false;
    auto tw = app.tree().create_tween();
    tw->set_parallel(true);
    tw->tween_method([&](double v) { a = v; }, 0, 1, 0.2, vp::Ease::LINEAR);
    tw->tween_method([&](double v) { b = v; }, 0, 1, 0.2, vp::Ease::CUBIC_OUT);
    tw->chain().tween_method([&](double v) { c = v; }, 10, 20, 0.1);
    tw->finished.connect([&] { finished = true; });
    app.step(5, 0.02);  // 0.1 s: half way through the parallel step
    EXPECT_NEAR(a, 0.5, 1e-9);
    EXPECT_NEAR(b, 0.875, 1e-9);  // cubic ease-out of 0.5
    EXPECT_EQ(c, -1);
    app.step(5, 0.02);
    EXPECT_NEAR(a, 1.0, 1e-9);
    app.step(5, 0.02);
    EXPECT_NEAR(c, 20, 1e-9);
    EXPECT_TRUE(finished);

    double d = 0;
    auto stopped = app.tree().create_tween();
    stopped->tween_method([&](double v) { d = v; }, 0, 100, 1.0);
    app.step(10, 0.01);
    stopped->stop();
    double at_stop = d;
    app.step(50, 0.01);
    EXPECT_EQ(d, at_stop);
    EXPECT_FALSE(stopped->is_running());

    // A tween bound to a node ends quietly when the node is freed.
    auto* n = app.tree().root()->create_child<vp::Node>("n");
    double e = 0;
    auto bound = app.tree().create_tween();
    bound->bind(n->life()).tween_method([&](double v) { e = v; }, 0, 1, 1.0);
    app.step(10, 0.01);
    n->queue_free();
    app.step(1, 0.01);
    double at_free = e;
    app.step(20, 0.01);
    EXPECT_EQ(e, at_free);
}

TEST(SceneEasing, CurvesHitTheirEnds) {
    for (auto curve :
         {vp::Ease::LINEAR, vp::Ease::SINE_IN_OUT, vp::Ease::QUAD_OUT, vp::Ease::CUBIC_IN,
          vp::Ease::CUBIC_OUT, vp::Ease::CUBIC_IN_OUT, vp::Ease::BACK_OUT, vp::Ease::EXPO_OUT}) {
        EXPECT_NEAR(vp::ease(curve, 0.0), 0.0, 1e-9);
        EXPECT_NEAR(vp::ease(curve, 1.0), 1.0, 1e-9);
        EXPECT_NEAR(vp::ease(curve, 2.0), 1.0, 1e-9);  // clamped
    }
    EXPECT_GT(vp::ease(vp::Ease::BACK_OUT, 0.6), 1.0);  // overshoots
}

// The named curves are the ones ease() uses, and they keep the textbook shapes: the cubic and the
// back-out agree with their power forms to rounding, the sine is the half cosine exactly.
TEST(SceneEasing, NamedCurvesAreTheTweensCurves) {
    for (int i = -100; i <= 1100; ++i) {
        const double t = i / 1000.0, c = std::clamp(t, 0.0, 1.0);
        EXPECT_EQ(vp::ease(vp::Ease::CUBIC_OUT, t), vp::ease_out_cubic(t)) << t;
        EXPECT_EQ(vp::ease(vp::Ease::BACK_OUT, t), vp::ease_back_out(t)) << t;
        EXPECT_EQ(vp::ease(vp::Ease::SINE_IN_OUT, t), vp::ease_in_out_sine(t)) << t;
        EXPECT_NEAR(vp::ease_out_cubic(t), 1.0 - std::pow(1.0 - c, 3), 1e-15) << t;
        EXPECT_NEAR(vp::ease_back_out(t),
                    1 + 2.70158 * std::pow(c - 1, 3) + 1.70158 * std::pow(c - 1, 2), 1e-15)
            << t;
        EXPECT_EQ(vp::ease_in_out_sine(t), 0.5 - 0.5 * std::cos(c * std::numbers::pi)) << t;
        // A smaller overshoot stays below the usual one all the way and still ends at 1.
        if (c > 0.0 && c < 1.0) {
            EXPECT_LT(vp::ease_back_out(t, 1.35), vp::ease_back_out(t)) << t;
        }
    }
    EXPECT_EQ(vp::ease_back_out(1.0, 1.35), 1.0);
    EXPECT_EQ(vp::ease_back_out(-1.0, 1.35), 0.0);
}

TEST(SceneNotifications, PauseResumeCloseResizeAndExit) {
    struct Watcher : vp::Control {
        std::vector<vp::Notification>* seen;
        explicit Watcher(std::vector<vp::Notification>* s) : vp::Control("w"), seen(s) {}
        void notification(vp::Notification n) override {
            if (n != vp::Notification::ENTER_TREE && n != vp::Notification::READY)
                seen->push_back(n);
        }
    };
    std::vector<vp::Notification> seen;
    {
        vp::App app;
        auto* w = app.set_root(std::make_unique<Watcher>(&seen));
        w->set_fill_parent(true);
        seen.clear();
        app.resize(640, 480);
        EXPECT_EQ(w->size(), vp::Vector2(640, 480));
        app.notify_app_paused();
        app.notify_app_resumed();
        app.request_close();
        EXPECT_TRUE(app.quit_requested());
    }
    EXPECT_EQ(seen, (std::vector<vp::Notification>{
                        vp::Notification::RESIZED, vp::Notification::APP_PAUSED,
                        vp::Notification::APP_RESUMED, vp::Notification::CLOSE_REQUEST,
                        vp::Notification::EXIT_TREE}));
}

TEST(SceneTree, ReadyOrderNamesAndPaths) {
    std::vector<std::string> order;
    struct R : vp::Node {
        std::vector<std::string>* o;
        R(std::string n, std::vector<std::string>* o_) : vp::Node(std::move(n)), o(o_) {}
        void ready() override { o->push_back(name()); }
    };
    auto root = std::make_unique<R>("root", &order);
    auto* a = root->create_child<R>("a", &order);
    a->create_child<R>("leaf", &order);
    auto* dup = root->create_child<R>("a", &order);
    EXPECT_EQ(dup->name(), "a2");  // names stay unique among siblings
    vp::App app;
    app.set_root(std::move(root));
    EXPECT_EQ(order, (std::vector<std::string>{"leaf", "a", "a2", "root"}));  // children first
    EXPECT_EQ(app.tree().root()->get_node("a/leaf")->name(), "leaf");
}

TEST(SceneInput, ControlsFirstThenUnhandledWithHandledFlag) {
    struct Root : vp::Control {
        std::vector<std::string> log;
        Root() : vp::Control("root") {}
        void input(vp::InputEvent& e) override {
            if (e.kind == vp::InputKind::KEY) log.push_back("input");
        }
        void unhandled_input(vp::InputEvent& e) override {
            if (e.kind == vp::InputKind::TOUCH)
                log.push_back(e.pressed ? "unhandled-press" : "unhandled-release");
            if (e.kind == vp::InputKind::KEY) log.push_back("unhandled-key");
            if (e.kind == vp::InputKind::MOUSE_BUTTON && e.emulated_from_touch)
                log.push_back("emulated");
        }
    };
    vp::App app;
    app.resize(300, 300);
    auto* root = app.set_root(std::make_unique<Root>());
    root->set_fill_parent(true);
    root->set_mouse_filter(vp::MouseFilter::PASS);  // lets taps through to unhandled input
    auto* button = root->create_child<vp::Button>("b", "B");
    button->set_rect({0, 0, 100, 100});
    auto* pass = root->create_child<vp::Control>("pass");
    pass->set_rect({150, 0, 100, 100});
    pass->set_mouse_filter(vp::MouseFilter::PASS);
    int pass_seen = 0;
    struct Counter : vp::Control {
        int* n;
        explicit Counter(int* n_) : vp::Control("counter"), n(n_) {}
        void gui_input(vp::InputEvent&) override { ++*n; }
    };
    auto* counter = pass->add_child(std::make_unique<Counter>(&pass_seen));
    counter->set_rect({0, 0, 100, 100});
    counter->set_mouse_filter(vp::MouseFilter::PASS);
    auto* ignore = root->create_child<vp::Control>("ignore");
    ignore->set_rect({0, 150, 100, 100});
    ignore->set_mouse_filter(vp::MouseFilter::IGNORE);

    // On the button (STOP): consumed, nothing reaches unhandled input but the emulated mouse.
    app.inject_touch(0, {50, 50}, true);
    app.inject_touch(0, {50, 50}, false);
    app.step(1);
    EXPECT_EQ(root->log, (std::vector<std::string>{"emulated", "emulated"}));
    root->log.clear();
    // Through a PASS control: it sees the event, then unhandled input does too.
    app.inject_touch(0, {200, 50}, true);
    app.step(1);
    EXPECT_EQ(pass_seen, 1);
    EXPECT_EQ(root->log, (std::vector<std::string>{"unhandled-press", "emulated"}));
    app.inject_touch(0, {200, 50}, false);
    app.step(1);
    root->log.clear();
    // An IGNORE control is not hit at all.
    app.inject_touch(1, {50, 200}, true);
    app.step(1);
    EXPECT_EQ(root->log, (std::vector<std::string>{"unhandled-press"}));
    app.inject_touch(1, {50, 200}, false);
    app.step(1);
    root->log.clear();
    // Keys: every node's input first, then (nothing focused takes it) unhandled input.
    app.inject_key(vp::Key::LEFT, true);
    app.step(1);
    EXPECT_EQ(root->log, (std::vector<std::string>{"input", "unhandled-key"}));
}

TEST(SceneTimers, FireOnTheFrameTheTimeRunsOutDespiteRounding) {
    // The frame on which the timer's time is used up, counting from 1: 0.1 s is three frames at
    // 30 fps, four at 40 (where the sum of four deltas rounds just short of 0.1), fifteen at 144.
    struct Case {
        double fps;
        double seconds;
        int frame;
    };
    const Case cases[] = {{30, 0.1, 3},  {40, 0.1, 4},   {60, 0.1, 6},  {144, 0.1, 15},
                          {30, 0.7, 21}, {40, 0.3, 12},  {60, 0.3, 18}, {144, 0.25, 36},
                          {60, 1.0, 60}, {144, 1.0, 144}};
    for (const Case& c : cases) {
        vp::SceneTree tree;
        int fired_on = 0;
        auto timer = tree.create_timer(c.seconds);
        for (int frame = 1; frame <= c.frame + 2 && fired_on == 0; ++frame) {
            tree.process_frame(1.0 / c.fps);
            if (timer->done()) fired_on = frame;
        }
        EXPECT_EQ(fired_on, c.frame) << c.seconds << " s at " << c.fps << " fps";
    }
}

TEST(SceneTree, OneHeadlessFlagForSystemAndTree) {
    auto& system = vp::system_services();
    {
        vp::App app;  // headless by default
        EXPECT_TRUE(app.tree().is_headless());
        EXPECT_TRUE(system.headless());
    }
    // Either side may be set; both answer the same.
    vp::SceneTree tree;
    tree.set_headless(false);
    EXPECT_FALSE(system.headless());
    system.set_headless(true);
    EXPECT_TRUE(tree.is_headless());
}

namespace {
struct CountingOutput : vp::AudioOutput {
    std::vector<double> deltas;
    void pump(double delta) override { deltas.push_back(delta); }
    bool is_null_device() const override { return true; }
    int64_t frames_played() const override { return 0; }
};
}  // namespace

TEST(SceneServices, RegisteredAudioAndHttpArePumpedEachFrame) {
    vp::App app;
    app.set_root(std::make_unique<vp::Node>("root"));
    auto& tree = app.tree();

    // A null device over a real mixer: a voice advances with the frames, nobody pumps by hand.
    vp::AudioMixer mixer;
    vp::NullAudioOutput null_output(mixer);
    vp::AudioPlayer player(mixer, "tone");
    auto stream = std::make_shared<vp::AudioStream>();
    stream->samples.assign(vp::AUDIO_MIX_RATE * 2, 1000);
    player.set_stream(stream);
    player.play();
    CountingOutput always, pausable;
    tree.register_audio_output(&null_output);
    tree.register_audio_output(&always);
    tree.register_audio_output(&always);  // twice still pumps once a frame
    tree.register_audio_output(&pausable, true);
    app.step(30, 1.0 / 60.0);
    EXPECT_EQ(null_output.frames_played(), vp::AUDIO_MIX_RATE / 2);
    EXPECT_NEAR(player.playback_position(), 0.5, 1e-3);
    ASSERT_EQ(always.deltas.size(), 30u);
    EXPECT_DOUBLE_EQ(always.deltas.front(), 1.0 / 60.0);
    EXPECT_EQ(pausable.deltas.size(), 30u);

    // Paused tree: the output that pauses with it waits, the others go on.
    tree.set_paused(true);
    app.step(10);
    EXPECT_EQ(always.deltas.size(), 40u);
    EXPECT_EQ(pausable.deltas.size(), 30u);
    tree.set_paused(false);

    // The HTTP reply arrives from the frame step; the callback runs on the next frame.
    vp::FakeHttpTransport http;
    http.queue_reply(200, "ok");
    tree.register_http_transport(&http);
    std::string body;
    vp::HttpRequest request;
    request.url = "https://example.invalid/a";
    http.start(request, [&](const vp::HttpResult& r) { body = r.body; });
    EXPECT_EQ(body, "");
    app.step(1);
    EXPECT_EQ(body, "ok");

    // Unregistered: no more pumping; a manual pump still works.
    tree.unregister_audio_output(&always);
    tree.unregister_audio_output(&null_output);
    tree.unregister_audio_output(&pausable);
    tree.unregister_http_transport(&http);
    int64_t before = null_output.frames_played();
    app.step(5);
    EXPECT_EQ(always.deltas.size(), 41u);
    EXPECT_EQ(null_output.frames_played(), before);
    null_output.pump(0.5);
    EXPECT_NEAR(double(null_output.frames_played() - before), vp::AUDIO_MIX_RATE / 2.0, 1.0);
}

TEST(SceneTree, NodeRefTurnsEmptyWhenTheNodeGoes) {
    vp::App app;
    auto* root = app.set_root(std::make_unique<vp::Node>("root"));
    auto* panel = root->create_child<vp::Node2D>("panel");
    vp::NodeRef<vp::Button> ok = panel->create_child<vp::Button>("ok", "OK");
    vp::NodeRef<vp::Node2D> held = panel;
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(root->get_node("panel")->find_child_as<vp::Button>("ok"), ok.get());
    EXPECT_EQ(panel->find_child_as<vp::Label>("ok"), nullptr);  // there, but not a label
    // Freed from its own signal: empty at once, though deleted only after the frame.
    ok->pressed.connect([&] { ok->queue_free(); });
    ok->pressed.emit();
    EXPECT_FALSE(ok);
    EXPECT_EQ(ok.get(), nullptr);
    app.step(1);
    EXPECT_EQ(ok.get(), nullptr);
    // A child goes with its parent.
    vp::NodeRef<vp::Button> other = panel->create_child<vp::Button>("other");
    std::unique_ptr<vp::Node> detached = root->remove_child(panel);
    EXPECT_TRUE(other) << "detached, still alive";
    detached.reset();
    EXPECT_FALSE(other);
    EXPECT_FALSE(held);
    vp::NodeRef<vp::Node> none;
    EXPECT_FALSE(none);
}
