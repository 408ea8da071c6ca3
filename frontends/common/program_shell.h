// The program shell both games share: one command line, one help text, one set of exit codes,
// and one run in a window or headless with an optional last-frame picture.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/node.h"

namespace vellomar::frontend {

// The smallest window either game is laid out for; a player cannot drag a window below it.
inline constexpr int MIN_WINDOW_WIDTH = 800;
inline constexpr int MIN_WINDOW_HEIGHT = 600;

// What a program's command line asks for.
struct ProgramOptions {
    bool headless = false;
    bool help = false;
    // 0: run until the window closes (a headless run then takes one frame).
    int frames = 0;
    int width = 1280;
    int height = 720;
    std::string screenshot;  // PNG written after the last frame, when given
    std::string user_dir;    // the save folder; empty means the platform's user data folder
};

// Exit codes of both programs.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;  // no window, or the picture could not be written
inline constexpr int EXIT_USAGE = 2;   // a command line the program does not understand

// Reads "--headless", "--frames=N", "--size=WxH", "--screenshot=FILE", "--user-dir=DIR" and
// "--help". Empty, with a message in error, for anything else or a value that does not parse.
std::optional<ProgramOptions> parse_program_options(const std::vector<std::string>& args,
                                                    std::string& error);

// The help text, headed by the program's name.
std::string program_usage(const std::string& program);

// One game as the shell runs it.
struct ProgramSpec {
    std::string name;     // the executable's name, used in messages and the help text
    std::string title;    // the window title
    std::string version;  // reported by the game when not empty
    // Builds the game's root node; the options are already checked.
    std::function<std::unique_ptr<platform::Node>(const ProgramOptions&)> make_root;
};

// Parses the arguments (without the program name), then runs the game. Messages go to err, the
// help text and "wrote FILE" to out.
int run_program(const ProgramSpec& spec, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err);

// The same from main's arguments: the system services also learn the command line.
int run_program_main(const ProgramSpec& spec, int argc, char** argv);

}  // namespace vellomar::frontend
