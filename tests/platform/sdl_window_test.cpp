// Opens a real SDL window on a private Xvfb display, draws frames through both presentation
// paths and reads them back from the renderer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app.h"
#include "platform/control.h"
#include "platform/node.h"
#include "platform/renderer.h"
#include "platform/sdl_backend.h"

namespace vp = vellomar::platform;

extern char** environ;

// The X libraries that SDL loads at run time keep a few allocations past SDL_Quit and are
// unloaded before the leak check runs, so their reports name no module and cannot be
// suppressed. The window test therefore runs with leak checking paused; the rest of the
// drawing code it calls is leak-checked by the headless tests.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

const char* xvfb_path() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"}) {
        if (access(p, X_OK) == 0) return p;
    }
    return nullptr;
}

// Starts Xvfb on a display it picks itself; the process ends with the fixture. With -displayfd
// the server writes its display number once it accepts connections, so neither a busy display
// nor a half-started server can be mistaken for ours.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    bool start() {
        const char* exe = xvfb_path();
        if (!exe) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string write_fd = std::to_string(fds[1]);
        // -noreset: by default the server regenerates when its last client leaves, and a
        // window opened in that moment fails to connect.
        const char* argv[] = {exe,        "-displayfd", write_fd.c_str(), "-screen",
                              "0",        "800x600x24", "-nolisten",      "tcp",
                              "-noreset", nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&pid, exe, &fa, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            pid = -1;
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (poll(&pfd, 1, 100) <= 0) continue;
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;  // the server exited without a display
            number.append(buf, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
            number.pop_back();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            stop();
            return false;
        }
        display = ":" + number;
        return true;
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        pid = -1;
    }
    ~Xvfb() { stop(); }
};

// A window test: a server of its own on a display it picked, SDL pointed at it. SDL's X11 and
// GL drivers keep allocations for the life of the process, so leak checks pause meanwhile.
class SdlWindow : public ::testing::Test {
  protected:
    Xvfb x;
    void SetUp() override {
        if (!xvfb_path())
            GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap.sh installs it)";
        ASSERT_TRUE(x.start()) << "Xvfb did not start";
        setenv("DISPLAY", x.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (__lsan_disable) __lsan_disable();
        leak_checks_paused = true;
    }
    void TearDown() override {
        if (leak_checks_paused && __lsan_enable) __lsan_enable();
    }

  private:
    bool leak_checks_paused = false;
};

}  // namespace

