// The adventure game: runs the adventure front-end in a resizable window, or headless on the
// virtual clock for scripted runs.
//   --frames=N        quit after N frames
//   --headless        no window: frames run on the virtual clock (1/60 s each)
//   --screenshot=FILE write the last frame as a PNG
//   --user-dir=DIR    the folder for the save file (default: the platform's user folder)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontends/adventure/adventure.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "platform/system.h"
#include "platform/user_files.h"

namespace vp = vellomar::platform;

namespace {

struct Options {
    std::optional<long> frames;
    bool headless = false;
    std::string screenshot;
    std::string user_dir;
};

bool starts_with(const std::string& s, const char* prefix, std::string& rest) {
    std::string p(prefix);
    if (s.rfind(p, 0) != 0) return false;
    rest = s.substr(p.size());
    return true;
}

std::optional<Options> parse(const std::vector<std::string>& args) {
    Options o;
    for (const std::string& a : args) {
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (starts_with(a, "--frames=", v)) {
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1) {
                std::fprintf(stderr, "vellomar: --frames needs a whole number above 0\n");
                return std::nullopt;
            }
            o.frames = n;
        } else if (starts_with(a, "--screenshot=", v)) {
            o.screenshot = v;
        } else if (starts_with(a, "--user-dir=", v)) {
            o.user_dir = v;
        } else {
            std::fprintf(stderr, "vellomar: unknown argument %s\n", a.c_str());
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    auto& system = vp::system_services();
    system.set_command_line(argc, argv);
    system.set_app_version(VELLOMAR_APP_VERSION);
    auto options = parse(system.user_args());
    if (!options) return 2;
    system.set_headless(options->headless);

    std::filesystem::path root = options->user_dir.empty()
                                     ? vp::UserFiles::default_root()
                                     : std::filesystem::path(options->user_dir);
    std::error_code ec;
    std::filesystem::create_directories(root, ec);

    vp::AppConfig config;
    config.headless = options->headless;
    config.title = "Vellomar";
    vp::App app(config);
    if (!app.ok()) {
        std::fprintf(stderr, "vellomar: no window: %s\n", app.error().c_str());
        return 1;
    }
    app.capture_frames = !options->screenshot.empty();
    auto game = std::make_unique<vellomar::AdventureGame>(vp::UserFiles(root));
    // The output keeps its own hold on the mixer, so it may outlive the game's node tree.
    std::shared_ptr<vp::AudioMixer> mixer = game->audio_mixer;
    std::unique_ptr<vp::AudioOutput> audio = vp::open_audio_output(*mixer, options->headless);
    app.tree().register_audio_output(audio.get());
    app.set_root(std::move(game));

    if (options->headless) {
        app.step(int(options->frames.value_or(1)));
    } else {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        long shown = 0;
        while (!app.quit_requested() && (!options->frames || shown < *options->frames)) {
            auto now = clock::now();
            double delta = std::min(1.0, std::chrono::duration<double>(now - last).count());
            last = now;
            app.run_frame(delta);
            ++shown;
        }
    }

    app.tree().unregister_audio_output(audio.get());

    int status = 0;
    if (!options->screenshot.empty()) {
        std::optional<vp::Image> frame = options->headless ? std::nullopt : app.read_back();
        vp::Image picture = frame ? *frame : app.render_frame();
        if (!vp::save_png(picture, options->screenshot)) {
            std::fprintf(stderr, "vellomar: could not write %s\n", options->screenshot.c_str());
            status = 1;
        }
    }
    return status;
}
