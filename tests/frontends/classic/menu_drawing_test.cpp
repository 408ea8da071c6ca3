// The root's drawing kit on the real game: text sizes and colours under the reading settings,
// lines that shrink and then shorten to fit their rect, stars, glows and screen-part frames.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "classic_harness.h"
#include "platform/scene_tree.h"
#include "platform/system.h"
#include "tests/support/layout_check.h"

namespace classic_test {
namespace {

using vp::Canvas;
using vp::Color;
using vp::CommandList;
using vp::DrawOp;
using vp::Rect2;
namespace mc = vc::mount_colors;

const vp::DrawCommand* first_text(const CommandList& list) {
    for (const auto& c : list.commands)
        if (c.op == DrawOp::TEXT) return &c;
    return nullptr;
}

TEST(MenuDrawingKit, TextSizesFollowLargerTextBelowHeadings) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    struct Case {
        double base, plain, larger;
    };
    const Case cases[] = {{20, 20, 24}, {22, 22, 26}, {23, 23, 28}, {24, 24, 29}, {26, 26, 31},
                          {28, 28, 34}, {29, 29, 29}, {52, 52, 52}, {62, 62, 62}, {68, 68, 68}};
    for (const Case& c : cases) {
        g.larger_text_enabled = false;
        EXPECT_EQ(g._text_size(c.base), c.plain) << c.base;
        g.larger_text_enabled = true;
        EXPECT_EQ(g._text_size(c.base), c.larger) << c.base;
    }
}

TEST(MenuDrawingKit, HighContrastRecoloursPaletteTextKeepingOpacity) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    struct Case {
        Color palette;
        Color high;
    };
    const Case cases[] = {{mc::MUTED, Color::hex(0xdce9ef)},  {mc::INK, Color{1, 1, 1, 1}},
                          {mc::LIME, Color::hex(0xdcff6b)},   {mc::GOLD, Color::hex(0xffd875)},
                          {mc::DANGER, Color::hex(0xff8174)}, {mc::BG, mc::BG},
                          {mc::DOOR_MARK, mc::DOOR_MARK}};
    for (const Case& c : cases) {
        g.high_contrast_enabled = false;
        EXPECT_EQ(g._text_color(c.palette.with_alpha(0.92)), c.palette.with_alpha(0.92));
        g.high_contrast_enabled = true;
        EXPECT_EQ(g._text_color(c.palette.with_alpha(0.92)), c.high.with_alpha(0.92));
    }
}

// One line drawn in a rect, as recorded.
struct DrawnLine {
    std::string text;
    double size = 0;
    double left = 0, width = 0, baseline = 0;
};

DrawnLine draw_line(vc::VellomarGame& g, const std::string& text, const Rect2& rect, double size,
                    bool centred) {
    CommandList list;
    Canvas canvas(list);
    if (centred)
        g._draw_text_center(canvas, text, rect, size, mc::INK);
    else
        g._draw_text_left(canvas, text, rect, size, mc::INK);
    const vp::DrawCommand* c = first_text(list);
    if (!c) return {};
    return {c->text, c->width, list.points[c->first].x, c->run->width, list.points[c->first].y};
}

TEST(MenuDrawingKit, OneLineIsCentredInItsRect) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    const Rect2 rect{100, 200, 400, 60};
    const DrawnLine line = draw_line(g, "Pick a room", rect, 24, true);
    ASSERT_EQ(line.text, "Pick a room");
    EXPECT_EQ(line.size, 24);
    EXPECT_NEAR(line.left + line.width * 0.5, rect.center().x, 0.5);
    const double expected_baseline =
        200 + (60 - g.ui_font->line_height(24)) * 0.5 + g.ui_font->ascent(24);
    EXPECT_NEAR(line.baseline, expected_baseline, 1e-6);
    const DrawnLine left = draw_line(g, "Pick a room", rect, 24, false);
    EXPECT_NEAR(left.left, 100, 1e-9);
}

