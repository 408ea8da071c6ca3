// The adventure save file on real files: the reader's checks and migrations, the classic import,
// the writer's order, and the file protocol under failing and crashing file steps.
#include "frontends/adventure/adventure_save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "campaign/adventure_campaign.h"
#include "frontends/adventure/adventure_progress_variant.h"

namespace vellomar {
namespace {

namespace fs = std::filesystem;
using platform::Array;
using platform::ConfigFile;
using platform::Dictionary;
using platform::FaultyFileSystem;
using platform::FileStep;
using platform::UserFiles;
using platform::Variant;
using Outcome = AdventureSaveLoad::Outcome;

const std::string LIVE(AdventureSaveFiles::SAVE_NAME);
const std::string TMP(AdventureSaveFiles::TEMPORARY_NAME);
const std::string BAK(AdventureSaveFiles::BACKUP_NAME);
const std::string CLASSIC(AdventureSaveFiles::LEGACY_SAVE_NAME);
constexpr int64_t NOW = 1'800'000'000;

std::string room_id(int room) {
    return AdventureCampaign::ROOMS[static_cast<size_t>(room)].id;
}

// A save with something in every section, told apart by `moves`.
AdventureSave sample_save(int64_t moves) {
    AdventureSave save;
    save.best = {{"gardens:" + room_id(0), moves}, {"classic:004", 0}, {"classic:010", 9}};
    save.mastered = {"classic:004"};
    AdventureAttempt run;
    run.room = 2;
    run.key = "gardens:" + room_id(2);
    run.state = Dictionary{{"section", 0},     {"anchor", platform::Vector2i{20, 28}},
                           {"form", 0},        {"moves", moves},
                           {"switch_mask", 0}, {"shift_used", Array{}}};
    run.layout_revision = 2;
    run.spent = moves;
    run.shift_spent = false;
    run.legacy_rules = false;
    save.active_attempt = run;
    save.journey.clock_floor = NOW;
    save.journey.life_at = NOW;
    save.journey.best_stars = {{room_id(0), 3}};
    save.journey.opened = {{room_id(0), true}, {room_id(1), true}};
    save.legacy_skins = {"peach"};
    save.trail_enabled = true;
    save.selected_skin = "mint";
    save.guide_seen = {"gardens:" + room_id(0)};
    save.interactive_tutorial = std::vector<std::string>{"begin", "swipe"};
    save.settings.music_enabled = false;
    save.journal.counts = std::map<std::string, int64_t>{
        {"sessions", 2}, {"swipes", moves}, {"clear:gardens:" + room_id(0), 1}};
    save.journal.dates = std::vector<std::string>{"2027-01-14", "2027-01-15"};
    save.journal.frames = 600;
    save.journal.slow_frames = 3;
    save.journal.play_seconds = 10.5;
    return save;
}

// A save cut short at a line end, as a disk or a sync tool may leave it: it still parses, but
// everything from [adventure] on is gone.
std::string torn(const std::string& text) {
    return text.substr(0, text.find("[adventure]"));
}

// The moves a loaded save was told apart by; -1 for a new player.
int64_t moves_of(const AdventureSave& save) {
    auto it = save.best.find("gardens:" + room_id(0));
    return it == save.best.end() ? -1 : it->second;
}

class AdventureSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::path(VELLOMAR_BINARY_DIR) / "test_output" / "adventure_save" /
                info->test_suite_name() / info->name();
        fs::remove_all(_root);
        fs::create_directories(_root);
    }

    UserFiles disk() { return UserFiles(_root); }
    void put(const std::string& name, const std::string& text) {
        ASSERT_TRUE(disk().write_text(name, text)) << name;
    }
    bool has(const std::string& name) { return fs::exists(_root / name); }
    std::string text(const std::string& name) {
        platform::ReadResult read = disk().read_text(name);
        return read.ok() ? read.data : "<" + name + " absent>";
    }
    std::map<std::string, std::string> snapshot() {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(_root)) {
            files[entry.path().filename().string()] = text(entry.path().filename().string());
        }
        return files;
    }
    AdventureSaveLoad load_fresh() {
        UserFiles files = disk();
        AdventureSaveFiles saves(files);
        return saves.load(NOW);
    }

    fs::path _root;
};

// ---- Reading, writing, migrating ---------------------------------------------------------------

