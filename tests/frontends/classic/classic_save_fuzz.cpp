// libFuzzer target for the classic save reader: any text is read by the key rules, its stored
// attempt checked on an engine, written and read again, and the second read must equal the first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontends/classic/classic_save_file.h"

using vellomar::ClassicSaveFile;
using vellomar::VellomarPuzzle;
using vellomar::platform::ConfigFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VellomarPuzzle puzzle;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ConfigFile config;
    if (!config.parse(text).ok()) return 0;

    const vellomar::PuzzleSnapshot engine_before = puzzle.snapshot();
    ClassicSaveFile first;
    first.read_config(config);
    first.settle(puzzle);
    // The check is a trial: the engine ends as it was.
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
