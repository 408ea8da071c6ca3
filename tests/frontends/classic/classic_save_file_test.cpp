// The classic save file: the load table over fixture files, hostile numbers, a crash at every
// step of a save, the file the adventure front-end imports, and the stored attempt.
#include "frontends/classic/classic_save_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontends/classic/resume_attempt.h"

namespace vellomar {
namespace {

namespace fs = std::filesystem;
using platform::Array;
using platform::ByteArray;
using platform::ConfigFile;
using platform::Dictionary;
using platform::FaultyFileSystem;
using platform::FileStep;
using platform::UserFiles;
using platform::Variant;
using Source = ClassicLoadReport::Source;

constexpr const char* LIVE = ClassicSaveFile::SAVE_NAME;
constexpr const char* TMP = ClassicSaveFile::TMP_NAME;
constexpr const char* BAK = ClassicSaveFile::BAK_NAME;

class ClassicSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::path(VELLOMAR_BINARY_DIR) / "test_output" / "classic_save" / info->name();
        fs::remove_all(_root);
        fs::create_directories(_root);
        _faulty = std::make_shared<FaultyFileSystem>();
        _files = std::make_unique<UserFiles>(_root, _faulty);
    }
    void TearDown() override { fs::remove_all(_root); }

    void put(const std::string& name, const std::string& text) {
        std::ofstream(_root / name, std::ios::binary) << text;
    }
    std::string get(const std::string& name) {
        std::ifstream in(_root / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool has(const std::string& name) { return fs::exists(_root / name); }
    std::vector<std::string> folder() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(_root)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A whole version 7 save whose selected level tells saves apart.
    static ConfigFile v7(int selected_level = 0) {
        ClassicSaveFile f;
        for (int i = 0; i < 20; ++i) f.normal_cleared[static_cast<size_t>(i)] = true;
        f.selected_level = selected_level;
        return f.to_config();
    }
    static ConfigFile with(ConfigFile c, const std::string& section, const std::string& key,
                           Variant value) {
        c.set_value(section, key, std::move(value));
        return c;
    }

    ClassicLoadReport load(ClassicSaveFile& f) { return f.load(*_files, _puzzle); }
    // A reload as the next run makes it: a fresh object over a fresh view of the folder.
    ClassicSaveFile reload(ClassicLoadReport* report = nullptr) {
        UserFiles files(_root);
        ClassicSaveFile f;
        VellomarPuzzle puzzle;
        ClassicLoadReport r = f.load(files, puzzle);
        if (report) *report = r;
        return f;
    }

    fs::path _root;
    std::shared_ptr<FaultyFileSystem> _faulty;
    std::unique_ptr<UserFiles> _files;
    VellomarPuzzle _puzzle;
};

// The text of a save without its "seen_mask" line, as files written before the key existed.
std::string without_seen_mask(std::string text) {
    const size_t at = text.find("seen_mask=");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at + 1);
    return text;
}

// ---- Load table ------------------------------------------------------------------------------

TEST_F(ClassicSaveTest, LoadOrderAndRecoveryTable) {
    const std::string cut = v7(5).to_text().substr(0, v7(5).to_text().find("[session]"));
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files;
        Source source;
        int selected_level;  // -1: the defaults
        bool saving;
    };
    const std::vector<Row> rows = {
        {"no file at all", {}, Source::NONE, -1, true},
        {"only a readable .bak", {{BAK, v7(4).to_text()}}, Source::BAK, 4, true},
        {"unparseable live, readable .tmp",
         {{LIVE, "[save\nversion=7"}, {TMP, v7(6).to_text()}},
         Source::TMP,
         6,
         true},
        {"live wins over both side files",
         {{LIVE, v7(3).to_text()}, {TMP, v7(6).to_text()}, {BAK, v7(4).to_text()}},
         Source::LIVE,
         3,
         true},
        // An empty live file parses, without a version: the side files are tried.
        {"empty live beside a good .bak",
         {{LIVE, ""}, {BAK, v7(4).to_text()}},
         Source::BAK,
         4,
         true},
        {"live below version 4 beside a good .bak",
         {{LIVE, with(v7(1), "save", "version", 3).to_text()}, {BAK, v7(4).to_text()}},
         Source::BAK,
         4,
         true},
        // The newest save is the whole .tmp, not the older .bak.
        {"no live, older .bak, complete .tmp",
         {{BAK, v7(4).to_text()}, {TMP, v7(6).to_text()}},
         Source::TMP,
         6,
         true},
        // A .tmp cut at a line end parses; it still is not a save.
        {"no live, older .bak, cut .tmp",
         {{BAK, v7(4).to_text()}, {TMP, cut}},
         Source::BAK,
         4,
         true},
        {"no live, only a cut .tmp", {{TMP, cut}}, Source::NONE, -1, true},
        {"version 8",
         {{LIVE, with(v7(3), "save", "version", 8).to_text()}},
         Source::LIVE,
         -1,
         false},
        {"version far above int",
         {{LIVE, with(v7(3), "save", "version", (1LL << 32) + 7).to_text()}},
         Source::LIVE,
         -1,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(_root);
        fs::create_directories(_root);
        for (const auto& [name, text] : row.files) put(name, text);
        const std::vector<std::string> before = folder();

        ClassicSaveFile f;
        f.sound = false;  // a file that is not read leaves the defaults
        ClassicLoadReport r = load(f);
        EXPECT_EQ(r.source, row.source);
        EXPECT_EQ(r.saving_allowed, row.saving);
        EXPECT_EQ(f.saving_allowed(), row.saving);
        EXPECT_EQ(f.selected_level, row.selected_level < 0 ? 0 : row.selected_level);
        EXPECT_TRUE(f.sound);
        EXPECT_FALSE(r.save_now);
        EXPECT_EQ(folder(), before) << "loading writes nothing";
    }
}

// A live file of version 7 without every written key was cut short: a whole ".tmp" or ".bak"
// is taken instead and the torn file kept aside before any save replaces it; when no file is
// whole, the first readable one is taken as it is.
TEST_F(ClassicSaveTest, TornLiveFileIsPassedOverForAWholeOne) {
    auto cut = [](const ConfigFile& c) {
        const std::string text = c.to_text();
        return text.substr(0, text.find("[session]"));
    };
    const std::string torn = cut(v7(5));
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files;
        Source source;
        int selected_level;
        bool kept_aside;
    };
    ConfigFile v6 = with(v7(4), "save", "version", 6);
    const std::vector<Row> rows = {
        {"torn live, whole .bak", {{LIVE, torn}, {BAK, v7(4).to_text()}}, Source::BAK, 4, true},
        {"torn live, whole .tmp", {{LIVE, torn}, {TMP, v7(6).to_text()}}, Source::TMP, 6, true},
        {"torn live, torn .bak", {{LIVE, torn}, {BAK, cut(v7(4))}}, Source::LIVE, 0, false},
        {"torn live, version 6 .bak", {{LIVE, torn}, {BAK, v6.to_text()}}, Source::BAK, 4, true},
        {"torn live alone", {{LIVE, torn}}, Source::LIVE, 0, false},
        {"whole live, torn .bak",
         {{LIVE, v7(3).to_text()}, {BAK, cut(v7(4))}},
         Source::LIVE,
         3,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(_root);
        fs::create_directories(_root);
        for (const auto& [name, text] : row.files) put(name, text);
        ClassicSaveFile f;
        ClassicLoadReport r = load(f);
        EXPECT_EQ(r.source, row.source);
        EXPECT_TRUE(r.saving_allowed);
        EXPECT_EQ(f.selected_level, row.selected_level);
        EXPECT_EQ(has("vellomar.cfg.unreadable"), row.kept_aside);
        if (row.kept_aside) {
            EXPECT_EQ(get("vellomar.cfg.unreadable"), get(LIVE)) << "byte for byte";
        }
        ASSERT_TRUE(f.save(*_files));
        EXPECT_EQ(reload().selected_level, row.selected_level);
        EXPECT_FALSE(has(BAK));
        EXPECT_FALSE(has(TMP));
    }
}

TEST_F(ClassicSaveTest, FirstSaveAfterARecoveryLeavesOnlyTheLiveFile) {
    put(BAK, v7(4).to_text());
    ClassicSaveFile f;
    ASSERT_EQ(load(f).source, Source::BAK);
    ASSERT_TRUE(f.save(*_files));
    EXPECT_EQ(folder(), std::vector<std::string>{LIVE});
    EXPECT_EQ(reload().selected_level, 4);
}

TEST_F(ClassicSaveTest, NewerVersionStaysUntouchedAndNothingIsWritten) {
    const std::string newer = with(v7(3), "save", "version", 8).to_text();
    put(LIVE, newer);
    put(TMP, "stale");
    ClassicSaveFile f;
    ClassicLoadReport r = load(f);
    EXPECT_FALSE(r.saving_allowed);
    ASSERT_EQ(r.console_lines.size(), 1u);
    EXPECT_NE(r.console_lines[0].find("newer version (8)"), std::string::npos);
    // A later toggle changes the run, never the files.
    f.sound = false;
    EXPECT_FALSE(f.save(*_files));
    EXPECT_EQ(get(LIVE), newer);
    EXPECT_EQ(get(TMP), "stale");
    EXPECT_EQ(folder(), (std::vector<std::string>{LIVE, TMP}));
}

// An unreadable live file is kept byte for byte beside the fresh start, never over an earlier
// copy; only when it cannot be kept does saving stay off.
TEST_F(ClassicSaveTest, UnreadableLiveFileIsKeptAsideAndSavingStaysOn) {
    const std::string garbage = std::string("\x01\x02[progress\nnormal_cleared=[tru");
    put(LIVE, garbage);
    ClassicSaveFile f;
    ClassicLoadReport r = load(f);
    EXPECT_TRUE(r.saving_allowed);
    EXPECT_EQ(r.source, Source::NONE);
    EXPECT_EQ(r.preserved_as, "vellomar.cfg.unreadable");
    EXPECT_EQ(get("vellomar.cfg.unreadable"), garbage);
    EXPECT_EQ(r.console_lines.size(), 1u);
    ASSERT_TRUE(f.save(*_files));
    EXPECT_EQ(get("vellomar.cfg.unreadable"), garbage);

    // A second bad file in a later run takes the next name.
    put(LIVE, "");
    ClassicSaveFile g;
    EXPECT_EQ(load(g).preserved_as, "vellomar.cfg.unreadable.2");
    EXPECT_EQ(get("vellomar.cfg.unreadable"), garbage);
    EXPECT_EQ(get("vellomar.cfg.unreadable.2"), "");

    // When even the copy fails: saving off, and the file stays untouched.
    put(LIVE, "[save");
    _faulty->fail_step(FileStep::COPY);
    ClassicSaveFile h;
    ClassicLoadReport failed = load(h);
    EXPECT_FALSE(failed.saving_allowed);
    EXPECT_TRUE(failed.preserved_as.empty());
    EXPECT_FALSE(h.save(*_files));
    EXPECT_EQ(get(LIVE), "[save");
    EXPECT_FALSE(has("vellomar.cfg.unreadable.3"));

    // A live file the disk will not read.
    _faulty->clear_faults();
    put(LIVE, v7(2).to_text());
    _faulty->fail_step(FileStep::READ);
    ClassicSaveFile k;
    ClassicLoadReport unread = load(k);
    EXPECT_EQ(unread.preserved_as, "vellomar.cfg.unreadable.3");
    EXPECT_EQ(get("vellomar.cfg.unreadable.3"), v7(2).to_text());
}

TEST_F(ClassicSaveTest, LegacyVersionFourMigration) {
    struct Row {
        int64_t normal, hard;
        int normal_cleared, hard_cleared, balance, mask;
        bool first_move;
    };
    // Levels 0-3 at 1 star each and two Hard clears; levels 0 and 1 have pars 3 and 4.
    const std::vector<Row> rows = {
        {5, 3, 4, 2, 8, 4871, true},
        {0, 0, 0, 0, 0, 0, false},
        {999, 1, 179, 0, 179, -1, true},
        {(1LL << 32) + 5, 1, 179, 0, 179, -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.normal);
        fs::remove_all(_root);
        fs::create_directories(_root);
        ConfigFile c;
        c.set_value("save", "version", 4);
        c.set_value("progress", "normal", row.normal);
        c.set_value("progress", "hard", row.hard);
        c.set_value("guidance", "seen_mask", 16383);  // ignored in version 4
        c.set_value("stars", "balance", 77);
        c.set_value("settings", "haptics", false);
        const std::string original = c.to_text();
        put(LIVE, original);

        ClassicSaveFile f;
        ClassicLoadReport r = load(f);
        ASSERT_EQ(r.version, 4);
        EXPECT_TRUE(r.save_now);
        EXPECT_EQ(std::count(f.normal_cleared.begin(), f.normal_cleared.end(), true),
                  row.normal_cleared);
        EXPECT_EQ(std::count(f.hard_cleared.begin(), f.hard_cleared.end(), true), row.hard_cleared);
        EXPECT_EQ(std::count(f.normal_best_moves.begin(), f.normal_best_moves.end(), -1), 180);
        if (row.hard_cleared == 2) {
            EXPECT_EQ(f.hard_best_moves[0], 3);
            EXPECT_EQ(f.hard_best_moves[1], 4);
        }
        EXPECT_FALSE(f.normal_cleared[179]);
        EXPECT_EQ(f.first_successful_move, row.first_move);
        EXPECT_EQ(f.star_balance, row.balance);
        if (row.mask >= 0) {
            EXPECT_EQ(f.guidance_seen_mask, row.mask);
        }
        EXPECT_FALSE(f.haptics);

        // The migration keeps the original once, then writes version 7.
        ASSERT_TRUE(f.save(*_files));
        EXPECT_EQ(get("vellomar.cfg.v4"), original);
        ClassicSaveFile again = reload();
        EXPECT_EQ(again.version, 7);
        EXPECT_TRUE(again.same_fields(f));
        // Never overwritten by a later migration's copy.
        put(LIVE, with(c, "progress", "normal", 2).to_text());
        ClassicSaveFile later;
        load(later);
        ASSERT_TRUE(later.save(*_files));
        EXPECT_EQ(get("vellomar.cfg.v4"), original);
    }
}

TEST_F(ClassicSaveTest, VersionsFiveAndSixRecomputeTheBalanceAndKeepTheirOriginal) {
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        fs::remove_all(_root);
        fs::create_directories(_root);
        Array cleared(180, Variant(false));
        Array best(180, Variant(-1));
        best[0] = 3;   // par 3: 3 stars
        best[1] = 20;  // 1 star
        cleared[2] = true;
        ConfigFile c;
        c.set_value("save", "version", version);
        c.set_value("progress", "normal_cleared", cleared);
        c.set_value("progress", "normal_best_moves", best);
        c.set_value("progress", "hard_cleared", Array{true});
        c.set_value("stars", "balance", 500);
        c.set_value("session", "selected_level", 2);
        put(BAK, c.to_text());

        ClassicSaveFile f;
        ClassicLoadReport r = load(f);
        EXPECT_EQ(r.source, Source::BAK);
        EXPECT_TRUE(r.save_now);
        EXPECT_EQ(f.star_balance, 3 + 1 + 1 + 2);
        EXPECT_EQ(f.selected_level, version == 6 ? 2 : 0);
        EXPECT_EQ(f.guidance_seen_mask,
                  ClassicSaveFile::GUIDE_SWIPE | ClassicSaveFile::GUIDE_EXIT |
                      ClassicSaveFile::GUIDE_TALL | ClassicSaveFile::GUIDE_STARS |
                      ClassicSaveFile::GUIDE_NEXT_ROOM | ClassicSaveFile::GUIDE_HARD);
        ASSERT_TRUE(f.save(*_files));
        // The copy is of the file the content came from.
        EXPECT_EQ(get("vellomar.cfg.v" + std::to_string(version)), c.to_text());
        EXPECT_EQ(folder(),
                  (std::vector<std::string>{LIVE, "vellomar.cfg.v" + std::to_string(version)}));
    }
}

