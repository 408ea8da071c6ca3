// The classic save file "vellomar.cfg": its typed fields, their text form, the crash-safe write
// order and the recovering load order.
//
// The adventure front-end imports "normal_best_moves", "normal_cleared" and "hard_cleared" of
// [progress] from the live file, so names, sections, keys, their order and their types are a
// contract: a key is never added, dropped, renamed or written with another type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/puzzle_logic.h"
#include "platform/config_file.h"
#include "platform/user_files.h"

namespace vellomar {

// How a load went, for the caller and for tests.
struct ClassicLoadReport {
    enum class Source { NONE, LIVE, TMP, BAK };
    // The file whose content was taken (NONE: a fresh start or the defaults).
    Source source = Source::NONE;
    // "save"/"version" of that file, -1 when none was taken.
    int version = -1;
    // Every later save writes; false for the rest of the run.
    bool saving_allowed = true;
    // The caller saves at once (a migrated file, or one without a seen mask).
    bool save_now = false;
    // Where an unreadable live file was kept, empty when none was.
    std::string preserved_as;
    // Lines the load printed to the console.
    std::vector<std::string> console_lines;
};

class ClassicSaveFile {
  public:
    static constexpr const char* SAVE_NAME = "vellomar.cfg";
    static constexpr const char* TMP_NAME = "vellomar.cfg.tmp";
    static constexpr const char* BAK_NAME = "vellomar.cfg.bak";
    // An unreadable live file is kept under this name (then ".2", ".3", ...), never read back.
    static constexpr const char* UNREADABLE_NAME = "vellomar.cfg.unreadable";
    static constexpr int MAX_UNREADABLE_COPIES = 100;

    static constexpr int LEGACY_SAVE_VERSION = 4;
    static constexpr int PREVIOUS_SAVE_VERSION = 5;
    static constexpr int CAMPAIGN_SAVE_VERSION = 6;
    static constexpr int SAVE_VERSION = 7;
    static constexpr int LEVEL_COUNT = CLASSIC_LEVEL_COUNT;

    // The guidance bits the loader derives for files without a seen mask.
    static constexpr int GUIDE_SWIPE = 1;
    static constexpr int GUIDE_EXIT = 2;
    static constexpr int GUIDE_TALL = 4;
    static constexpr int GUIDE_FLAT = 8;
    static constexpr int GUIDE_TALLER = 16;
    static constexpr int GUIDE_FLATTER = 32;
    static constexpr int GUIDE_SPIKES = 64;
    static constexpr int GUIDE_CHAMBERS = 128;
    static constexpr int GUIDE_STARS = 256;
    static constexpr int GUIDE_NEXT_ROOM = 512;
    static constexpr int GUIDE_SHAPE_SHIFT = 1024;
    static constexpr int GUIDE_ROUTE_HINT = 2048;
    static constexpr int GUIDE_HARD = 4096;
    static constexpr int GUIDE_STORE = 8192;
    static constexpr int GUIDE_ALL = 16383;

    // Loaded numbers are held where the sums made of them later cannot overflow: the balance
    // grows by a few stars per clear or video, and video times are compared with the clock
    // after cooldowns are added.
    static constexpr int64_t MAX_STAR_BALANCE = 1'000'000'000;
    static constexpr int64_t MAX_UNIX_SECONDS = 253'402'300'799;  // the end of year 9999
    // A stored anchor lies inside a section; anything this far out is refused.
    static constexpr int64_t MAX_ANCHOR_UNITS = 1 << 24;
    // Move counts (bests and a stored attempt's moves) above this are not a player's: a best is
    // held at it, an attempt beyond it is refused, so counting on from either cannot overflow.
    static constexpr int64_t MAX_MOVE_COUNT = 1'000'000;

    ClassicSaveFile();

    // ---- The typed fields, one per key (the two version-4 counts are read, never written).
    // [save]
    int version = SAVE_VERSION;
    // [progress]: exactly LEVEL_COUNT entries each.
    std::vector<bool> normal_cleared;
    std::vector<bool> hard_cleared;
    std::vector<int> normal_best_moves;
    std::vector<int> hard_best_moves;
    bool first_successful_move = false;
    // [guidance]
    bool guidance_enabled = true;
    int guidance_seen_mask = 0;
    // [stars]
    int star_balance = 0;
    int64_t hint_ad_earned_unix = 0;
    int64_t store_ad_earned_unix = 0;
    // [session]
    bool hard_mode = false;
    int selected_level = 0;
    // The stored resume attempt; empty when there is none (written as an empty dictionary).
    std::optional<PuzzleSnapshot> active_attempt;
    std::vector<uint8_t> shape_shift_used;
    std::vector<int> hint_states;
    bool pending_campaign_ending = false;
    bool pending_campaign_ending_hard = false;
    // [settings]
    bool sound = true;
    bool haptics = true;
    bool reduced_motion = false;
    bool high_contrast = false;
    bool larger_text = false;

