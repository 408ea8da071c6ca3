// libFuzzer target for the classic save reader: any text is read by the key rules, its stored
// attempt checked on an engine, written and read again, and the second read must equal the first.
// The bytes also stand in one role of the folder (the live file beside a whole ".bak", a ".tmp"
// or ".bak" behind a live file that does not load): the load takes them or refuses them without
// a crash, a refused folder stays untouched, and a save then reads back as what was saved.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/classic/classic_save_file.h"
#include "tests/frontends/adventure/memory_file_system.h"

using vellomar::ClassicSaveFile;
using vellomar::VellomarPuzzle;
using vellomar::platform::ConfigFile;
using vellomar::platform::UserFiles;
using vellomar::testing::MemoryFileSystem;

namespace {

const std::string& whole_save() {
    static const std::string text = [] {
        ClassicSaveFile f;
        f.normal_cleared[0] = true;
        f.selected_level = 1;
        return f.to_config().to_text();
    }();
    return text;
}

void in_folder(VellomarPuzzle& puzzle, const std::map<std::string, std::string>& folder) {
    auto memory = std::make_shared<MemoryFileSystem>();
    UserFiles files("/user", memory);
    for (const auto& [name, text] : folder) memory->files[files.path_for(name)] = text;
    ClassicSaveFile f;
    f.load(files, puzzle);
    const auto before = memory->files;
    const bool saved = f.save(files);
    if (!f.saving_allowed()) {
        if (saved || memory->files != before) __builtin_trap();
        return;
    }
    if (!saved) __builtin_trap();
    ClassicSaveFile again;
    again.load(files, puzzle);
    if (again.version != ClassicSaveFile::SAVE_VERSION) __builtin_trap();
    if (again.to_config().to_text() != f.to_config().to_text()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VellomarPuzzle puzzle;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Text that does not parse is no save in any role (the tests cover that); the fuzzer's time
    // goes to text that does.
    ConfigFile config;
    if (!config.parse(bytes).ok()) return 0;
    const vellomar::PuzzleSnapshot engine_before = puzzle.snapshot();
    // One role per input, by its length: the mutations that change the length move a file
    // through every role.
    const std::string live_name = ClassicSaveFile::SAVE_NAME;
    if (size % 3 == 0)
        in_folder(puzzle, {{live_name, bytes}, {ClassicSaveFile::BAK_NAME, whole_save()}});
    if (size % 3 == 1)
        in_folder(puzzle, {{live_name, "[save"}, {ClassicSaveFile::TMP_NAME, bytes}});
    if (size % 3 == 2)
        in_folder(puzzle, {{live_name, "[save"}, {ClassicSaveFile::BAK_NAME, bytes}});
    // The checks are trials: the engine ends as it was.
    if (!(puzzle.snapshot() == engine_before)) __builtin_trap();

    ClassicSaveFile first;
    first.read_config(config);
    first.settle(puzzle);
    if (!(puzzle.snapshot() == engine_before)) __builtin_trap();

    const std::string written = first.to_config().to_text();
    ConfigFile again;
    if (!again.parse(written).ok()) __builtin_trap();
    if (!ClassicSaveFile::has_every_written_key(again)) __builtin_trap();
    ClassicSaveFile second;
    second.read_config(again);
    if (second.version != ClassicSaveFile::SAVE_VERSION) __builtin_trap();
    second.settle(puzzle);
    if (!first.same_fields(second)) __builtin_trap();
    if (second.to_config().to_text() != written) __builtin_trap();
    return 0;
}