TEST(MenuDrawingKit, WideLinesShrinkToFourFifthsThenEndInAnEllipsis) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    const std::string text = "Rooms done at the three star target";
    const double natural = g.ui_font->string_width(text, 30);
    struct Case {
        const char* what;
        double width;
        bool shortened;
    };
    const Case cases[] = {{"fits", natural + 2, false},
                          {"shrinks a little", natural * 0.9, false},
                          {"shrinks to the limit", natural * 0.8 + 0.5, false},
                          {"shortened", natural * 0.6, true},
                          {"nearly nothing left", 30, true}};
    for (const Case& c : cases) {
        for (bool centred : {true, false}) {
            const Rect2 rect{40, 40, c.width, 40};
            const DrawnLine line = draw_line(g, text, rect, 30, centred);
            SCOPED_TRACE(c.what);
            EXPECT_LE(line.width, c.width + 1e-6);
            EXPECT_GE(line.size, 0.8 * 30 - 1e-9);
            EXPECT_GE(line.left, rect.position.x - 1e-6);
            EXPECT_LE(line.left + line.width, rect.end().x + 1e-6);
            if (c.shortened) {
                EXPECT_NEAR(line.size, 24, 1e-9);
                ASSERT_GE(line.text.size(), 3u);
                EXPECT_EQ(line.text.substr(line.text.size() - 3), "\xE2\x80\xA6");
                EXPECT_EQ(text.rfind(line.text.substr(0, line.text.size() - 3), 0), 0u);
            } else {
                EXPECT_EQ(line.text, text);
            }
        }
    }
    // The fitted size is the largest that fits.
    const DrawnLine shrunk = draw_line(g, text, {0, 0, natural * 0.9, 40}, 30, true);
    EXPECT_NEAR(shrunk.size, 27, 0.3);
}

TEST(MenuDrawingKit, LargerTextGrowsBeforeItIsFitted) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    g.larger_text_enabled = true;
    const std::string text = "Swipes and squishes";
    const double width = g.body_font->string_width(text, 24) * 0.9;
    CommandList list;
    Canvas canvas(list);
    g._draw_text_left(canvas, text, {0, 0, width, 30}, 20, mc::INK, g.body_font);
    const vp::DrawCommand* c = first_text(list);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->font, g.body_font);
    EXPECT_NEAR(c->width, 24 * 0.9, 0.05);
    EXPECT_LE(c->run->width, width + 1e-6);
}

TEST(MenuDrawingKit, MultilineWrapsInTheBodyFaceFromTheTop) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    CommandList list;
    Canvas canvas(list);
    const double height =
        g._draw_text_multiline(canvas, "Short lessons appear when they matter.\nNo extra taps.",
                               {10, 20, 160, 10}, 22, mc::INK, nullptr, vp::HAlign::LEFT);
    int lines = 0;
    double first_baseline = -1;
    for (const auto& c : list.commands) {
        if (c.op != DrawOp::TEXT) continue;
        ++lines;
        EXPECT_EQ(c.font, g.body_font);
        EXPECT_LE(c.run->width, 160 + 1e-6);
        if (first_baseline < 0) first_baseline = list.points[c.first].y;
    }
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(first_baseline, 20 + g.body_font->ascent(22), 1e-6);
    EXPECT_NEAR(height, lines * g.body_font->line_height(22), 1e-6);
}

TEST(MenuDrawingKit, StarPointsAlternateFromStraightUp) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    g._set_star_points({50, 60}, 10);
    ASSERT_EQ(g.star_points.size(), 10u);
    EXPECT_NEAR(g.star_points[0].x, 50, 1e-9);
    EXPECT_NEAR(g.star_points[0].y, 50, 1e-9);
    for (int i = 0; i < 10; ++i) {
        const Vector2 d = g.star_points[size_t(i)] - Vector2{50, 60};
        EXPECT_NEAR(std::hypot(d.x, d.y), i % 2 == 0 ? 10 : 4.4, 1e-9) << i;
    }
    // Point 2 lies 72 degrees clockwise of straight up.
    EXPECT_GT(g.star_points[2].x, 50);
    EXPECT_LT(g.star_points[2].y, 60);
}

