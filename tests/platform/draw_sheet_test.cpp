// Renders a sheet of every primitive, material and text case headlessly to a PNG in the build
// folder, and checks sample pixels where a fault would show.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/app.h"
#include "platform/control.h"
#include "platform/node.h"

namespace vp = vellomar::platform;
using vp::Color;
using vp::Vector2;

namespace {

constexpr int CELL_W = 256, CELL_H = 240;

Vector2 cell(int i) {
    return {double((i % 5) * CELL_W), double((i / 5) * CELL_H)};
}

std::vector<Vector2> star(Vector2 c, double r_out, double r_in, int points = 5) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i) {
        double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        double r = i % 2 == 0 ? r_out : r_in;
        pts.push_back(c + Vector2{std::cos(a), std::sin(a)} * r);
    }
    return pts;
}

// An 8x8 checker of two colours, written to a PNG and loaded back by path.
vp::TextureRef checker_texture() {
    vp::Image img(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = img.at(x, y);
            bool on = (x / 2 + y / 2) % 2 == 0;
            p[0] = on ? 240 : 40;
            p[1] = on ? 200 : 90;
            p[2] = on ? 60 : 160;
            p[3] = 255;
        }
    }
    // One file per test: ctest runs the tests of this file in parallel processes.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string path = std::string(VELLOMAR_BINARY_DIR) + "/test_output/checker_" + name + ".png";
    EXPECT_TRUE(vp::save_png(img, path));
    EXPECT_TRUE(vp::resource_exists(path));
    // The extension may be left off, as asset paths are written.
    EXPECT_TRUE(
        vp::resource_exists(std::string(VELLOMAR_BINARY_DIR) + "/test_output/checker_" + name));
    EXPECT_FALSE(
        vp::resource_exists(std::string(VELLOMAR_BINARY_DIR) + "/test_output/nothing_here"));
    EXPECT_EQ(vp::Texture::load(std::string(VELLOMAR_BINARY_DIR) + "/test_output/nothing_here"),
              nullptr);
    return vp::Texture::load(path);
}

// A grey ramp texture: the palette material shades its tint by the texel's luminance.
vp::TextureRef ramp_texture() {
    vp::Image img(16, 1);
    for (int x = 0; x < 16; ++x) {
        uint8_t v = uint8_t(60 + x * 12);
        uint8_t* p = img.at(x, 0);
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
    }
    return std::make_shared<vp::Texture>(img);
}

vp::DrawLayer* layer_at(vp::Node* root, int index, vp::DrawLayer::Painter painter) {
    auto* l = root->create_child<vp::DrawLayer>("cell" + std::to_string(index), std::move(painter));
    l->set_position(cell(index));
    return l;
}

struct Sheet : ::testing::Test {
    vp::App app;
    vp::Node2D* root = nullptr;
    vp::TextureRef checker, ramp;
    vp::FontRef fredoka600, fredoka300, nunito650, nunito400, barlow_semi, barlow_regular;

    void SetUp() override {
        app.resize(1280, 960);
        root = app.set_root(std::make_unique<vp::Node2D>("sheet"));
        checker = checker_texture();
        ramp = ramp_texture();
        fredoka600 = vp::Font::load("assets/fonts/Fredoka", 600);
        fredoka300 = vp::Font::load("assets/fonts/Fredoka", 300);
        nunito650 = vp::Font::load("assets/fonts/NunitoSans", 650);
        nunito400 = vp::Font::load("assets/fonts/NunitoSans", 400);
        barlow_semi = vp::Font::load("assets/fonts/BarlowCondensed-SemiBold");
        barlow_regular = vp::Font::load("assets/fonts/BarlowCondensed-Regular");
        ASSERT_TRUE(checker && fredoka600 && fredoka300 && nunito650 && nunito400 && barlow_semi &&
                    barlow_regular);
        build();
    }