namespace {

// A real window of the given size, without vsync, on the default or the software renderer.
vp::AppConfig window_config(int width, int height, bool software) {
    vp::AppConfig cfg;
    cfg.headless = false;
    cfg.width = width;
    cfg.height = height;
    cfg.vsync = false;
    cfg.software_renderer = software;
    return cfg;
}

// One window session: plain shapes, materials and a group, each read back and checked.
void exercise_window(bool software) {
    SCOPED_TRACE(software ? "software renderer" : "default renderer");
    {
        vp::AppConfig cfg = window_config(320, 240, software);
        cfg.clear_color = {0, 0, 0, 1};
        vp::App app(cfg);
        ASSERT_TRUE(app.ok()) << app.error();
        app.capture_frames = true;
        ::testing::Test::RecordProperty("renderer", app.renderer_name());
        std::printf("SDL renderer: %s\n", app.renderer_name().c_str());
        EXPECT_EQ(app.viewport_size(), vp::Vector2(320, 240));
        auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
        auto* layer = root->create_child<vp::DrawLayer>("layer", [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_rect({20, 20, 100, 80}, {1, 0, 0, 1});
            c.draw_circle({220, 120}, 50, {0, 0.8, 0.2, 1});
        });
        app.run_frame(1.0 / 60.0);
        EXPECT_EQ(app.last_present_path(), "geometry");
        auto frame = app.read_back();
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->width, 320);
        vp::Color red = frame->pixel(60, 60), green = frame->pixel(220, 120),
                  bg = frame->pixel(300, 10);
        EXPECT_GT(red.r, 0.9);
        EXPECT_LT(red.g, 0.1);
        EXPECT_GT(green.g, 0.7);
        EXPECT_LT(bg.r + bg.g + bg.b, 0.05);
        // Palette and surface materials stay on the GPU path and match the software picture.
        vp::Image ramp(16, 1);
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = ramp.at(x, 0);
            p[0] = p[1] = p[2] = uint8_t(40 + x * 13);
            p[3] = 255;
        }
        auto ramp_tex = std::make_shared<vp::Texture>(ramp);
        layer->set_painter([ramp_tex](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_texture_rect(ramp_tex, {10, 10, 300, 60},
                                {0.9, 0.4, 0.3 + 2.0, 1});  // hero flag
            c.draw_texture_rect(ramp_tex, {10, 80, 300, 60},
                                {0.3 + 2.0, 0.8, 0.6, 1});        // mineral flag
            c.draw_rect({10, 150, 300, 20}, {0.2, 0.6, 0.9, 1});  // plain colour
        });
        layer->set_material(vp::Material::palette());
        auto* surface =
            root->create_child<vp::DrawLayer>("surface", [](vp::DrawLayer&, vp::Canvas& c) {
                c.draw_rect({0, 180, 320, 60}, {0.7, 0.75, 0.7, 1});
            });
        surface->set_size({320, 240});
        surface->set_material(vp::Material::surface(0.1, 0.6));
        app.run_frame(1.0 / 60.0);
        EXPECT_EQ(app.last_present_path(), "geometry");
        frame = app.read_back();
        ASSERT_TRUE(frame.has_value());
        vp::Image soft = app.render_frame();
        vp::save_png(*frame, std::string(VELLOMAR_BINARY_DIR) + "/test_output/sdl_gpu_frame.png");
        vp::save_png(soft,
                     std::string(VELLOMAR_BINARY_DIR) + "/test_output/sdl_software_frame.png");
        // Inside the shapes (edges differ by SDL's own fill convention at the fringe).
        int far = 0;
        for (int y : {20, 35, 50, 62, 95, 110, 125, 157, 162}) {
            for (int x = 14; x < 306; x += 3) {
                vp::Color a = frame->pixel(x, y), b = soft.pixel(x, y);
                if (std::fabs(a.r - b.r) > 0.04 || std::fabs(a.g - b.g) > 0.04 ||
                    std::fabs(a.b - b.b) > 0.04)
                    ++far;
            }
        }
        EXPECT_LT(far, 20) << "GPU and software pictures differ";
        // Grain is per pixel noise: compare the surface layer's average shade and its vignette.
        auto mean = [](const vp::Image& img, int x0, int x1) {
            double sum = 0;
            int n = 0;
            for (int y = 190; y < 236; ++y) {
                for (int x = x0; x < x1; ++x, ++n) sum += img.pixel(x, y).g;
            }
            return sum / n;
        };
        EXPECT_NEAR(mean(*frame, 120, 200), mean(soft, 120, 200), 0.02);
        EXPECT_NEAR(mean(*frame, 0, 30), mean(soft, 0, 30), 0.02);
        EXPECT_LT(mean(*frame, 0, 30), mean(*frame, 120, 200) - 0.03);
        EXPECT_GT(frame->pixel(250, 40).r, frame->pixel(250, 40).b + 0.2);  // tinted, not blue
        // Group opacity needs an offscreen target: a render target on the GPU renderers.
        root->set_opacity(0.5);
        root->set_group_opacity(true);
        app.run_frame(1.0 / 60.0);
        // SDL's software renderer has no premultiplied blending: the rasteriser draws that frame.
        EXPECT_EQ(app.last_present_path(),
                  app.renderer_name() == "software" ? "software" : "geometry");
        frame = app.read_back();
        ASSERT_TRUE(frame.has_value());
        EXPECT_NEAR(frame->pixel(100, 160).b, 0.45, 0.05);
        // Closing the window ends the loop.
        app.request_close();
        EXPECT_TRUE(app.quit_requested());
        EXPECT_EQ(app.run(), 0);
    }
}

}  // namespace

TEST_F(SdlWindow, OpensUnderXvfbDrawsAndReadsBack) {
    // Xvfb has no GPU: SDL's software renderer is the fallback there; the default renderer is
    // whatever SDL finds (a GL driver drawing in software, where one is installed).
    exercise_window(true);
    exercise_window(false);
}