TEST_F(AdventureSaveTest, WriterOrderAndByteIdenticalRoundTrip) {
    const std::string first = adventure_save_text(sample_save(7));
    ConfigFile file;
    ASSERT_TRUE(file.parse(first).ok());
    std::vector<std::pair<std::string, std::string>> order;
    for (const std::string& section : file.sections()) {
        for (const std::string& key : file.section_keys(section)) order.emplace_back(section, key);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"save", "version"},
        {"progress", "best"},
        {"progress", "mastered"},
        {"session", "active"},
        {"adventure", "journey"},
        {"adventure", "hint_video_at"},
        {"collection", "legacy_looks"},
        {"collection", "trail"},
        {"collection", "celebration"},
        {"collection", "selected"},
        {"settings", "guide_seen"},
        {"settings", "interactive_tutorial"},
        {"settings", "sound_enabled"},
        {"settings", "music_enabled"},
        {"settings", "haptics_enabled"},
        {"settings", "reduced_motion"},
        {"settings", "larger_text"},
        {"settings", "high_contrast"},
        {"settings", "guidance_enabled"},
        {"playtest", "journal"},
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(file.get_value("save", "version"), Variant(3));
    // The text is the configuration facility's own: it writes the parsed file back unchanged,
    // and the saved run and the journal are their records' stored forms.
    EXPECT_EQ(file.to_text(), first);
    EXPECT_EQ(file.get_value("session", "active"),
              attempt_to_variant(*sample_save(7).active_attempt));
    EXPECT_EQ(file.get_value("playtest", "journal"), sample_save(7).journal.to_variant());
    EXPECT_EQ(file.get_value("adventure", "journey"),
              progression_to_variant(sample_save(7).journey));
    AdventureSave bare = sample_save(7);
    bare.active_attempt.reset();
    bare.interactive_tutorial.reset();
    ASSERT_TRUE(file.parse(adventure_save_text(bare)).ok());
    EXPECT_EQ(file.to_text(), adventure_save_text(bare));
    EXPECT_EQ(file.get_value("session", "active"), Variant(Dictionary{}));
    EXPECT_EQ(file.get_value("settings", "interactive_tutorial"), Variant(false));
    // Odd values that a stored run may carry, and text that needs escapes, come out as the
    // facility writes them.
    AdventureSave odd = sample_save(7);
    odd.selected_skin = "say \"hi\"\\\n\t\x01\xc3\xa9";
    odd.best["gardens:\"odd\""] = 4;
    odd.active_attempt->state =
        Dictionary{{"section", 2.5},
                   {"anchor", platform::Vector2{1.5, -2.0}},
                   {"moves", Variant()},
                   {"shift_used", platform::ByteArray{0, 255}},
                   {3, Array{Dictionary{{false, -0.0}}, std::numeric_limits<double>::infinity()}}};
    const std::string odd_text = adventure_save_text(odd);
    ASSERT_TRUE(file.parse(odd_text).ok());
    EXPECT_EQ(file.to_text(), odd_text);
    EXPECT_EQ(adventure_save_text(adventure_save_from_config(file, 3, NOW)), odd_text);
    ASSERT_TRUE(file.parse(first).ok());

    // Write, read, write: the same bytes, and the same record.
    AdventureSave read = adventure_save_from_config(file, 3, NOW);
    EXPECT_EQ(read, sample_save(7));
    EXPECT_EQ(adventure_save_text(read), first);
}

TEST_F(AdventureSaveTest, HintVideoTimeReadsAsAWholeNumberOfAtLeastZero) {
    const std::pair<const char*, int64_t> cases[] = {
        {"1798623000", 1798623000}, {"0", 0}, {"-5", 0}, {"12.5", 0}, {"\"7\"", 0}, {nullptr, 0},
    };
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(text ? text : "missing");
        std::string body = "[save]\nversion=3\n[adventure]\njourney=[]\n";
        if (text) body += std::string("hint_video_at=") + text + "\n";
        platform::ConfigFile file;
        ASSERT_TRUE(file.parse(body).ok());
        EXPECT_EQ(adventure_save_from_config(file, 3, NOW).hint_video_at, expected);
    }
    // Written as it is read, and the version stays 3.
    AdventureSave save = sample_save(7);
    save.hint_video_at = 1798623000;
    platform::ConfigFile file;
    ASSERT_TRUE(file.parse(adventure_save_text(save)).ok());
    EXPECT_EQ(file.get_value("adventure", "hint_video_at"), Variant(int64_t(1798623000)));
    EXPECT_EQ(file.get_value("save", "version"), Variant(int64_t(3)));
    EXPECT_EQ(adventure_save_from_config(file, 3, NOW), save);
}

TEST_F(AdventureSaveTest, NewPlayerWritesAnEmptyVersion3Save) {
    UserFiles files = disk();
    AdventureSaveFiles saves(files);
    AdventureSaveLoad load = saves.load(NOW);
    EXPECT_EQ(load.outcome, Outcome::NEW_PLAYER);
    EXPECT_EQ(load.notice, "");
    EXPECT_EQ(load.save, new_player_save(NOW));
    EXPECT_TRUE(saves.writes_allowed());
    EXPECT_EQ(saves.write(load.save), AdventureSaveWrite::WRITTEN);
    EXPECT_FALSE(has(TMP));
    EXPECT_FALSE(has(BAK)) << "no live file to back up yet";
    ConfigFile file;
    ASSERT_TRUE(file.parse(text(LIVE)).ok());
    EXPECT_EQ(file.get_value("save", "version"), Variant(3));
    EXPECT_EQ(file.get_value("progress", "best"), Variant(Dictionary{}));
    EXPECT_EQ(file.get_value("session", "active"), Variant(Dictionary{}));

    // The second write backs the first up.
    EXPECT_EQ(saves.write(sample_save(4)), AdventureSaveWrite::WRITTEN);
    ASSERT_TRUE(file.parse(text(BAK)).ok());
    EXPECT_EQ(file.get_value("progress", "best"), Variant(Dictionary{}));
    EXPECT_EQ(moves_of(load_fresh().save), 4);
}

