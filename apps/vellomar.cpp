// The adventure game's program: the shared shell over the adventure front-end.
#include "frontends/adventure/adventure_program.h"

int main(int argc, char** argv) {
    return vellomar::frontend::run_program_main(vellomar::adventure_program(VELLOMAR_APP_VERSION),
                                                argc, argv);
}
