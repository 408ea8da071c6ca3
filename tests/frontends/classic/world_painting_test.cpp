// The painted classic world through the real game: which layers paint where, the settings'
// effects, walls, spikes and shifts, the hero's pose as play moves it, and screenshots of the
// painted states in test_output/classic/world/.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <set>

#include "classic_harness.h"

namespace classic_test {
namespace {

namespace fs = std::filesystem;
using vc::MotionPhase;
using vc::WorldLayer;
using vellomar::DOWN;
using vellomar::FORM_FLATTER;
using vellomar::FORM_SIZES;
using vellomar::FORM_SQUARE;
using vellomar::FORM_TALL;
using vellomar::FORM_TALLER;
using vellomar::LEFT;
using vellomar::RIGHT;
using vellomar::SwipeResult;
using vellomar::UP;
using vellomar::VellomarPuzzle;
using vp::CommandList;
using vp::Rect2;
using Pose = vc::HeroPose;

std::string world_shot(ClassicHarness& h, const std::string& name) {
    fs::create_directories(screenshot_dir() / "world");
    return h.screenshot("world/" + name);
}

bool same_picture(const CommandList& a, const CommandList& b) {
    if (a.commands.size() != b.commands.size() || a.points != b.points || a.colors != b.colors)
        return false;
    for (size_t i = 0; i < a.commands.size(); ++i)
        if (!(a.commands[i].color == b.commands[i].color)) return false;
    return true;
}

// The box around a command's points.
Rect2 bounds_of(const CommandList& list, const vp::DrawCommand& c) {
    if (c.count == 0) return {};
    Vector2 lo = list.points[c.first], hi = lo;
    for (uint32_t i = 1; i < c.count; ++i) {
        const Vector2 p = list.points[c.first + i];
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

double area(const Rect2& r) {
    return r.size.x * r.size.y;
}

// A level and the swipes from its start whose last one crosses a gate between two sections of
// equal size (paired) or of different sizes (unpaired); the earlier ones stay in one section.
struct ShiftCase {
    int level = -1;
    std::vector<IntVec> path;
};
ShiftCase find_shift(bool paired) {
    for (int level = 0; level < vellomar::CLASSIC_LEVEL_COUNT; ++level) {
        VellomarPuzzle start(level);
        if (start.section_count() < 2) continue;
        std::vector<std::pair<VellomarPuzzle, std::vector<IntVec>>> frontier{{start, {}}};
        for (int depth = 0; depth < 3 && !frontier.empty(); ++depth) {
            std::vector<std::pair<VellomarPuzzle, std::vector<IntVec>>> next;
            for (const auto& [state, path] : frontier) {
                for (IntVec d : vellomar::DIRECTIONS) {
                    VellomarPuzzle q = state;
                    const SwipeResult r = q.swipe(d);
                    if (!r.changed || r.dead || r.complete) continue;
                    std::vector<IntVec> longer = path;
                    longer.push_back(d);
                    if (r.crossings.empty()) {
                        next.emplace_back(q, longer);
                        continue;
                    }
                    const auto& c = r.crossings.front();
                    const bool equal = state.section_size(c.from) == state.section_size(c.to);
                    if (equal == paired) return {level, longer};
                }
            }
            frontier = std::move(next);
        }
    }
    return {};
}

// The classic levels' sections all share one size, so the unpaired shift needs a room of its
// own: a 20 x 12 screen whose right gate leads into a 14 x 10 one with the exit beyond.
LevelDefinition two_size_room() {
    auto screen = [](int w, int h, int gy0, int gy1, bool left_open, bool start) {
        std::vector<std::string> map;
        for (int y = 0; y < h; ++y) {
            std::string row(size_t(w), '.');
            if (y == 0 || y == h - 1) row.assign(size_t(w), '#');
            const bool in = y >= gy0 && y < gy1;
            if (!(left_open && in)) row[0] = '#';
            if (!in) row[size_t(w) - 1] = '#';
            map.push_back(row);
        }
        if (start) map[size_t(h / 2)][3] = 'S';
        return map;
    };
    LevelDefinition def;
    def.sections.push_back({screen(20, 12, 4, 8, false, true), {{vellomar::RIGHT, {4, 8}, 1}}});
    def.sections.push_back({screen(14, 10, 3, 7, true, false),
                            {{vellomar::LEFT, {3, 7}, 0}, {vellomar::RIGHT, {3, 7}, -1}}});
    return def;
}

// An open room whose exit takes the whole right side, so every form has a way out from the
// middle.
LevelDefinition wide_exit_room() {
    LevelDefinition room = open_room({10, 6});
    for (int y = 1; y < 11; ++y) room.sections[0].map[size_t(y)][19] = '.';
    room.sections[0].gates = {{vellomar::RIGHT, {1, 11}, -1}};
    return room;
}

// Plays the path up to its last swipe, which starts the shift.
void play_into_shift(ClassicHarness& h, const ShiftCase& shift) {
    for (size_t i = 0; i + 1 < shift.path.size(); ++i) h.move(shift.path[i]);
    h.swipe_touch(shift.path.back());
}

// A started harness with every level open (cleared, without a best), on `level`, past the blink
// a level start opens with on level 0.
void start_on(ClassicHarness& h, int level) {
    h.open_every_level();
    h.start();
    h.play_level(level);
    h.step(12);
}

// One frame of a phase: the pose, how far the phase had run and the move being shown.
struct Sample {
    Pose pose;
    double progress = 0.0;
    std::optional<SwipeResult> result;
};
// The frames of one phase of the move just started.
std::vector<Sample> during(ClassicHarness& h, MotionPhase phase) {
    std::vector<Sample> out;
    EXPECT_TRUE(h.until([&] { return h.motion().phase() == phase; }));
    while (h.motion().phase() == phase) {
        out.push_back({h.pose(), h.motion().progress(), h.motion().result()});
        h.step();
    }
    return out;
}

// ---- Which layers paint, and what the settings change ----------------------------------------

TEST(ClassicWorldPainting, OffThePlayScreenOnlyTheBackdropPaints) {
    ClassicHarness h;
    h.start();
    EXPECT_FALSE(h.painted(WorldLayer::SCENERY).empty());
    EXPECT_FALSE(h.painted(WorldLayer::BACKGROUND).empty());
    for (WorldLayer which : {WorldLayer::FLOOR, WorldLayer::SHADOWS, WorldLayer::CONTACT_SHADOWS,
                             WorldLayer::BOARD, WorldLayer::ENTITIES, WorldLayer::FX})
        EXPECT_TRUE(h.painted(which).empty()) << vc::WORLD_LAYERS[size_t(which)].name;
    world_shot(h, "home");
}

TEST(ClassicWorldPainting, LessMotionHoldsTheWorldStillAndHighContrastOnlyRetones) {
    // Under Less motion the backdrop is the same picture at any time, and the resting hero
    // neither breathes nor blinks.
    ClassicHarness moving;
    start_on(moving, 0);
    const CommandList moving_backdrop = moving.painted(WorldLayer::BACKGROUND);
    moving.step(30);
    EXPECT_FALSE(same_picture(moving_backdrop, moving.painted(WorldLayer::BACKGROUND)));

    ClassicHarness still;
    still.save_to_find().reduced_motion = true;
    start_on(still, 0);
    const CommandList backdrop = still.painted(WorldLayer::BACKGROUND);
    const Rect2 body = still.pose().body;
    for (int i = 0; i < 6 * 60; ++i) {
        still.step();
        ASSERT_EQ(still.pose().blink, 0.0) << "frame " << i;
        ASSERT_EQ(still.pose().body, body) << "frame " << i;
    }
    EXPECT_TRUE(same_picture(backdrop, still.painted(WorldLayer::BACKGROUND)));
    world_shot(still, "less_motion");

    // High contrast changes the floor and the walls, not the backdrop or the shadows.
    ClassicHarness contrast;
    contrast.save_to_find().high_contrast = true;
    start_on(contrast, 0);
    for (auto [which, changes] : std::vector<std::pair<WorldLayer, bool>>{
             {WorldLayer::SCENERY, false},
             {WorldLayer::SHADOWS, false},
             {WorldLayer::FLOOR, true},
             {WorldLayer::BOARD, true},
         })
        EXPECT_EQ(same_picture(moving.painted(which), contrast.painted(which)), !changes)
            << vc::WORLD_LAYERS[size_t(which)].name;
    world_shot(contrast, "high_contrast");
}

// Bevels on the open sides of a wall cell only: a cell inside a block of walls has none, and on
// the section's border the neighbours outside count as open.
TEST(ClassicWorldPainting, WallCellsBevelOnlyTheirOpenSides) {
    ClassicHarness h;
    LevelDefinition room = open_room({3, 5});
    for (int y = 6; y <= 8; ++y)
        for (int x = 9; x <= 11; ++x) room.sections[0].map[size_t(y)][size_t(x)] = '#';
    h.use_room(room);
    start_on(h, 0);
    const CommandList& board = h.painted(WorldLayer::BOARD);
    const Rect2 b = h.game->layout_view().board;
    const double cell = b.size.x / 20.0;
    // Which sides of the cell have a thin strip of paint along them.
    auto bevelled = [&](int cx, int cy) {
        const Rect2 r{b.position + Vector2{cx * cell, cy * cell}, {cell, cell}};
        std::set<std::string> sides;
        for (const vp::DrawCommand& c : board.commands) {
            if (c.op != vp::DrawOp::POLYGON || c.count != 4) continue;
            const Rect2 box = bounds_of(board, c);
            if (!inside(box, r.grow(1.0), 0.0)) continue;
            const bool across = box.size.x > 0.8 * cell, down = box.size.y > 0.8 * cell;
            if (across && box.size.y < 0.25 * cell) {
                if (std::fabs(box.position.y - r.position.y) < 1.0) sides.insert("top");
                if (std::fabs(box.end().y - r.end().y) < 1.0) sides.insert("bottom");
            }
            if (down && box.size.x < 0.25 * cell) {
                if (std::fabs(box.position.x - r.position.x) < 1.0) sides.insert("left");
                if (std::fabs(box.end().x - r.end().x) < 1.0) sides.insert("right");
            }
        }
        return sides;
    };
    using Sides = std::set<std::string>;
    EXPECT_EQ(bevelled(10, 7), Sides{}) << "walled in";
    EXPECT_EQ(bevelled(10, 6), Sides{"top"});
    EXPECT_EQ(bevelled(10, 8), Sides{"bottom"});
    EXPECT_EQ(bevelled(9, 6), (Sides{"top", "left"}));
    EXPECT_EQ(bevelled(11, 8), (Sides{"bottom", "right"}));
    EXPECT_EQ(bevelled(5, 0), (Sides{"top", "bottom"})) << "the top wall, open outside";
    EXPECT_EQ(bevelled(0, 0), (Sides{"top", "left"})) << "the corner";
}

// Each spike's base plate sits on the side away from where it points.
TEST(ClassicWorldPainting, SpikesPointTheirWay) {
    ClassicHarness h;
    LevelDefinition room = open_room({3, 5});
    const std::vector<std::pair<char, IntVec>> spikes = {
        {'^', {8, 10}}, {'v', {10, 1}}, {'>', {1, 9}}, {'<', {15, 9}}};
    for (auto [symbol, at] : spikes) room.sections[0].map[size_t(at.y)][size_t(at.x)] = symbol;
    h.use_room(room);
    start_on(h, 0);
    const CommandList& entities = h.painted(WorldLayer::ENTITIES);
    const Rect2 b = h.game->layout_view().board;
    const double cell = b.size.x / 20.0;
    for (auto [symbol, at] : spikes) {
        SCOPED_TRACE(std::string(1, symbol));
        const Rect2 r{b.position + Vector2{at.x * cell, at.y * cell}, {cell, cell}};
        const IntVec toward = symbol == '^'   ? UP
                              : symbol == 'v' ? DOWN
                              : symbol == '>' ? RIGHT
                                              : LEFT;
        // The plate: the widest rectangle inside the cell that spans it along the base.
        Rect2 plate;
        for (const vp::DrawCommand& c : entities.commands) {
            if (c.op != vp::DrawOp::POLYGON || c.count != 4) continue;
            const Rect2 box = bounds_of(entities, c);
            if (!inside(box, r.grow(0.5), 0.0)) continue;
            const double along = toward.x != 0 ? box.size.y : box.size.x;
            if (along > 0.9 * cell && area(box) > area(plate)) plate = box;
        }
        ASSERT_GT(area(plate), 0.0);
        const Vector2 off = plate.center() - r.center();
        EXPECT_LT(off.x * toward.x + off.y * toward.y, -0.2 * cell);
    }
}

TEST(ClassicWorldPainting, ReplayingALevelPaintsTheSameFloor) {
    ClassicHarness h;
    start_on(h, 37);
    const CommandList first = h.painted(WorldLayer::FLOOR);
    h.play_level(38);
    EXPECT_FALSE(same_picture(first, h.painted(WorldLayer::FLOOR)));
    h.play_level(37);
    EXPECT_TRUE(same_picture(first, h.painted(WorldLayer::FLOOR)));
}

// The static layers (and the button faces) are drawn from kept triangles while only the hero
// moves, and are tessellated again once a level start repaints them.
TEST(ClassicWorldPainting, StaticLayersKeepTheirTrianglesWhileTheHeroMoves) {
    ClassicHarness h;
    start_on(h, 0);
    for (WorldLayer which :
         {WorldLayer::SCENERY, WorldLayer::FLOOR, WorldLayer::SHADOWS, WorldLayer::BOARD})
        EXPECT_TRUE(h.world_layer(which)->keeps_picture());
    for (WorldLayer which : {WorldLayer::BACKGROUND, WorldLayer::CONTACT_SHADOWS,
                             WorldLayer::ENTITIES, WorldLayer::FX})
        EXPECT_FALSE(h.world_layer(which)->keeps_picture());
    auto kept_ids = [&] {
        std::set<uint64_t> ids;
        for (const vp::KeptLayer& k : h.app->last_draw_list().layers) ids.insert(k.id);
        return ids;
    };
    const vp::Image before = h.app->render_frame();
    const std::set<uint64_t> resting = kept_ids();
    EXPECT_GE(resting.size(), 4u);
    h.swipe_touch(vellomar::RIGHT);
    ASSERT_TRUE(h.until([&] { return h.motion().phase() == MotionPhase::TRAVEL; }));
    h.step(2);
    const vp::Image moving = h.app->render_frame();
    EXPECT_NE(moving.pixels, before.pixels);
    // Every kept layer of the resting frame is reused as it was (the heads-up panel, drawn anew
    // each frame, may add kept runs of its own that hold while the hero moves).
    const std::set<uint64_t> moving_ids = kept_ids();
    for (uint64_t id : resting)
        EXPECT_TRUE(moving_ids.count(id)) << "kept layer " << id << " was tessellated again";
    // Most of the frame's triangles come from the kept layers.
    const vp::DrawList& list = h.app->last_draw_list();
    EXPECT_GT(list.drawn_triangle_count(), 2 * list.triangle_count());
    h.settle();
    h.play_level(0);
    h.app->render_frame();
    for (uint64_t id : kept_ids()) EXPECT_FALSE(resting.contains(id)) << "a stale kept layer";
}

// ---- The hero's pose as play moves it ---------------------------------------------------------

// The world shakes against the move at its landing, harder the longer the slide (to a cap of 4)
// and at 0.38 of that for a clamp; never under Less motion. A reshape swells the eyes and
// flashes its ring; a clamp does neither.
TEST(ClassicWorldPainting, LandingsShakeTheWorldByTheirWeight) {
    // At p = 1/6 the swing is at its crest, sin(pi/2) (1 - 1/6); the frames sample near it.
    const double crest = 5.0 / 6.0;
    struct Row {
        const char* name;
        LevelDefinition room;
        bool less_motion;
        int flatter_first;  // Shape Shift to the flattest form, then down: the landing clamps
        IntVec landing;
        bool reshapes;
    };
    const std::vector<Row> rows = {
        {"reshape", side_wall_room(), false, false, RIGHT, true},
        {"long slide", open_room({17, 5}), false, false, LEFT, true},
        {"clamp", open_room({3, 5}), false, true, UP, false},
        {"less motion", side_wall_room(), true, false, RIGHT, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClassicHarness h;
        h.save_to_find().reduced_motion = row.less_motion;
        h.save_to_find().star_balance = 10;
        h.use_room(row.room);
        start_on(h, 0);
        if (row.flatter_first) {
            h.shift_shape(FORM_FLATTER);
            ASSERT_EQ(h.rules().form, FORM_FLATTER);
            h.move(DOWN);
        }
        h.swipe_touch(row.landing);
        const std::vector<Sample> impact = during(h, MotionPhase::IMPACT);
        ASSERT_FALSE(impact.empty());
        ASSERT_TRUE(impact.front().result);
        EXPECT_EQ(impact.front().result->reshaped, row.reshapes);
        const double cells = impact.front().result->distance / double(vellomar::UNITS_PER_CELL);
        const double strength =
            row.less_motion ? 0.0 : std::min(4.0, 0.6 + 0.24 * cells) * (row.reshapes ? 1.0 : 0.38);
        double peak = 0.0, swell = 1.0, flash = 0.0;
        for (const Sample& s : impact) {
            const Vector2 along{double(row.landing.x), double(row.landing.y)};
            const double against = -(s.pose.shake.x * along.x + s.pose.shake.y * along.y);
            // Only along the move's axis.
            EXPECT_NEAR(std::fabs(s.pose.shake.x * along.y) + std::fabs(s.pose.shake.y * along.x),
                        0.0, 1e-12);
            if (s.progress < 1.0 / 3.0) {
                EXPECT_GE(against, -1e-9) << "the first swing is back";
            }
            peak = std::max(peak, std::fabs(against));
            swell = std::max(swell, s.pose.eye_scale);
            flash = std::max(flash, s.pose.flash);
        }
        EXPECT_LE(peak, strength * crest + 1e-9);
        EXPECT_GE(peak, 0.85 * strength * crest);
        EXPECT_EQ(swell > 1.0, row.reshapes && !row.less_motion);
        EXPECT_EQ(flash > 0.0, row.reshapes && !row.less_motion);
    }
}

// Doorways close from 55% to 90% of a screen shift, while both sections show.
TEST(ClassicWorldPainting, DoorwaysCloseLateInAScreenShift) {
    const ShiftCase paired = find_shift(true);
    ASSERT_GE(paired.level, 0);
    ClassicHarness h;
    start_on(h, paired.level);
    play_into_shift(h, paired);
    const std::vector<Sample> shift = during(h, MotionPhase::SCREEN_SHIFT);
    ASSERT_GT(shift.size(), 5u);
    for (const Sample& s : shift) {
        EXPECT_NEAR(s.pose.doors_shut, std::clamp((s.progress - 0.55) / 0.35, 0.0, 1.0), 1e-9)
            << s.progress;
        EXPECT_EQ(s.pose.sections, 2);
    }
    EXPECT_EQ(h.pose().doors_shut, 0.0);
}

// At rest the hero breathes without changing its area, blinks once every 4.8 s and, after 2.6 s,
// looks toward the exit instead of along its last move.
TEST(ClassicWorldPainting, AtRestTheHeroBreathesBlinksAndLooksToTheExit) {
    ClassicHarness h;
    h.use_room(open_room({10, 6}));
    start_on(h, 0);
    h.move(DOWN);
    const double rest_area = area(h.pose().body);
    double widest = 0.0, narrowest = 1e9;
    int blinks = 0;
    bool blinking = false;
    // 9.6 s: two blink cycles.
    for (int frame = 0; frame < 576; ++frame) {
        const Pose p = h.pose();
        EXPECT_NEAR(area(p.body), rest_area, 1e-6 * rest_area);
        widest = std::max(widest, p.body.size.x);
        narrowest = std::min(narrowest, p.body.size.x);
        if (p.blink > 0.0 && !blinking) ++blinks;
        blinking = p.blink > 0.0;
        if (frame == 60) {
            EXPECT_EQ(p.look, DOWN);
        }
        if (frame == 180) {
            EXPECT_EQ(p.look, h.rules().exit_direction());
        }
        h.step();
    }
    EXPECT_GT(widest, narrowest * 1.02);
    EXPECT_EQ(blinks, 2);
}

// The Shape Shift modal shows the picked form in place, without breathing.
TEST(ClassicWorldPainting, TheShapeModalPreviewsThePickedForm) {
    ClassicHarness h;
    h.use_room(wide_exit_room());
    h.save_to_find().star_balance = 10;
    start_on(h, 0);
    const double rest_area = area(h.pose().body);
    h.act("shape_shift");
    ASSERT_EQ(h.modal(), vc::Modal::Shape);
    h.act("shape_select_" + std::to_string(FORM_TALLER - FORM_TALLER));
    const Rect2 body = h.pose().body;
    EXPECT_NEAR(body.size.x / body.size.y,
                double(FORM_SIZES[FORM_TALLER].x) / FORM_SIZES[FORM_TALLER].y, 1e-9);
    EXPECT_NEAR(area(body), rest_area, 1e-6 * rest_area);
    h.step(30);
    EXPECT_EQ(h.pose().body, body);
}

// A spike kills: the hero shows while its death plays, then is gone.
TEST(ClassicWorldPainting, AfterItsDeathTheHeroIsGone) {
    ClassicHarness h;
    LevelDefinition room = open_room({3, 5});
    room.sections[0].map[5][10] = '<';
    h.use_room(room);
    start_on(h, 0);
    h.swipe_touch(RIGHT);
    const std::vector<Sample> death = during(h, MotionPhase::DEATH);
    ASSERT_FALSE(death.empty());
    for (const Sample& s : death) EXPECT_TRUE(s.pose.drawn);
    h.settle();
    EXPECT_TRUE(h.rules().dead);
    EXPECT_FALSE(h.pose().drawn);
}

// The completion hops the happy hero 12 units at its middle and turns it gold as it plays:
// fully at par, 0.65 of the way over par with a new best, else 0.3.
TEST(ClassicWorldPainting, TheCompletionHopsAndGildsByTheResult) {
    const int par = VellomarPuzzle::level_par(0);
    struct Row {
        const char* name;
        bool detour;
        int previous_best;  // the best the save holds (every level is cleared at par first)
        double gold;
    };
    const std::vector<Row> rows = {
        {"at par", false, par, 1.0},
        {"over par, a new best", true, par + 50, 0.65},
        {"over par, no new best", true, par, 0.3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClassicHarness h;
        h.clear_normal(vellomar::CLASSIC_LEVEL_COUNT);
        h.save_to_find().normal_best_moves[0] = row.previous_best;
        h.save_to_find().guidance_seen_mask = vellomar::ClassicSaveFile::GUIDE_ALL;
        h.start();
        h.play_level(0);
        // Level 0's route is par long: one move off it and the clear is over par.
        if (row.detour) {
            ASSERT_TRUE(h.detour());
        }
        const std::vector<IntVec> route = h.rules().solve_current().path;
        ASSERT_FALSE(route.empty());
        for (size_t i = 0; i + 1 < route.size(); ++i) h.move(route[i]);
        h.swipe_touch(route.back());
        const std::vector<Sample> complete = during(h, MotionPhase::COMPLETE);
        ASSERT_GT(complete.size(), 5u);
        const double ground = complete.front().pose.body.center().y +
                              12.0 * std::sin(std::numbers::pi * complete.front().progress);
        for (const Sample& s : complete) {
            EXPECT_TRUE(s.pose.happy);
            EXPECT_NEAR(s.pose.body.center().y + 12.0 * std::sin(std::numbers::pi * s.progress),
                        ground, 1e-6)
                << s.progress;
            EXPECT_NEAR(s.pose.accent, row.gold * s.progress, 1e-9) << s.progress;
        }
    }
}

TEST(ClassicWorldPainting, GlowStrengthAndThePreviewsShadows) {
    // The first command of the effects is the exit's first light spill, at 0.18 of its strength
    // with no modal and at full strength behind the pause modal: two runs side by side, one of
    // them paused, compared at the same moment. Under Less motion the world is repainted only
    // when something changes, and opening or closing the modal is such a change.
    for (const bool less_motion : {false, true}) {
        SCOPED_TRACE(less_motion ? "less motion" : "full motion");
        ClassicHarness run, pause;
        for (ClassicHarness* r : {&run, &pause}) {
            r->use_room(open_room({10, 6}));
            r->save_to_find().star_balance = 10;
            r->save_to_find().reduced_motion = less_motion;
            start_on(*r, 0);
        }
        pause.act("pause");
        pause.step();  // the first frame drawn after it
        ASSERT_EQ(pause.modal(), vc::Modal::Pause);
        run.step(int(std::lround((pause.clock() - run.clock()) / FRAME)));
        ASSERT_NEAR(run.clock(), pause.clock(), 1e-9);
        const double quiet = run.painted(WorldLayer::FX).commands[0].color.a;
        const double full = pause.painted(WorldLayer::FX).commands[0].color.a;
        EXPECT_NEAR(quiet / full, 0.18, 1e-9);
        pause.act("resume");
        pause.step();
        ASSERT_EQ(pause.modal(), vc::Modal::None);
        run.step(int(std::lround((pause.clock() - run.clock()) / FRAME)));
        ASSERT_NEAR(run.clock(), pause.clock(), 1e-9);
        EXPECT_NEAR(pause.painted(WorldLayer::FX).commands[0].color.a,
                    run.painted(WorldLayer::FX).commands[0].color.a, 1e-9)
            << "the glow stayed at full strength after the modal closed";
    }

    ClassicHarness h;
    h.use_room(open_room({10, 6}));
    h.save_to_find().star_balance = 10;
    start_on(h, 0);

    // During a route preview the real place keeps its resting shadow (0.4 at its darkest); the
    // ghost's is at most 0.35 of a shadow's strength.
    auto shadows = [&] {
        std::vector<double> alphas;
        for (const vp::DrawCommand& c : h.painted(WorldLayer::CONTACT_SHADOWS).commands)
            alphas.push_back(c.color.a);
        return alphas;
    };
    h.act("hint");
    h.act("hint_stars");
    ASSERT_TRUE(h.until([&] { return h.motion().phase() == MotionPhase::TRAVEL; }));
    h.step();
    const std::vector<double> alphas = shadows();
    EXPECT_NEAR(*std::max_element(alphas.begin(), alphas.end()), 0.4, 1e-9);
    int ghost = 0;
    for (double a : alphas) {
        EXPECT_TRUE(a >= 0.22 - 1e-9 || a <= 0.5 * 0.35 + 1e-9) << a;
        ghost += a <= 0.5 * 0.35 + 1e-9;
    }
    EXPECT_GT(ghost, 0);
}

// A route preview plays the route with the ghost alone: its landings do not shake the world and
// its finish does not turn it gold.
TEST(ClassicWorldPainting, TheRoutePreviewNeitherShakesNorGilds) {
    ClassicHarness h;
    h.save_to_find().star_balance = 10;
    start_on(h, 0);
    h.act("hint");
    h.act("hint_stars");
    ASSERT_TRUE(h.pose().ghost);
    int landings = 0, finishes = 0;
    MotionPhase last = h.motion().phase();
    for (int i = 0; i < 2400 && h.pose().ghost; ++i) {
        const MotionPhase phase = h.motion().phase();
        landings += phase == MotionPhase::IMPACT && last != MotionPhase::IMPACT;
        finishes += phase == MotionPhase::COMPLETE && last != MotionPhase::COMPLETE;
        EXPECT_EQ(h.pose().shake, Vector2{});
        EXPECT_EQ(h.pose().accent, 0.0);
        last = phase;
        h.step();
    }
    EXPECT_GT(landings, 0);
    EXPECT_GT(finishes, 0);
}

// ---- Screenshots -----------------------------------------------------------------------------

// In three runs of six chapters, so no single test runs long.
void shoot_chapters(int first, int last) {
    ClassicHarness h(960, 540);
    start_on(h, 0);
    for (int chapter = first; chapter <= last; ++chapter) {
        h.play_level((chapter - 1) * 10);
        h.step(12);
        EXPECT_EQ(h.selection().level, (chapter - 1) * 10);
        world_shot(h, "chapter_" + std::to_string(chapter));
    }
}
TEST(ClassicWorldScreens, FirstLevelOfChapters1To6) {
    shoot_chapters(1, 6);
}
TEST(ClassicWorldScreens, FirstLevelOfChapters7To12) {
    shoot_chapters(7, 12);
}
TEST(ClassicWorldScreens, FirstLevelOfChapters13To18) {
    shoot_chapters(13, 18);
}

// Every form by Shape Shift in the middle of an open room: the same area in each.
TEST(ClassicWorldScreens, HeroInEveryForm) {
    ClassicHarness h(960, 540);
    h.use_room(wide_exit_room());
    h.save_to_find().star_balance = 100;
    start_on(h, 0);
    const double rest_area = area(h.pose().body);
    const char* names[] = {"taller", "tall", "square", "flat", "flatter"};
    for (int form = FORM_TALLER; form <= FORM_FLATTER; ++form) {
        h.act("restart");
        if (form != FORM_SQUARE) h.shift_shape(form);
        ASSERT_EQ(h.rules().form, form);
        h.step();
        EXPECT_NEAR(area(h.pose().body), rest_area, 1.0);
        world_shot(h, std::string("form_") + names[form - FORM_TALLER]);
    }
}

TEST(ClassicWorldScreens, MotionStates) {
    {
        ClassicHarness h(960, 540);
        h.use_room(open_room({3, 5}));
        h.save_to_find().star_balance = 10;
        start_on(h, 0);
        h.swipe_touch(DOWN);
        ASSERT_TRUE(h.until([&] {
            return h.motion().phase() == MotionPhase::TRAVEL && h.motion().progress() > 0.4;
        }));
        world_shot(h, "mid_travel");
        ASSERT_TRUE(h.until([&] {
            return h.motion().phase() == MotionPhase::IMPACT && h.motion().elapsed() > 0.05;
        }));
        EXPECT_GT(h.pose().flash, 0.0);
        world_shot(h, "reshape_dust_ring");
        h.settle();
        // Flatter against the floor cannot reshape: a clamp.
        h.act("restart");
        h.shift_shape(FORM_FLATTER);
        ASSERT_EQ(h.rules().form, FORM_FLATTER);
        h.move(UP);
        h.swipe_touch(DOWN);
        ASSERT_TRUE(h.until([&] { return h.motion().phase() == MotionPhase::IMPACT; }));
        EXPECT_EQ(h.pose().flash, 0.0);
        world_shot(h, "clamp");
    }
    {
        ClassicHarness h(960, 540);
        LevelDefinition room = open_room({3, 5});
        room.sections[0].map[5][10] = '<';
        h.use_room(room);
        start_on(h, 0);
        h.swipe_touch(RIGHT);
        ASSERT_TRUE(h.until([&] {
            return h.motion().phase() == MotionPhase::DEATH && h.motion().progress() > 0.4;
        }));
        world_shot(h, "death");
    }
    {
        ClassicHarness h(960, 540);
        h.use_room(open_room({3, 5}));
        start_on(h, 0);
        h.swipe_touch(RIGHT);
        ASSERT_TRUE(h.until([&] {
            return h.motion().phase() == MotionPhase::COMPLETE && h.motion().progress() > 0.7;
        }));
        EXPECT_NEAR(h.pose().accent, h.motion().progress(), 1e-9) << "at par: full gold";
        world_shot(h, "completion_at_par");
    }
}

TEST(ClassicWorldScreens, ScreenShifts) {
    const ShiftCase paired = find_shift(true);
    ASSERT_GE(paired.level, 0);
    {
        ClassicHarness h(960, 540);
        start_on(h, paired.level);
        play_into_shift(h, paired);
        ASSERT_TRUE(h.until([&] {
            return h.motion().phase() == MotionPhase::SCREEN_SHIFT && h.motion().progress() >= 0.5;
        }));
        // Both sections are painted.
        EXPECT_EQ(h.pose().sections, 2);
        world_shot(h, "paired_shift_50");
        ASSERT_TRUE(h.until([&] { return h.motion().progress() >= 0.75; }));
        EXPECT_GT(h.pose().doors_shut, 0.5);
        world_shot(h, "paired_shift_75");
    }
    {
        ClassicHarness h(960, 540);
        h.use_room(two_size_room());
        start_on(h, 0);
        h.swipe_touch(RIGHT);
        ASSERT_TRUE(h.until([&] {
            return h.motion().phase() == MotionPhase::SCREEN_SHIFT && h.motion().progress() >= 0.3;
        }));
        EXPECT_EQ(h.pose().sections, 1);
        EXPECT_EQ(h.pose().doors_shut > 0.0, h.motion().progress() > 0.55);
        world_shot(h, "unpaired_shift");
    }
}

TEST(ClassicWorldScreens, PreviewsAndLargeWindow) {
    {
        ClassicHarness h(960, 540);
        h.use_room(open_room({3, 5}));
        h.save_to_find().star_balance = 10;
        start_on(h, 0);
        // The ghost of a route preview under way, the real place left behind.
        h.act("hint");
        h.act("hint_stars");
        ASSERT_TRUE(h.until([&] {
            return h.motion().phase() == MotionPhase::TRAVEL && h.motion().progress() > 0.3;
        }));
        world_shot(h, "route_preview_ghost");
    }
    {
        ClassicHarness h(960, 540);
        h.use_room(open_room({3, 5}));
        h.save_to_find().star_balance = 10;
        start_on(h, 0);
        h.act("shape_shift");
        h.act("shape_select_" + std::to_string(FORM_TALL - FORM_TALLER));
        world_shot(h, "shape_shift_preview");
    }
    {
        ClassicHarness h(2400, 1080);
        start_on(h, 24);
        world_shot(h, "wide_2400x1080");
    }
}

}  // namespace
}  // namespace classic_test
