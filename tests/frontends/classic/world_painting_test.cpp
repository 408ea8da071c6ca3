// The painted classic world through the real game: which layers paint where, the settings'
// effects, walls and shifts, the hero's pose helpers, and screenshots of the painted states in
// test_output/classic/world/.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "classic_harness.h"

namespace classic_test {
namespace {

namespace fs = std::filesystem;
using vc::MotionPhase;
using vellomar::FORM_FLAT;
using vellomar::FORM_FLATTER;
using vellomar::FORM_SIZES;
using vellomar::FORM_SQUARE;
using vellomar::FORM_TALL;
using vellomar::FORM_TALLER;
using vellomar::SwipeResult;
using vellomar::VellomarPuzzle;
using vp::Canvas;
using vp::CommandList;
using vp::Rect2;

std::string world_shot(ClassicHarness& h, const std::string& name) {
    fs::create_directories(screenshot_dir() / "world");
    return h.screenshot("world/" + name);
}

// Records one painter of the game into a fresh list.
CommandList record(vc::VellomarGame& g, void (vc::VellomarGame::*paint)(Canvas&)) {
    CommandList list;
    Canvas canvas(list);
    (g.*paint)(canvas);
    return list;
}

bool same_picture(const CommandList& a, const CommandList& b) {
    if (a.commands.size() != b.commands.size() || a.points != b.points || a.colors != b.colors)
        return false;
    for (size_t i = 0; i < a.commands.size(); ++i)
        if (!(a.commands[i].color == b.commands[i].color)) return false;
    return true;
}

bool step_until(ClassicHarness& h, const std::function<bool()>& done, int max_frames = 600) {
    for (int i = 0; i < max_frames; ++i) {
        if (done()) return true;
        h.step();
    }
    return done();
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

// Plays the path up to its last swipe, which starts the shift.
void play_into_shift(ClassicHarness& h, const ShiftCase& shift) {
    for (size_t i = 0; i + 1 < shift.path.size(); ++i) {
        h.swipe_touch(shift.path[i]);
        h.settle();
    }
    h.swipe_touch(shift.path.back());
}

// A started harness with every level open, on `level`.
void start_on(ClassicHarness& h, int level) {
    h.start();
    for (int i_ = 0; i_ < 180; ++i_) h.game->progress().set_cleared(i_, false, true);
    h.game->progress()._refresh_progress_cache();
    h.game->_start_level(level);
    // Past the blink every level start opens with on level 0.
    h.step(12);
}

// ---- Which layers paint, and what the settings change ----------------------------------------

TEST(ClassicWorldPainting, OffThePlayScreenOnlyTheBackdropPaints) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    EXPECT_FALSE(record(g, &vc::VellomarGame::_paint_dungeon_surroundings).empty());
    EXPECT_FALSE(record(g, &vc::VellomarGame::_paint_background_layer).empty());
    for (auto paint :
         {&vc::VellomarGame::_paint_floor_layer, &vc::VellomarGame::_paint_shadow_layer,
          &vc::VellomarGame::_paint_contact_shadow_layer, &vc::VellomarGame::_paint_board_layer,
          &vc::VellomarGame::_paint_entity_layer, &vc::VellomarGame::_paint_fx_layer})
        EXPECT_TRUE(record(g, paint).empty());
    world_shot(h, "home");
}

TEST(ClassicWorldPainting, LessMotionHoldsTheBackdropStillAndHighContrastOnlyRetones) {
    ClassicHarness h;
    start_on(h, 0);
    vc::VellomarGame& g = *h.game;
    // Under Less motion the backdrop is the same picture at any time.
    const CommandList moving = record(g, &vc::VellomarGame::_paint_background_layer);
    g.reduced_motion = true;
    g.presentation_time = 10.0;
    const CommandList still_a = record(g, &vc::VellomarGame::_paint_background_layer);
    g.presentation_time = 93.7;
    const CommandList still_b = record(g, &vc::VellomarGame::_paint_background_layer);
    EXPECT_TRUE(same_picture(still_a, still_b));
    EXPECT_FALSE(same_picture(moving, still_a));
    EXPECT_EQ(g._idle_breath_scale(), (Vector2{1, 1}));
    EXPECT_EQ(g._blink_amount(), 0.0);
    g.reduced_motion = false;

    // High contrast changes the floor and the walls, not the backdrop or the shadows.
    using Paint = void (vc::VellomarGame::*)(Canvas&);
    const std::vector<std::pair<Paint, bool>> layers = {
        {&vc::VellomarGame::_paint_dungeon_surroundings, false},
        {&vc::VellomarGame::_paint_shadow_layer, false},
        {&vc::VellomarGame::_paint_floor_layer, true},
        {&vc::VellomarGame::_paint_board_layer, true},
    };
    for (const auto& [paint, changes] : layers) {
        g.high_contrast_enabled = false;
        const CommandList plain = record(g, paint);
        g.high_contrast_enabled = true;
        const CommandList contrast = record(g, paint);
        EXPECT_EQ(same_picture(plain, contrast), !changes);
    }
    h.step();
    g._queue_all_redraw();
    h.step();
    world_shot(h, "high_contrast");
    g.high_contrast_enabled = false;
    g.reduced_motion = true;
    g._queue_all_redraw();
    h.step();
    world_shot(h, "less_motion");
}

// Bevels on the open sides of a wall cell only: one inside a block of walls has none.
TEST(ClassicWorldPainting, WallCellsBevelOnlyTheirOpenSides) {
    ClassicHarness h;
    start_on(h, 0);
    vc::VellomarGame& g = *h.game;
    const IntVec size{3, 3};
    const vellomar::IntRect centre{{8, 8}, {8, 8}};
    struct Row {
        const char* name;
        std::vector<uint8_t> mask;
        size_t commands;
    };
    // Fill and fleck, then top (strip and line), left, right, bottom (strip and line).
    const std::vector<Row> rows = {
        {"walled in", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 2},
        {"alone", {0, 0, 0, 0, 1, 0, 0, 0, 0}, 8},
        {"open above", {0, 0, 0, 1, 1, 1, 1, 1, 1}, 4},
        {"open below", {1, 1, 1, 1, 1, 1, 0, 0, 0}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommandList list;
        Canvas canvas(list);
        g._paint_wall_cell_at(canvas, centre, {}, row.mask, size, 0);
        EXPECT_EQ(list.commands.size(), row.commands);
    }
    // On the section's border the outer neighbours count as open.
    CommandList corner;
    Canvas canvas(corner);
    g._paint_wall_cell_at(canvas, {{0, 0}, {8, 8}}, {}, std::vector<uint8_t>(9, 1), size, 0);
    EXPECT_EQ(corner.commands.size(), 5u) << "top and left bevels";
}

TEST(ClassicWorldPainting, ReplayingALevelPaintsTheSameFloor) {
    ClassicHarness h;
    start_on(h, 37);
    vc::VellomarGame& g = *h.game;
    const CommandList first = record(g, &vc::VellomarGame::_paint_floor_layer);
    g._start_level(38);
    EXPECT_FALSE(same_picture(first, record(g, &vc::VellomarGame::_paint_floor_layer)));
    g._start_level(37);
    EXPECT_TRUE(same_picture(first, record(g, &vc::VellomarGame::_paint_floor_layer)));
}

// The static layers (and the button faces) are drawn from kept triangles while only the hero
// moves, and are tessellated again once a level start repaints them.
TEST(ClassicWorldPainting, StaticLayersKeepTheirTrianglesWhileTheHeroMoves) {
    ClassicHarness h;
    start_on(h, 0);
    vc::VellomarGame& g = *h.game;
    for (vc::WorldLayer which : {vc::WorldLayer::SCENERY, vc::WorldLayer::FLOOR,
                                 vc::WorldLayer::SHADOWS, vc::WorldLayer::BOARD})
        EXPECT_TRUE(g.layer(which)->keeps_picture());
    for (vc::WorldLayer which : {vc::WorldLayer::BACKGROUND, vc::WorldLayer::CONTACT_SHADOWS,
                                 vc::WorldLayer::ENTITIES, vc::WorldLayer::FX})
        EXPECT_FALSE(g.layer(which)->keeps_picture());
    auto kept_ids = [&] {
        std::set<uint64_t> ids;
        for (const vp::KeptLayer& k : h.app->last_draw_list().layers) ids.insert(k.id);
        return ids;
    };
    const vp::Image before = h.app->render_frame();
    const std::set<uint64_t> resting = kept_ids();
    EXPECT_GE(resting.size(), 4u);
    h.swipe_touch(vellomar::RIGHT);
    ASSERT_TRUE(step_until(h, [&] { return g.motion().phase() == MotionPhase::TRAVEL; }));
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
    step_until(h, [&] { return g.motion().phase() == MotionPhase::IDLE; });
    g._start_level(0);
    h.step();
    h.app->render_frame();
    for (uint64_t id : kept_ids()) EXPECT_FALSE(resting.contains(id)) << "a stale kept layer";
}

// ---- Pose helpers ----------------------------------------------------------------------------

TEST(ClassicWorldPainting, PoseHelperTable) {
    ClassicHarness h;
    h.use_room(open_room({10, 6}));
    start_on(h, 0);
    vc::VellomarGame& g = *h.game;
    SwipeResult reshape;
    reshape.reshaped = true;
    reshape.distance = 40;  // 5 cells
    SwipeResult clamp = reshape;
    clamp.reshaped = false;
    SwipeResult long_slide = reshape;
    long_slide.distance = 8 * 40;
    // At p = 1/6 the swing is at its crest: sin(pi/2) (1 - 1/6).
    const double crest = 5.0 / 6.0;
    struct Row {
        const char* name;
        SwipeResult result;
        bool reduced, preview;
        double shake;
    };
    const std::vector<Row> rows = {
        {"reshape", reshape, false, false, (0.6 + 0.24 * 5) * crest},
        {"clamp", clamp, false, false, (0.6 + 0.24 * 5) * 0.38 * crest},
        {"long slide", long_slide, false, false, 4.0 * crest},
        {"less motion", reshape, true, false, 0.0},
        {"route preview", reshape, false, true, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g.motion().start(row.result, vellomar::RIGHT, {});
        g.motion().begin_phase(MotionPhase::IMPACT, 0.6);
        g.motion().advance(0.1);
        g.reduced_motion = row.reduced;
        g.hint_preview_active = row.preview;
        EXPECT_NEAR(-g._impact_shake_offset().x, row.shake, 1e-9);
        EXPECT_EQ(g._impact_shake_offset().y, 0.0);
        const bool swell = row.result.reshaped && !row.reduced;
        EXPECT_EQ(g._reshape_eye_scale() > 1.0, swell);
    }
    g.reduced_motion = false;
    g.hint_preview_active = false;

    // Doors close from 55% to 90% of a screen shift.
    for (auto [p, shut] : std::vector<std::pair<double, double>>{
             {0.3, 0.0}, {0.55, 0.0}, {0.725, 0.5}, {0.9, 1.0}, {1.0, 1.0}}) {
        g.motion().begin_phase(MotionPhase::SCREEN_SHIFT, 1.0);
        g.motion().advance(p);
        EXPECT_NEAR(g._door_shut_amount(), shut, 1e-9) << p;
    }

    // Gold by the end of the completion: all at par, 0.65 beating a best, else 0.3, none in a
    // preview; the hop and happy eyes belong to the completion.
    g.motion().begin_phase(MotionPhase::COMPLETE, 1.0);
    g.motion().advance(1.0);
    g.modal_at_par = true;
    EXPECT_DOUBLE_EQ(g._completion_accent_mix(), 1.0);
    g.modal_at_par = false;
    g.beat_previous_best = true;
    EXPECT_DOUBLE_EQ(g._completion_accent_mix(), 0.65);
    g.beat_previous_best = false;
    EXPECT_DOUBLE_EQ(g._completion_accent_mix(), 0.3);
    g.hint_preview_active = true;
    EXPECT_DOUBLE_EQ(g._completion_accent_mix(), 0.0);
    g.hint_preview_active = false;
    EXPECT_TRUE(g._is_happy());
    g.motion().begin_phase(MotionPhase::COMPLETE, 1.0);
    g.motion().advance(0.5);
    EXPECT_NEAR(g._win_hop_offset().y, -12.0, 1e-9);

    // At rest: breathing keeps the area, the blink comes once every 4.8 s, the eyes turn to the
    // exit after 2.6 s.
    g.motion().settle();
    g.idle_elapsed = 0.45;
    const Vector2 breath = g._idle_breath_scale();
    EXPECT_NEAR(breath.x * breath.y, 1.0, 1e-12);
    EXPECT_GT(breath.x, 1.0);
    g.idle_elapsed = 0.06;
    EXPECT_NEAR(g._blink_amount(), 1.0, 1e-9);
    g.idle_elapsed = 2.0;
    EXPECT_EQ(g._blink_amount(), 0.0);
    EXPECT_EQ(g._eye_look_direction(), g.last_swipe_direction);
    g.idle_elapsed = 2.7;
    EXPECT_EQ(g._eye_look_direction(), h.rules().exit_direction());

    // The Shape Shift modal previews the picked form in place, without breathing.
    h.game->modal = vc::Modal::Shape;
    g.shape_candidate_form = FORM_TALLER;
    const Rect2 shape = g._glomby_design_rect();
    const double k = g._units_to_design();
    EXPECT_NEAR(shape.size.x, 2 * k, 1e-9);
    EXPECT_NEAR(shape.size.y, 32 * k, 1e-9);
    h.game->modal = vc::Modal::None;

    // After its death has played the hero is gone.
    h.game->puzzle->dead = true;
    EXPECT_FALSE(g._should_draw_glomby());
    g.motion().begin_phase(MotionPhase::DEATH, 1.0);
    EXPECT_TRUE(g._should_draw_glomby());
}

TEST(ClassicWorldPainting, GlowStrengthAndThePreviewsShadows) {
    ClassicHarness h;
    h.use_room(open_room({10, 6}));
    start_on(h, 0);
    vc::VellomarGame& g = *h.game;
    // The first command of the effects is the exit's first light spill, at 0.18 of its strength
    // with no modal and at full strength behind the pause modal.
    const double quiet = record(g, &vc::VellomarGame::_paint_fx_layer).commands[0].color.a;
    h.game->modal = vc::Modal::Pause;
    const double full = record(g, &vc::VellomarGame::_paint_fx_layer).commands[0].color.a;
    EXPECT_NEAR(quiet / full, 0.18, 1e-9);
    h.game->modal = vc::Modal::None;

    // During a route preview the real place keeps a resting shadow; the ghost's is fainter.
    EXPECT_EQ(record(g, &vc::VellomarGame::_paint_contact_shadow_layer).commands.size(), 3u);
    g.hint_preview_active = true;
    const CommandList preview = record(g, &vc::VellomarGame::_paint_contact_shadow_layer);
    ASSERT_EQ(preview.commands.size(), 6u);
    EXPECT_NEAR(preview.commands[0].color.a, 0.4, 1e-9);
    EXPECT_NEAR(preview.commands[3].color.a, 0.4 * 0.35, 1e-9);
    // Its real place in a section not shown: no resting shadow.
    h.game->puzzle->section = 5;
    EXPECT_EQ(record(g, &vc::VellomarGame::_paint_contact_shadow_layer).commands.size(), 3u);
}

// Eyes: two discs with glints, two lines in a blink, two arcs when happy and a smile only on a
// body at least 14 high. Spikes: two teeth of two faces, a ridge, two edges and a tip each.
TEST(ClassicWorldPainting, EyesAndSpikesByCase) {
    ClassicHarness h;
    start_on(h, 0);
    vc::VellomarGame& g = *h.game;
    struct Row {
        const char* name;
        Rect2 rect;
        bool happy;
        double blink;
        size_t commands;
    };
    const std::vector<Row> rows = {
        {"open", {0, 0, 48, 48}, false, 0.0, 4},
        {"blinking", {0, 0, 48, 48}, false, 0.8, 2},
        {"happy", {0, 0, 48, 48}, true, 0.0, 3},
        {"happy and flat", {0, 0, 96, 12}, true, 0.0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommandList list;
        Canvas canvas(list);
        g._paint_simple_eyes(canvas, row.rect, 1.0, {}, row.happy, row.blink, false);
        EXPECT_EQ(list.commands.size(), row.commands);
    }
    // Plate, lit strip, then per tooth: two faces, ridge, two edges, tip.
    for (char symbol : {'^', '>', 'v', '<', '?'}) {
        CommandList list;
        Canvas canvas(list);
        g._paint_spike(canvas, {100, 100, 48, 48}, symbol, 1.0);
        ASSERT_EQ(list.commands.size(), 2u + 2 * 6) << symbol;
        // The first tooth's apex lies on the side the spike points to.
        const vp::Vector2 apex = list.points[list.commands[2].first];
        const bool side = symbol == '>' || symbol == '<';
        const double expected = symbol == '>' || symbol == 'v' ? 147.5 : 100.5;
        EXPECT_NEAR(side ? apex.x : apex.y, expected, 1e-9) << symbol;
    }
}

// ---- Screenshots -----------------------------------------------------------------------------

// In three runs of six chapters, so no single test runs long.
void shoot_chapters(int first, int last) {
    ClassicHarness h(960, 540);
    start_on(h, 0);
    for (int chapter = first; chapter <= last; ++chapter) {
        h.game->_start_level((chapter - 1) * 10);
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

TEST(ClassicWorldScreens, HeroInEveryForm) {
    ClassicHarness h(960, 540);
    h.use_room(open_room({10, 6}));
    start_on(h, 0);
    const char* names[] = {"taller", "tall", "square", "flat", "flatter"};
    for (int form = FORM_TALLER; form <= FORM_FLATTER; ++form) {
        h.game->puzzle->form = form;
        h.game->_sync_visual_to_puzzle();
        h.step();
        const Rect2 body = h.game->_glomby_design_rect();
        EXPECT_NEAR(body.size.x * body.size.y,
                    64 * h.game->_units_to_design() * h.game->_units_to_design(), 1.0);
        world_shot(h, std::string("form_") + names[form - FORM_TALLER]);
    }
}

TEST(ClassicWorldScreens, MotionStates) {
    {
        ClassicHarness h(960, 540);
        h.use_room(open_room({3, 5}));
        start_on(h, 0);
        h.swipe_touch(vellomar::DOWN);
        ASSERT_TRUE(step_until(h, [&] {
            return h.game->motion().phase() == MotionPhase::TRAVEL &&
                   h.game->_motion_progress() > 0.4;
        }));
        world_shot(h, "mid_travel");
        ASSERT_TRUE(step_until(h, [&] {
            return h.game->motion().phase() == MotionPhase::IMPACT && h.game->dust_elapsed > 0.05;
        }));
        EXPECT_GT(h.game->impact_flash, 0.0);
        world_shot(h, "reshape_dust_ring");
        h.settle();
        // Flatter against the floor cannot reshape: a clamp.
        h.game->puzzle->form = FORM_FLATTER;
        h.game->_sync_visual_to_puzzle();
        h.swipe_touch(vellomar::UP);
        h.settle();
        h.swipe_touch(vellomar::DOWN);
        ASSERT_TRUE(step_until(h, [&] { return h.game->motion().phase() == MotionPhase::IMPACT; }));
        EXPECT_EQ(h.game->impact_flash, 0.0);
        world_shot(h, "clamp");
    }
    {
        ClassicHarness h(960, 540);
        LevelDefinition room = open_room({3, 5});
        room.sections[0].map[5][10] = '<';
        h.use_room(room);
        start_on(h, 0);
        h.swipe_touch(vellomar::RIGHT);
        ASSERT_TRUE(step_until(h, [&] {
            return h.game->motion().phase() == MotionPhase::DEATH &&
                   h.game->_motion_progress() > 0.4;
        }));
        world_shot(h, "death");
    }
    {
        ClassicHarness h(960, 540);
        h.use_room(open_room({3, 5}));
        start_on(h, 0);
        h.swipe_touch(vellomar::RIGHT);
        EXPECT_TRUE(h.game->modal_at_par);
        ASSERT_TRUE(step_until(h, [&] {
            return h.game->motion().phase() == MotionPhase::COMPLETE &&
                   h.game->_motion_progress() > 0.7;
        }));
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
        ASSERT_TRUE(step_until(h, [&] {
            return h.game->motion().phase() == MotionPhase::SCREEN_SHIFT &&
                   h.game->_motion_progress() >= 0.5;
        }));
        EXPECT_TRUE(h.game->section_pair_active);
        // Both sections are painted, each at its own place.
        std::array<vc::PaintedSection, 2> sections;
        EXPECT_EQ(h.game->_painted_sections(sections), 2);
        EXPECT_EQ(sections[1].origin, h.game->section_pair_origin);
        world_shot(h, "paired_shift_50");
        ASSERT_TRUE(step_until(h, [&] { return h.game->_motion_progress() >= 0.75; }));
        EXPECT_GT(h.game->_door_shut_amount(), 0.5);
        world_shot(h, "paired_shift_75");
    }
    {
        ClassicHarness h(960, 540);
        h.use_room(two_size_room());
        start_on(h, 0);
        h.swipe_touch(vellomar::RIGHT);
        ASSERT_TRUE(step_until(h, [&] {
            return h.game->motion().phase() == MotionPhase::SCREEN_SHIFT &&
                   h.game->_motion_progress() >= 0.3;
        }));
        EXPECT_FALSE(h.game->section_pair_active);
        std::array<vc::PaintedSection, 2> sections;
        EXPECT_EQ(h.game->_painted_sections(sections), 1);
        EXPECT_EQ(h.game->_door_shut_amount() > 0.0, h.game->_motion_progress() > 0.55);
        world_shot(h, "unpaired_shift");
    }
}

TEST(ClassicWorldScreens, PreviewsAndLargeWindow) {
    {
        ClassicHarness h(960, 540);
        h.use_room(open_room({3, 5}));
        start_on(h, 0);
        // The ghost of a route preview three cells on, the real place left behind.
        h.game->hint_preview_active = true;
        h.game->visual_anchor = h.game->visual_anchor + Vector2{24, 0};
        h.game->_queue_all_redraw();
        h.step();
        world_shot(h, "route_preview_ghost");
        h.game->hint_preview_active = false;
        h.game->_sync_visual_to_puzzle();
        h.game->modal = vc::Modal::Shape;
        h.game->shape_candidate_form = FORM_TALL;
        h.game->_queue_all_redraw();
        h.step();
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