TEST_F(ClassicSaveTest, KeyRulesOfVersionSeven) {
    Array cleared(200, Variant(false));
    Array best(200, Variant(-1));
    best[3] = 7;  // a best marks its level cleared
    cleared[4] = true;
    best[4] = 0;          // a best of 0 is no best
    cleared[199] = true;  // beyond the table: ignored
    best[5] = Variant((1LL << 40));
    ConfigFile c = v7();
    c.set_value("progress", "normal_cleared", cleared);
    c.set_value("progress", "normal_best_moves", best);
    c.set_value("progress", "hard_cleared", Array{true, true});  // shorter: the rest stay false
    c.set_value("progress", "hard_best_moves", "not an array");
    c.set_value("stars", "balance", -5);
    c.set_value("stars", "hint_ad_earned_unix", -1);
    c.set_value("stars", "store_ad_earned_unix", Variant(INT64_MAX));
    c.set_value("guidance", "seen_mask", Variant((1LL << 40) | 5));
    put(LIVE, c.to_text());

    ClassicSaveFile f;
    ClassicLoadReport r = load(f);
    EXPECT_FALSE(r.save_now);
    EXPECT_TRUE(f.normal_cleared[3]);
    EXPECT_EQ(f.normal_best_moves[3], 7);
    EXPECT_TRUE(f.normal_cleared[4]);
    EXPECT_EQ(f.normal_best_moves[4], -1);
    EXPECT_EQ(f.normal_best_moves[5], ClassicSaveFile::MAX_MOVE_COUNT);
    EXPECT_EQ(f.normal_cleared.size(), 180u);
    EXPECT_EQ(std::count(f.hard_cleared.begin(), f.hard_cleared.end(), true), 2);
    EXPECT_EQ(std::count(f.hard_best_moves.begin(), f.hard_best_moves.end(), -1), 180);
    EXPECT_EQ(f.star_balance, 0);
    EXPECT_EQ(f.hint_ad_earned_unix, 0);
    EXPECT_EQ(f.store_ad_earned_unix, ClassicSaveFile::MAX_UNIX_SECONDS);
    EXPECT_EQ(f.guidance_seen_mask, 5);

    // A huge balance is held where adding rewards cannot overflow.
    put(LIVE, with(v7(), "stars", "balance", Variant(INT64_MAX)).to_text());
    ClassicSaveFile g;
    load(g);
    EXPECT_EQ(g.star_balance, ClassicSaveFile::MAX_STAR_BALANCE);
}

