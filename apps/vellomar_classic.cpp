// The classic game's program: hands its command line to the classic front-end's runner.
#include <iostream>
#include <string>
#include <vector>

#include "frontends/classic/classic_program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vellomar::classic::run_classic_program(args, std::cout, std::cerr);
}
