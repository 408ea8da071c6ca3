// libFuzzer target for the adventure save: any bytes as the live save (and, apart, as the
// classic save an import reads, a ".tmp" beside a good save and a ".bak" beside a bad one) must
// load or be refused without a crash, a refused save must stay untouched, and what a load writes
// must read back to the same state; a real front-end that loads the bytes and resumes their run
// stores a run that reads back as the one it plays.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_save.h"
#include "memory_file_system.h"

using vellomar::AdventureSaveFiles;
using vellomar::AdventureSaveLoad;
using vellomar::AdventureSaveWrite;
using vellomar::platform::UserFiles;
using vellomar::testing::MemoryFileSystem;

namespace {

constexpr int64_t NOW = 1'800'000'000;

// A save that reads, to stand beside the bytes as the live file.
const std::string GOOD_LIVE =
    "[save]\nversion=3\n[progress]\nbest={\"classic:000\": 4}\n[playtest]\njournal={}\n";

void check(const std::string& name, const std::string& bytes, const std::string& live = "") {
    auto memory = std::make_shared<MemoryFileSystem>();
    UserFiles files("/user", memory);
    if (!live.empty())
        memory->files[files.path_for(std::string(AdventureSaveFiles::SAVE_NAME))] = live;
    memory->files[files.path_for(name)] = bytes;
    const auto before = memory->files;

    AdventureSaveFiles saves(files);
    AdventureSaveLoad load = saves.load(NOW);
    if (!saves.writes_allowed()) {
        if (memory->files != before) __builtin_trap();
        if (saves.write(load.save) != AdventureSaveWrite::OFF) __builtin_trap();
        if (memory->files != before) __builtin_trap();
        return;
    }
    if (saves.write(load.save) != AdventureSaveWrite::WRITTEN) __builtin_trap();
    const std::string written =
        memory->files[files.path_for(std::string(AdventureSaveFiles::SAVE_NAME))];

    // The text is the configuration facility's own: written again by it, it does not change.
    vellomar::platform::ConfigFile parsed;
    if (!parsed.parse(written).ok() || parsed.to_text() != written) __builtin_trap();

    // Text, not records, is compared: a NaN in a stored position never equals itself.
    AdventureSaveFiles again(files);
    AdventureSaveLoad reread = again.load(NOW);
    if (reread.outcome != AdventureSaveLoad::Outcome::LOADED || reread.version != 3) {
        __builtin_trap();
    }
    if (vellomar::adventure_save_text(reread.save) != written) __builtin_trap();
}

std::string stored(const std::optional<vellomar::AdventureAttempt>& run) {
    return run ? vellomar::platform::encode_config_value(vellomar::attempt_to_variant(*run)) : "";
}

// The bytes as the live save of a real front-end, which loads them and resumes the run they
// hold: the run it then stores must read back as the run it plays.
void resume(const std::string& bytes) {
    auto memory = std::make_shared<MemoryFileSystem>();
    UserFiles files("/user", memory);
    memory->files[files.path_for(std::string(AdventureSaveFiles::SAVE_NAME))] = bytes;
    vellomar::AdventureGame game(files);
    game.set_up({.quiet = true});
    // The journal the bytes hold counts on as a start and a frame of play would.
    if (!game.resume_from_save()) return;
    if (!game.saving().writes_allowed()) return;
    AdventureSaveLoad reread = AdventureSaveFiles(files).load(NOW);
    if (reread.outcome != AdventureSaveLoad::Outcome::LOADED) __builtin_trap();
    if (stored(reread.save.active_attempt) != stored(game.session().active_attempt()))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check(std::string(AdventureSaveFiles::SAVE_NAME), bytes);
    check(std::string(AdventureSaveFiles::LEGACY_SAVE_NAME), bytes);
    // The same bytes as a write in progress beside a good save, and as the backup of a live
    // file that does not read.
    check(std::string(AdventureSaveFiles::TEMPORARY_NAME), bytes, GOOD_LIVE);
    check(std::string(AdventureSaveFiles::BACKUP_NAME), bytes, "[save\n");
    resume(bytes);
    return 0;
}