    void build() {
        // Background: a mid-dark grey so additive and alpha effects can be read.
        auto* bg = root->create_child<vp::DrawLayer>("bg", [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_rect({0, 0, 1280, 960}, Color::hex(0x20262a));
        });
        bg->set_z_index(-10);
        // 0: concave star, and its outline.
        layer_at(root, 0, [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_polygon(star({128, 120}, 100, 40), Color::hex(0xf9ce78));
            c.draw_closed_polyline(star({128, 120}, 100, 40), Color::hex(0xf38d7e), 2.0);
        });
        // 1: per-vertex gradients.
        layer_at(root, 1, [](vp::DrawLayer&, vp::Canvas& c) {
            std::vector<Vector2> hex;
            std::vector<Color> cols;
            for (int i = 0; i < 6; ++i) {
                double a = i * std::numbers::pi / 3;
                hex.push_back(Vector2{128, 110} + Vector2{std::cos(a), std::sin(a)} * 90);
                cols.push_back(Color(i % 2, (i / 2) % 2 ? 1.0 : 0.3, i >= 3 ? 1.0 : 0.2, 1));
            }
            c.draw_polygon(hex, cols);
            c.draw_polygon(
                {{20, 210}, {236, 210}, {236, 230}, {20, 230}},
                {Color(1, 0, 0, 1), Color(0, 0, 1, 1), Color(0, 0, 1, 1), Color(1, 0, 0, 1)});
        });
        // 2: textured polygon with uvs and modulate, texture rect, sub-rect region.
        layer_at(root, 2, [this](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_textured_polygon({{20, 20}, {150, 40}, {120, 140}, {10, 110}},
                                    {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, checker, Color(1, 1, 1, 1));
            c.draw_texture_rect(checker, {160, 20, 80, 80}, Color(0.6, 1, 0.6, 1));
            c.draw_texture_rect_region(checker, {160, 120, 80, 80}, {0, 0, 4, 4});
            c.draw_texture_rect(nullptr, {20, 160, 120, 60}, Color(0.8, 0.3, 0.3, 1));
        });
        // 3: hairline and thick lines under a 2.5x scale.
        auto* lines = layer_at(root, 3, [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_line({4, 8}, {96, 8}, Color(1, 1, 1, 1), 0.4);
            c.draw_line({4, 20}, {96, 20}, Color(1, 1, 1, 1), 1.0);
            c.draw_line({4, 36}, {96, 36}, Color(1, 1, 1, 1), 4.0);
            c.draw_polyline({{6, 60}, {30, 48}, {50, 80}, {90, 50}}, Color::hex(0xc5e75d), 3.0);
            c.draw_line({4, 90}, {96, 70}, Color(1, 0.6, 0.4, 1), 0.2);
        });
        lines->set_scale({2.5, 2.5});
        // 4: arcs with few points and many.
        layer_at(root, 4, [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_arc({70, 80}, 50, std::numbers::pi, 2 * std::numbers::pi, 4, Color(1, 1, 1, 1),
                       4);
            c.draw_arc({180, 80}, 50, 0, 1.5 * std::numbers::pi, 6, Color::hex(0x98b9ec), 3);
            c.draw_arc({128, 180}, 40, 0, 2 * std::numbers::pi, 48, Color::hex(0xefa9c7), 2);
        });
        // 5: rounded rects, rect outline, circles.
        layer_at(root, 5, [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_rounded_rect({20, 20, 100, 60}, 14, Color::hex(0x3f6b2e));
            c.draw_rounded_rect({140, 20, 100, 10}, 12, Color::hex(0x9ad159));  // radius capped
            c.draw_rounded_rect_outline({140, 50, 100, 40}, 10, Color::hex(0xf5efd8), 2);
            c.draw_rect({20, 100, 100, 50}, Color::hex(0xf9ce78), false, 3);
            c.draw_circle({190, 150}, 40, Color(1, 1, 1, 1));
            c.draw_circle_outline({70, 190}, 30, Color::hex(0x78d7cf), 2);
        });
        // 6: polygon clipped by a rectangle, pieces drawn in turn.
        layer_at(root, 6, [](vp::DrawLayer&, vp::Canvas& c) {
            vp::Rect2 clip{60, 40, 140, 100};
            c.draw_rect(clip, Color(1, 1, 1, 0.12));
            auto pieces = vp::clip_polygon_to_rect(star({128, 130}, 100, 35), clip);
            Color tones[3] = {Color::hex(0xbaa5ee), Color::hex(0xe8ca84), Color::hex(0xaacc89)};
            for (size_t i = 0; i < pieces.size(); ++i) c.draw_polygon(pieces[i], tones[i % 3]);
            // A band across the two lower legs cuts the star into two separate pieces.
            vp::Rect2 band{30, 196, 196, 30};
            c.draw_rect(band, Color(1, 1, 1, 0.12));
            auto legs = vp::clip_polygon_to_rect(star({128, 130}, 100, 35), band);
            EXPECT_EQ(legs.size(), 2u);
            for (size_t i = 0; i < legs.size(); ++i) c.draw_polygon(legs[i], tones[(i + 1) % 3]);
        });
        // 7: group opacity versus plain opacity over overlapping shapes.
        for (int g = 0; g < 2; ++g) {
            auto* holder = root->create_child<vp::Node2D>(g ? "group" : "nogroup");
            holder->set_position(cell(7) + Vector2{double(g * 128), 0});
            holder->set_opacity(0.5);
            holder->set_group_opacity(g == 1);
            holder->create_child<vp::DrawLayer>("under", [](vp::DrawLayer&, vp::Canvas& c) {
                c.draw_rect({10, 40, 80, 80}, Color(1, 0, 0, 1));
            });
            holder->create_child<vp::DrawLayer>("over", [](vp::DrawLayer&, vp::Canvas& c) {
                c.draw_rect({40, 70, 80, 80}, Color(0, 0, 1, 1));
            });
        }
        // 8: additive layer over a dark panel; 9: surface grain with vignette.
        layer_at(root, 8, [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_rect({20, 20, 216, 200}, Color::hex(0x203040));
        });
        auto* add =
            root->create_child<vp::DrawLayer>("additive", [](vp::DrawLayer&, vp::Canvas& c) {
                c.draw_circle({100, 110}, 60, Color(0.5, 0.3, 0.1, 1));
                c.draw_circle({150, 110}, 60, Color(0.1, 0.3, 0.5, 1));
            });
        add->set_position(cell(8));
        add->set_material(vp::Material::additive());
        auto* grain = layer_at(root, 9, [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_rect({0, 0, 256, 240}, Color::hex(0x7a8a80));
        });
        grain->set_size({256, 240});
        grain->set_material(vp::Material::surface(0.2, 0.8));
        // 10: palette recolour flags (hero tint, mineral tint, plain colour) on a ramp texture.
        auto* pal = layer_at(root, 10, [this](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_texture_rect(ramp, {20, 20, 216, 50},
                                Color(0.9, 0.3, 0.3 + 2.0, 1));  // hero: red tint
            c.draw_texture_rect(ramp, {20, 90, 216, 50}, Color(0.4 + 2.0, 0.8, 0.5, 1));  // mineral
            c.draw_texture_rect(ramp, {20, 160, 216, 50}, Color(1, 1, 1, 1));  // unchanged
        });
        pal->set_material(vp::Material::palette());
        // 11: the same flags without the palette material draw clamped, as plain colours.
        layer_at(root, 11, [this](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_texture_rect(ramp, {20, 20, 216, 50}, Color(0.9, 0.3, 0.3 + 2.0, 1));
        });
        // 12: a cubic curve sampled by length, dots evenly along it.
        layer_at(root, 12, [](vp::DrawLayer&, vp::Canvas& c) {
            vp::CubicCurve curve{{20, 200}, {120, 200}, {130, 30}, {236, 40}};
            auto pts = curve.sample_by_length(12);
            c.draw_polyline(pts, Color(1, 1, 1, 0.4), 6);
            for (auto& p : pts) c.draw_circle(p, 3, Color::hex(0xf9ce78));
        });
        // 13: a transform set inside the drawing, then reset.
        layer_at(root, 13, [](vp::DrawLayer&, vp::Canvas& c) {
            c.set_transform({128, 120}, 0.5, {1.5, 0.8});
            c.draw_rect({-50, -30, 100, 60}, Color::hex(0x78d7cf));
            c.reset_transform();
            c.draw_rect({10, 10, 30, 30}, Color::hex(0xe8a589));
        });
        // 14: a circle with an own-only opacity (children stay opaque).
        auto* own = layer_at(root, 14, [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_circle({128, 120}, 90, Color(1, 1, 1, 1));
        });
        own->set_self_opacity(0.3);
        own->create_child<vp::DrawLayer>("kid", [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_rect({108, 100, 40, 40}, Color(1, 0, 0, 1));
        });
        // Rows 3: text in three fonts at several weights, wrapping, ellipsis, UTF-8.
        auto* text = root->create_child<vp::DrawLayer>("text", [this](vp::DrawLayer&,
                                                                      vp::Canvas& c) {
            c.draw_rect({0, 0, 1280, 240}, Color::hex(0x102a2d));
            c.draw_string(fredoka600, {20, 44}, "Fredoka 600 · VELLOMAR", 34, Color::hex(0xf9ce78));
            c.draw_string(fredoka300, {20, 84}, "Fredoka 300 — light", 30, Color::hex(0xf5efd8));
            c.draw_string(nunito650, {20, 120}, "Nunito Sans 650 · Play Adventure", 24,
                          Color::hex(0xc5e75d));
            c.draw_string(nunito400, {20, 150}, "Nunito Sans 400 · best — moves", 22,
                          Color::hex(0xb7cdc7));
            c.draw_string(barlow_semi, {20, 190}, "BARLOW CONDENSED SEMIBOLD 48", 36,
                          Color::hex(0xf5efd8));
            c.draw_string(barlow_regular, {20, 226}, "Barlow Condensed Regular · ROOM 07", 28,
                          Color::hex(0xb7cdc7));
            c.draw_rect({640, 16, 300, 110}, Color(1, 1, 1, 0.08));
            c.draw_multiline_string(
                nunito650, {640, 16},
                "Side walls make Glomby taller. The floor and ceiling make him flatter.", 22, 300,
                Color::hex(0xf5efd8), vp::HAlign::CENTER);
            c.draw_rect({960, 16, 300, 60}, Color(1, 1, 1, 0.08));
            c.draw_multiline_string(nunito400, {960, 16},
                                    "A long label that wraps at word boundaries and ends in an "
                                    "ellipsis when it runs out of lines",
                                    20, 300, Color::hex(0xb7cdc7), vp::HAlign::LEFT, 2);
            c.draw_multiline_string(barlow_regular, {640, 150},
                                    "Line one\nLine two · centred\nLine three — last", 24, 600,
                                    Color::hex(0xf9ce78), vp::HAlign::CENTER);
        });
        text->set_position({0, 720});
    }
};

double lum(const Color& c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

}  // namespace

TEST_F(Sheet, RendersEveryCaseAndChecksSamplePixels) {
    app.step(1);
    vp::Image img = app.render_frame();
    std::string path = std::string(VELLOMAR_BINARY_DIR) + "/test_output/draw_sheet.png";
    ASSERT_TRUE(vp::save_png(img, path));

    Vector2 o;
    // Antialiased edges: across the white circle's rim (cell 5) some pixels are partly covered.
    o = cell(5);
    int partial = 0;
    for (int y = int(o.y + 105); y < int(o.y + 195); ++y) {
        for (int x = int(o.x + 145); x < int(o.x + 235); ++x) {
            double v = lum(img.pixel(x, y));
            if (v > 0.25 && v < 0.9) ++partial;
        }
    }
    // Roughly one partly covered pixel per pixel of rim (the rim is about 250 long).
    EXPECT_GT(partial, 80);
    EXPECT_LT(partial, 600);
    // The star is filled inside, the notch between two points is not.
    o = cell(0);
    EXPECT_EQ(img.pixel(int(o.x + 128), int(o.y + 120)), Color::hex(0xf9ce78));
    EXPECT_NEAR(lum(img.pixel(int(o.x + 128 + 60), int(o.y + 120 - 45))), lum(Color::hex(0x20262a)),
                0.02);

    // Per-vertex gradient: red at one end of the bar, blue at the other.
    o = cell(1);
    Color left = img.pixel(int(o.x + 24), int(o.y + 220)),
          right = img.pixel(int(o.x + 232), int(o.y + 220));
    EXPECT_GT(left.r, 0.9);
    EXPECT_GT(right.b, 0.9);

    // Lines under 2.5x: the 1-unit line covers about 2.5 rows, the 4-unit line about 10.
    o = cell(3);
    auto lit_rows = [&](int x, int y0, int y1) {
        double cover = 0;
        for (int y = y0; y < y1; ++y) cover += lum(img.pixel(x, y)) - lum(Color::hex(0x20262a));
        return cover / (1.0 - lum(Color::hex(0x20262a)));
    };
    EXPECT_NEAR(lit_rows(int(o.x + 100), int(o.y + 40), int(o.y + 60)), 2.5, 0.6);
    EXPECT_NEAR(lit_rows(int(o.x + 100), int(o.y + 70), int(o.y + 110)), 10.0, 1.0);
    // A 0.4-unit line at 2.5x is one pixel of coverage: drawn, but not brighter than that.
    EXPECT_NEAR(lit_rows(int(o.x + 100), int(o.y + 12), int(o.y + 30)), 1.0, 0.35);

    // Group opacity: in the overlap the group shows only the top shape at half opacity; without
    // the group the bottom shape shows through the top one.
    Vector2 ng = cell(7), gr = cell(7) + Vector2{128, 0};
    Color with_group = img.pixel(int(gr.x + 60), int(gr.y + 100));
    Color without = img.pixel(int(ng.x + 60), int(ng.y + 100));
    EXPECT_LT(with_group.r, 0.2);
    EXPECT_GT(with_group.b, 0.4);
    EXPECT_GT(without.r, 0.2);

    // Additive: where the two circles overlap, the colours add up over the panel.
    o = cell(8);
    Color base = img.pixel(int(o.x + 30), int(o.y + 30));
    Color both = img.pixel(int(o.x + 125), int(o.y + 110));
    Color one = img.pixel(int(o.x + 60), int(o.y + 110));
    EXPECT_GT(lum(one), lum(base) + 0.1);
    EXPECT_GT(lum(both), lum(one) + 0.1);

    // Grain and vignette: the corners are darker than the centre, and neighbouring pixels differ.
    o = cell(9);
    EXPECT_LT(lum(img.pixel(int(o.x + 2), int(o.y + 2))),
              lum(img.pixel(int(o.x + 128), int(o.y + 120))) - 0.05);
    int differing = 0;
    for (int i = 0; i < 20; ++i) {
        if (img.pixel(int(o.x + 120 + i), int(o.y + 120)) !=
            img.pixel(int(o.x + 121 + i), int(o.y + 120)))
            ++differing;
    }
    EXPECT_GT(differing, 5);

    // Palette: the hero flag tints the ramp red; the mineral flag gives a green-blue; the plain
    // ramp stays grey. Without the material the flag is only a clamped colour (blue saturated).
    o = cell(10);
    Color hero = img.pixel(int(o.x + 200), int(o.y + 45));
    Color mineral = img.pixel(int(o.x + 200), int(o.y + 115));
    Color plain = img.pixel(int(o.x + 200), int(o.y + 185));
    EXPECT_GT(hero.r, hero.b + 0.3);
    EXPECT_GT(mineral.g, mineral.r);
    EXPECT_NEAR(plain.r, plain.b, 0.02);
    Color no_material = img.pixel(int(cell(11).x + 200), int(cell(11).y + 45));
    EXPECT_GT(no_material.b, no_material.r);

    // Own-only opacity: the circle is faint, its child fully red.
    o = cell(14);
    EXPECT_EQ(img.pixel(int(o.x + 128), int(o.y + 120)), Color(1, 0, 0, 1));
    EXPECT_LT(lum(img.pixel(int(o.x + 128), int(o.y + 60))), 0.6);

    // Text left ink in its rows.
    int inked = 0;
    for (int x = 20; x < 400; ++x) {
        if (lum(img.pixel(x, 720 + 34)) > 0.4) ++inked;
    }
    EXPECT_GT(inked, 20);
}

TEST_F(Sheet, TessellationBatchesAndFeathersEdges) {
    app.step(1);
    app.render_frame();
    const vp::DrawList& list = app.last_draw_list();
    EXPECT_GT(list.triangle_count(), 1000u);
    // Each fill's outer fringe vertices are transparent: that is the antialiasing.
    size_t transparent = 0;
    for (const auto& v : list.vertices) transparent += v.a == 0.f ? 1 : 0;
    EXPECT_GT(transparent, list.vertices.size() / 4);
    // Group opacity opens and closes one offscreen group.
    int begins = 0, ends = 0;
    for (const auto& b : list.batches) {
        begins += b.kind == vp::BatchKind::BEGIN_GROUP;
        ends += b.kind == vp::BatchKind::END_GROUP;
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}