TEST_F(ClassicSaveTest, SessionSelectionAndPendingEnding) {
    struct Row {
        const char* name;
        Variant selected;
        bool hard;
        int expected;
    };
    // v7(): levels 0-19 Normal-cleared, so levels 0-20 are open in Normal, 0-19 in Hard.
    const std::vector<Row> rows = {
        {"open level", 12, false, 12},
        {"500 with 179 locked: first unfinished", 500, false, 20},
        {"2^32 + 5 is not level 5", Variant((1LL << 32) + 5), false, 20},
        {"negative", -3, false, 0},
        {"locked in Hard", 20, true, 0},
        {"text converted", "7", false, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigFile c = with(v7(), "session", "selected_level", row.selected);
        c.set_value("session", "hard_mode", row.hard);
        put(LIVE, c.to_text());
        ClassicSaveFile f;
        load(f);
        EXPECT_EQ(f.selected_level, row.expected);
        EXPECT_EQ(f.hard_mode, row.hard);
    }

    // All 180 cleared: 500 is 179. A pending Hard ending without every Hard clear is dropped.
    ClassicSaveFile all;
    all.normal_cleared.assign(180, true);
    ConfigFile c = all.to_config();
    c.set_value("session", "selected_level", 500);
    c.set_value("session", "pending_campaign_ending", true);
    c.set_value("session", "pending_campaign_ending_hard", true);
    put(LIVE, c.to_text());
    ClassicSaveFile f;
    load(f);
    EXPECT_EQ(f.selected_level, 179);
    EXPECT_FALSE(f.pending_campaign_ending);
    c.set_value("session", "pending_campaign_ending_hard", false);
    put(LIVE, c.to_text());
    load(f);
    EXPECT_TRUE(f.pending_campaign_ending);
}

TEST_F(ClassicSaveTest, SaveWhileSavingIsOffLeavesEveryFile) {
    put(LIVE, with(v7(), "save", "version", 9).to_text());
    put(TMP, "stale tmp");
    put(BAK, "stale bak");
    ClassicSaveFile f;
    load(f);
    _faulty->clear_log();
    EXPECT_FALSE(f.save(*_files));
    EXPECT_TRUE(_faulty->log().empty());
    EXPECT_EQ(get(TMP), "stale tmp");
    EXPECT_EQ(get(BAK), "stale bak");
}

// ---- Stored attempt --------------------------------------------------------------------------

// A running attempt part-way through a level of several sections.
PuzzleSnapshot attempt_in_second_section(int& level_out) {
    for (int level = 0; level < CLASSIC_LEVEL_COUNT; ++level) {
        VellomarPuzzle p(level);
        if (p.section_count() < 2) continue;
        SolveResult s = p.solve();
        for (IntVec d : s.path) {
            p.swipe(d);
            if (p.section > 0 && !p.complete && !p.dead) {
                level_out = level;
                return p.snapshot();
            }
        }
    }
    ADD_FAILURE() << "no level of several sections";
    return {};
}

TEST_F(ClassicSaveTest, StoredAttemptIsCheckedAtLoadAndTheEngineEndsAsItWas) {
    int level = 0;
    const PuzzleSnapshot good = attempt_in_second_section(level);
    ClassicSaveFile base;
    for (int i = 0; i < level; ++i) base.normal_cleared[static_cast<size_t>(i)] = true;
    VellomarPuzzle probe(level);
    const int sections = probe.section_count();

    struct Row {
        const char* name;
        std::function<void(Dictionary&)> change;
        bool kept;
    };
    const std::vector<Row> rows = {
        {"as captured", [](Dictionary&) {}, true},
        {"dead", [](Dictionary& d) { d.set("dead", true); }, false},
        {"complete", [](Dictionary& d) { d.set("complete", true); }, false},
        {"snapshot version 4", [](Dictionary& d) { d.set("v", 4); }, false},
        {"level not open", [&](Dictionary& d) { d.set("level", level + 1); }, false},
        {"level 2^32 + level", [&](Dictionary& d) { d.set("level", (1LL << 32) + level); }, false},
        {"body no longer fits", [](Dictionary& d) { d.set("anchor", platform::Vector2i(0, 0)); },
         false},
        {"anchor far outside",
         [](Dictionary& d) { d.set("anchor", platform::Vector2i(INT64_MAX - 3, 4)); }, false},
        {"moves at the int limit", [](Dictionary& d) { d.set("moves", INT_MAX); }, false},
        {"form out of range", [](Dictionary& d) { d.set("form", (1LL << 32) + 1); }, false},
        {"no anchor", [](Dictionary& d) { d.erase("anchor"); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClassicSaveFile stored = base;
        stored.active_attempt = good;
        stored.shape_shift_used = ByteArray(static_cast<size_t>(sections), 0);
        stored.shape_shift_used[1] = 1;
        stored.hint_states = std::vector<int>(static_cast<size_t>(sections), -1);
        ConfigFile c = stored.to_config();
        Dictionary d = c.get_value("session", "active_attempt").dictionary();
        row.change(d);
        c.set_value("session", "active_attempt", d);
        const std::string text = without_seen_mask(c.to_text());
        put(LIVE, text);

        VellomarPuzzle engine(7);
        engine.swipe(RIGHT);
        const PuzzleSnapshot before = engine.snapshot();
        ClassicSaveFile f;
        f.load(*_files, engine);
        EXPECT_EQ(engine.snapshot(), before) << "the check leaves the engine as it was";
        EXPECT_EQ(f.active_attempt.has_value(), row.kept);
        EXPECT_EQ(f.shape_shift_used.empty(), !row.kept);
        // The derived mask sees the Shape Shift only in an attempt that was kept.
        EXPECT_EQ((f.guidance_seen_mask & ClassicSaveFile::GUIDE_SHAPE_SHIFT) != 0, row.kept);
        // Dropped in memory; the file keeps it until the next save.
        EXPECT_EQ(get(LIVE), text);
    }
}

// The aids count as seen exactly as a resume takes them back: any non-zero byte is a use, and a
// hint state counts once clamped into -1..2; arrays of the wrong length count for nothing.
TEST_F(ClassicSaveTest, SeenMaskFollowsTheAidsAsResumeTakesThem) {
    struct Row {
        const char* name;
        ByteArray shape;
        std::vector<int> hints;
        int sections;
        bool shape_bit, hint_bit;
    };
    const std::vector<Row> rows = {
        {"nothing used", {0, 0}, {-1, -1}, 2, false, false},
        {"byte 1", {0, 1}, {-1, -1}, 2, true, false},
        {"byte 5 is a use", {5, 0}, {-1, -1}, 2, true, false},
        {"hint -5 is unbought", {0, 0}, {-5, -1}, 2, false, false},
        {"hint 7 is bought", {0, 0}, {-1, 7}, 2, false, true},
        {"hint 0: both views used", {0, 0}, {0, -1}, 2, false, true},
        {"wrong lengths", {1, 1, 1}, {2}, 2, false, false},
        {"no attempt", {1}, {2}, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClassicSaveFile f;
        f.shape_shift_used = row.shape;
        f.hint_states = row.hints;
        const int mask = f.derive_guidance_seen_mask(row.sections);
        EXPECT_EQ((mask & ClassicSaveFile::GUIDE_SHAPE_SHIFT) != 0, row.shape_bit);
        EXPECT_EQ((mask & ClassicSaveFile::GUIDE_ROUTE_HINT) != 0, row.hint_bit);

        AttemptHelpers resumed;
        resumed.restore(row.sections, row.shape, row.hints);
        EXPECT_EQ(resumed.any_shape_shift_used(), row.shape_bit);
        EXPECT_EQ(resumed.any_hint_bought(), row.hint_bit);
    }
}

TEST_F(ClassicSaveTest, DerivedMaskRowsAndTheStoreVideo) {
    ClassicSaveFile f;
    for (int level : {2, 4, 10, 12, 15, 25}) f.normal_cleared[static_cast<size_t>(level)] = true;
    EXPECT_EQ(f.derive_guidance_seen_mask(0), 4 | 8 | 16 | 32 | 64 | 128);
    f.first_successful_move = true;
    f.store_ad_earned_unix = 1;
    EXPECT_EQ(f.derive_guidance_seen_mask(0), 1 | 4 | 8 | 16 | 32 | 64 | 128 | 8192);

    // A version 7 file without the key but with a store video: the store cue counts as seen and
    // the file is written again at once.
    ConfigFile c = with(v7(), "stars", "store_ad_earned_unix", 1700000000);
    put(LIVE, without_seen_mask(c.to_text()));
    ClassicSaveFile g;
    ClassicLoadReport r = load(g);
    EXPECT_TRUE(r.save_now);
    EXPECT_NE(g.guidance_seen_mask & ClassicSaveFile::GUIDE_STORE, 0);
    ASSERT_TRUE(g.save(*_files));
    EXPECT_FALSE(has("vellomar.cfg.v7")) << "only migrations keep their original";
}

TEST_F(ClassicSaveTest, AttemptHelpersOfAResumedAttempt) {
    AttemptHelpers h;
    h.reset(3);
    EXPECT_EQ(h.shape_shift_used, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(h.hint_states, (std::vector<int>{-1, -1, -1}));
    // Judged apart: the wrong-length byte array stays fresh, the hints are restored and clamped.
    h.restore(3, {1, 1}, {7, -5, 1});
    EXPECT_EQ(h.shape_shift_used, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(h.hint_states, (std::vector<int>{2, -1, 1}));
    h.restore(3, {5, 0, 1}, {0});
    EXPECT_EQ(h.shape_shift_used, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(h.hint_states, (std::vector<int>{-1, -1, -1}));
    EXPECT_TRUE(h.shape_shift_used_at(2));
    EXPECT_FALSE(h.shape_shift_used_at(3));
    EXPECT_FALSE(h.shape_shift_used_at(-1));
    EXPECT_EQ(h.hint_state_at(7), AttemptHelpers::HINT_UNBOUGHT);
}

// Resuming: a good attempt lands in the engine with its per-section state; a refused one leaves
// the engine where it stood.
TEST_F(ClassicSaveTest, ResumeRestoresTheAttemptOrLeavesTheEngine) {
    int level = 0;
    const PuzzleSnapshot good = attempt_in_second_section(level);
    ClassicSaveFile progress;
    for (int i = 0; i < level; ++i) progress.normal_cleared[static_cast<size_t>(i)] = true;
    auto open = [&](int l, bool hard) { return progress.level_open(l, hard); };

    VellomarPuzzle engine(0);
    engine.swipe(DOWN);
    const PuzzleSnapshot before = engine.snapshot();
    PuzzleSnapshot unfit = good;
    unfit.anchor = IntVec{0, 0};
    EXPECT_FALSE(restore_stored_attempt(engine, unfit, open));
    EXPECT_EQ(engine.snapshot(), before);
    EXPECT_FALSE(restore_stored_attempt(engine, std::nullopt, open));
    PuzzleSnapshot locked = good;
    locked.hard = true;  // the level is not Normal-cleared, so not open in Hard
    EXPECT_FALSE(restore_stored_attempt(engine, locked, open));
    EXPECT_EQ(engine.snapshot(), before);

    ASSERT_TRUE(restore_stored_attempt(engine, good, open));
    EXPECT_EQ(engine.snapshot(), good);
    EXPECT_GT(engine.section, 0);
    AttemptHelpers helpers;
    std::vector<uint8_t> shape(static_cast<size_t>(engine.section_count()), 0);
    shape[static_cast<size_t>(engine.section)] = 1;
    std::vector<int> hints(static_cast<size_t>(engine.section_count()), -1);
    hints[static_cast<size_t>(engine.section)] = 1;
    helpers.restore(engine.section_count(), shape, hints);
    EXPECT_TRUE(helpers.shape_shift_used_at(engine.section));
    EXPECT_FALSE(helpers.shape_shift_used_at(0));
    EXPECT_EQ(helpers.hint_state_at(engine.section), 1);
    EXPECT_EQ(helpers.hint_state_at(0), -1);
}

// ---- Writing ---------------------------------------------------------------------------------

// The file the adventure front-end imports, read by the configuration reader alone.
TEST_F(ClassicSaveTest, WrittenFileKeepsTheImportContract) {
    ClassicSaveFile f;
    f.normal_cleared[0] = f.normal_cleared[1] = true;
    f.normal_best_moves[0] = 5;
    f.hard_cleared[0] = true;
    f.active_attempt = VellomarPuzzle(2).snapshot();
    ASSERT_TRUE(f.save(*_files));

    ConfigFile c;
    ASSERT_TRUE(c.load(*_files, LIVE).ok());
    EXPECT_EQ(c.get_value("save", "version"), Variant(7));
    for (const char* key : {"normal_best_moves", "normal_cleared", "hard_cleared"}) {
        SCOPED_TRACE(key);
        Variant v = c.get_value("progress", key);
        ASSERT_TRUE(v.is_array());
        ASSERT_EQ(v.array().size(), 180u);
        for (const Variant& entry : v.array())
            EXPECT_TRUE(std::string(key) == "normal_best_moves" ? entry.is_int() : entry.is_bool());
    }
    EXPECT_EQ(c.get_value("progress", "normal_best_moves").array()[0], Variant(5));
    EXPECT_EQ(c.get_value("progress", "normal_best_moves").array()[1], Variant(-1));
    EXPECT_EQ(c.get_value("progress", "normal_cleared").array()[1], Variant(true));

    // Sections and keys in the file's order, nothing more.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const std::string& section : c.sections())
        for (const std::string& key : c.section_keys(section)) keys.emplace_back(section, key);
    EXPECT_EQ(keys, ClassicSaveFile::written_keys());
    EXPECT_EQ(c.sections(), (std::vector<std::string>{"save", "progress", "guidance", "stars",
                                                      "session", "settings"}));
    Variant attempt = c.get_value("session", "active_attempt");
    ASSERT_TRUE(attempt.is_dictionary());
    EXPECT_TRUE(attempt.dictionary().get("anchor", {}).is_vector2i());
    EXPECT_EQ(attempt.dictionary().get("v", {}), Variant(5));
    EXPECT_TRUE(c.get_value("session", "shape_shift_used").is_byte_array());

    // Without an attempt: an empty dictionary and empty arrays.
    f.clear_active_attempt();
    ASSERT_TRUE(f.save(*_files));
    ASSERT_TRUE(c.load(*_files, LIVE).ok());
    EXPECT_EQ(c.get_value("session", "active_attempt"), Variant(Dictionary()));
    EXPECT_EQ(c.get_value("session", "hint_states"), Variant(Array()));
    EXPECT_EQ(folder(), std::vector<std::string>{LIVE});
}

// A crash at every step of a save, then the next run's load: nothing older than the last
// completed save is lost.
TEST_F(ClassicSaveTest, CrashAtEveryStepOfASaveLosesNothingCompleted) {
    ClassicSaveFile previous;
    previous.normal_cleared.assign(180, true);
    previous.selected_level = 3;
    ClassicSaveFile next = previous;
    next.selected_level = 7;
    const std::string stale_bak = v7(1).to_text();

    enum class Want { PREVIOUS, NEXT };
    // What the folder holds before the save: the previous save as the live file; or an
    // unreadable live file and the previous save recovered from a whole ".tmp"; or the previous
    // save as a version 6 file that the save migrates (its copy made first).
    enum class Folder { LIVE_FILE, RECOVERED, MIGRATION };
    struct Row {
        const char* step;
        bool replaces;     // the file system's rename replaces an existing file
        int crash_at;      // operation number of the save, from 1
        int rename_fault;  // a RENAME that fails first without a crash (0: none)
        Want want;
        Folder folder = Folder::LIVE_FILE;
    };
    // Direct: open, write, flush, close, rename .tmp, remove .bak.
    // Fallback: open, write, flush, close, refused rename, remove old .bak, live -> .bak,
    // .tmp -> live, remove .bak; with .tmp -> live failing, the move back is step 9.
    const std::vector<Row> rows = {
        {"direct: open .tmp", true, 1, 0, Want::PREVIOUS},
        {"direct: write .tmp", true, 2, 0, Want::PREVIOUS},
        {"direct: flush .tmp", true, 3, 0, Want::PREVIOUS},
        {"direct: close .tmp", true, 4, 0, Want::PREVIOUS},
        {"direct: rename .tmp", true, 5, 0, Want::PREVIOUS},
        {"direct: remove .bak", true, 6, 0, Want::NEXT},
        {"fallback: remove old .bak", false, 6, 0, Want::PREVIOUS},
        {"fallback: live to .bak", false, 7, 0, Want::PREVIOUS},
        {"fallback: .tmp into place", false, 8, 0, Want::NEXT},
        {"fallback: .bak back", false, 9, 3, Want::NEXT},
        {"fallback: last removal", false, 9, 0, Want::NEXT},
        // Recovered: the recovered ".tmp" is put in place first (rename, remove .bak), then the
        // direct save; before that, a crash while the new ".tmp" was written lost it.
        {"recovered: .tmp into place", true, 1, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered: remove .bak", true, 2, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered: open .tmp", true, 3, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered: write .tmp", true, 4, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered: flush .tmp", true, 5, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered: close .tmp", true, 6, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered: rename .tmp", true, 7, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered, fallback: refused rename", false, 1, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered, fallback: remove .bak", false, 2, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered, fallback: live to .bak", false, 3, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered, fallback: .tmp into place", false, 4, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered, fallback: remove .bak after", false, 5, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered, fallback: open .tmp", false, 6, 0, Want::PREVIOUS, Folder::RECOVERED},
        {"recovered, fallback: write .tmp", false, 7, 0, Want::PREVIOUS, Folder::RECOVERED},
        // Migration: the copy (to its own file, renamed into place) comes before the save,
        // after a look at any copy already there.
        {"migration: read an earlier copy", true, 1, 0, Want::PREVIOUS, Folder::MIGRATION},
        {"migration: copy", true, 2, 0, Want::PREVIOUS, Folder::MIGRATION},
        {"migration: copy into place", true, 3, 0, Want::PREVIOUS, Folder::MIGRATION},
        {"migration: open .tmp", true, 4, 0, Want::PREVIOUS, Folder::MIGRATION},
        {"migration: write .tmp", true, 5, 0, Want::PREVIOUS, Folder::MIGRATION},
        {"migration: flush .tmp", true, 6, 0, Want::PREVIOUS, Folder::MIGRATION},
        {"migration: close .tmp", true, 7, 0, Want::PREVIOUS, Folder::MIGRATION},
        {"migration: rename .tmp", true, 8, 0, Want::PREVIOUS, Folder::MIGRATION},
        {"migration: remove .bak", true, 9, 0, Want::NEXT, Folder::MIGRATION},
    };
    ConfigFile previous_v6 = with(previous.to_config(), "save", "version", 6);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        fs::remove_all(_root);
        fs::create_directories(_root);
        _faulty->clear_faults();
        _faulty->set_rename_replaces(true);
        ClassicSaveFile saving = next;
        if (row.folder == Folder::LIVE_FILE) {
            ASSERT_TRUE(previous.save(*_files));
            put(BAK, stale_bak);  // left by an earlier interrupted save
        } else {
            if (row.folder == Folder::RECOVERED) {
                put(LIVE, "[save\nversion=7");
                put(TMP, previous.to_config().to_text());
                put(BAK, stale_bak);
            } else {
                put(LIVE, previous_v6.to_text());
                put(BAK, stale_bak);
            }
            ASSERT_EQ(load(saving).source,
                      row.folder == Folder::RECOVERED ? Source::TMP : Source::LIVE);
            ASSERT_EQ(saving.selected_level, 3);
            saving.selected_level = 7;
        }

        _faulty->set_rename_replaces(row.replaces);
        _faulty->clear_log();
        if (row.rename_fault) _faulty->fail_step(FileStep::RENAME, row.rename_fault);
        _faulty->fail_operation(row.crash_at, /*crash=*/true);
        saving.save(*_files);
        ASSERT_GE(_faulty->log().size(), static_cast<size_t>(row.crash_at));
        _faulty->clear_faults();

        ClassicLoadReport r;
        ClassicSaveFile loaded = reload(&r);
        EXPECT_TRUE(r.saving_allowed);
        EXPECT_EQ(loaded.selected_level, row.want == Want::NEXT ? 7 : 3) << int(r.source);
        if (row.folder == Folder::MIGRATION) {
            // The next run's save leaves the original's copy whole.
            UserFiles files(_root);
            ClassicSaveFile again;
            VellomarPuzzle puzzle;
            again.load(files, puzzle);
            ASSERT_TRUE(again.save(files));
            EXPECT_EQ(get("vellomar.cfg.v6"), previous_v6.to_text());
        }
    }
    EXPECT_EQ(rows.size(), 34u) << "crash points covered";

    // The logs the step numbers above are taken from.
    fs::remove_all(_root);
    fs::create_directories(_root);
    _faulty->set_rename_replaces(true);
    ASSERT_TRUE(previous.save(*_files));
    put(BAK, stale_bak);
    _faulty->clear_log();
    ASSERT_TRUE(next.save(*_files));
    using S = FileStep;
    EXPECT_EQ(_faulty->log(),
              (std::vector<S>{S::OPEN, S::WRITE, S::FLUSH, S::CLOSE, S::RENAME, S::REMOVE}));
    put(BAK, stale_bak);
    _faulty->set_rename_replaces(false);
    _faulty->clear_log();
    ASSERT_TRUE(next.save(*_files));
    EXPECT_EQ(_faulty->log(), (std::vector<S>{S::OPEN, S::WRITE, S::FLUSH, S::CLOSE, S::RENAME,
                                              S::REMOVE, S::RENAME, S::RENAME, S::REMOVE}));
    EXPECT_EQ(folder(), std::vector<std::string>{LIVE});
    EXPECT_EQ(reload().selected_level, 7);
}

TEST_F(ClassicSaveTest, FailedWriteKeepsThePreviousSaveAndTheNextSaveSucceeds) {
    ClassicSaveFile f;
    f.normal_cleared.assign(180, true);
    f.selected_level = 3;
    ASSERT_TRUE(f.save(*_files));
    for (FileStep step : {FileStep::WRITE, FileStep::FLUSH, FileStep::OPEN, FileStep::CLOSE}) {
        SCOPED_TRACE(platform::file_step_name(step));
        f.selected_level = 9;
        _faulty->fail_step(step);
        EXPECT_FALSE(f.save(*_files));
        _faulty->clear_faults();
        EXPECT_EQ(reload().selected_level, 3);
        f.selected_level = 3;
    }
    f.selected_level = 11;
    EXPECT_TRUE(f.save(*_files));
    EXPECT_EQ(reload().selected_level, 11);
    EXPECT_EQ(folder(), std::vector<std::string>{LIVE});
}

// A copy an earlier migration left empty or unreadable (a crash while it was written) is no
// copy: it is made again, whole, before the file is migrated; a good one is never replaced.
TEST_F(ClassicSaveTest, EmptyOrUnreadableMigrationCopyIsMadeAgain) {
    ConfigFile c = with(v7(3), "save", "version", 6);
    const std::string original = c.to_text();
    for (const std::string& left :
         {std::string(), std::string("[save\nver"), std::string("[save]\nversion=6\n")}) {
        SCOPED_TRACE(left);
        fs::remove_all(_root);
        fs::create_directories(_root);
        put(LIVE, original);
        put("vellomar.cfg.v6", left);
        ClassicSaveFile f;
        ASSERT_TRUE(load(f).save_now);
        _faulty->clear_log();
        ASSERT_TRUE(f.save(*_files));
        const bool good_copy = left == "[save]\nversion=6\n";
        EXPECT_EQ(get("vellomar.cfg.v6"), good_copy ? left : original);
        // Through a file of its own and a rename: no partial copy ever stands at the name.
        if (!good_copy) {
            EXPECT_EQ(_faulty->log()[1], FileStep::COPY) << "after a look at the old copy";
            EXPECT_EQ(std::count(_faulty->log().begin(), _faulty->log().end(), FileStep::RENAME),
                      2);
        }
        EXPECT_EQ(folder(), (std::vector<std::string>{LIVE, "vellomar.cfg.v6"}));
    }
}

// A migration whose original cannot be copied writes nothing yet; the next save tries again.
TEST_F(ClassicSaveTest, MigrationWritesOnlyAfterItsOriginalIsKept) {
    ConfigFile c;
    c.set_value("save", "version", 5);
    const std::string original = c.to_text();
    put(LIVE, original);
    ClassicSaveFile f;
    ASSERT_TRUE(load(f).save_now);
    _faulty->fail_step(FileStep::COPY);
    EXPECT_FALSE(f.save(*_files));
    EXPECT_EQ(get(LIVE), original);
    EXPECT_FALSE(has("vellomar.cfg.v5"));
    _faulty->clear_faults();
    ASSERT_TRUE(f.save(*_files));
    EXPECT_EQ(get("vellomar.cfg.v5"), original);
    EXPECT_EQ(ClassicSaveFile::config_version([&] {
                  ConfigFile live;
                  live.load(*_files, LIVE);
                  return live;
              }()),
              7);
}

}  // namespace
}  // namespace vellomar
