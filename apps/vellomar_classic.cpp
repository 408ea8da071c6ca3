// The classic game's program: the shared shell over the classic front-end.
#include "frontends/classic/classic_program.h"

int main(int argc, char** argv) {
    return vellomar::frontend::run_program_main(vellomar::classic::classic_program(), argc, argv);
}
