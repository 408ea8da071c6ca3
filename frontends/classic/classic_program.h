// The classic game's program: the shared shell with the classic game as its root.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "frontends/common/program_shell.h"

namespace vellomar::classic {

frontend::ProgramSpec classic_program();

// Runs the game with the shell's command line and exit codes.
int run_classic_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vellomar::classic