    // Not stored: the mode of the stored attempt, set as the session loads.
    bool resume_hard_mode = false;
    // Every level in range counts as open in both modes (a debug build on a phone); set by the
    // game before it loads.
    bool all_levels_open = false;

    // Every field back to its default, settings included.
    void reset_fields();
    // Drops the stored attempt and its per-section arrays (resume_hard_mode stays).
    void clear_active_attempt();

    // ---- Text form.
    // Every key, sections and keys in the file's order.
    platform::ConfigFile to_config() const;
    // The (section, key) pairs every save writes, in order.
    static const std::vector<std::pair<std::string, std::string>>& written_keys();
    // Whether `config` holds every section and key a save writes.
    static bool has_every_written_key(const platform::ConfigFile& config);
    // The version the file holds, -1 when absent; numbers outside int count as -1.
    static int config_version(const platform::ConfigFile& config);

    // Takes the keys that `config`'s version holds, over the defaults, with the load rules of
    // each key; a version outside 4..7 takes nothing. The session's stored attempt is converted
    // but not checked here (load() checks it against the engine).
    void read_config(const platform::ConfigFile& config);
    // The load steps that follow the reading: the stored attempt is checked on `puzzle` (which
    // ends as it was) and dropped when it fails; the seen mask is derived where the file had
    // none (always for version 4); versions 4 to 6 get their balance recomputed. True when the
    // file must be saved at once.
    bool settle(VellomarPuzzle& puzzle);
    // Every stored field equal (the version read and the saving state aside).
    bool same_fields(const ClassicSaveFile& other) const;

    // ---- Progression rules over these fields, as the loader needs them.
    bool level_open(int level, bool hard) const;
    int first_unfinished_level(bool hard) const;
    bool campaign_complete(bool hard) const;
    int normal_star_rating(int level) const;
    int normal_stars_earned() const;
    int hard_stars_earned() const;
    // The guidance bits implied by progress, the store video time and the stored attempt's
    // arrays as resuming would take them for a level of `attempt_sections` sections.
    int derive_guidance_seen_mask(int attempt_sections) const;

    // ---- Disk.
    // Resets every field, then loads, recovers and migrates: the live file, else a complete
    // ".tmp", else ".bak", a whole file before one cut short. The stored attempt is checked on
    // `puzzle`, which ends as it was. Writes nothing, except a copy of an unreadable or torn live
    // file kept aside.
    ClassicLoadReport load(platform::UserFiles& files, VellomarPuzzle& puzzle);
    // Writes every field as version 7: whole into ".tmp" (flushed to disk), renamed over the live
    // file, then ".bak" removed; a fallback for a rename that will not replace. Nothing while
    // saving is off. True when the live file now holds this save.
    bool save(platform::UserFiles& files);

    bool saving_allowed() const { return _writes_allowed; }
    // Saving off for the rest of the run.
    void disable_saving() { _writes_allowed = false; }

  private:
    // Reads one file; nullopt when it does not count as loaded.
    struct Candidate {
        platform::ReadStatus read = platform::ReadStatus::UNREADABLE;
        bool parsed = false;
        platform::ConfigFile config;
        int version = -1;
    };
    static Candidate _read(platform::UserFiles& files, const std::string& name);
    bool _keep_unreadable(platform::UserFiles& files, ClassicLoadReport& report);
    // Copies a migrated file once before its first overwrite; false when the copy is still owed.
    bool _make_migration_backup(platform::UserFiles& files);
    // Renames ".tmp" over the live file, with the fallback for a rename that will not replace;
    // true when the live file now holds what ".tmp" held. keep_temporary: a failure never
    // removes ".tmp" (it holds a recovered state).
    bool _put_temporary_in_place(platform::UserFiles& files, bool keep_temporary);

    bool _writes_allowed = true;
    // The file read had "guidance"/"seen_mask" (ignored in version 4).
    bool _had_seen_mask = false;
    // The state was read from a whole ".tmp", which the next save puts in place first.
    bool _recover_temporary = false;
    // Something stands at the live name that was not loaded, until a save replaces it.
    bool _live_unloadable = false;
    // A migrated file whose original still needs its copy: source and copy names.
    std::string _backup_from;
    std::string _backup_to;
};

}  // namespace vellomar
