// The saving component on its own, over a folder held in memory: the record a write stores from
// the parts other components hand it, the journal and first-move rooms it takes back from a
// loaded save, and a folder whose load refused it (a newer save, a newer build's lone ".tmp").
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "frontends/adventure/adventure.h"
#include "tests/frontends/adventure/memory_file_system.h"

namespace vellomar::testing {
namespace {

constexpr int64_t NOW = 1'800'000'000;
const std::string LIVE(AdventureSaveFiles::SAVE_NAME);
const std::string TMP(AdventureSaveFiles::TEMPORARY_NAME);
const std::string NEWER = "[save]\nversion=4\n[playtest]\njournal={}\n";

// The parts a write is handed, each holding something a new player's would not.
struct Parts {
    RoomSession session;
    AdventureProgress progression;
    Tutorial tutorial;
    PlayerSettings settings;
    std::vector<std::string> legacy_skins{"moss"};

    Parts() {
        session.load_progress({{"gardens:first_slide", 7}}, {"gardens:first_slide"});
        progression.load_data(SavedProgression{}, session.best(), AdventureSave::SAVE_VERSION, NOW);
        progression.record_clear(0, 7);
        tutorial.set_seen({"begin", "choose_level"});
        settings.selected_skin = "ember";
        settings.trail_enabled = true;
        settings.larger_text = true;
    }
    AdventureSaving::Sources sources() const {
        return {session, progression, tutorial, settings, legacy_skins, NOW - 60};
    }
};

std::shared_ptr<MemoryFileSystem> folder_with(const std::map<std::string, std::string>& files) {
    auto memory = std::make_shared<MemoryFileSystem>();
    for (const auto& [name, text] : files)
        memory->files[(std::filesystem::path("/user") / name).string()] = text;
    return memory;
}

std::map<std::string, std::string> listing(const MemoryFileSystem& memory) {
    std::map<std::string, std::string> out;
    for (const auto& [path, text] : memory.files) {
        out[std::filesystem::path(path).filename().string()] = text;
    }
    return out;
}

// A write stores every part it was handed and the saving's own journal and rooms; the next
// start's load gives the saving back its own parts and the game the rest, byte for byte.
TEST(AdventureSavingAlone, AWriteStoresEveryPartAndTheNextLoadGivesThemBack) {
    auto memory = folder_with({});
    const Parts parts;
    AdventureSave written;
    {
        AdventureSaving saving(platform::UserFiles("/user", memory));
        ASSERT_EQ(saving.load(NOW).outcome, AdventureSaveLoad::Outcome::NEW_PLAYER);
        saving.note("swipes");
        saving.add_date("2027-01-01");
        saving.count_frame(0.5);
        saving.mark_guide_seen("gardens:first_slide");
        const AdventureSaving::Written result = saving.write(parts.sources());
        EXPECT_TRUE(result.written);
        EXPECT_TRUE(result.notice.empty());
        written = saving.record(parts.sources());
    }
    EXPECT_EQ(written.best, parts.session.best());
    EXPECT_EQ(written.mastered, parts.session.mastered());
    EXPECT_EQ(written.journey, parts.progression.snapshot());
    EXPECT_EQ(written.hint_video_at, NOW - 60);
    EXPECT_EQ(written.legacy_skins, parts.legacy_skins);
    EXPECT_EQ(written.selected_skin, "ember");
    EXPECT_TRUE(written.trail_enabled);
    EXPECT_TRUE(written.settings.larger_text);
    EXPECT_EQ(written.interactive_tutorial, (std::vector<std::string>{"begin", "choose_level"}));
    EXPECT_EQ(written.guide_seen, (std::set<std::string>{"gardens:first_slide"}));
    EXPECT_EQ(written.journal.count("swipes"), 1);

    // Only the live file is left, and it holds that record.
    const auto files = listing(*memory);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.at(LIVE), adventure_save_text(written));

    AdventureSaving again(platform::UserFiles("/user", memory));
    const AdventureSaveLoad load = again.load(NOW);
    ASSERT_EQ(load.outcome, AdventureSaveLoad::Outcome::LOADED);
    EXPECT_EQ(adventure_save_text(load.save), adventure_save_text(written));
    EXPECT_EQ(again.journal(), written.journal);
    EXPECT_EQ(again.guide_seen(), written.guide_seen);
    EXPECT_TRUE(again.writes_allowed());
}

// A folder the load refuses stays as it was: no write reaches it, none reports a notice, and the
// saving keeps a new player's journal rather than one it could not trust.
TEST(AdventureSavingAlone, ARefusedFolderIsNeverWritten) {
    const std::string good = adventure_save_text(new_player_save(NOW));
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        AdventureSaveLoad::Outcome outcome;
    };
    const Case cases[] = {
        {"a newer live save", {{LIVE, NEWER}}, AdventureSaveLoad::Outcome::NEWER},
        {"a newer build's lone .tmp", {{TMP, NEWER}}, AdventureSaveLoad::Outcome::NEWER},
        {"a newer live save over a good .tmp",
         {{LIVE, NEWER}, {TMP, good}},
         AdventureSaveLoad::Outcome::NEWER},
        {"an unreadable live save",
         {{LIVE, "[save]\nversion=\"3\"\n"}},
         AdventureSaveLoad::Outcome::UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto memory = folder_with(c.files);
        const auto before = listing(*memory);
        AdventureSaving saving(platform::UserFiles("/user", memory));
        const AdventureSaveLoad load = saving.load(NOW);
        EXPECT_EQ(load.outcome, c.outcome);
        EXPECT_FALSE(load.notice.empty());
        EXPECT_FALSE(saving.writes_allowed());
        EXPECT_EQ(saving.journal(), PlaytestJournal{});
        const Parts parts;
        saving.note("swipes");
        for (int i = 0; i < 2; ++i) {
            const AdventureSaving::Written result = saving.write(parts.sources());
            EXPECT_FALSE(result.written);
            EXPECT_TRUE(result.notice.empty());
        }
        EXPECT_EQ(listing(*memory), before);
    }
}

// A whole ".tmp" of this version left alone by a rename that failed is the newest save: the load
// takes its journal, and the next write puts the record in place with no ".tmp" left over.
TEST(AdventureSavingAlone, ALoneWholeTmpIsTakenThenReplacedByTheNextWrite) {
    AdventureSave left = new_player_save(NOW);
    left.journal.note("sessions");
    left.guide_seen = {"gardens:first_slide"};
    auto memory = folder_with({{TMP, adventure_save_text(left)}});
    AdventureSaving saving(platform::UserFiles("/user", memory));
    ASSERT_EQ(saving.load(NOW).outcome, AdventureSaveLoad::Outcome::LOADED);
    EXPECT_EQ(saving.journal().count("sessions"), 1);
    EXPECT_EQ(saving.guide_seen(), left.guide_seen);
    const Parts parts;
    ASSERT_TRUE(saving.write(parts.sources()).written);
    const auto files = listing(*memory);
    EXPECT_FALSE(files.contains(TMP));
    ASSERT_TRUE(files.contains(LIVE));
    EXPECT_EQ(files.at(LIVE), adventure_save_text(saving.record(parts.sources())));
}

}  // namespace
}  // namespace vellomar::testing
