// The adventure save file: its typed record, the reader with its checks and migrations, the
// writer, the one-time import of the classic save, and the crash-safe protocol over the live,
// ".tmp" and ".bak" files.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "campaign/adventure_progress.h"
#include "frontends/adventure/adventure_attempt.h"
#include "frontends/adventure/adventure_journal.h"
#include "platform/config_file.h"
#include "platform/user_files.h"
#include "platform/variant.h"

namespace vellomar {

// The seven player settings, with their defaults.
struct AdventureSettings {
    bool sound_enabled = true;
    bool music_enabled = true;
    bool haptics_enabled = true;
    bool reduced_motion = false;
    bool larger_text = false;
    bool high_contrast = false;
    bool guidance_enabled = true;
    bool operator==(const AdventureSettings&) const = default;
};

// Everything that outlives a run of the app. A default record is a new player's.
struct AdventureSave {
    static constexpr int64_t SAVE_VERSION = 3;
    // A load keeps this many journal counters: room-keyed events of every room fit with room to
    // spare, while a hostile file stays bounded.
    static constexpr size_t MAX_JOURNAL_COUNTS = 2048;
    static constexpr size_t MAX_JOURNAL_COUNT_KEY = 100;
    static constexpr size_t MAX_JOURNAL_DATES = 30;

    BestMoves best;                  // room key to fewest moves; 0 only on classic keys
    std::set<std::string> mastered;  // room keys
    std::optional<AdventureAttempt> active_attempt;
    ProgressionSnapshot journey;
    // When a hint video was last earned (Unix seconds, 0 for never); older builds ignore it.
    int64_t hint_video_at = 0;
    std::vector<std::string> legacy_skins;
    bool trail_enabled = false;
    bool celebration_enabled = false;
    std::string selected_skin = "default";
    std::set<std::string> guide_seen;  // room keys
    // The tutorial's seen ids (keys stored with the value true); nullopt when the save holds no
    // seen-set, so the tutorial infers one from the rooms cleared.
    std::optional<std::vector<std::string>> interactive_tutorial;
    AdventureSettings settings;
    PlaytestJournal journal;

