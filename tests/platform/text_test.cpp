// Fonts from the assets: the weight axis, metrics, measuring, wrapping with a line limit and an
// ellipsis, UTF-8 text, the glyph atlas and its pages, and text drawn under an animated scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/font.h"

namespace vp = vellomar::platform;

TEST(Fonts, LoadFromAssetsWithTheWeightAxis) {
    auto regular = vp::Font::load("assets/fonts/NunitoSans", 400);
    auto bold = vp::Font::load("assets/fonts/NunitoSans", 700);
    auto fredoka = vp::Font::load("assets/remake/fonts/Fredoka.ttf", 600);  // missing path: null
    EXPECT_EQ(fredoka, nullptr);
    fredoka = vp::Font::load("assets/fonts/Fredoka.ttf", 600);  // extension differs on disk
    auto barlow = vp::Font::load("assets/fonts/BarlowCondensed-SemiBold");
    ASSERT_TRUE(regular && bold && fredoka && barlow);
    EXPECT_TRUE(regular->has_weight_axis());
    EXPECT_TRUE(fredoka->has_weight_axis());
    EXPECT_FALSE(barlow->has_weight_axis());
    // Heavier weights set wider: the axis really reaches the outlines and advances.
    const char* s = "Glomby slides across the room";
    EXPECT_GT(bold->string_width(s, 24), regular->string_width(s, 24) * 1.02);
    EXPECT_EQ(vp::Font::load("assets/fonts/NoSuchFont"), nullptr);
}

TEST(Fonts, MetricsScaleWithSize) {
    auto f = vp::Font::load("assets/fonts/BarlowCondensed-Regular");
    ASSERT_TRUE(f);
    EXPECT_GT(f->ascent(20), 10);
    EXPECT_GT(f->descent(20), 1);
    EXPECT_NEAR(f->ascent(40), 2 * f->ascent(20), 1e-9);
    EXPECT_GE(f->line_height(20), f->ascent(20) + f->descent(20) - 1e-9);
    EXPECT_NEAR(f->string_width("ROOM 07", 48), 2 * f->string_width("ROOM 07", 24), 1e-6);
    EXPECT_EQ(f->string_width("", 24), 0.0);
    // The middle dot and the em dash have glyphs of their own (not a missing-glyph box of 0).
    EXPECT_GT(f->string_width("\xE2\x80\x94", 24), f->string_width("-", 24));
    EXPECT_GT(f->string_width("a\xC2\xB7"
                              "b",
                              24),
              f->string_width("ab", 24));
}

TEST(Fonts, WrapsAtWordsBreaksLongWordsAndEllipsises) {
    auto f = vp::Font::load("assets/fonts/NunitoSans", 650);
    ASSERT_TRUE(f);
    struct Case {
        const char* text;
        double width;
        int max_lines;
        std::vector<std::string> lines;
    };
    double w = f->string_width("Fewer moves,", 20) + 1;
    const Case cases[] = {
        {"Fewer moves, more stars.", w, 0, {"Fewer moves,", "more stars."}},
        {"Reach the exit.\nFewer moves, more stars.",
         0,
         0,
         {"Reach the exit.", "Fewer moves, more stars."}},
        {"Line\n\nafter a blank", 0, 0, {"Line", "", "after a blank"}},
        {"", 100, 0, {""}},
    };
    for (const auto& c : cases) {
        auto lay = f->layout(c.text, 20, c.width, c.max_lines);
        std::vector<std::string> got;
        for (auto& l : lay.lines) got.push_back(l.text);
        EXPECT_EQ(got, c.lines) << c.text;
        for (auto& l : lay.lines) {
            if (c.width > 0) {
                EXPECT_LE(l.width, c.width + 1e-6) << l.text;
            }
        }
    }
    // One word wider than the box breaks inside the word.
    auto lay = f->layout("Supercalifragilistic", 20, f->string_width("Supercal", 20) + 0.5, 0);
    ASSERT_GE(lay.lines.size(), 2u);
    EXPECT_EQ(lay.lines[0].text, "Supercal");
    // A line limit cuts the text and the last shown line ends in an ellipsis that still fits.
    auto limited = f->layout("one two three four five six seven eight nine ten", 20, w, 2);
    ASSERT_EQ(limited.lines.size(), 2u);
    EXPECT_TRUE(limited.truncated);
    const std::string& last = limited.lines[1].text;
    EXPECT_EQ(last.substr(last.size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(limited.lines[1].width, w + 1e-6);
    EXPECT_NEAR(limited.height(), 2 * f->line_height(20), 1e-9);
}

TEST(Fonts, Utf8HelpersAndAtlasGlyphs) {
    auto cps = vp::utf8_code_points("a\xC2\xB7\xE2\x80\x94\xF0\x9F\x98\x80");
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xB7, 0x2014, 0x1F600}));
    EXPECT_EQ(vp::utf8_encode(0x2014), "\xE2\x80\x94");
    // A broken sequence reads as a replacement character rather than running past the end.
    EXPECT_EQ(vp::utf8_code_points("\xE2\x80"), (std::vector<uint32_t>{0xfffd, 0xfffd}));
    auto f = vp::Font::load("assets/fonts/Fredoka", 600);
    ASSERT_TRUE(f);
    const auto& run = f->shape("Ag", 30);
    ASSERT_EQ(run.glyphs.size(), 2u);
    const vp::AtlasGlyph* g = f->atlas_glyph(run.glyphs[0].glyph, 30);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->w, 5);
    EXPECT_GT(g->top, 10);
    // The bitmap landed in the atlas: some texels of its box carry coverage.
    const vp::Image& atlas = vp::Font::atlas_texture()->image();
    int covered = 0;
    for (int y = g->y; y < g->y + g->h; ++y) {
        for (int x = g->x; x < g->x + g->w; ++x) covered += atlas.at(x, y)[3] > 128;
    }
    EXPECT_GT(covered, g->w * g->h / 6);
    // The same glyph at the same pixel size is cached, not added twice.
    EXPECT_EQ(f->atlas_glyph(run.glyphs[0].glyph, 30), g);
}

