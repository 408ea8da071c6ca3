// Benchmark: one frame of a busy play screen (2,000 mixed primitives and 200 text runs on ten
// draw layers under a design-space scale), recorded and tessellated into one draw list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "platform/app.h"
#include "platform/node.h"
#include "platform/rasterizer.h"
#include "platform/renderer.h"

namespace vp = vellomar::platform;
using vp::Color;
using vp::Vector2;

namespace {

constexpr int LAYERS = 10;
constexpr int PRIMITIVES_PER_LAYER = 200;
constexpr int TEXTS_PER_LAYER = 20;

struct Scene {
    std::unique_ptr<vp::Node2D> root = std::make_unique<vp::Node2D>("root");
    std::vector<vp::DrawLayer*> layers;
    vp::TextureRef texture = std::make_shared<vp::Texture>(vp::Image(64, 64, 0x8899aaffu));
    vp::FontRef font = vp::Font::load("assets/fonts/NunitoSans", 650);
    vp::FontRef title = vp::Font::load("assets/fonts/Fredoka", 600);

    Scene() {
        root->set_scale({1.5, 1.5});  // design units onto a larger viewport, as the stage does
        for (int l = 0; l < LAYERS; ++l) {
            auto* layer = root->create_child<vp::DrawLayer>(
                "layer" + std::to_string(l),
                [this, l](vp::DrawLayer&, vp::Canvas& c) { paint(c, l); });
            if (l == 3) layer->set_material(vp::Material::palette());
            if (l == 7) layer->set_material(vp::Material::additive());
            layers.push_back(layer);
        }
    }

    void paint(vp::Canvas& c, int l) const {
        for (int i = 0; i < PRIMITIVES_PER_LAYER; ++i) {
            double x = 20 + (i * 37 + l * 53) % 1200, y = 20 + (i * 23 + l * 71) % 680;
            Color col(0.2 + 0.6 * ((i + l) % 5) / 5.0, 0.5, 0.8 - 0.1 * (i % 4), 0.85);
            switch (i % 10) {
                case 0:
                    c.draw_rect({x, y, 30, 20}, col);
                    break;
                case 1:
                    c.draw_rounded_rect({x, y, 60, 30}, 8, col);
                    break;
                case 2:
                    c.draw_circle({x, y}, 8 + i % 6, col);
                    break;
                case 3: {
                    std::vector<Vector2> star;
                    for (int k = 0; k < 10; ++k) {
                        double a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
                        star.push_back(Vector2{x, y} +
                                       Vector2{std::cos(a), std::sin(a)} * (k % 2 ? 5.0 : 12.0));
                    }
                    c.draw_polygon(star, col);
                    break;
                }
                case 4:
                    c.draw_polyline({{x, y}, {x + 20, y + 8}, {x + 35, y - 4}, {x + 50, y + 10}},
                                    col, 2.0);
                    break;
                case 5:
                    c.draw_arc({x, y}, 14, 0, std::numbers::pi, 12, col, 2.0);
                    break;
                case 6:
                    c.draw_texture_rect(texture, {x, y, 24, 24},
                                        Color(1, 1, 1 + (l == 3 ? 2.0 : 0.0), 1));
                    break;
                case 7:
                    c.draw_line({x, y}, {x + 40, y + 3}, col, 1.0);
                    break;
                case 8: {
                    std::vector<Vector2> pts{{x, y}, {x + 30, y}, {x + 30, y + 20}, {x, y + 20}};
                    c.draw_polygon(pts, {col, col.with_alpha(0.2), col, col.with_alpha(0.6)});
                    break;
                }
                default:
                    c.draw_circle_outline({x, y}, 10, col, 1.5);
                    break;
            }
        }
        for (int t = 0; t < TEXTS_PER_LAYER; ++t) {
            double x = 30 + (t * 61 + l * 17) % 1100, y = 40 + (t * 29 + l * 43) % 660;
            c.draw_string(t % 4 == 0 ? title : font, {x, y},
                          t % 2 ? "12 moves · Level 7" : "Fewer moves, more stars.",
                          t % 4 == 0 ? 28 : 22, Color(0.96, 0.94, 0.85, 1));
        }
    }
};

// Every layer re-recorded and tessellated: the worst frame, when everything asks to redraw.
void BM_RecordAndTessellateFrame(benchmark::State& state) {
    Scene scene;
    vp::Renderer renderer;
    vp::DrawList list;
    renderer.build(scene.root.get(), {1920, 1080}, list);  // warm glyph atlas and shape caches
    for (auto _ : state) {
        for (auto* l : scene.layers) l->queue_redraw();
        renderer.build(scene.root.get(), {1920, 1080}, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["triangles"] = double(list.triangle_count());
    state.counters["batches"] = double(list.batches.size());
}
BENCHMARK(BM_RecordAndTessellateFrame)->Unit(benchmark::kMillisecond);

// Replay only: the usual frame, where the recorded lists are tessellated with new transforms.
void BM_TessellateRecordedFrame(benchmark::State& state) {
    Scene scene;
    vp::Renderer renderer;
    vp::DrawList list;
    renderer.build(scene.root.get(), {1920, 1080}, list);
    double t = 0;
    for (auto _ : state) {
        t += 0.016;
        scene.layers[0]->set_position({std::sin(t) * 4, 0});
        renderer.build(scene.root.get(), {1920, 1080}, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["triangles"] = double(list.triangle_count());
}
BENCHMARK(BM_TessellateRecordedFrame)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The software back-end drawing that frame at 1280 x 720 (headless screenshots, and the SDL
// path for a frame with a group on a renderer without premultiplied render targets).
void BM_RasteriseFrame(benchmark::State& state) {
    Scene scene;
    scene.root->set_scale({1.0, 1.0});
    vp::Renderer renderer;
    vp::DrawList list;
    vp::SoftwareRasterizer raster;
    renderer.build(scene.root.get(), {1280, 720}, list);
    for (auto _ : state) {
        vp::Image img = raster.render(list, 1280, 720);
        benchmark::DoNotOptimize(img.pixels.data());
    }
}
BENCHMARK(BM_RasteriseFrame)->Unit(benchmark::kMillisecond);

// A headless screenshot of that frame: the App's render of the scene into a PNG file, as front-end
// tests and reviewers take them.
void BM_HeadlessScreenshot(benchmark::State& state) {
    Scene scene;
    scene.root->set_scale({1.0, 1.0});
    vp::App app;
    app.resize(1280, 720);
    app.set_root(std::move(scene.root));
    app.step(1);
    const std::string path = "/tmp/vellomar_bench_screenshot.png";
    for (auto _ : state) {
        bool ok = app.screenshot(path);
        benchmark::DoNotOptimize(ok);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_HeadlessScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