TEST_F(AdventureSaveTest, CandidateChoice) {
    const std::string good3 = adventure_save_text(sample_save(3));
    const std::string good5 = adventure_save_text(sample_save(5));
    const std::string v4 = "[save]\nversion=4\n[playtest]\njournal={}\n";
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        Outcome outcome;
        int64_t moves;  // of the save loaded; -1 for none
        bool notice;
    };
    const std::vector<Case> cases = {
        {"version 4 live beside a good .bak", {{LIVE, v4}, {BAK, good3}}, Outcome::NEWER, -1, true},
        {"version as text", {{LIVE, "[save]\nversion=\"3\"\n"}}, Outcome::UNREADABLE, -1, true},
        {"version as a real", {{LIVE, "[save]\nversion=3.0\n"}}, Outcome::UNREADABLE, -1, true},
        {"version missing", {{LIVE, "[progress]\nbest={}\n"}}, Outcome::UNREADABLE, -1, true},
        {"version 0 live, good .bak",
         {{LIVE, "[save]\nversion=0\n"}, {BAK, good3}},
         Outcome::LOADED,
         3,
         false},
        {"unparsable live, good .bak",
         {{LIVE, "[save\nversion=="}, {BAK, good3}},
         Outcome::LOADED,
         3,
         false},
        {"good live over an older .bak", {{LIVE, good5}, {BAK, good3}}, Outcome::LOADED, 5, false},
        {"version 3 live, version 4 .bak", {{LIVE, good3}, {BAK, v4}}, Outcome::LOADED, 3, false},
        {"unreadable live and .bak",
         {{LIVE, "garbage ["}, {BAK, "[save]\nversion=-1\n"}},
         Outcome::UNREADABLE,
         -1,
         true},
        {"empty live file", {{LIVE, ""}}, Outcome::UNREADABLE, -1, true},
        // A ".tmp" is a write in progress: whole it is the newest save, cut short it is nothing.
        {"complete .tmp newer than live",
         {{LIVE, good3}, {BAK, good3}, {TMP, good5}},
         Outcome::LOADED,
         5,
         false},
        {"lone complete .tmp", {{TMP, good5}}, Outcome::LOADED, 5, false},
        {"partial .tmp beside live",
         {{LIVE, good3}, {TMP, good5.substr(0, good5.size() / 2)}},
         Outcome::LOADED,
         3,
         false},
        {".tmp without its journal",
         {{LIVE, good3}, {TMP, "[save]\nversion=3\n"}},
         Outcome::LOADED,
         3,
         false},
        {"lone unreadable .tmp", {{TMP, "[save]\nvers"}}, Outcome::NEW_PLAYER, -1, false},
        // Nothing readable before it: a newer build's write in progress, left alone.
        {"lone .tmp of version 4", {{TMP, v4}}, Outcome::NEWER, -1, true},
        {"unreadable live, .tmp of version 4", {{LIVE, "[["}, {TMP, v4}}, Outcome::NEWER, -1, true},
        {"good live, .tmp of version 4", {{LIVE, good3}, {TMP, v4}}, Outcome::LOADED, 3, false},
        {"good .bak, .tmp of version 4", {{BAK, good3}, {TMP, v4}}, Outcome::LOADED, 3, false},
        {"complete .tmp, newer live", {{LIVE, v4}, {TMP, good5}}, Outcome::NEWER, -1, true},
        {"unreadable live, complete .tmp", {{LIVE, "[["}, {TMP, good5}}, Outcome::LOADED, 5, false},
        // A live file or ".bak" of version 3 without every key its writer writes was cut
        // short: a whole one after it is taken; when all are torn, the first readable one.
        {"torn live beside a whole .bak",
         {{LIVE, torn(good5)}, {BAK, good3}},
         Outcome::LOADED,
         3,
         false},
        {"torn live and torn .bak",
         {{LIVE, torn(good5)}, {BAK, torn(good3)}},
         Outcome::LOADED,
         5,
         false},
        {"whole live beside a torn .bak",
         {{LIVE, good5}, {BAK, torn(good3)}},
         Outcome::LOADED,
         5,
         false},
        {"torn live, complete .tmp",
         {{LIVE, torn(good3)}, {TMP, good5}},
         Outcome::LOADED,
         5,
         false},
        {"lone torn live", {{LIVE, torn(good5)}}, Outcome::LOADED, 5, false},
        {"version 2 live is not judged by version 3 keys",
         {{LIVE, "[save]\nversion=2\n[progress]\nbest={\"gardens:" + room_id(0) + "\": 6}\n"},
          {BAK, good3}},
         Outcome::LOADED,
         6,
         false},
        {"torn live beside a version 4 .bak",
         {{LIVE, torn(good5)}, {BAK, v4}},
         Outcome::NEWER,
         -1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(_root);
        fs::create_directories(_root);
        for (const auto& [name, content] : c.files) put(name, content);
        const auto before = snapshot();
        UserFiles files = disk();
        AdventureSaveFiles saves(files);
        AdventureSaveLoad load = saves.load(NOW);
        EXPECT_EQ(load.outcome, c.outcome);
        EXPECT_EQ(moves_of(load.save), c.moves);
        EXPECT_EQ(!load.notice.empty(), c.notice) << load.notice;
        const bool off = c.outcome == Outcome::NEWER || c.outcome == Outcome::UNREADABLE;
        EXPECT_EQ(saves.writes_allowed(), !off);
        if (c.outcome == Outcome::NEWER) {
            EXPECT_EQ(load.notice, AdventureSaveFiles::NEWER_NOTICE);
        }
        if (c.outcome == Outcome::UNREADABLE) {
            EXPECT_EQ(load.notice, AdventureSaveFiles::UNREADABLE_NOTICE);
        }
        if (off) {
            EXPECT_EQ(load.notice_seconds, 10.0);
            EXPECT_EQ(load.save, new_player_save(NOW)) << "runs as a new player";
            // Saving stays off: every write answers so and no byte changes.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(saves.write(sample_save(9)), AdventureSaveWrite::OFF);
            EXPECT_EQ(snapshot(), before);
        } else {
            EXPECT_EQ(saves.write(sample_save(9)), AdventureSaveWrite::WRITTEN);
            EXPECT_FALSE(has(TMP));
            EXPECT_EQ(moves_of(load_fresh().save), 9);
        }
    }
}