TEST(MenuDrawingKit, GlowsFollowTheButtonAndFadeWithItsOpacitySquared) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    ASSERT_TRUE(g.ui.count("play"));
    const auto glow_alphas = [&](const std::string& key) {
        CommandList list;
        Canvas canvas(list);
        g._draw_ui_glow(canvas, g.ui.find(key), mc::LIME);
        std::vector<double> alphas;
        for (const auto& c : list.commands) alphas.push_back(c.color.a);
        return alphas;
    };
    EXPECT_TRUE(glow_alphas("no_such_button").empty());
    const std::vector<double> full = glow_alphas("play");
    ASSERT_EQ(full.size(), 3u);
    EXPECT_NEAR(full[0], 0.012, 1e-9);
    EXPECT_NEAR(full[2], 0.048, 1e-9);
    g.ui["play"]->set_opacity(0.5);
    const std::vector<double> half = glow_alphas("play");
    ASSERT_EQ(half.size(), 3u);
    EXPECT_NEAR(half[2], 0.048 * 0.25, 1e-9);
    g.ui["play"]->set_opacity(0.02);
    EXPECT_TRUE(glow_alphas("play").empty());
}

TEST(MenuDrawingKit, ScreenPartsSlideWithTheTransition) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    CommandList list;
    Canvas canvas(list);
    g._set_screen_base(canvas);
    EXPECT_EQ(canvas.current_transform().origin, g.design_origin);
    g._set_screen_part(canvas, 2, {10, 0});
    EXPECT_NEAR(canvas.current_transform().origin.x, g.design_origin.x + 10 * g.layout_scale, 1e-9);
    g.open(vc::Screen::Levels);
    h.step(3);
    ASSERT_NE(g.screen_transition_stage, 0);
    g._set_screen_part(canvas, 0);
    const double part0 = canvas.current_transform().origin.x;
    g._set_screen_part(canvas, 3);
    const double part3 = canvas.current_transform().origin.x;
    // Leaving, the first part has slid further left than the last.
    EXPECT_LT(part0, part3);
    EXPECT_LT(part0, g._screen_draw_origin().x);
}

// ---- The menu screens through the real game --------------------------------------------------

using SF = vellomar::ClassicSaveFile;

void go(ClassicHarness& h, const std::string& screen) {
    h.game->open(screen_named(screen));
    ASSERT_TRUE(h.settle());
    h.step(30);
}

// One frame of the root, recorded.
struct RootFrame {
    CommandList list;
    std::vector<vc::VellomarGame::DrawnItem> items;
};

RootFrame record_root(ClassicHarness& h) {
    RootFrame f;
    h.game->record_drawing(&f.items);
    h.game->queue_redraw();
    h.step();
    h.game->record_drawing(nullptr);
    f.list = h.game->commands();
    return f;
}

bool inside(const Rect2& inner, const Rect2& outer, double slack) {
    return inner.position.x >= outer.position.x - slack &&
           inner.position.y >= outer.position.y - slack && inner.end().x <= outer.end().x + slack &&
           inner.end().y <= outer.end().y + slack;
}

// The size and colour each recorded text was drawn in, by its text.
struct TextSeen {
    double size = 0;
    Color color;
    int count = 0;
};
std::map<std::string, TextSeen> texts_of(const CommandList& list) {
    std::map<std::string, TextSeen> out;
    for (const auto& c : list.commands)
        if (c.op == DrawOp::TEXT) {
            TextSeen& t = out[c.text];
            t.size = c.width;
            t.color = c.color;
            ++t.count;
        }
    return out;
}

