// libFuzzer target for the adventure save reader alone, without a front-end, so that it runs
// thousands of inputs a second: the bytes in one role each (the live file beside a good backup,
// the backup behind a torn live file, a ".tmp" beside good saves, the classic save an import reads)
// must load or be refused without a crash; a refused folder stays untouched; what a load writes
// reads back to the same text; and the journal read from the bytes counts on (one more of each
// counter, one more frame) without overflowing, and is written and read back as it counts.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "frontends/adventure/adventure_save.h"
#include "memory_file_system.h"

using vellomar::AdventureSave;
using vellomar::AdventureSaveFiles;
using vellomar::AdventureSaveLoad;
using vellomar::AdventureSaveWrite;
using vellomar::platform::UserFiles;
using vellomar::testing::MemoryFileSystem;

namespace {

constexpr int64_t NOW = 1'800'000'000;

const std::string LIVE(AdventureSaveFiles::SAVE_NAME);
const std::string TMP(AdventureSaveFiles::TEMPORARY_NAME);
const std::string BAK(AdventureSaveFiles::BACKUP_NAME);
const std::string CLASSIC(AdventureSaveFiles::LEGACY_SAVE_NAME);

const std::string& good_save() {
    static const std::string text = [] {
        AdventureSave save = vellomar::new_player_save(NOW);
        save.best["classic:000"] = 4;
        return vellomar::adventure_save_text(save);
    }();
    return text;
}

// The good save cut short at a line end: it parses, but is not whole.
const std::string& torn_save() {
    static const std::string text = good_save().substr(0, good_save().find("[adventure]"));
    return text;
}

// `role`: the name the bytes stand at.
void check(const std::string& role, const std::map<std::string, std::string>& folder) {
    auto memory = std::make_shared<MemoryFileSystem>();
    UserFiles files("/user", memory);
    for (const auto& [name, text] : folder) memory->files[files.path_for(name)] = text;
    const auto before = memory->files;

    AdventureSaveFiles saves(files);
    AdventureSaveLoad load = saves.load(NOW);
    if (!saves.writes_allowed()) {
        if (memory->files != before) __builtin_trap();
        if (saves.write(load.save) != AdventureSaveWrite::OFF) __builtin_trap();
        if (memory->files != before) __builtin_trap();
        return;
    }
    // Passed over for a good save beside them: that one is read, as every time.
    if (load.outcome == AdventureSaveLoad::Outcome::LOADED && load.source != role) {
        if (folder.at(load.source) != good_save() && folder.at(load.source) != torn_save())
            __builtin_trap();
        return;
    }
    // Counting on from whatever the file held never overflows.
    vellomar::PlaytestJournal& journal = load.save.journal;
    if (journal.counts) {
        for (const auto& [event, count] : std::map<std::string, int64_t>(*journal.counts)) {
            journal.note(event);
            if (journal.count(event) < count) __builtin_trap();
        }
    }
    const int64_t frames = journal.frames.value_or(0);
    journal.count_frame(1.0);
    if (*journal.frames < frames || *journal.slow_frames < 0) __builtin_trap();

    if (saves.write(load.save) != AdventureSaveWrite::WRITTEN) __builtin_trap();
    const std::string written = memory->files[files.path_for(LIVE)];
    vellomar::platform::ConfigFile parsed;
    if (!parsed.parse(written).ok() || parsed.to_text() != written) __builtin_trap();
    if (!AdventureSaveFiles::whole(parsed)) __builtin_trap();

    // Whole, the written file is what the next load takes; read again it gives the same text
    // (text, not records, is compared: a NaN in a stored position never equals itself).
    if (vellomar::adventure_save_text(vellomar::adventure_save_from_config(parsed, 3, NOW)) !=
        written) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Text that does not parse is no save in any role (the tests cover that); the fuzzer's time
    // goes to text that does.
    vellomar::platform::ConfigFile parsed;
    if (!parsed.parse(bytes).ok()) return 0;
    // One role per input, by its length, so that each input runs once: the mutations that
    // change the length move a file through every role.
    switch (size % 4) {
        case 0:
            check(LIVE, {{LIVE, bytes}, {BAK, good_save()}});
            break;
        case 1:
            check(BAK, {{LIVE, torn_save()}, {BAK, bytes}});
            break;
        case 2:
            check(TMP, {{TMP, bytes}, {LIVE, good_save()}, {BAK, good_save()}});
            break;
        default:
            check(CLASSIC, {{CLASSIC, bytes}});
            break;
    }
    return 0;
}