TEST_F(AdventureSaveTest, ValuesFallBackOneByOne) {
    const std::string classic_moves = "gardens:" + room_id(3);
    put(LIVE,
        "[save]\nversion=3\n"
        "[progress]\n"
        "best={\"gardens:" +
            room_id(1) +
            "\": 0, \"classic:001\": 0, \"classic:002\": -2, "
            "\"classic:003\": 7.0, \"" +
            classic_moves +
            "\": 6, 5: 4, \"odd\": 2}\n"
            "mastered={\"classic:001\": false, 3: true}\n"
            "[collection]\nselected=12\ntrail=1\ncelebration=true\nlegacy_looks=\"peach\"\n"
            "[settings]\nsound_enabled=0\nmusic_enabled=false\nreduced_motion=1\n"
            "larger_text=true\nguide_seen=[1]\ninteractive_tutorial={\"swipe\": true, "
            "\"tall\": 1, 4: true}\n"
            "[adventure]\njourney=[]\n");
    AdventureSaveLoad load = load_fresh();
    ASSERT_EQ(load.outcome, Outcome::LOADED);
    const AdventureSave& save = load.save;
    // Only the classic key with 0 survives of the four odd counts; other keys ride along.
    EXPECT_EQ(save.best, (BestMoves{{"classic:001", 0}, {classic_moves, 6}, {"odd", 2}}));
    EXPECT_EQ(save.mastered, std::set<std::string>{"classic:001"});
    EXPECT_EQ(save.selected_skin, "12");
    EXPECT_FALSE(save.trail_enabled);
    EXPECT_TRUE(save.celebration_enabled);
    EXPECT_TRUE(save.legacy_skins.empty());
    // A setting stored as the integer 1 or 0 keeps its default.
    EXPECT_TRUE(save.settings.sound_enabled);
    EXPECT_FALSE(save.settings.music_enabled);
    EXPECT_FALSE(save.settings.reduced_motion);
    EXPECT_TRUE(save.settings.larger_text);
    EXPECT_TRUE(save.settings.haptics_enabled);
    EXPECT_TRUE(save.guide_seen.empty());
    EXPECT_EQ(save.interactive_tutorial, std::vector<std::string>{"swipe"});
    EXPECT_FALSE(save.active_attempt);
    // The journey was not a dictionary: a fresh progression, with the recorded clear's star.
    EXPECT_EQ(save.journey.lives, 5);
    EXPECT_EQ(save.journey.clock_floor, NOW);
    EXPECT_EQ(save.journey.best_stars.count(room_id(3)), 1u);
    EXPECT_EQ(save.journal, PlaytestJournal{}) << "no journal stored: none read";
}

TEST_F(AdventureSaveTest, SavedRunChecksOnLoad) {
    auto run = [](const std::string& fields) {
        return "[save]\nversion=3\n[session]\nactive={" + fields + "}\n";
    };
    const std::string key3 = "\"key\": \"gardens:" + room_id(3) + "\"";
    const std::string key150 = "\"key\": \"gardens:" + room_id(150) + "\"";
    struct Case {
        const char* name;
        std::string text;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"good", run("\"classic\": false, \"mastery\": false, \"room\": 3, " + key3), true},
        {"revision 3",
         run("\"classic\": false, \"mastery\": false, \"room\": 3, " + key3 +
             ", \"layout_revision\": 3"),
         false},
        {"revision 1 in room 150",
         run("\"classic\": false, \"mastery\": false, \"room\": 150, " + key150 +
             ", \"layout_revision\": 1"),
         false},
        {"spent -1",
         run("\"classic\": false, \"mastery\": false, \"room\": 3, " + key3 + ", \"spent\": -1"),
         false},
        {"key of another room", run("\"classic\": false, \"mastery\": false, \"room\": 4, " + key3),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(LIVE, c.text);
        UserFiles files = disk();
        AdventureSaveFiles saves(files);
        AdventureSaveLoad load = saves.load(NOW);
        ASSERT_EQ(load.outcome, Outcome::LOADED);
        EXPECT_EQ(load.notice, "");
        EXPECT_EQ(load.save.active_attempt.has_value(), c.kept);
        // The next write stores the run, or an empty one.
        ASSERT_EQ(saves.write(load.save), AdventureSaveWrite::WRITTEN);
        ConfigFile file;
        ASSERT_TRUE(file.parse(text(LIVE)).ok());
        EXPECT_EQ(file.get_value("session", "active").dictionary().empty(), !c.kept);
    }
}

TEST_F(AdventureSaveTest, Version2Migration) {
    // Eight adventure rooms cleared and an adventure normal-mode run in room 40.
    std::string best;
    for (int room = 0; room < 8; ++room) {
        best += (room ? ", " : "") + std::string("\"gardens:") + room_id(room) +
                "\": " + std::to_string(40);
    }
    put(LIVE, "[save]\nversion=2\n[progress]\nbest={" + best +
                  "}\n[session]\nactive={\"classic\": false, \"mastery\": false, \"room\": 40, "
                  "\"key\": \"gardens:" +
                  room_id(40) +
                  "\", \"state\": {}, \"undo\": []}\n[collection]\nlegacy_looks=[\"moon\", 3]\n");
    UserFiles files = disk();
    AdventureSaveFiles saves(files);
    AdventureSaveLoad load = saves.load(NOW);
    ASSERT_EQ(load.outcome, Outcome::LOADED);
    EXPECT_EQ(load.version, 2);
    const AdventureSave& save = load.save;
    // Colours by rooms cleared, plus the one the file lists, in table order.
    EXPECT_EQ(save.legacy_skins, (std::vector<std::string>{"default", "peach", "mint", "moon"}));
    // Every clear is worth a star, and opens the room after it; room 40 opens for its run.
    for (int room = 0; room < 8; ++room) {
        EXPECT_GE(save.journey.best_stars.at(room_id(room)), 1) << room;
        EXPECT_TRUE(save.journey.opened.at(room_id(room + 1))) << room;
    }
    EXPECT_TRUE(save.journey.opened.at(room_id(40)));
    ASSERT_TRUE(save.active_attempt);
    EXPECT_EQ(save.active_attempt->legacy_rules, true);
    EXPECT_EQ(save.active_attempt->layout_revision, std::nullopt) << "revision 1, as stored";

    // The first write stores version 3 with the grants and the marked run; it reads back alike.
    ASSERT_EQ(saves.write(save), AdventureSaveWrite::WRITTEN);
    ConfigFile file;
    ASSERT_TRUE(file.parse(text(LIVE)).ok());
    EXPECT_EQ(file.get_value("save", "version"), Variant(3));
    EXPECT_EQ(file.get_value("collection", "legacy_looks"),
              Variant(Array{"default", "peach", "mint", "moon"}));
    EXPECT_EQ(file.get_value("session", "active").dictionary().get("legacy_rules", {}),
              Variant(true));
    AdventureSaveLoad again = load_fresh();
    EXPECT_EQ(again.version, 3);
    // The journal the file lacked is written with its five keys at their starting values.
    AdventureSave expected = save;
    expected.journal = journal_from_variant(Dictionary{});
    EXPECT_EQ(again.save, expected);
}