    bool operator==(const AdventureSave&) const = default;
};

// A new player's record: every default, and the progression of a blank start at `now`.
AdventureSave new_player_save(int64_t now);

// ---- Reading and writing the text -------------------------------------------------------------

// The file's text, version 3, sections and keys in their fixed order, in the configuration
// facility's own syntax (parsing it and writing it again gives the same bytes).
std::string adventure_save_text(const AdventureSave& save);

// Reads a parsed save of a known version (1 to 3) value by value, each falling back on its own;
// older versions are migrated. `now` is whole Unix seconds, for the progression's clock.
AdventureSave adventure_save_from_config(const platform::ConfigFile& file, int64_t version,
                                         int64_t now);

// A stored journal rebuilt from its valid parts: a dictionary gives all five keys, anything else
// an empty journal.
PlaytestJournal journal_from_variant(const platform::Variant& value);

// The classic save's progress as a new player's record (best counts and the mastered chambers);
// nullopt when the classic save cannot be opened or parsed.
std::optional<AdventureSave> import_classic_save(platform::UserFiles& files);

// ---- The files --------------------------------------------------------------------------------

// What a start-up load found. The notice, when not empty, is shown for notice_seconds.
struct AdventureSaveLoad {
    enum class Outcome {
        LOADED,      // a save was read (from `source`)
        IMPORTED,    // no adventure save; the classic progress was imported (write it now)
        NEW_PLAYER,  // no save of either kind that could be used
        NEWER,       // a newer version's save: left alone, saving off
        UNREADABLE,  // saves present but none readable: left alone, saving off
    };
    Outcome outcome = Outcome::NEW_PLAYER;
    std::string source;   // the file name read, for LOADED
    int64_t version = 0;  // the version read, for LOADED
    AdventureSave save;   // a new player's record unless LOADED or IMPORTED
    std::string notice;
    double notice_seconds = 0.0;
};

enum class AdventureSaveWrite {
    WRITTEN,      // the live file holds the record
    OFF,          // saving is off for this run; nothing was touched
    NOT_WRITTEN,  // the temporary file could not be written; live and ".bak" unchanged
    NOT_RENAMED,  // the temporary file holds the record, the live file the one before
};

// The three files of the adventure save in the user data folder, and whether this run may write
// them. A write goes whole into ".tmp" (flushed), the live file is copied over ".bak" when it
// is a whole save, and ".tmp" is renamed over the live file. A load trusts a complete ".tmp"
// first, since it is only ever newer than the live file, then the live file, then ".bak",
// passing over one that was cut short for a whole one; a state recovered from ".tmp" is put in
// place before the next write opens a new one.
// The save file's names in the player's folder: the live file and the earlier release's file.
inline constexpr const char* ADVENTURE_SAVE_FILE = "vellomar_adventure.cfg";
inline constexpr const char* ADVENTURE_LEGACY_SAVE_FILE = "vellomar.cfg";

class AdventureSaveFiles {
  public:
    static constexpr std::string_view SAVE_NAME = "vellomar_adventure.cfg";
    static constexpr std::string_view TEMPORARY_NAME = "vellomar_adventure.cfg.tmp";
    static constexpr std::string_view BACKUP_NAME = "vellomar_adventure.cfg.bak";
    static constexpr std::string_view LEGACY_SAVE_NAME = "vellomar.cfg";
    // A torn live file passed over is kept under this name (then ".2", ".3", ...), never read.
    static constexpr std::string_view UNREADABLE_NAME = "vellomar_adventure.cfg.unreadable";
    static constexpr int MAX_UNREADABLE_COPIES = 100;

    static constexpr std::string_view NEWER_NOTICE = "This save needs a newer version of Vellomar.";
    static constexpr std::string_view UNREADABLE_NOTICE =
        "Your saved progress could not be read. It has been kept safe.";
    static constexpr std::string_view NOT_WRITTEN_NOTICE =
        "Progress could not be saved. Please free some storage.";
    static constexpr std::string_view NOT_RENAMED_NOTICE =
        "Progress is backed up. Saving will retry next move.";
    static constexpr double LOAD_NOTICE_SECONDS = 10.0;

    explicit AdventureSaveFiles(platform::UserFiles& files) : _files(files) {}

    // Once, at start-up. A newer or unreadable save switches saving off for good.
    AdventureSaveLoad load(int64_t now);
    AdventureSaveWrite write(const AdventureSave& save);
    // The text already built (the benchmark and the game build it once).
    AdventureSaveWrite write_text(std::string_view text);

    bool writes_allowed() const { return _writes_allowed; }
    // The notice a write result asks for; empty for WRITTEN and OFF.
    static std::string_view notice_for(AdventureSaveWrite result);

    // A parsed file whose version is 1 to 3 and which holds the journal, the last key written:
    // whatever else happened, its write reached the end.
    static bool complete(const platform::ConfigFile& file);
    // A parsed file of version 1 to 3 that, at version 3, holds every key its writer always
    // writes: not cut short anywhere. Files of older versions count as whole.
    static bool whole(const platform::ConfigFile& file);

  private:
    // Copies the live file to the first free UNREADABLE_NAME; false when it could not.
    bool _keep_live_aside_now();

    platform::UserFiles& _files;
    bool _writes_allowed = true;
    // The live file is a save worth backing up: read whole with a known version, taken as the
    // save, or written by us.
    bool _live_readable = false;
    // The state was read from a whole ".tmp", which the next write renames into place first.
    bool _recover_temporary = false;
    // A torn live file was passed over: it is kept aside before the next write.
    bool _keep_live_aside = false;
};

}  // namespace vellomar
