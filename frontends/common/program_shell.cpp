// The program shell both games share: command line, window or headless run, final picture.
#include "frontends/common/program_shell.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string_view>

#include "platform/app.h"
#include "platform/image.h"
#include "platform/system.h"

namespace vellomar::frontend {

namespace {

// Succeeds only when the whole text is one number: "12x" stops early and fails the end test, and a
// value too big for int sets ec. A leading minus is accepted, so callers check the range
// themselves.
bool parse_int(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A string shorter than the prefix compares unequal, so no length check is needed.
bool starts_with(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Stops at the first bad argument and returns no options at all, even if "--help" came earlier.
// When an option is repeated, the last one wins. error is written only on failure.
std::optional<ProgramOptions> parse_program_options(const std::vector<std::string>& args,
                                                    std::string& error) {
    ProgramOptions o;
    for (const std::string& a : args) {
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (starts_with(a, "--frames=")) {
            // 9 is the length of "--frames=". "--frames=-1" parses and is then refused by the
            // range test.
            if (!parse_int(std::string_view(a).substr(9), o.frames) || o.frames < 0) {
                error = "--frames= needs a whole number of frames, 0 or more";
                return std::nullopt;
            }
        } else if (starts_with(a, "--size=")) {
            const std::string_view v = std::string_view(a).substr(7);
            const size_t x = v.find('x');
            // For "1280x720" x is 4, giving "1280" and "720". The npos test must come first, as
            // the later substr calls rely on x being a real position. A second x, as in
            // "1280x720x2", is left in the height and fails parse_int. 16384 itself is allowed on
            // either side.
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
            if (o.user_dir.empty()) {
                error = "--user-dir= needs a folder";
                return std::nullopt;
            }
        } else {
            // Bare words land here, and so does an option written without its equals sign, such as
            // "--frames".
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    return o;
}

// Only the minimum window size follows its constants. The default size, the frame time and the
// exit codes are typed into the text, so a change to ProgramOptions, the EXIT_ values or App's
// step must be repeated here.
std::string program_usage(const std::string& program) {
    return "usage: " + program +
           " [--headless] [--frames=N] [--size=WxH] [--screenshot=FILE] [--user-dir=DIR]\n"
           "  --headless         no window: frames run on a virtual clock, 1/60 s each\n"
           "  --frames=N         stop after N frames; 0 (the default) runs until the window\n"
           "                     closes, or one frame headless\n"
           "  --size=WxH         the window or picture size in pixels (default 1280x720; a\n"
           "                     window is at least " +
           std::to_string(MIN_WINDOW_WIDTH) + "x" + std::to_string(MIN_WINDOW_HEIGHT) +
           ")\n"
           "  --screenshot=FILE  write the last frame as a PNG\n"
           "  --user-dir=DIR     the folder for the save file (default: the user data folder)\n"
           "  --help             show this text\n"
           "exit codes: 0 done, 1 no window or the picture could not be written, 2 bad "
           "arguments\n";
}

// Usage errors and help return before the App exists, so neither opens a window. After that the
// order matters: system settings, App, root node, frames, picture.
int run_program(const ProgramSpec& spec, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err) {
    std::string error;
    const std::optional<ProgramOptions> options = parse_program_options(args, error);
    if (!options) {
        err << spec.name << ": " << error << "\n" << program_usage(spec.name);
        return EXIT_USAGE;
    }
    if (options->help) {
        out << program_usage(spec.name);
        return EXIT_OK;
    }
    platform::System& system = platform::system_services();
    // Set before make_root runs, so the game's nodes can already rely on the version and the
    // headless flag while they are being built.
    if (!spec.version.empty()) system.set_app_version(spec.version);
    system.set_headless(options->headless);

    platform::AppConfig config;
    config.headless = options->headless;
    config.width = options->width;
    config.height = options->height;
    config.min_width = MIN_WINDOW_WIDTH;
    config.min_height = MIN_WINDOW_HEIGHT;
    config.title = spec.title;
    platform::App app(config);
    // The App constructor reports a window that would not open through ok(). Checking here means
    // the game's nodes are not built for a run that cannot start.
    if (!app.ok()) {
        err << spec.name << ": no window: " << app.error() << "\n";
        return EXIT_FAILED;
    }
    // Must be set before the frames run, because run_frame passes it to each present and the
    // picture is read back only after the last one.
    app.capture_frames = !options->screenshot.empty();
    app.set_root(spec.make_root(*options));
    if (options->headless) {
        // Zero frames means one here: there is no window whose closing could end the run, and the
        // game needs a frame processed before its picture is taken.
        app.step(std::max(1, options->frames));
    } else {
        app.run(options->frames);
    }
    if (!options->screenshot.empty()) {
        std::optional<platform::Image> image;
        // A windowed run prefers the picture SDL presented. If that cannot be read back, or the
        // run is headless, the software renderer draws the tree as it now stands.
        if (!options->headless) image = app.read_back();
        if (!image) image = app.render_frame();
        // A picture that cannot be saved fails the run even though its frames completed, so a
        // script can rely on the exit code.
        if (!platform::save_png(*image, options->screenshot)) {
            err << spec.name << ": could not write " << options->screenshot << "\n";
            return EXIT_FAILED;
        }
        out << "wrote " << options->screenshot << "\n";
    }
    return EXIT_OK;
}

int run_program_main(const ProgramSpec& spec, int argc, char** argv) {
    platform::System& system = platform::system_services();
    // The system services get the raw command line first, since the next line asks them for the
    // program's arguments.
    system.set_command_line(argc, argv);
    return run_program(spec, system.user_args(), std::cout, std::cerr);
}

}  // namespace vellomar::frontend