TEST_F(AdventureSaveTest, Version1MigrationOfAClassicAndAMasteryRun) {
    put(LIVE,
        "[save]\nversion=1\n[session]\nactive={\"classic\": false, \"mastery\": true, "
        "\"room\": 70, \"key\": \"gardens:" +
            room_id(70) + "\"}\n");
    AdventureSaveLoad load = load_fresh();
    ASSERT_TRUE(load.save.active_attempt);
    EXPECT_EQ(load.save.active_attempt->legacy_rules, true)
        << "marked; a Mastery resume ignores it";
    EXPECT_TRUE(load.save.journey.opened.at(room_id(70)));

    put(LIVE,
        "[save]\nversion=1\n[session]\nactive={\"classic\": true, \"mastery\": false, "
        "\"room\": 70, \"key\": \"classic:070\"}\n");
    load = load_fresh();
    ASSERT_TRUE(load.save.active_attempt);
    EXPECT_EQ(load.save.active_attempt->legacy_rules, std::nullopt);
    EXPECT_FALSE(load.save.journey.opened.contains(room_id(70)));
}

TEST_F(AdventureSaveTest, JournalRules) {
    Dictionary counts;
    for (int i = 0; i < 3000; ++i) counts.set("event:" + std::to_string(i), i % 7 == 3 ? -1 : i);
    counts.set(std::string(101, 'x'), 1);
    Dictionary stored{{"counts", counts},
                      {"dates", Array{"2027-01-01", "2027-01-02", "2027-01-01", "27-01-03", 5}},
                      {"frames", -4},
                      {"slow_frames", 7},
                      {"play_seconds", 12}};
    PlaytestJournal journal = journal_from_variant(stored);
    ASSERT_TRUE(journal.counts && journal.dates && journal.frames && journal.slow_frames &&
                journal.play_seconds)
        << "a stored journal reads back with all five keys";
    // The first 2048 that pass, in stored order.
    std::map<std::string, int64_t> first;
    for (int i = 0; i < 3000 && first.size() < 2048; ++i) {
        if (i % 7 != 3) first["event:" + std::to_string(i)] = i;
    }
    EXPECT_EQ(*journal.counts, first);
    EXPECT_EQ(*journal.dates, (std::vector<std::string>{"2027-01-01", "2027-01-02"}));
    EXPECT_EQ(journal.frames, 0);
    EXPECT_EQ(journal.slow_frames, 7);
    EXPECT_EQ(journal.play_seconds, 12.0);
    EXPECT_TRUE(journal.to_variant().dictionary().find("play_seconds")->is_float());

    // A full game's counters (three per room of both sets, and a few more) all survive a load.
    Dictionary play;
    for (int room = 0; room < 380; ++room) {
        const std::string key = room < 200
                                    ? "gardens:" + room_id(room)
                                    : "classic:" + std::to_string(1000 + room - 200).substr(1);
        for (const char* event : {"room_start:", "death:", "clear:"}) play.set(event + key, 1);
    }
    for (const char* event : {"sessions", "swipes", "undo", "route_preview", "next_hint",
                              "life_lost", "life_lost:restart", "reward_life_earned"}) {
        play.set(event, 2);
    }
    ASSERT_EQ(play.size(), 1148u);
    EXPECT_EQ(journal_from_variant(Dictionary{{"counts", play}}).counts->size(), 1148u);

    // Only the last 30 distinct dates remain; odd values fall back.
    Array dates;
    for (int day = 1; day <= 31; ++day)
        dates.push_back(std::string("2027-01-") + (day < 10 ? "0" : "") + std::to_string(day));
    journal = journal_from_variant(
        Dictionary{{"dates", dates}, {"play_seconds", -1.0}, {"counts", Array{}}});
    ASSERT_EQ(journal.dates->size(), 30u);
    EXPECT_EQ(journal.dates->front(), "2027-01-02");
    EXPECT_EQ(journal.play_seconds, 0.0);
    EXPECT_TRUE(journal.counts->empty());
    EXPECT_EQ(
        journal_from_variant(Dictionary{{"play_seconds", std::numeric_limits<double>::infinity()}})
            .play_seconds,
        0.0);
    EXPECT_EQ(journal_from_variant(Variant("journal")), PlaytestJournal{});
}

// ---- The classic import ------------------------------------------------------------------------

TEST_F(AdventureSaveTest, ClassicImport) {
    put(CLASSIC,
        "[save]\nversion=7\n[progress]\nnormal_best_moves=[-1, 12, 0]\n"
        "normal_cleared=[true, true, true]\nhard_cleared=[false, true]\n");
    UserFiles files = disk();
    AdventureSaveFiles saves(files);
    AdventureSaveLoad load = saves.load(NOW);
    ASSERT_EQ(load.outcome, Outcome::IMPORTED);
    EXPECT_EQ(load.notice, "");
    EXPECT_EQ(load.save.best,
              (BestMoves{{"classic:000", 0}, {"classic:001", 12}, {"classic:002", 0}}));
    EXPECT_EQ(load.save.mastered, std::set<std::string>{"classic:001"});
    AdventureSave expected = new_player_save(NOW);
    expected.best = load.save.best;
    expected.mastered = load.save.mastered;
    EXPECT_EQ(load.save, expected) << "nothing else is imported";
    ASSERT_EQ(saves.write(load.save), AdventureSaveWrite::WRITTEN);
    EXPECT_EQ(load_fresh().outcome, Outcome::LOADED) << "imported once";
}

