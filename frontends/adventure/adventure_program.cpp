// The adventure game's program: the shared shell with the adventure game as its root.
#include "frontends/adventure/adventure_program.h"

#include <filesystem>
#include <memory>

#include "frontends/adventure/adventure.h"
#include "platform/user_files.h"

namespace vellomar {

// Fills in the spec the shared shell runs. The root game is made only when the shell calls the
// factory, over the user folder from the options or, when that is empty, the platform's default.
frontend::ProgramSpec adventure_program(const std::string& version) {
    frontend::ProgramSpec spec;
    spec.name = "vellomar";
    spec.title = "Vellomar";
    spec.version = version;
    spec.make_root = [](const frontend::ProgramOptions& options) {
        const std::filesystem::path root = options.user_dir.empty()
                                               ? platform::UserFiles::default_root()
                                               : std::filesystem::path(options.user_dir);
        // With an error code passed, a folder the system refuses to create does not throw, and the
        // game is still constructed over that path.
        std::error_code ec;
        std::filesystem::create_directories(root, ec);
        return std::make_unique<AdventureGame>(platform::UserFiles(root));
    };
    return spec;
}

int run_adventure_program(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
    return frontend::run_program(adventure_program(), args, out, err);
}

}  // namespace vellomar
