// The classic game's program: the shared shell with the classic game as its root.
#include "frontends/classic/classic_program.h"

#include <memory>

#include "frontends/classic/game.h"

namespace vellomar::classic {

frontend::ProgramSpec classic_program() {
    frontend::ProgramSpec spec;
    spec.name = "vellomar-classic";
    spec.title = "Vellomar Classic";
    spec.make_root = [](const frontend::ProgramOptions& options) {
        return std::make_unique<VellomarGame>(options.user_dir);
    };
    return spec;
}

int run_classic_program(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    return frontend::run_program(classic_program(), args, out, err);
}

}  // namespace vellomar::classic