namespace {

// The summed coverage of a picture's pixels inside a rectangle (white text on black).
double ink(const vp::Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) sum += img.pixel(x, y).g;
    }
    return sum;
}

}  // namespace

TEST(TextDrawing, CaptionGrowsSmoothlyUnderAnAnimatedScale) {
    // A button's press spring scales its caption by a few per cent: the drawn text follows each
    // step instead of holding one pixel size and then jumping.
    vp::App app;
    app.resize(560, 9 * 70);
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    auto font = vp::Font::load("assets/fonts/NunitoSans", 700);
    ASSERT_TRUE(font);
    const double size = 49.0;
    const double caption_w = font->string_width("Play", size);
    std::vector<double> scales;
    for (int i = 0; i < 9; ++i) {
        double scale = 0.96 + 0.01 * i;
        scales.push_back(scale);
        auto* row = root->create_child<vp::Node2D>("row" + std::to_string(i));
        row->set_position({0, 70.0 * i});
        row->create_child<vp::DrawLayer>("label", [font, scale](vp::DrawLayer&, vp::Canvas& c) {
            char text[16];
            std::snprintf(text, sizeof text, "%.2f", scale);
            c.draw_string(font, {10, 45}, text, 22, {0.6, 0.6, 0.6, 1});
        });
        auto* button = row->create_child<vp::Node2D>("button");
        button->set_position({200, 0});
        button->set_pivot({caption_w / 2, 35});
        button->set_scale({scale, scale});
        button->create_child<vp::DrawLayer>("caption", [font, size](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_string(font, {0, 52}, "Play", size, {1, 1, 1, 1});
        });
    }
    app.step(1);
    vp::Image frame = app.render_frame();
    std::filesystem::create_directories(std::string(VELLOMAR_BINARY_DIR) + "/test_output/text");
    vp::save_png(frame, std::string(VELLOMAR_BINARY_DIR) + "/test_output/text/caption_scales.png");
    std::vector<double> masses;
    for (int i = 0; i < 9; ++i) masses.push_back(ink(frame, 150, 70 * i, 560, 70 * i + 70));
    const double rest = masses[4];
    for (int i = 0; i < 9; ++i) {
        // Ink grows with the area: the square of the scale, within a little.
        EXPECT_NEAR(masses[size_t(i)] / rest, scales[size_t(i)] * scales[size_t(i)], 0.02)
            << "scale " << scales[size_t(i)];
        if (i > 0) {
            EXPECT_GT(masses[size_t(i)], masses[size_t(i) - 1] * 1.005)
                << "no growth from " << scales[size_t(i) - 1] << " to " << scales[size_t(i)];
        }
    }
    // Sizes are rasterised to the quarter pixel.
    EXPECT_EQ(vp::Font::raster_size(49 * 0.97), 47.5);
    EXPECT_EQ(vp::Font::raster_size(24.0), 24.0);
}