TEST(MenuScreens, LargerTextKeepsHeadingsAndGrowsBodyText) {
    struct Case {
        const char* screen;
        const char* text;
        double plain, larger;
    };
    const Case cases[] = {{"home", "VELLOMAR", 62, 62},
                          {"home", "Swipe. Squish. Escape.", 23, 28},
                          {"settings", "Settings", 52, 52},
                          {"settings", "High contrast", 26, 31},
                          {"settings", "Brighter game colors", 20, 24},
                          {"store", "AVAILABLE", 22, 26}};
    for (bool larger : {false, true}) {
        ClassicHarness h;
        h.save_to_find().larger_text = larger;
        h.start();
        for (const Case& c : cases) {
            if (h.screen() != screen_named(c.screen)) go(h, c.screen);
            const auto seen = texts_of(record_root(h).list);
            const auto it = seen.find(c.text);
            ASSERT_NE(it, seen.end()) << c.text;
            EXPECT_EQ(it->second.size, larger ? c.larger : c.plain) << c.text;
        }
    }
    // On the store the balance is drawn twice: large on its plate (68, kept) and on the corner
    // plate (24, grown).
    ClassicHarness h;
    h.save_to_find().larger_text = true;
    h.start();
    go(h, "store");
    std::vector<double> sizes;
    for (const auto& c : record_root(h).list.commands)
        if (c.op == DrawOp::TEXT && c.text == h.game->copy().star_balance_text)
            sizes.push_back(c.width);
    EXPECT_EQ(sizes, (std::vector<double>{68, 29}));
}

TEST(MenuScreens, HighContrastRecoloursTextButNotMarkerNumbers) {
    ClassicHarness h;
    h.save_to_find().high_contrast = true;
    h.clear_normal(10);
    h.save_to_find().selected_level = 9;
    h.start();
    vc::VellomarGame& g = *h.game;
    go(h, "chapter_complete");
    h.step(80);
    const auto seen = texts_of(record_root(h).list);
    // Done rooms carry their number in the background colour, which high contrast leaves.
    ASSERT_TRUE(seen.count("1"));
    EXPECT_EQ(seen.at("1").color, mc::BG);
    EXPECT_EQ(seen.at(g.copy().chapter_title_text).color, Color::hex(0xdcff6b));
    EXPECT_EQ(seen.at(g.copy().chapter_mode_text).color, Color::hex(0xdce9ef));
    go(h, "home");
    const auto home = texts_of(record_root(h).list);
    EXPECT_EQ(home.at("Glomby is ready.").color, Color::hex(0xdce9ef).with_alpha(0.92));
    EXPECT_EQ(home.at("Swipe. Squish. Escape.").color, (Color{1, 1, 1, 1}));
}

int count_lines_of_width(const CommandList& list, double width, double tolerance = 0.01) {
    int n = 0;
    for (const auto& c : list.commands)
        if (c.op == DrawOp::POLYLINE && std::fabs(c.width - width) < tolerance) ++n;
    return n;
}

