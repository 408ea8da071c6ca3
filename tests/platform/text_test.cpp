// Fonts from the assets: the weight axis, metrics, measuring, wrapping with a line limit and an
// ellipsis, UTF-8 text and the glyph atlas.
#include <gtest/gtest.h>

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
            if (c.width > 0) EXPECT_LE(l.width, c.width + 1e-6) << l.text;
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