TEST_F(SdlWindow, MovingSurfaceLayersReuseTheirShadesFreeNothingElseAndFramesArePaced) {
    {
        vp::AppConfig cfg = window_config(640, 360, false);
        vp::App app(cfg);
        ASSERT_TRUE(app.ok()) << app.error();
        auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
        // Three surface layers sliding (a transition, a pan, a shake), a group, and a button
        // under the pointer for the hand cursor: what a shade flush once freed by mistake.
        std::vector<vp::DrawLayer*> layers;
        for (int i = 0; i < 3; ++i) {
            auto* layer = root->create_child<vp::DrawLayer>(
                "surface" + std::to_string(i), [i](vp::DrawLayer&, vp::Canvas& c) {
                    c.draw_rect({0, 0, 640, 360}, {0.3 + 0.2 * i, 0.5, 0.4, 0.6});
                });
            layer->set_size({640, 360});
            layer->set_material(vp::Material::surface(0.05 + 0.02 * i, 0.5));
            layers.push_back(layer);
        }
        auto* group = root->create_child<vp::DrawLayer>("group", [](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_rect({20, 20, 200, 100}, {1, 1, 1, 1});
        });
        group->set_opacity(0.5);
        group->set_group_opacity(true);
        auto* button = root->create_child<vp::Button>("ok", "OK");
        button->set_rect({400, 200, 160, 80});
        button->set_cursor_shape(vp::CursorShape::POINTING_HAND);
        app.inject_mouse_motion({480, 240});
        // The first two frames make the shade textures (a layer's one-pass texture once its
        // size has held for a frame).
        app.run_frame(1.0 / 60.0);
        app.run_frame(1.0 / 60.0);
        ASSERT_NE(app.sdl_backend(), nullptr);
        const size_t made_first = app.sdl_backend()->shade_textures_made();
        for (int frame = 0; frame < 60; ++frame) {
            for (int i = 0; i < 3; ++i) {
                layers[size_t(i)]->set_position(
                    {std::sin(frame * 0.3 + i) * 37.3, frame * (i + 1) * 1.7 - 40.0});
            }
            app.inject_mouse_motion({480.0 + (frame % 2), 240});
            app.run_frame(1.0 / 60.0);
        }
        EXPECT_EQ(app.last_present_path(),
                  app.renderer_name() == "software" ? "software" : "geometry");
        // Per material: a grain, a vignette and a one-pass texture at most.
        EXPECT_LE(made_first, 9u);
        EXPECT_EQ(app.sdl_backend()->shade_textures_made(), made_first)
            << "a moving layer made new shade textures";
        // A layer being scaled changes size every frame: after its first new size it is drawn
        // with the shared grain and vignette (made once), not with a new texture per frame.
        const size_t before_scaling = app.sdl_backend()->shade_textures_made();
        for (int frame = 0; frame < 30; ++frame) {
            layers[0]->set_scale({1.0 + 0.004 * frame, 1.0 + 0.004 * frame});
            app.run_frame(1.0 / 60.0);
        }
        EXPECT_LE(app.sdl_backend()->shade_textures_made() - before_scaling, 3u);

        // The hand cursor survives: off the button and back on shows it again.
        app.inject_mouse_motion({100, 300});
        app.run_frame(1.0 / 60.0);
        app.inject_mouse_motion({480, 240});
        app.run_frame(1.0 / 60.0);
        EXPECT_TRUE(app.sdl_backend()->shows_cursor(1)) << "the hand cursor was freed";

        // Without vsync the loop keeps to the display's rate instead of spinning a core.
        const double cap = app.frame_cap_seconds();
        ASSERT_GT(cap, 0.0);
        EXPECT_LE(cap, 1.0 / 30.0);
        struct Counter : vp::Node {
            vp::App* app = nullptr;
            int frames = 0;
            Counter() : vp::Node("counter") { set_process(true); }
            void process(double) override {
                if (++frames == 13) app->quit();
            }
        };
        auto* counter = root->create_child<Counter>();
        counter->app = &app;
        // A run of a set number of frames (a program's --frames) is paced too, and ends by itself.
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(app.run(8), 0);
        EXPECT_EQ(counter->frames, 8);
        EXPECT_FALSE(app.quit_requested());
        EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  7 * cap * 0.9)
            << "a limited run was not paced";
        counter->frames = 0;
        start = std::chrono::steady_clock::now();
        EXPECT_EQ(app.run(), 0);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(counter->frames, 13);
        EXPECT_GE(took, 12 * cap * 0.9) << "frames were not paced";
        // The window goes down here: every texture and cursor freed once (ASan checks).
    }
}