TEST(MenuScreens, EndingShowsEighteenMarkersSealsAndAtMostEighteenShards) {
    ClassicHarness h;
    h.clear_normal(179);
    h.start();
    vc::VellomarGame& g = *h.game;
    // The last room cleared: its Next shows the ending.
    h.play_level(179);
    h.play_solution();
    h.tap("next");
    ASSERT_EQ(h.screen(), vc::Screen::ChapterComplete);
    ASSERT_TRUE(h.shows("YOU FOUND THE WAY OUT"));
    h.step(80);
    ASSERT_EQ(g.copy().chapter_marker_texts.size(), 18u);
    RootFrame f = record_root(h);
    // Markers: 18 small plates in two rows of nine.
    std::vector<Rect2> markers;
    for (const auto& item : f.items)
        if (!item.text && std::fabs(item.rect.size.x - 32 * g.layout_scale) < 0.01)
            markers.push_back(item.rect);
    ASSERT_EQ(markers.size(), 18u);
    EXPECT_EQ(markers[0].position.y, markers[8].position.y);
    EXPECT_GT(markers[9].position.y, markers[8].position.y);
    EXPECT_EQ(markers[9].position.x, markers[0].position.x);
    // Seal rungs are 1.5 wide and shards 2 + strength: counted against a frame without them.
    const double shard = 2.0 + std::clamp(g.chapter_reward_strength, 0.0, 1.0);
    const auto lines = [&](int particles, double width) {
        g.chapter_reward_particles = particles;
        return count_lines_of_width(record_root(h).list, width);
    };
    const int base_thin = lines(0, 1.5), base_shard = lines(0, shard);
    g.campaign_ending = false;
    const int no_seals = lines(0, 1.5);
    g.campaign_ending = true;
    EXPECT_EQ(base_thin - no_seals, 18 * 5);
    EXPECT_EQ(lines(40, shard) - base_shard, 18);
    EXPECT_EQ(lines(5, shard) - base_shard, 5);
    g.reduced_motion = true;
    EXPECT_EQ(lines(40, shard) - base_shard, 0);
}

TEST(MenuScreens, StarBalancePlateIsDrawnLastAboveAPlayModal) {
    ClassicHarness h;
    h.save_to_find().star_balance = 7;
    h.start();
    vc::VellomarGame& g = *h.game;
    h.play_level(0);
    g.open(vc::Screen::Play, -1, vc::Modal::Pause);
    ASSERT_TRUE(h.settle());
    const RootFrame f = record_root(h);
    ASSERT_FALSE(f.items.empty());
    // The plate and its number are the last things the root draws.
    const auto& last = f.items.back();
    EXPECT_TRUE(last.text);
    const Rect2 plate = f.items[f.items.size() - 2].rect;
    EXPECT_TRUE(inside(last.box, plate, 0.5));
    const vp::DrawCommand* text = nullptr;
    for (const auto& c : f.list.commands)
        if (c.op == DrawOp::TEXT) text = &c;
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, g.copy().star_balance_text);
    EXPECT_EQ(text->color.a, 1.0);
}

TEST(MenuScreens, SettingKnobSlidesDuringAToggleAndJumpsUnderLessMotion) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    go(h, "settings");
    // The knob is the only circle of radius 15 in a row; find the haptics row's knob centre.
    const auto knob_x = [&]() {
        const RootFrame f = record_root(h);
        std::vector<double> xs;
        const vp::Transform2D* t = nullptr;
        vp::Transform2D current;
        for (const auto& c : f.list.commands) {
            if (c.op == DrawOp::SET_TRANSFORM) current = c.transform;
            if (c.op != DrawOp::POLYGON || c.count < 16) continue;
            double minx = 1e9, maxx = -1e9, sx = 0;
            for (uint32_t i = 0; i < c.count; ++i) {
                const Vector2 p = f.list.points[c.first + i];
                minx = std::min(minx, p.x);
                maxx = std::max(maxx, p.x);
                sx += p.x;
            }
            if (std::fabs(maxx - minx - 30.0) < 0.6)
                xs.push_back(current.xform({sx / c.count, 0}).x);
        }
        (void)t;
        return xs;
    };
    const std::vector<double> before = knob_x();
    ASSERT_GE(before.size(), 5u);
    ASSERT_TRUE(g.settings().sound);
    g.perform("sound");
    h.step(6);
    const std::vector<double> mid = knob_x();
    h.step(30);
    const std::vector<double> after = knob_x();
    ASSERT_EQ(mid.size(), before.size());
    ASSERT_EQ(after.size(), before.size());
    // Sound's knob moved left (on to off), partway first.
    bool moved_partway = false;
    for (size_t i = 0; i < before.size(); ++i) {
        if (after[i] < before[i] - 10) {
            EXPECT_LT(mid[i], before[i] - 1);
            EXPECT_GT(mid[i], after[i] + 1);
            moved_partway = true;
        }
    }
    EXPECT_TRUE(moved_partway);
    h.act("motion");
    g.perform("sound");
    h.step(1);
    // Under Less motion sound is back on at once.
    const std::vector<double> jumped = knob_x();
    EXPECT_EQ(jumped[0], before[0]);
    EXPECT_EQ(jumped[1], before[1]);
}