TEST_F(AdventureSaveTest, ClassicImportEdges) {
    std::string moves = "[", cleared = "[";
    for (int i = 0; i < 200; ++i) {
        moves += (i ? ", " : "") + std::to_string(i + 1);
        cleared += i ? ", true" : "true";
    }
    struct Case {
        const char* name;
        std::string classic;
        Outcome outcome;
        size_t best;
        size_t mastered;
    };
    const std::vector<Case> cases = {
        {"arrays longer than 180",
         "[progress]\nnormal_best_moves=" + moves + "]\nhard_cleared=" + cleared + "]\n",
         Outcome::IMPORTED, 180, 180},
        {"keys of other types",
         "[progress]\nnormal_best_moves=5\nnormal_cleared={}\n"
         "hard_cleared=[1, \"true\", true]\n",
         Outcome::IMPORTED, 0, 1},
        {"elements of other types", "[progress]\nnormal_best_moves=[3.0, \"4\", 2]\n",
         Outcome::IMPORTED, 1, 0},
        {"no progress section, any version", "[save]\nversion=99\n", Outcome::IMPORTED, 0, 0},
        {"unparsable classic save", "[progress\n", Outcome::NEW_PLAYER, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(_root);
        fs::create_directories(_root);
        put(CLASSIC, c.classic);
        AdventureSaveLoad load = load_fresh();
        EXPECT_EQ(load.outcome, c.outcome);
        EXPECT_EQ(load.notice, "");
        EXPECT_EQ(load.save.best.size(), c.best);
        EXPECT_EQ(load.save.mastered.size(), c.mastered);
    }
    // The sidecars of the classic save are never read.
    fs::remove_all(_root);
    fs::create_directories(_root);
    put(CLASSIC + ".bak", "[progress]\nnormal_best_moves=[4]\n");
    put(CLASSIC + ".tmp", "[progress]\nnormal_best_moves=[4]\n");
    EXPECT_EQ(load_fresh().outcome, Outcome::NEW_PLAYER);
    // Nor is the import made when any adventure save exists, even an unreadable one.
    put(CLASSIC, "[progress]\nnormal_best_moves=[4]\n");
    put(BAK, "junk[");
    EXPECT_EQ(load_fresh().outcome, Outcome::UNREADABLE);
}

// ---- The file protocol -------------------------------------------------------------------------

class AdventureSaveFaultTest : public AdventureSaveTest {
  protected:
    std::shared_ptr<FaultyFileSystem> _faulty = std::make_shared<FaultyFileSystem>();
    UserFiles faulty() { return UserFiles(_root, _faulty); }
};

TEST_F(AdventureSaveFaultTest, StepOrderOfAWrite) {
    UserFiles files = faulty();
    AdventureSaveFiles saves(files);
    saves.load(NOW);
    _faulty->clear_log();
    ASSERT_EQ(saves.write(sample_save(1)), AdventureSaveWrite::WRITTEN);
    // The first save has no live file to back up.
    EXPECT_EQ(_faulty->log(),
              (std::vector<FileStep>{FileStep::OPEN, FileStep::WRITE, FileStep::FLUSH,
                                     FileStep::CLOSE, FileStep::RENAME}));
    _faulty->clear_log();
    ASSERT_EQ(saves.write(sample_save(2)), AdventureSaveWrite::WRITTEN);
    // Flushed before the copy and the rename; the rename syncs the folder.
    EXPECT_EQ(_faulty->log(),
              (std::vector<FileStep>{FileStep::OPEN, FileStep::WRITE, FileStep::FLUSH,
                                     FileStep::CLOSE, FileStep::COPY, FileStep::RENAME}));
    EXPECT_EQ(moves_of(load_fresh().save), 2);
    EXPECT_EQ(text(BAK), adventure_save_text(sample_save(1)));
}

// A crash at each step of a write, then a new start on that folder: the save being written when
// its ".tmp" got out whole, else the last completed one, never anything older; saving stays on.
// The folders: empty, an earlier save, an older version's file, only a classic save to import,
// a state recovered from a whole ".tmp" (its own first write crashing in turn), and a torn live
// file passed over for the backup.
TEST_F(AdventureSaveFaultTest, CrashAtEachStepOfAWrite) {
    constexpr int64_t IMPORTED = 100;  // the label of the classic import
    auto label = [](const AdventureSave& save) -> int64_t {
        if (save.best.contains("classic:001") && moves_of(save) < 0) return IMPORTED;
        return moves_of(save);
    };
    enum class Folder { EMPTY, EARLIER, OLD_VERSION, IMPORT, RECOVERED, TORN_LIVE };
    struct Case {
        const char* name;
        Folder folder;
        int64_t writes;                  // moves of the save being written
        std::vector<const char*> steps;  // the steps of the write, in order
        std::vector<int64_t> loaded;     // what the next start loads after a crash at each
    };
    const std::vector<Case> cases = {
        {"first save",
         Folder::EMPTY,
         3,
         {"open", "write", "flush", "close", "rename"},
         {-1, -1, 3, 3, 3}},
        {"over an earlier save",
         Folder::EARLIER,
         3,
         {"open", "write", "flush", "close", "copy", "rename"},
         {2, 2, 3, 3, 3, 3}},
        {"over a version 2 file",
         Folder::OLD_VERSION,
         3,
         {"open", "write", "flush", "close", "copy", "rename"},
         {2, 2, 3, 3, 3, 3}},
        {"after the classic import",
         Folder::IMPORT,
         3,
         {"open", "write", "flush", "close", "rename"},
         {IMPORTED, IMPORTED, 3, 3, 3}},
        // The recovered state goes into place before the new ".tmp" is opened.
        {"after a recovery from .tmp",
         Folder::RECOVERED,
         4,
         {"copy", "rename", "open", "write", "flush", "close", "copy", "rename"},
         {3, 3, 3, 3, 4, 4, 4, 4}},
        // The torn live file is kept aside first and never copied over the backup.
        {"after a torn live file",
         Folder::TORN_LIVE,
         6,
         {"copy", "open", "write", "flush", "close", "rename"},
         {4, 4, 4, 6, 6, 6}},
    };
    int crash_points = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(c.steps.size(), c.loaded.size());
        for (size_t at = 1; at <= c.steps.size(); ++at) {
            SCOPED_TRACE(std::string(c.name) + ", crash at " + c.steps[at - 1] + " (step " +
                         std::to_string(at) + ")");
            fs::remove_all(_root);
            fs::create_directories(_root);
            _faulty->clear_faults();
            const std::string good2 = adventure_save_text(sample_save(2));
            switch (c.folder) {
                case Folder::EMPTY:
                    break;
                case Folder::EARLIER:
                    put(BAK, adventure_save_text(sample_save(1)));
                    put(LIVE, good2);
                    break;
                case Folder::OLD_VERSION:
                    put(LIVE, "[save]\nversion=2\n[progress]\nbest={\"gardens:" + room_id(0) +
                                  "\": 2}\n");
                    break;
                case Folder::IMPORT:
                    put(CLASSIC, "[progress]\nnormal_best_moves=[-1, 12]\n");
                    break;
                case Folder::RECOVERED:
                    put(BAK, adventure_save_text(sample_save(1)));
                    put(LIVE, good2);
                    put(TMP, adventure_save_text(sample_save(3)));
                    break;
                case Folder::TORN_LIVE:
                    put(BAK, adventure_save_text(sample_save(4)));
                    put(LIVE, torn(adventure_save_text(sample_save(5))));
                    break;
            }
            const int64_t before = label(load_fresh().save);
            {
                UserFiles files = faulty();
                AdventureSaveFiles saves(files);
                saves.load(NOW);
                _faulty->clear_log();
                _faulty->fail_operation(static_cast<int>(at), true);
                EXPECT_NE(saves.write(sample_save(c.writes)), AdventureSaveWrite::WRITTEN);
                ASSERT_GE(_faulty->log().size(), at);
                EXPECT_STREQ(platform::file_step_name(_faulty->log()[at - 1]), c.steps[at - 1]);
                _faulty->clear_faults();
            }
            ++crash_points;
            UserFiles files = disk();
            AdventureSaveFiles next(files);
            AdventureSaveLoad load = next.load(NOW);
            EXPECT_EQ(label(load.save), c.loaded[at - 1]);
            EXPECT_TRUE(label(load.save) == before || label(load.save) == c.writes)
                << "the last completed save or the one being written";
            EXPECT_EQ(load.notice, "");
            EXPECT_TRUE(next.writes_allowed());
            if (c.folder == Folder::EARLIER || c.folder == Folder::RECOVERED) {
                // The backup is never worse than the save before the one loaded.
                ConfigFile backup;
                ASSERT_TRUE(backup.load(files, BAK).ok());
                EXPECT_GE(moves_of(adventure_save_from_config(backup, 3, NOW)), 1);
            }
            if (c.folder == Folder::TORN_LIVE) {
                EXPECT_EQ(text(BAK), adventure_save_text(sample_save(4)))
                    << "the whole backup is never overwritten by the torn file";
            }
            ASSERT_EQ(next.write(sample_save(7)), AdventureSaveWrite::WRITTEN);
            EXPECT_FALSE(has(TMP));
            EXPECT_EQ(moves_of(load_fresh().save), 7);
        }
    }
    EXPECT_EQ(crash_points, 36);
}