namespace {

// Layers that keep their pictures, still for many frames, drawn on both renderers: what reaches
// the window matches the software picture, each draw call is handed only the vertices it uses,
// and on a renderer with render targets the pictures are made once and then laid over.
void exercise_kept_pictures(bool software) {
    SCOPED_TRACE(software ? "software renderer" : "default renderer");
    vp::AppConfig cfg = window_config(320, 240, software);
    vp::App app(cfg);
    ASSERT_TRUE(app.ok()) << app.error();
    app.capture_frames = true;
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    auto* back = root->create_child<vp::DrawLayer>("back", [](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({0, 0, 320, 240}, {0.25, 0.3, 0.35, 1});
        // Stones past the frame's edges, as a backdrop that fills any window draws them.
        for (int k = 0; k < 60; ++k) {
            const double x = -80 + (k * 53) % 480, y = -60 + (k * 37) % 360;
            c.draw_rounded_rect({x, y, 46, 30}, 6, {0.4, 0.45 + 0.003 * k, 0.5, 1});
        }
    });
    back->set_size({320, 240});
    back->set_material(vp::Material::surface(0.06, 0.5));
    auto* board = root->create_child<vp::DrawLayer>("board", [](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_circle({160, 120}, 60, {0.9, 0.5, 0.2, 0.6});
        c.draw_rect({30, 30, 80, 40}, {0.1, 0.8, 0.3, 1});
    });
    board->set_size({320, 240});
    board->set_material(vp::Material::surface(0.03, 0.0));
    back->set_keeps_picture(true);
    board->set_keeps_picture(true);
    // A layer drawn every frame between nothing and the kept ones.
    auto* hero = root->create_child<vp::DrawLayer>("hero", [](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_circle({240, 180}, 20, {0.2, 0.4, 1.0, 1});
    });
    ASSERT_NE(app.sdl_backend(), nullptr);
    for (int frame = 0; frame < 12; ++frame) {
        hero->queue_redraw();
        app.run_frame(1.0 / 60.0);
        const vp::SdlBackend::PresentStats& s = app.sdl_backend()->last_present_stats();
        EXPECT_GT(s.vertices_used, 0u);
        EXPECT_LE(double(s.vertices_passed), 1.2 * double(s.vertices_used)) << "frame " << frame;
    }
    EXPECT_EQ(app.last_present_path(), "geometry");
    const bool targets = app.sdl_backend()->draws_groups_on_gpu();
    // Made on the first frame, once each, then reused.
    EXPECT_EQ(app.sdl_backend()->kept_pictures_made(), targets ? 2u : 0u);
    if (targets) {
        EXPECT_LT(app.sdl_backend()->last_present_stats().indices, 300u)
            << "the kept layers were drawn again";
    }
    auto frame = app.read_back();
    ASSERT_TRUE(frame.has_value());
    const vp::Image soft = app.render_frame();
    vp::save_png(*frame, std::string(VELLOMAR_BINARY_DIR) + "/test_output/sdl_kept_" +
                             (software ? "software" : "default") + ".png");
    // Grain is per pixel noise: compare averages over patches, the vignette's corners included.
    auto mean = [](const vp::Image& img, int x0, int y0) {
        double sum = 0;
        for (int y = y0; y < y0 + 20; ++y) {
            for (int x = x0; x < x0 + 20; ++x) {
                const vp::Color c = img.pixel(x, y);
                sum += c.r + c.g + c.b;
            }
        }
        return sum / 1200.0;
    };
    // Drawn directly (the software renderer) or as a picture, each layer's own pixels are
    // shaded once, as the software picture shades them: where stones overlap and in the
    // vignette's corners too (shaded by a second pass over what was drawn, overlaps and what
    // shows through an edge would be darkened twice).
    const std::vector<std::pair<int, int>> patches{{150, 110}, {60, 40},   {230, 170}, {2, 2},
                                                   {298, 218}, {140, 200}, {2, 218}};
    for (auto [x, y] : patches) {
        EXPECT_NEAR(mean(*frame, x, y), mean(soft, x, y), 0.02) << "patch at " << x << "," << y;
    }
    // A new drawing makes one new picture; the other stays.
    const size_t made = app.sdl_backend()->kept_pictures_made();
    board->set_painter([](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({200, 30, 80, 40}, {0.8, 0.1, 0.3, 1});
    });
    for (int frame = 0; frame < 3; ++frame) app.run_frame(1.0 / 60.0);
    EXPECT_EQ(app.sdl_backend()->kept_pictures_made(), made + (targets ? 1u : 0u));
    frame = app.read_back();
    ASSERT_TRUE(frame.has_value());
    EXPECT_GT(frame->pixel(240, 50).r, 0.6);
    EXPECT_LT(frame->pixel(70, 50).g, 0.6) << "the old drawing stayed";
}

}  // namespace

