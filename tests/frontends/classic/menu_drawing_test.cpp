// The root's drawing kit on the real game: text sizes and colours under the reading settings,
// lines that shrink and then shorten to fit their rect, stars, glows and screen-part frames.
#include <gtest/gtest.h>

#include <cmath>

#include "classic_harness.h"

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
        g._draw_ui_glow(canvas, key, mc::LIME);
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
    g._begin_screen_transition("levels");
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

}  // namespace
}  // namespace classic_test
