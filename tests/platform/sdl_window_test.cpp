// Opens a real SDL window on a private Xvfb display, draws frames through both presentation
// paths and reads them back from the renderer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/app.h"
#include "platform/node.h"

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

// Starts Xvfb on the first free display from 97 up; the process ends with the fixture.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    bool start() {
        const char* exe = xvfb_path();
        if (!exe) return false;
        for (int n = 97; n < 160; ++n) {
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            struct stat st {};
            if (stat(lock.c_str(), &st) == 0 || stat(sock.c_str(), &st) == 0) continue;
            std::string disp = ":" + std::to_string(n);
            const char* argv[] = {exe,          disp.c_str(), "-screen", "0",
                                  "800x600x24", "-nolisten",  "tcp",     nullptr};
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
            int rc = posix_spawn(&pid, exe, &fa, nullptr, const_cast<char* const*>(argv), environ);
            posix_spawn_file_actions_destroy(&fa);
            if (rc != 0) return false;
            for (int i = 0; i < 100; ++i) {
                if (stat(sock.c_str(), &st) == 0) {
                    display = disp;
                    return true;
                }
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) break;  // lost the race: next display
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            stop();
        }
        return false;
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

}  // namespace

TEST(SdlWindow, OpensUnderXvfbDrawsAndReadsBack) {
    if (!xvfb_path()) GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap.sh installs it)";
    Xvfb x;
    ASSERT_TRUE(x.start()) << "Xvfb did not start";
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (__lsan_disable) __lsan_disable();
    {
        vp::AppConfig cfg;
        cfg.headless = false;
        cfg.width = 320;
        cfg.height = 240;
        cfg.vsync = false;
        // Xvfb has no GPU: SDL's software renderer is the fallback there (and GL drivers under
        // a virtual display hold allocations the leak checker cannot attribute).
        cfg.software_renderer = true;
        cfg.clear_color = {0, 0, 0, 1};
        vp::App app(cfg);
        ASSERT_TRUE(app.ok()) << app.error();
        app.capture_frames = true;
        RecordProperty("renderer", app.renderer_name());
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
        // A palette material needs the software path; the picture must match.
        layer->set_material(vp::Material::palette());
        app.run_frame(1.0 / 60.0);
        EXPECT_EQ(app.last_present_path(), "software");
        frame = app.read_back();
        ASSERT_TRUE(frame.has_value());
        EXPECT_GT(frame->pixel(60, 60).r, 0.9);
        EXPECT_GT(frame->pixel(220, 120).g, 0.7);
        // Closing the window ends the loop.
        app.request_close();
        EXPECT_TRUE(app.quit_requested());
        EXPECT_EQ(app.run(), 0);
    }
    if (__lsan_enable) __lsan_enable();
}
