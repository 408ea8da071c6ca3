// The adventure game's program: the shared shell with the adventure game as its root.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "frontends/common/program_shell.h"

namespace vellomar {

// version: what the game report names as the build.
frontend::ProgramSpec adventure_program(const std::string& version = {});

// Runs the game with the shell's command line and exit codes.
int run_adventure_program(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);

}  // namespace vellomar
