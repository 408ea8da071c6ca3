// The classic game's program: its command line, and a run in a window or headless.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vellomar::classic {

struct ClassicProgramOptions {
    bool headless = false;
    int frames = 0;  // 0: run until the window closes (a headless run then takes one frame)
    int width = 1280;
    int height = 720;
    std::string screenshot;  // PNG written after the last frame, when given
    std::string user_dir;    // the save folder; empty means the platform's user data folder
};

// Reads "--headless", "--frames=N", "--size=WxH", "--screenshot=FILE" and "--user-dir=PATH".
// Empty, with a message in error, for anything else or a value that does not parse.
std::optional<ClassicProgramOptions> parse_classic_options(const std::vector<std::string>& args,
                                                           std::string& error);

// Runs the game; 0 on success, 1 when no window opens or a screenshot cannot be written, 2 for
// a bad command line.
int run_classic_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vellomar::classic
