// The adventure started, as a player, on damaged or hostile save folders: a FIFO, a folder or a
// symlink (out of the folder, into it, to /dev/zero, in a loop, to nowhere) at each name it
// reads or writes, a save at the reader's size cap, files the disk will not read or write, and
// journal counters at the largest integer. The start never hangs, nothing outside the folder
// changes, and the player is told what an unreadable or unwritable save means.
#include <gtest/gtest.h>

#include "adventure_harness.h"
#include "frontends/adventure/adventure_save.h"
#include "tests/support/hostile_entries.h"

namespace vellomar::testing {
namespace {

namespace fs = std::filesystem;

const std::string LIVE(AdventureSaveFiles::SAVE_NAME);
const std::string TMP(AdventureSaveFiles::TEMPORARY_NAME);
const std::string BAK(AdventureSaveFiles::BACKUP_NAME);
const std::string CLASSIC(AdventureSaveFiles::LEGACY_SAVE_NAME);
const std::string UNREADABLE(AdventureSaveFiles::UNREADABLE_NOTICE);
const std::string NOT_WRITTEN(AdventureSaveFiles::NOT_WRITTEN_NOTICE);
const std::string NOT_RENAMED(AdventureSaveFiles::NOT_RENAMED_NOTICE);

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A save with one adventure room cleared, in the writer's own text.
std::string good_save() {
    AdventureSave save = new_player_save(HARNESS_START_UNIX);
    save.best["gardens:" + std::string(AdventureCampaign::ROOMS[0].id)] = 4;
    return adventure_save_text(save);
}

// Starts the game as a player on `folder` (made beforehand), pauses the app (a save), and
// hands the game to `check`; all of it must finish within two seconds.
void start_on(const std::string& name, const std::function<void(AdventureGame&)>& check,
              std::shared_ptr<vp::FileSystem> file_system = nullptr) {
    must_finish_within(2.0, "the start on " + name, [&] {
        HarnessOptions options = HarnessOptions::player();
        options.keep_folder = true;
        options.file_system = file_system;
        AdventureHarness h(name, options);
        h.app.notify_app_paused();
        check(*h.game);
    });
}

TEST(AdventureHostileFolder, EveryKindAtEveryName) {
    struct Place {
        std::string name;
        bool beside_good;  // a good save in the slot the load would take instead
    };
    const std::vector<Place> places = {
        {LIVE, false}, {LIVE, true}, {TMP, false},     {TMP, true},
        {BAK, false},  {BAK, true},  {CLASSIC, false}, {CLASSIC, true},
    };
    int folders = 0;
    for (const Place& place : places) {
        for (Hostile kind : every_hostile()) {
            const std::string label = place.name + (place.beside_good ? " beside a save" : "") +
                                      ", " + hostile_name(kind);
            SCOPED_TRACE(label);
            const std::string dir = "hostile_folder_" + std::to_string(folders++);
            const fs::path folder = test_output_dir() / dir;
            const fs::path outside = test_output_dir() / (dir + "_outside");
            fs::remove_all(folder);
            fs::remove_all(outside);
            fs::create_directories(folder);
            if (place.beside_good)
                write_file(folder / (place.name == LIVE ? BAK : LIVE), good_save());
            make_hostile(folder, place.name, kind, outside, good_save());
            const auto outside_before = listing(outside);
            const auto folder_before = listing(folder);

            // What the player is told: the load's word on a save that is there but does not
            // read, or the write's when the folder stands where a file must be written.
            std::string expected;
            const bool refused = !place.beside_good && (place.name == LIVE || place.name == BAK);
            if (refused) expected = UNREADABLE;
            if (kind == Hostile::FOLDER && place.name == TMP) expected = NOT_WRITTEN;
            if (kind == Hostile::FOLDER && place.name == LIVE && place.beside_good)
                expected = NOT_RENAMED;

            start_on(dir, [&](AdventureGame& game) {
                EXPECT_EQ(game.captions().notice(), expected);
                EXPECT_EQ(game.saving().writes_allowed(), !refused);
                if (place.beside_good) {
                    EXPECT_EQ(game.session().best().size(), 1u) << "the good save was loaded";
                }
            });
            EXPECT_EQ(listing(outside), outside_before) << "nothing outside the folder changes";
            if (refused) {
                EXPECT_EQ(listing(folder), folder_before) << "a refused folder stays as it was";
            } else if (kind != Hostile::FOLDER) {
                // Whatever stood at a name written to is now a regular file of the game's.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / LIVE)));
                EXPECT_FALSE(fs::exists(fs::symlink_status(folder / TMP)));
            }
            if (kind == Hostile::FOLDER) {
                EXPECT_TRUE(fs::is_directory(folder / place.name / "inside")) << "never removed";
            }
            if (kind == Hostile::LINK_IN) {
                EXPECT_EQ(read_file(folder / (place.name + ".target")), good_save())
                    << "a link's target in the folder is not written through";
            }
            fs::remove_all(folder);
            fs::remove_all(outside);
        }
    }
}

// A save at the reader's size cap loads (as a torn file, the only one there) without holding up
// the start; one byte more is no save the reader takes.
TEST(AdventureHostileFolder, SaveAtTheSizeCap) {
    for (size_t extra : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(extra);
        const fs::path folder = test_output_dir() / "hostile_size_cap";
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::string text = "[save]\nversion=3\n";
        for (int i = 0; text.size() < platform::ConfigFile::MAX_TEXT_BYTES - 16; ++i)
            text += "k" + std::to_string(i) + "=0\n";
        text += std::string(platform::ConfigFile::MAX_TEXT_BYTES - text.size() - 1, ';') + "\n";
        text += std::string(extra, '\n');
        ASSERT_EQ(text.size(), platform::ConfigFile::MAX_TEXT_BYTES + extra);
        write_file(folder / LIVE, text);
        start_on("hostile_size_cap", [&](AdventureGame& game) {
            EXPECT_EQ(game.captions().notice(), extra ? UNREADABLE : "");
            EXPECT_EQ(game.saving().writes_allowed(), extra == 0);
        });
    }
}

// Through the file layer, a live file that will not read and a folder that will not take a
// write: the player hears what each means, and the start goes on.
TEST(AdventureHostileFolder, UnreadableAndUnwritableFiles) {
    struct Case {
        const char* name;
        vp::FileStep step;
        int nth;
        std::string notice;
        bool saving;
    };
    const std::vector<Case> cases = {
        // The ".tmp" is read first, the live file second.
        {"live file unreadable", vp::FileStep::READ, 2, UNREADABLE, false},
        {"no file can be created", vp::FileStep::OPEN, 1, NOT_WRITTEN, true},
        {"the write runs short", vp::FileStep::WRITE, 1, NOT_WRITTEN, true},
        {"the rename fails", vp::FileStep::RENAME, 1, NOT_RENAMED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = test_output_dir() / "hostile_faulty";
        fs::remove_all(folder);
        fs::create_directories(folder);
        write_file(folder / LIVE, good_save());
        auto faulty = std::make_shared<vp::FaultyFileSystem>();
        faulty->fail_step(c.step, c.nth);
        start_on(
            "hostile_faulty",
            [&](AdventureGame& game) {
                EXPECT_EQ(game.captions().notice(), c.notice);
                EXPECT_EQ(game.saving().writes_allowed(), c.saving);
                EXPECT_EQ(faulty->failures(), 1);
            },
            faulty);
        if (!c.saving) {
            EXPECT_EQ(read_file(folder / LIVE), good_save()) << "kept safe";
        }
    }
}

// Journal counters a file holds at the largest integer stay there as the start and play count
// on, and the next start reads them back.
TEST(AdventureHostileFolder, JournalCountersAtTheLargestInteger) {
    constexpr int64_t MOST = std::numeric_limits<int64_t>::max();
    const fs::path folder = test_output_dir() / "hostile_journal";
    fs::remove_all(folder);
    fs::create_directories(folder);
    AdventureSave save = new_player_save(HARNESS_START_UNIX);
    save.journal.counts = std::map<std::string, int64_t>{{"sessions", MOST}, {"swipes", MOST}};
    save.journal.frames = MOST;
    save.journal.slow_frames = MOST;
    save.journal.play_seconds = 1.0e300;
    write_file(folder / LIVE, adventure_save_text(save));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        must_finish_within(2.0, "the start on hostile_journal", [&] {
            HarnessOptions options = HarnessOptions::player();
            options.keep_folder = true;
            AdventureHarness h("hostile_journal", options);
            const AdventureGame& game = *h.game;
            EXPECT_EQ(game.saving().journal().count("sessions"), MOST);
            // A move and a slow frame of play count on from there.
            h.start_room(0);
            const std::optional<IntVec> d = find_direction(h.engine(), plain_move);
            ASSERT_TRUE(d);
            h.swipe(*d);
            h.step(1, 0.5);
            EXPECT_EQ(game.saving().journal().count("swipes"), MOST);
            EXPECT_EQ(game.saving().journal().frames, MOST);
            EXPECT_EQ(game.saving().journal().slow_frames, MOST);
            // The report sums the counters and turns the play time into minutes.
            h.act("copy_report");
            EXPECT_NE(h.device->clipboard.find("9223372036854775807"), std::string::npos);
        });
    }
}

}  // namespace
}  // namespace vellomar::testing