// A torn live file passed over for the whole backup: kept aside byte for byte before the first
// write replaces it (never over an earlier copy), and never copied over that backup.
TEST_F(AdventureSaveFaultTest, TornLiveIsKeptAsideAndNeverBackedUp) {
    const std::string cut = torn(adventure_save_text(sample_save(5)));
    const std::string good = adventure_save_text(sample_save(3));
    const std::string unreadable(AdventureSaveFiles::UNREADABLE_NAME);
    for (const std::string& copy : {unreadable, unreadable + ".2"}) {
        SCOPED_TRACE(copy);
        put(LIVE, cut);
        put(BAK, good);
        UserFiles files = faulty();
        AdventureSaveFiles saves(files);
        AdventureSaveLoad load = saves.load(NOW);
        ASSERT_EQ(load.outcome, Outcome::LOADED);
        EXPECT_EQ(load.source, BAK);
        EXPECT_EQ(moves_of(load.save), 3);
        EXPECT_FALSE(has(copy)) << "the load writes nothing";
        ASSERT_EQ(saves.write(sample_save(6)), AdventureSaveWrite::WRITTEN);
        EXPECT_EQ(text(copy), cut);
        EXPECT_EQ(text(BAK), good);
        EXPECT_EQ(text(LIVE), adventure_save_text(sample_save(6)));
        // From now on the live file is ours and is backed up as usual.
        ASSERT_EQ(saves.write(sample_save(7)), AdventureSaveWrite::WRITTEN);
        EXPECT_EQ(text(BAK), adventure_save_text(sample_save(6)));
    }
    EXPECT_EQ(text(unreadable), cut) << "an earlier copy is never overwritten";

    // When it cannot be kept aside, nothing is written and the next save tries again.
    put(LIVE, cut);
    put(BAK, good);
    UserFiles files = faulty();
    AdventureSaveFiles saves(files);
    ASSERT_EQ(moves_of(saves.load(NOW).save), 3);
    _faulty->fail_step(FileStep::COPY);
    EXPECT_EQ(saves.write(sample_save(8)), AdventureSaveWrite::NOT_WRITTEN);
    EXPECT_EQ(text(LIVE), cut);
    EXPECT_EQ(text(BAK), good);
    _faulty->clear_faults();
    EXPECT_EQ(saves.write(sample_save(8)), AdventureSaveWrite::WRITTEN);
    EXPECT_EQ(text(unreadable + ".3"), cut);
}