TEST(MenuScreens, HomeHeroBlinksSquashesAndLooksAtTheFocusedButton) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    ASSERT_EQ(h.screen(), vc::Screen::Home);
    struct Blink {
        double time, amount;
    };
    // A blink of 0.12 s every 4.4 s, at its deepest halfway.
    const Blink blinks[] = {{4.4 - 0.41 + 0.06, 1.0},
                            {4.4 - 0.41 + 0.13, 0.0},
                            {1.0, 0.0},
                            {2 * 4.4 - 0.41 + 0.03, std::sin(M_PI * 0.25)}};
    for (const Blink& b : blinks) {
        g.presentation_time = b.time;
        EXPECT_NEAR(g._home_glomby_blink_amount(), b.amount, 1e-6) << b.time;
    }
    ASSERT_TRUE(g.ui.count("play"));
    g.home_focus = {vc::ControlKind::Play};
    vc::MountedButton* play = g.ui["play"];
    const Vector2 to_play = play->position() + play->size() * 0.5 - g._home_glomby_center();
    const Vector2 look = g._home_glomby_look_direction();
    EXPECT_NEAR(std::hypot(look.x, look.y), 1.0, 1e-9);
    EXPECT_NEAR(look.x * to_play.y - look.y * to_play.x, 0.0, 1e-6);
    EXPECT_GT(look.x, 0.0);
    play->set_scale({0.97, 0.97});
    EXPECT_NEAR(g._home_glomby_press_amount(), 0.5, 1e-9);
    play->set_scale({0.9, 0.9});
    EXPECT_NEAR(g._home_glomby_press_amount(), 1.0, 1e-9);
    g.reduced_motion = true;
    EXPECT_EQ(g._home_glomby_press_amount(), 0.0);
    EXPECT_EQ(g._home_glomby_blink_amount(), 0.0);
    g.reduced_motion = false;
    g.home_focus = {vc::ControlKind::Chapter, 999};  // no such button
    EXPECT_EQ(g._home_glomby_press_amount(), 0.0);
    EXPECT_EQ(g._home_glomby_look_direction(), (Vector2{1.0, 0.0}));
}

TEST(MenuScreens, HighContrastKnobsRestInTheirBrightColours) {
    ClassicHarness h;
    h.save_to_find().high_contrast = true;
    h.start();
    go(h, "settings");
    // Knob faces: filled circles 30 across. Sound, vibration and contrast are on; motion and
    // text are off.
    int on = 0, off = 0;
    const RootFrame f = record_root(h);
    for (const auto& c : f.list.commands) {
        if (c.op != DrawOp::POLYGON || c.count < 16 || c.per_point_colors) continue;
        double minx = 1e9, maxx = -1e9;
        for (uint32_t i = 0; i < c.count; ++i) {
            minx = std::min(minx, f.list.points[c.first + i].x);
            maxx = std::max(maxx, f.list.points[c.first + i].x);
        }
        if (std::fabs(maxx - minx - 30.0) > 0.6) continue;
        const auto near = [&](Color k) {
            return std::fabs(c.color.r - k.r) + std::fabs(c.color.g - k.g) +
                       std::fabs(c.color.b - k.b) + std::fabs(c.color.a - k.a) <
                   1e-9;
        };
        if (near(Color::hex(0xdcff6b))) ++on;
        if (near(vc::WorldPalette::HC_WALL_EDGE)) ++off;
    }
    EXPECT_EQ(on, 3);
    EXPECT_EQ(off, 2);
}

}  // namespace
}  // namespace classic_test