TEST_F(SdlWindow, KeptPicturesMatchTheSoftwarePictureAndPassOnlyTheVerticesUsed) {
    exercise_kept_pictures(true);
    exercise_kept_pictures(false);
}

TEST_F(SdlWindow, AWindowNeverGetsSmallerThanItsMinimum) {
    {
        vp::AppConfig cfg;
        cfg.headless = false;
        cfg.width = 480;
        cfg.height = 400;
        cfg.min_width = 640;
        cfg.min_height = 480;
        vp::App app(cfg);
        ASSERT_TRUE(app.ok()) << app.error();
        // Asked for less than the minimum, the window opens at the minimum, and the scene is
        // laid out for what the window is.
        EXPECT_EQ(app.window_size().x, 640);
        EXPECT_EQ(app.window_size().y, 480);
        EXPECT_EQ(app.viewport_size().x, 640);
        EXPECT_EQ(app.viewport_size().y, 480);
        app.run_frame(1.0 / 60.0);
        EXPECT_EQ(app.window_size().x, 640);
    }
}

TEST(SdlHeadless, RunsAreNotPaced) {
    vp::App app;
    EXPECT_EQ(app.frame_cap_seconds(), 0.0);
}

namespace {

// Flat surface layers, one placed off the frame's corner and one kept as a picture, over a dark
// frame: their grain is per-pixel noise, so a grain texture laid out one texel off (or a
// vignette mirrored wrongly) shows as a difference of many levels at single pixels while the
// averages stay put. Drawn each way (directly, with the one-pass texture, and as a picture),
// every pixel away from the layers' edges matches the software picture to a few levels.
void exercise_grain_pixels(bool software) {
    SCOPED_TRACE(software ? "software renderer" : "default renderer");
    vp::AppConfig cfg = window_config(320, 240, software);
    vp::App app(cfg);
    ASSERT_TRUE(app.ok()) << app.error();
    app.capture_frames = true;
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    // Grain and vignette at an odd size and offset: the one-pass texture.
    auto* both = root->create_child<vp::DrawLayer>("both", [](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({0, 0, 141, 97}, {0.8, 0.75, 0.7, 1});
    });
    both->set_position({13, 7});
    both->set_size({141, 97});
    both->set_material(vp::Material::surface(0.09, 0.6));
    // Grain only, its corner off the frame: the grain texture shifted by the layer's offset.
    auto* grain = root->create_child<vp::DrawLayer>("grain", [](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({0, 0, 170, 120}, {0.6, 0.8, 0.9, 1});
    });
    grain->set_position({-37, 121});
    grain->set_size({170, 120});
    grain->set_material(vp::Material::surface(0.1, 0.0));
    // Grain only, kept as a picture: the picture's grain pass.
    auto* kept = root->create_child<vp::DrawLayer>("kept", [](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({0, 0, 140, 200}, {0.9, 0.85, 0.6, 1});
    });
    kept->set_position({171, 23});
    kept->set_size({140, 200});
    kept->set_material(vp::Material::surface(0.07, 0.0));
    kept->set_keeps_picture(true);
    for (int frame = 0; frame < 3; ++frame) app.run_frame(1.0 / 60.0);
    EXPECT_EQ(app.last_present_path(), "geometry");
    auto frame = app.read_back();
    ASSERT_TRUE(frame.has_value());
    const vp::Image soft = app.render_frame();
    vp::save_png(*frame, std::string(VELLOMAR_BINARY_DIR) + "/test_output/sdl_grain_" +
                             (software ? "software" : "default") + ".png");
    struct Area {
        const char* name;
        int x0, y0, x1, y1;
    };
    std::vector<Area> areas{{"grain and vignette", 15, 9, 152, 102},
                            {"kept grain", 173, 25, 309, 221}};
    // SDL's own software renderer samples the grain of a layer reaching past the frame's edge
    // some texels off; the renderers a player gets are held to it there.
    if (!software) areas.push_back({"grain, off the corner", 0, 123, 131, 239});
    for (const Area& a : areas) {
        int far = 0, worst = 0;
        for (int y = a.y0; y < a.y1; ++y) {
            for (int x = a.x0; x < a.x1; ++x) {
                const uint8_t* p = frame->at(x, y);
                const uint8_t* q = soft.at(x, y);
                for (int k = 0; k < 3; ++k) {
                    const int d = std::abs(int(p[k]) - int(q[k]));
                    worst = std::max(worst, d);
                    if (d > 3) ++far;
                }
            }
        }
        EXPECT_EQ(far, 0) << a.name << ": " << far << " channels off, by up to " << worst;
    }
}

}  // namespace

