// The classic level generator's command line: builds slots of the campaign and writes entries.
#include "tools/generate_levels.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vellomar::run_generator(args, std::cout, std::cerr);
}