// One step failing during play: the notice, the files left, and the next save succeeding.
TEST_F(AdventureSaveFaultTest, SingleFailingStepDuringPlay) {
    struct Case {
        FileStep step;
        AdventureSaveWrite result;
        std::string live;  // live file afterwards: the save of these moves
        std::string backup;
        std::string temporary;  // "" when none is left
        int64_t next_start;     // moves the next start would load
    };
    const std::string one = adventure_save_text(sample_save(1));
    const std::string two = adventure_save_text(sample_save(2));
    const std::string three = adventure_save_text(sample_save(3));
    const std::vector<Case> cases = {
        {FileStep::OPEN, AdventureSaveWrite::NOT_WRITTEN, two, one, "", 2},
        {FileStep::WRITE, AdventureSaveWrite::NOT_WRITTEN, two, one, "", 2},
        // Every byte went out before these two failed: the whole ".tmp" stays, newest of all.
        {FileStep::FLUSH, AdventureSaveWrite::NOT_WRITTEN, two, one, three, 3},
        {FileStep::CLOSE, AdventureSaveWrite::NOT_WRITTEN, two, one, three, 3},
        // The copy's outcome is not looked at: the write stands, the backup is a write behind.
        {FileStep::COPY, AdventureSaveWrite::WRITTEN, three, one, "", 3},
        {FileStep::RENAME, AdventureSaveWrite::NOT_RENAMED, two, two, three, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::file_step_name(c.step));
        fs::remove_all(_root);
        fs::create_directories(_root);
        _faulty->clear_faults();
        UserFiles files = faulty();
        AdventureSaveFiles saves(files);
        saves.load(NOW);
        ASSERT_EQ(saves.write(sample_save(1)), AdventureSaveWrite::WRITTEN);
        ASSERT_EQ(saves.write(sample_save(2)), AdventureSaveWrite::WRITTEN);
        _faulty->fail_step(c.step);
        const AdventureSaveWrite result = saves.write(sample_save(3));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(_faulty->failures() > 0, true);
        const std::string_view notice = AdventureSaveFiles::notice_for(result);
        if (c.result == AdventureSaveWrite::NOT_WRITTEN) {
            EXPECT_EQ(notice, "Progress could not be saved. Please free some storage.");
        } else if (c.result == AdventureSaveWrite::NOT_RENAMED) {
            EXPECT_EQ(notice, "Progress is backed up. Saving will retry next move.");
        } else {
            EXPECT_EQ(notice, "");
        }
        EXPECT_EQ(text(LIVE), c.live);
        EXPECT_EQ(text(BAK), c.backup);
        EXPECT_EQ(has(TMP), !c.temporary.empty());
        if (!c.temporary.empty()) {
            EXPECT_EQ(text(TMP), c.temporary);
        }
        EXPECT_EQ(moves_of(load_fresh().save), c.next_start);
        // The next save goes through and leaves the usual pair.
        _faulty->clear_faults();
        EXPECT_EQ(saves.write(sample_save(4)), AdventureSaveWrite::WRITTEN);
        EXPECT_EQ(text(LIVE), adventure_save_text(sample_save(4)));
        EXPECT_FALSE(has(TMP));
        EXPECT_EQ(moves_of(load_fresh().save), 4);
    }
}

TEST_F(AdventureSaveFaultTest, UnreadableLiveNeverOverwritesAGoodBackup) {
    const std::string good = adventure_save_text(sample_save(5));
    put(LIVE, "[save]\nversion=3\n[progress]\nbest={\"gardens:");
    put(BAK, good);
    UserFiles files = faulty();
    AdventureSaveFiles saves(files);
    AdventureSaveLoad load = saves.load(NOW);
    ASSERT_EQ(load.outcome, Outcome::LOADED);
    EXPECT_EQ(load.source, BAK);
    _faulty->clear_log();
    ASSERT_EQ(saves.write(sample_save(6)), AdventureSaveWrite::WRITTEN);
    EXPECT_EQ(std::count(_faulty->log().begin(), _faulty->log().end(), FileStep::COPY), 0);
    EXPECT_EQ(text(BAK), good) << "the good backup is kept";
    // From now on the live file is ours and is backed up as usual.
    ASSERT_EQ(saves.write(sample_save(7)), AdventureSaveWrite::WRITTEN);
    EXPECT_EQ(text(BAK), adventure_save_text(sample_save(6)));
}

TEST_F(AdventureSaveFaultTest, UnreadableFilesStayUntouched) {
    // A present but unreadable live file switches saving off and is never overwritten.
    put(LIVE, "\x01\x02 not a save");
    UserFiles files = faulty();
    AdventureSaveFiles saves(files);
    EXPECT_EQ(saves.load(NOW).outcome, Outcome::UNREADABLE);
    _faulty->clear_log();
    EXPECT_EQ(saves.write(sample_save(1)), AdventureSaveWrite::OFF);
    EXPECT_TRUE(_faulty->log().empty()) << "not a single file step";
    EXPECT_EQ(text(LIVE), "\x01\x02 not a save");
}

TEST_F(AdventureSaveFaultTest, ReadFailureCountsAsPresent) {
    put(LIVE, adventure_save_text(sample_save(2)));
    UserFiles files = faulty();
    AdventureSaveFiles saves(files);
    // The ".tmp" is read first, the live file second.
    _faulty->fail_step(FileStep::READ, 2);
    AdventureSaveLoad load = saves.load(NOW);
    EXPECT_EQ(load.outcome, Outcome::UNREADABLE);
    EXPECT_FALSE(saves.writes_allowed());
}

}  // namespace
}  // namespace vellomar