TEST_F(SdlWindow, SurfaceGrainMatchesTheSoftwarePicturePixelForPixel) {
    exercise_grain_pixels(true);
    exercise_grain_pixels(false);
}

namespace {

// A faint surface layer drawn afresh every frame (so never from a picture) over a bright
// backdrop, as a game lays a translucent, shaded backdrop band over its scenery: only the
// layer's own pixels take its grain and vignette. Multiplying what was drawn instead would
// darken the backdrop showing through it by the vignette, tens of levels in the corners.
void exercise_translucent_surface(bool software) {
    SCOPED_TRACE(software ? "software renderer" : "default renderer");
    vp::App app(window_config(320, 240, software));
    ASSERT_TRUE(app.ok()) << app.error();
    app.capture_frames = true;
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    root->create_child<vp::DrawLayer>("backdrop", [](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({0, 0, 320, 240}, {0.95, 0.9, 0.85, 1});
    });
    auto* veil = root->create_child<vp::DrawLayer>("veil", [](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({0, 0, 280, 200}, {0.2, 0.3, 0.5, 0.25});
    });
    veil->set_position({20, 20});
    veil->set_size({280, 200});
    veil->set_material(vp::Material::surface(0.08, 0.9));
    for (int frame = 0; frame < 3; ++frame) {
        veil->queue_redraw();
        app.run_frame(1.0 / 60.0);
    }
    auto frame = app.read_back();
    ASSERT_TRUE(frame.has_value());
    const vp::Image soft = app.render_frame();
    int far = 0, worst = 0;
    for (int y = 22; y < 218; ++y) {
        for (int x = 22; x < 298; ++x) {
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(int(frame->at(x, y)[k]) - int(soft.at(x, y)[k]));
                worst = std::max(worst, d);
                if (d > 3) ++far;
            }
        }
    }
    EXPECT_EQ(far, 0) << far << " channels off, by up to " << worst;
}

}  // namespace

TEST_F(SdlWindow, ATranslucentSurfaceShadesOnlyItsOwnPixels) {
    exercise_translucent_surface(true);
    exercise_translucent_surface(false);
}

// The row log a back-end reads to upload only what changed: each version's rows, their union
// since any version it knows, and "take it whole" after a whole change or too long ago.
TEST(TextureRowChanges, SinceAVersionTheUnionOfTheRowsOrTheWhole) {
    vp::Texture t(vp::Image(8, 100));
    const uint64_t v0 = t.version();
    int y0 = -1, y1 = -1;
    ASSERT_TRUE(t.changed_rows_since(v0, y0, y1));
    EXPECT_EQ(y1 - y0, 0) << "nothing changed yet";
    t.mark_rows_changed(40, 50);
    const uint64_t v1 = t.version();
    t.mark_rows_changed(10, 12);
    t.mark_rows_changed(95, 130);  // reaching past the bottom: clamped
    struct Case {
        uint64_t since;
        int y0, y1;
    };
    for (const Case& c : {Case{v0, 10, 100}, Case{v1, 10, 100}, Case{t.version(), 0, 0}}) {
        ASSERT_TRUE(t.changed_rows_since(c.since, y0, y1)) << "since " << c.since;
        EXPECT_EQ(y0, c.y0) << "since " << c.since;
        EXPECT_EQ(y1, c.y1) << "since " << c.since;
    }
    EXPECT_FALSE(t.changed_rows_since(t.version() + 1, y0, y1)) << "a version not yet made";
    // A whole change: nothing before it can be patched up by rows; after it, rows again.
    t.mark_changed();
    const uint64_t whole = t.version();
    EXPECT_FALSE(t.changed_rows_since(v1, y0, y1));
    t.mark_rows_changed(3, 4);
    ASSERT_TRUE(t.changed_rows_since(whole, y0, y1));
    EXPECT_EQ(y0, 3);
    EXPECT_EQ(y1, 4);
    // A back-end that fell far behind takes the whole image rather than a partial union.
    for (int i = 0; i < 200; ++i) t.mark_rows_changed(i % 100, i % 100 + 1);
    EXPECT_FALSE(t.changed_rows_since(whole, y0, y1));
    EXPECT_TRUE(t.changed_rows_since(t.version() - 10, y0, y1));
}

