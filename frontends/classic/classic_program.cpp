// The classic game's program: command line, window or headless run, final screenshot.
#include "frontends/classic/classic_program.h"

#include <charconv>
#include <memory>

#include "frontends/classic/game.h"
#include "platform/app.h"
#include "platform/image.h"

namespace vellomar::classic {

namespace {

bool parse_int(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool starts_with(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::optional<ClassicProgramOptions> parse_classic_options(const std::vector<std::string>& args,
                                                           std::string& error) {
    ClassicProgramOptions o;
    for (const std::string& a : args) {
        if (a == "--headless") {
            o.headless = true;
        } else if (starts_with(a, "--frames=")) {
            if (!parse_int(std::string_view(a).substr(9), o.frames) || o.frames < 0) {
                error = "--frames= needs a whole number of frames, 0 or more";
                return std::nullopt;
            }
        } else if (starts_with(a, "--size=")) {
            const std::string_view v = std::string_view(a).substr(7);
            const size_t x = v.find('x');
            if (x == std::string_view::npos || !parse_int(v.substr(0, x), o.width) ||
                !parse_int(v.substr(x + 1), o.height) || o.width < 1 || o.height < 1 ||
                o.width > 16384 || o.height > 16384) {
                error = "--size= needs WIDTHxHEIGHT in pixels, such as 1280x720";
                return std::nullopt;
            }
        } else if (starts_with(a, "--screenshot=")) {
            o.screenshot = a.substr(13);
            if (o.screenshot.empty()) {
                error = "--screenshot= needs a file name";
                return std::nullopt;
            }
        } else if (starts_with(a, "--user-dir=")) {
            o.user_dir = a.substr(11);
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    return o;
}

int run_classic_program(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    std::string error;
    const auto options = parse_classic_options(args, error);
    if (!options) {
        err << "vellomar-classic: " << error << "\n"
            << "usage: vellomar-classic [--headless] [--frames=N] [--size=WxH] "
               "[--screenshot=FILE] [--user-dir=PATH]\n";
        return 2;
    }
    platform::AppConfig config;
    config.headless = options->headless;
    config.width = options->width;
    config.height = options->height;
    config.title = "Vellomar Classic";
    platform::App app(config);
    if (!app.ok()) {
        err << "vellomar-classic: no window: " << app.error() << "\n";
        return 1;
    }
    app.capture_frames = !options->screenshot.empty();
    app.set_root(std::make_unique<VellomarGame>(options->user_dir));
    if (options->headless) {
        app.step(std::max(1, options->frames));
    } else if (options->frames > 0) {
        for (int i = 0; i < options->frames && !app.quit_requested(); ++i)
            app.run_frame(1.0 / 60.0);
    } else {
        app.run();
    }
    if (!options->screenshot.empty()) {
        std::optional<platform::Image> image;
        if (!options->headless) image = app.read_back();
        if (!image) image = app.render_frame();
        if (!platform::save_png(*image, options->screenshot)) {
            err << "vellomar-classic: could not write " << options->screenshot << "\n";
            return 1;
        }
        out << "wrote " << options->screenshot << "\n";
    }
    return 0;
}

}  // namespace vellomar::classic
