// The adventure save written after every move: the largest save there can be (512 undo entries,
// 1148 journal counters, 380 best counts) built and written whole, on an in-memory file system
// and on the real disk with its fsyncs; and the start-up load of that save.
#include "frontends/adventure/adventure_save.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "campaign/adventure_campaign.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_saving.h"
#include "platform/app.h"
#include "tests/frontends/adventure/memory_file_system.h"

namespace {

using namespace vellomar;
using platform::Array;
using platform::Dictionary;
using platform::Variant;

// A fixed clock reading in Unix seconds, handed to new_player_save and to each load, so the record
// built does not depend on when the benchmark runs.
constexpr int64_t NOW = 1'800'000'000;

// One undo entry in its stored form, with fields derived from moves so that neighbouring entries
// differ. For moves = 7: section 1, anchor (11, 36), form 0 and switch_mask 3. The form runs from
// -2 to 2 as long as moves is not negative.
Variant move_state(int64_t moves) {
    return Dictionary{{"section", moves % 2},
                      {"anchor", platform::Vector2i{static_cast<int>(4 + moves % 80), 36}},
                      {"form", moves % 5 - 2},
                      {"moves", moves},
                      {"switch_mask", moves % 4},
                      {"shift_used", Array{0}}};
}

AdventureSave largest_save() {
    AdventureSave save = new_player_save(NOW);
    // Both journal members have to be given a value here, since the loops below dereference them
    // to fill them in.
    save.journal.counts.emplace();
    save.journal.dates.emplace();
    // One key list feeds the best counts, guide marks, mastery and journal counters, so they all
    // speak of the same rooms.
    std::vector<std::string> keys;
    for (const RoomDefinition& row : AdventureCampaign::ROOMS) keys.push_back("gardens:" + row.id);
    for (int i = 0; i < 180; ++i) {
        char key[16];
        // Padded to three digits, so 7 becomes "classic:007": 11 characters and the terminator,
        // which fit the 16 bytes as every index is below 180.
        std::snprintf(key, sizeof(key), "classic:%03d", i);
        keys.push_back(key);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        save.best[keys[i]] = static_cast<int64_t>(10 + i % 30);
        save.guide_seen.insert(keys[i]);
        if (i % 2) save.mastered.insert(keys[i]);
        // Three counters for each of the 380 keys make 1140, and the eight plain ones below bring
        // the journal to 1148. A joined key looks like "death:classic:007".
        for (const char* event : {"room_start:", "death:", "clear:"}) {
            (*save.journal.counts)[event + keys[i]] = static_cast<int64_t>(i);
        }
    }
    for (const char* event : {"sessions", "swipes", "undo", "route_preview", "next_hint",
                              "life_lost", "life_lost:restart", "reward_life_earned"}) {
        (*save.journal.counts)[event] = 12345;
    }
    for (int day = 1; day <= 30; ++day) {
        // Days below 10 get a leading zero, which keeps all 30 strings the same length.
        save.journal.dates->push_back("2027-01-" + std::string(day < 10 ? "0" : "") +
                                      std::to_string(day));
    }
    for (const RoomDefinition& row : AdventureCampaign::ROOMS) {
        save.journey.best_stars[row.id] = 3;
        save.journey.opened[row.id] = true;
    }
    // The run in progress. Its undo entries carry moves 0 to 511 and its state carries 512, so the
    // state follows on from the newest entry.
    AdventureAttempt run;
    run.room = 120;
    run.key = "gardens:" + AdventureCampaign::ROOMS[120].id;
    Array undo;
    for (int64_t i = 0; i < 512; ++i) undo.push_back(move_state(i));
    run.undo = std::move(undo);
    run.state = move_state(512);
    run.layout_revision = 2;
    run.spent = 600;
    run.shift_spent = true;
    run.legacy_rules = false;
    save.active_attempt = std::move(run);
    save.journal.frames = 1'000'000;
    save.journal.play_seconds = 20000.5;
    return save;
}

// Times turning the record into text and nothing else; no file system is involved.
void BM_SaveTextLargest(benchmark::State& state) {
    const AdventureSave save = largest_save();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = adventure_save_text(save);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveTextLargest)->Unit(benchmark::kMillisecond);

void BM_SaveLargestInMemory(benchmark::State& state) {
    const AdventureSave save = largest_save();
    auto memory = std::make_shared<testing::MemoryFileSystem>();
    platform::UserFiles files("/user", memory);
    AdventureSaveFiles saves(files);
    // Loading from the still empty file system happens before the loop, so the timings hold only
    // writes.
    saves.load(NOW);
    for (auto _ : state) {
        if (saves.write(save) != AdventureSaveWrite::WRITTEN) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_SaveLargestInMemory)->Unit(benchmark::kMillisecond);

void BM_SaveLargestOnDisk(benchmark::State& state) {
    const AdventureSave save = largest_save();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / "vellomar_adventure_save_bench";
    // Clears what an interrupted run may have left, so that load starts from an empty folder.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    platform::UserFiles files(root);
    AdventureSaveFiles saves(files);
    saves.load(NOW);
    for (auto _ : state) {
        if (saves.write(save) != AdventureSaveWrite::WRITTEN) state.SkipWithError("not written");
    }
    std::filesystem::remove_all(root);
}
// Time spent waiting for the disk is not CPU time, so this one is measured by the wall clock.
BENCHMARK(BM_SaveLargestOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's own write of its members, as closing the window asks for it: the record built from
// the largest save, which the game loaded at start-up, then written.
void BM_GameSaveProgressLargest(benchmark::State& state) {
    auto memory = std::make_shared<testing::MemoryFileSystem>();
    platform::UserFiles files("/user", memory);
    {
        // Puts the save in place through a short-lived AdventureSaveFiles; the bytes stay in the
        // shared memory file system, where the game finds them.
        AdventureSaveFiles saves(files);
        saves.load(NOW);
        saves.write(largest_save());
    }
    platform::AppConfig config;
    config.headless = true;
    platform::App app(config);
    // The timed loop calls request_close over and over on this one app.
    app.auto_quit = false;
    auto owned = std::make_unique<AdventureGame>(files);
    AdventureSetup quiet;
    quiet.quiet = true;
    owned->set_up(quiet);
    // The app owns the game from here on; the raw pointer is good only while app lives.
    AdventureGame* game = app.set_root(std::move(owned));
    app.step(1);
    // With writes refused, the loop would time closes that store nothing.
    if (!game->saving().writes_allowed()) state.SkipWithError("the save is read-only");
    for (auto _ : state) {
        app.request_close();
    }
    state.counters["bytes"] = double(adventure_save_text(game->progress()).size());
}
BENCHMARK(BM_GameSaveProgressLargest)->Unit(benchmark::kMillisecond);

// Storing the run after a move: 512 undo entries turned into their stored form, then the write
// of the whole record (the largest save's best counts and journal).
void BM_GameSaveAttemptLargest(benchmark::State& state) {
    auto memory = std::make_shared<testing::MemoryFileSystem>();
    platform::UserFiles files("/user", memory);
    AdventureSaving saving(files);
    saving.load(NOW);
    const AdventureSave largest = largest_save();
    // Only the best counts and the journal come from the largest save; the journey, mastery and
    // guide marks remain a new player's.
    AdventureSave members = new_player_save(NOW);
    members.best = largest.best;
    members.journal = largest.journal;
    // Kept as typed MoveState entries rather than Variants, so that their conversion falls inside
    // the timed loop.
    std::vector<MoveState> undo;
    for (int i = 0; i < 512; ++i) {
        MoveState entry;
        entry.anchor = {4 + i % 80, 36};
        entry.moves = i;
        entry.shift_used = {0};
        undo.push_back(entry);
    }
    AdventureSaving::Run run;
    run.key = attempt_room_key(false, 0);
    run.undo = undo;
    std::optional<AdventureAttempt> kept;
    for (auto _ : state) {
        // The run as the session keeps it, then the record of every member, which copies it.
        kept = AdventureSaving::run_record(run);
        // Copying the members is part of what is timed, along with copying the kept run into the
        // record.
        AdventureSave record = members;
        record.active_attempt = kept;
        if (!saving.write(record).written) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_GameSaveAttemptLargest)->Unit(benchmark::kMillisecond);

void BM_LoadLargest(benchmark::State& state) {
    auto memory = std::make_shared<testing::MemoryFileSystem>();
    platform::UserFiles files("/user", memory);
    {
        AdventureSaveFiles saves(files);
        saves.load(NOW);
        saves.write(largest_save());
    }
    for (auto _ : state) {
        // A new AdventureSaveFiles for each pass, so no load can lean on what an earlier one held
        // in the object.
        AdventureSaveFiles saves(files);
        AdventureSaveLoad load = saves.load(NOW);
        benchmark::DoNotOptimize(load);
    }
}
BENCHMARK(BM_LoadLargest)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies the program's main; the other benchmark files only register theirs, so they can be
// linked together with this one.
BENCHMARK_MAIN();