TEST(TextDrawing, AFullAtlasPageStartsAnotherAndKeepsEarlierTextWhole) {
    vp::App app;
    app.resize(400, 200);
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    auto font = vp::Font::load("assets/fonts/NunitoSans", 400);
    ASSERT_TRUE(font);
    auto* first = root->create_child<vp::DrawLayer>("first", [font](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_string(font, {10, 120}, "Hello", 80, {1, 1, 1, 1});
    });
    app.step(1);
    const vp::Image alone = app.render_frame();
    const double alone_ink = ink(alone, 0, 0, 400, 200);
    ASSERT_GT(alone_ink, 1000);
    // In the same frame, after it: more distinct glyph bitmaps than one 1024x1024 page holds
    // (letters at many large sizes), drawn off screen.
    const size_t pages_before = vp::Font::atlas_page_count();
    auto* flood = root->create_child<vp::DrawLayer>("flood", [font](vp::DrawLayer&, vp::Canvas& c) {
        for (int size = 150; size < 190; size += 2) {
            c.draw_string(font, {1000, 1000}, "ABCDEFGHKMNOPQRSW", size, {1, 1, 1, 1});
        }
    });
    first->queue_redraw();
    app.step(1);
    const vp::Image both = app.render_frame();
    EXPECT_GT(vp::Font::atlas_page_count(), pages_before) << "the flood fitted on one page";
    // The text recorded before the flood still draws its own glyphs.
    EXPECT_NEAR(ink(both, 0, 0, 400, 200), alone_ink, alone_ink * 0.01);
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x)
            differing += std::fabs(both.pixel(x, y).g - alone.pixel(x, y).g) > 0.02;
    }
    EXPECT_EQ(differing, 0);
    flood->queue_free();
    app.step(1);
}

// A painter's owners: texts drawn between begin_owner and end_owner carry the innermost one, the
// rest none; marks hold no text; each owner keeps the transform and place it was declared at.
TEST(TextDrawing, TextsCarryTheOwnerTheyAreDrawnIn) {
    auto font = vp::Font::load("assets/fonts/NunitoSans", 400);
    ASSERT_TRUE(font);
    vp::CommandList list;
    vp::Canvas c(list);
    c.draw_string(font, {0, 20}, "screen", 18, {1, 1, 1, 1});
    c.set_transform({10, 0});
    c.begin_owner("panel", {0, 0, 200, 100});
    c.draw_string(font, {4, 20}, "panel", 18, {1, 1, 1, 1});
    c.begin_owner("plate", {4, 40, 80, 30});
    c.draw_multiline_string(font, {4, 40}, "plate text that wraps", 18, 80, {1, 1, 1, 1});
    c.end_owner();
    c.mark(vp::OwnerKind::ACTOR, "hero", {50, 50, 10, 10});
    c.draw_string(font, {4, 90}, "panel again", 18, {1, 1, 1, 1});
    c.end_owner();
    c.end_owner();  // one too many: ignored
    c.draw_string(font, {0, 120}, "after", 18, {1, 1, 1, 1});

    ASSERT_EQ(list.owners.size(), 3u);
    EXPECT_EQ(list.owners[0].name, "panel");
    EXPECT_EQ(list.owners[0].kind, vp::OwnerKind::PANEL);
    EXPECT_EQ(list.owners[0].transform.origin, vp::Vector2(10, 0));
    EXPECT_EQ(list.owners[2].kind, vp::OwnerKind::ACTOR);
    std::vector<std::pair<std::string, int>> texts;
    for (const vp::DrawCommand& cmd : list.commands) {
        if (cmd.op == vp::DrawOp::TEXT) texts.push_back({cmd.text, cmd.owner});
    }
    const std::vector<std::pair<std::string, int>> want = {
        {"screen", -1}, {"panel", 0},       {"plate text", 1}, {"that", 1},
        {"wraps", 1},   {"panel again", 0}, {"after", -1}};
    EXPECT_EQ(texts, want);
    // An owner's command index is the first command drawn after it.
    EXPECT_EQ(list.commands[list.owners[0].command].text, "panel");
    list.clear();
    EXPECT_TRUE(list.owners.empty());
}