// A texture that gains rows between frames, a few at a time and several times between two
// frames (as the glyph sheet does), shows in the window exactly as the software picture: the
// rows go up at their place, and every change since the last upload goes up, not only the last.
TEST_F(SdlWindow, RowsChangedInATextureReachTheWindow) {
    vp::AppConfig cfg = window_config(128, 128, false);
    cfg.clear_color = {0, 0, 0, 1};
    vp::App app(cfg);
    ASSERT_TRUE(app.ok()) << app.error();
    app.capture_frames = true;
    auto sheet = std::make_shared<vp::Texture>(vp::Image(64, 64, 0x202020ffu));
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    root->create_child<vp::DrawLayer>("sheet", [sheet](vp::DrawLayer&, vp::Canvas& c) {
        // Two screen pixels a texel, so each texel is sampled at its centre.
        c.draw_texture_rect(sheet, {0, 0, 128, 128});
    });
    auto paint_rows = [&](int y0, int y1, uint8_t r, uint8_t g) {
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = sheet->mutable_image().at(x, y);
                p[0] = r;
                p[1] = uint8_t(g + x);
                p[2] = uint8_t(y * 3);
                p[3] = 255;
            }
        }
        sheet->mark_rows_changed(y0, y1);
    };
    auto matches_software = [&](const char* when) {
        auto frame = app.read_back();
        ASSERT_TRUE(frame.has_value()) << when;
        const vp::Image soft = app.render_frame();
        int far = 0;
        for (int y = 1; y < 128; y += 2) {
            for (int x = 1; x < 128; x += 2) {
                const vp::Color a = frame->pixel(x, y), b = soft.pixel(x, y);
                if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.03)
                    ++far;
            }
        }
        EXPECT_EQ(far, 0) << when << ": pixels that differ from the software picture";
    };
    app.run_frame(1.0 / 60.0);
    matches_software("first upload");
    paint_rows(5, 9, 200, 10);
    app.run_frame(1.0 / 60.0);
    matches_software("one band of rows");
    paint_rows(30, 31, 90, 120);
    paint_rows(60, 64, 250, 60);
    paint_rows(12, 14, 40, 200);
    app.run_frame(1.0 / 60.0);
    matches_software("three bands between two frames");
    for (int y = 0; y < 64; ++y) sheet->mutable_image().at(7, y)[0] = 255;
    sheet->mark_changed();
    app.run_frame(1.0 / 60.0);
    matches_software("a whole change");
}

