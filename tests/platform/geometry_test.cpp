// Geometry helpers and tessellation rules: transforms, polygon clipping and triangulation, cubic
// curves by length, line widths under scale, and the display's safe area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/tessellator.h"

namespace vp = vellomar::platform;
using vp::Vector2;

TEST(Geometry, TransformsComposeAndInvert) {
    auto t = vp::Transform2D::make({10, 20}, 0.3, {2, 3}, {5, 5});
    Vector2 p{7, -4};
    Vector2 back = t.inverse().xform(t.xform(p));
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
    // The pivot stays put under scale and rotation.
    Vector2 pivot = t.xform({5, 5});
    EXPECT_NEAR(pivot.x, 15, 1e-9);
    EXPECT_NEAR(pivot.y, 25, 1e-9);
    EXPECT_NEAR(vp::Transform2D::scaling({2.5, 2.5}).length_scale(), 2.5, 1e-12);
}

TEST(Geometry, ClipPolygonToRect) {
    std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto inside = vp::clip_polygon_to_rect(square, {-5, -5, 30, 30});
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_NEAR(std::fabs(vp::polygon_signed_area(inside[0])), 100, 1e-9);
    EXPECT_TRUE(vp::clip_polygon_to_rect(square, {20, 20, 5, 5}).empty());
    auto half = vp::clip_polygon_to_rect(square, {5, -1, 10, 20});
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NEAR(std::fabs(vp::polygon_signed_area(half[0])), 50, 1e-9);
    // A U shape cut across its two arms comes back as two pieces.
    std::vector<Vector2> u{{0, 0}, {3, 0}, {3, 7}, {7, 7}, {7, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto arms = vp::clip_polygon_to_rect(u, {-1, 1, 12, 4});
    ASSERT_EQ(arms.size(), 2u);
    double total = 0;
    for (auto& a : arms) total += std::fabs(vp::polygon_signed_area(a));
    EXPECT_NEAR(total, 2 * 3 * 4, 1e-9);
}

TEST(Geometry, TriangulatesConcaveOutlines) {
    std::vector<Vector2> l{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    auto tris = vp::triangulate_polygon(l);
    ASSERT_EQ(tris.size(), 3u * (l.size() - 2));
    double area = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        area += std::fabs((l[tris[i + 1]] - l[tris[i]]).cross(l[tris[i + 2]] - l[tris[i]])) * 0.5;
    }
    EXPECT_NEAR(area, std::fabs(vp::polygon_signed_area(l)), 1e-9);
    EXPECT_FALSE(vp::polygon_is_convex(l));
    EXPECT_TRUE(vp::polygon_is_convex({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

// The point at a length found by walking the curve's steps from p0, as look-ups once did.
Vector2 walked_point_at_length(const vp::CubicCurve& c, double distance) {
    if (distance <= 0) return c.p0;
    double len = 0.0;
    Vector2 prev = c.p0;
    for (int i = 1; i <= vp::CubicCurve::STEPS; ++i) {
        Vector2 q = c.point(double(i) / vp::CubicCurve::STEPS);
        double seg = (q - prev).length();
        if (len + seg >= distance && seg > 0) return prev.lerp(q, (distance - len) / seg);
        len += seg;
        prev = q;
    }
    return c.p1;
}

// The measured table gives exactly the walk's points: between steps, on their ends, past both
// ends, for a curve with steps of no length and for what is not a number.
TEST(Geometry, MeasuredCurveMatchesTheWalk) {
    const vp::CubicCurve curves[] = {
        {{0, 0}, {50, 0}, {50, 100}, {100, 100}},
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {{0, 0}, {0, 0}, {40, -30}, {40, -30}},
    };
    for (const vp::CubicCurve& c : curves) {
        const vp::MeasuredCurve m(c);
        EXPECT_EQ(m.length(), c.length());
        std::vector<double> distances = {-1.0, 0.0, 1e-9, m.length(), m.length() + 1.0, NAN};
        for (int k = 0; k <= 500; ++k) distances.push_back(m.length() * k / 500.0);
        double run = 0.0;
        Vector2 prev = c.p0;
        for (int i = 1; i <= vp::CubicCurve::STEPS; ++i) {
            Vector2 q = c.point(double(i) / vp::CubicCurve::STEPS);
            run += (q - prev).length();
            prev = q;
            distances.push_back(run);
        }
        for (double d : distances) {
            const Vector2 want = walked_point_at_length(c, d);
            const Vector2 got = m.point_at_length(d);
            EXPECT_EQ(got, want) << d;
            EXPECT_EQ(c.point_at_length(d), want) << d;
        }
    }
}

TEST(Geometry, CubicCurvesByLength) {
    vp::CubicCurve line{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_NEAR(line.length(), 30, 1e-6);
    EXPECT_NEAR(line.point_at_length(12).x, 12, 1e-6);
    EXPECT_EQ(line.point_at_length(-3), Vector2(0, 0));
    EXPECT_EQ(line.point_at_length(99), Vector2(30, 0));
    vp::CubicCurve bend{{0, 0}, {50, 0}, {50, 100}, {100, 100}};
    auto pts = bend.sample_by_length(10);
    ASSERT_GE(pts.size(), 10u);
    double step = (pts[1] - pts[0]).length();
    for (size_t i = 1; i < pts.size(); ++i) EXPECT_NEAR((pts[i] - pts[i - 1]).length(), step, 0.6);
    EXPECT_EQ(pts.back(), Vector2(100, 100));
}

TEST(Geometry, LineWidthsScaleAndHairlinesFade) {
    vp::CommandList list;
    vp::Canvas canvas(list);
    canvas.draw_line({0, 0}, {100, 0}, {1, 1, 1, 1}, 0.25);
    vp::Tessellator tess;
    vp::DrawList out;
    vp::ReplayState st;
    tess.replay(list, st, out);
    // A quarter-unit line is one pixel wide at a quarter of the opacity.
    float max_alpha = 0;
    for (auto& v : out.vertices) max_alpha = std::max(max_alpha, v.a);
    EXPECT_NEAR(max_alpha, 0.25, 1e-6);
    // Under a 4x scale the same line is one pixel of full opacity; a 2-unit line is 8 pixels.
    out.clear();
    st.transform = vp::Transform2D::scaling({4, 4});
    tess.replay(list, st, out);
    max_alpha = 0;
    for (auto& v : out.vertices) max_alpha = std::max(max_alpha, v.a);
    EXPECT_NEAR(max_alpha, 1.0, 1e-6);
    vp::CommandList thick;
    vp::Canvas c2(thick);
    c2.draw_line({0, 0}, {10, 0}, {1, 1, 1, 1}, 2.0);
    out.clear();
    tess.replay(thick, st, out);
    float y0 = 1e9f, y1 = -1e9f;
    for (auto& v : out.vertices) {
        if (v.a > 0) {
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
    }
    EXPECT_NEAR(y1 - y0, 8.0 - 1.0, 1e-4);  // the opaque core; the fringe adds half a pixel a side
}

TEST(Geometry, SafeAreaOverrideAndSizes) {
    vp::App app;
    app.resize(2532, 1170);
    EXPECT_EQ(app.safe_area(), vp::Rect2(0, 0, 2532, 1170));
    EXPECT_EQ(app.tree().window_size(), Vector2(2532, 1170));
    EXPECT_TRUE(app.tree().is_headless());
    app.set_safe_area_override({141, 0, 2250, 1107});
    EXPECT_EQ(app.tree().safe_area(), vp::Rect2(141, 0, 2250, 1107));
    app.set_safe_area_override({10, 10, 0, 100});  // no area: ignored
    EXPECT_EQ(app.safe_area(), vp::Rect2(0, 0, 2532, 1170));
}

TEST(Geometry, TextureRegionsSampleOnlyInsideThemselves) {
    // A sheet of two sprites side by side: red on the left 4x4, green on the right 4x4. Drawing
    // the red one large must show no green at its right edge, however it is scaled.
    vp::Image sheet(8, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = sheet.at(x, y);
            p[0] = x < 4 ? 255 : 0;
            p[1] = x < 4 ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    }
    auto tex = std::make_shared<vp::Texture>(sheet);
    struct Case {
        vp::Rect2 dest;
        vp::Rect2 src;
    };
    const Case cases[] = {
        {{10, 10, 64, 64}, {0, 0, 4, 4}},      // magnified
        {{100, 10, 37, 23}, {0, 0, 4, 4}},     // uneven scale
        {{10, 100, 40, 40}, {3, 0, 1, 4}},     // one texel column at the border
        {{100, 100, 50, 30}, {0.5, 1, 3, 2}},  // fractional region
    };
    vp::App app;
    app.resize(200, 200);
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    root->create_child<vp::DrawLayer>("sprites", [&](vp::DrawLayer&, vp::Canvas& c) {
        for (const Case& k : cases) c.draw_texture_rect_region(tex, k.dest, k.src);
    });
    app.step(1);
    vp::Image frame = app.render_frame();
    for (const Case& k : cases) {
        int worst = 0;
        // Inside the quad, one pixel in from its antialiased edge.
        for (int y = int(k.dest.position.y) + 1; y < int(k.dest.end().y) - 1; ++y) {
            for (int x = int(k.dest.position.x) + 1; x < int(k.dest.end().x) - 1; ++x) {
                worst = std::max(worst, int(std::lround(frame.pixel(x, y).g * 255)));
            }
        }
        EXPECT_LE(worst, 2) << "green bled into the region drawn at " << k.dest.position.x << ","
                            << k.dest.position.y;
    }
}

TEST(Geometry, ShapesWhollyOutsideTheClipAreSkipped) {
    vp::CommandList list;
    vp::Canvas canvas(list);
    const vp::Color white{1, 1, 1, 1};
    // The clip is x 100..200 (after a shift of 50): one rect inside, one far right, a thick line
    // whose edge reaches in by less than its half width, and a text left of the clip.
    canvas.draw_rect({60, 10, 20, 20}, white);
    canvas.draw_rect({400, 10, 20, 20}, white);
    canvas.draw_line({10, 50}, {45, 50}, white, 12.0);
    canvas.draw_string(vp::Font::fallback(), {-300, 40}, "far away", 20, white);
    canvas.draw_string(vp::Font::fallback(), {60, 40}, "here", 20, white);
    vp::Tessellator tess;
    vp::ReplayState st;
    st.transform = vp::Transform2D::translation({50, 0});
    vp::DrawList all;
    tess.replay(list, st, all);
    st.clipped = true;
    st.clip = {100, 0, 100, 100};
    vp::DrawList culled;
    tess.replay(list, st, culled);
    EXPECT_LT(culled.triangle_count(), all.triangle_count());
    // What is kept is exactly what touches the clip: the inner rect, the line and "here".
    vp::CommandList kept;
    vp::Canvas k(kept);
    k.draw_rect({60, 10, 20, 20}, white);
    k.draw_line({10, 50}, {45, 50}, white, 12.0);
    k.draw_string(vp::Font::fallback(), {60, 40}, "here", 20, white);
    vp::DrawList expected;
    tess.replay(kept, st, expected);
    EXPECT_EQ(culled.triangle_count(), expected.triangle_count());
    EXPECT_GT(expected.triangle_count(), 0u);
    // A line that ends 1 px short of the clip keeps its fringe; one further out goes.
    vp::CommandList near;
    vp::Canvas n(near);
    n.draw_line({0, 50}, {49, 50}, white, 1.0);
    vp::DrawList near_out;
    tess.replay(near, st, near_out);
    EXPECT_GT(near_out.triangle_count(), 0u);
}