namespace {

// A kept layer's picture, on a renderer with render targets: made on the frame the layer is
// first drawn (no frame draws all its triangles and then again into the picture), shaded
// from the grain's tile without a frame-sized grain, the tile's seams where the software
// picture has them; and a layer whose drawing changes every frame is drawn directly instead
// of into a new picture each frame.
void exercise_first_pictures(bool software) {
    SCOPED_TRACE(software ? "software renderer" : "default renderer");
    vp::AppConfig cfg = window_config(320, 240, software);
    cfg.clear_color = {0, 0, 0, 1};
    vp::App app(cfg);
    ASSERT_TRUE(app.ok()) << app.error();
    app.capture_frames = true;
    auto* root = app.set_root(std::make_unique<vp::Node2D>("root"));
    // Grain only, larger than the grain's period and off the frame's corner, so the picture
    // crosses the tile's seams both ways inside the frame.
    auto* wide = root->create_child<vp::DrawLayer>("wide", [](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({0, 0, 300, 330}, {0.85, 0.8, 0.7, 1});
        for (int k = 0; k < 40; ++k)
            c.draw_rect({double(k * 7 % 280), double(k * 13 % 300), 18, 12}, {0.5, 0.6, 0.7, 1});
    });
    wide->set_position({-20, -100});
    wide->set_size({300, 330});
    wide->set_material(vp::Material::surface(0.1, 0.0));
    wide->set_keeps_picture(true);
    app.run_frame(1.0 / 60.0);
    ASSERT_NE(app.sdl_backend(), nullptr);
    const bool targets = app.sdl_backend()->draws_groups_on_gpu();
    EXPECT_EQ(app.sdl_backend()->kept_pictures_made(), targets ? 1u : 0u)
        << "the picture was not made on the layer's first frame";
    if (targets) {
        // The layer's triangles went to the GPU once (into the picture), plus a few quads.
        vp::Renderer counting;
        vp::DrawList list;
        counting.build(root, app.viewport_size(), list);
        EXPECT_LT(app.sdl_backend()->last_present_stats().indices,
                  3 * list.drawn_triangle_count() + 100)
            << "the layer was drawn directly as well as into its picture";
        EXPECT_EQ(app.sdl_backend()->shade_textures_made(), 0u)
            << "a frame-sized grain was made for a picture";
    }
    app.run_frame(1.0 / 60.0);
    if (targets) {
        EXPECT_EQ(app.sdl_backend()->last_present_stats().indices, 0u);
    }
    auto frame = app.read_back();
    ASSERT_TRUE(frame.has_value());
    const vp::Image soft = app.render_frame();
    // Every pixel, seams included, to a few levels (a tile cut one texel off breaks this).
    int far = 0, worst = 0;
    for (int y = 0; y < 228; ++y) {
        for (int x = 0; x < 278; ++x) {
            const uint8_t* p = frame->at(x, y);
            const uint8_t* q = soft.at(x, y);
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(int(p[k]) - int(q[k]));
                worst = std::max(worst, d);
                if (d > 3) ++far;
            }
        }
    }
    // SDL's software renderer samples the grain of a layer reaching past the frame's edge some
    // texels off (drawn directly, as it has no pictures); the renderers a player gets are held
    // to it.
    if (targets) {
        EXPECT_EQ(far, 0) << far << " channels off, by up to " << worst;
    }
    // A plain layer repainted every frame after a still while: a picture for the first change,
    // then drawn directly while the changes go on, and pictured again once a drawing holds.
    int step = 0;
    auto* badge =
        root->create_child<vp::DrawLayer>("badge", [&step](vp::DrawLayer&, vp::Canvas& c) {
            c.draw_rect({290, 200, 20, 20}, {0.9, 0.9, 0.2, 1});
            c.draw_rect({290, 200, 4.0 + step, 4}, {0.2, 0.3, 0.9, 1});
        });
    badge->set_keeps_picture(true);
    for (int i = 0; i < 4; ++i) app.run_frame(1.0 / 60.0);
    size_t before = app.sdl_backend()->kept_pictures_made();
    for (step = 1; step <= 10; ++step) {
        badge->queue_redraw();
        app.run_frame(1.0 / 60.0);
    }
    app.run_frame(1.0 / 60.0);
    app.run_frame(1.0 / 60.0);
    EXPECT_EQ(app.sdl_backend()->kept_pictures_made() - before, targets ? 2u : 0u);
    // A surface layer repainted every frame is pictured every frame (drawn directly it would
    // draw twice and shade what shows through it), and matches the software picture as it goes.
    before = app.sdl_backend()->kept_pictures_made();
    wide->set_painter([&step](vp::DrawLayer&, vp::Canvas& c) {
        c.draw_rect({0, 0, 300, 330}, {0.85, 0.8, 0.7, 0.9});
        c.draw_rect({20.0 + step, 150, 40, 40}, {0.2, 0.3, 0.9, 1});
    });
    for (step = 0; step < 4; ++step) {
        wide->queue_redraw();
        app.run_frame(1.0 / 60.0);
        frame = app.read_back();
        ASSERT_TRUE(frame.has_value());
        const vp::Image now = app.render_frame();
        far = 0;
        for (int y = 0; y < 228; ++y) {
            for (int x = 0; x < 278; ++x) {
                for (int k = 0; k < 3; ++k)
                    far += std::abs(int(frame->at(x, y)[k]) - int(now.at(x, y)[k])) > 3;
            }
        }
        if (targets) {
            EXPECT_EQ(far, 0) << "step " << step;
        }
    }
    EXPECT_EQ(app.sdl_backend()->kept_pictures_made() - before, targets ? 4u : 0u);
    // The last drawing's square: at (23, 150) in the layer, (3, 50) on the frame.
    EXPECT_GT(frame->pixel(20, 70).b, 0.6) << "the last drawing shows";
}

}  // namespace

TEST_F(SdlWindow, KeptLayersArePicturedOnTheirFirstFrameUnlessTheyKeepChanging) {
    exercise_first_pictures(true);
    exercise_first_pictures(false);
}
