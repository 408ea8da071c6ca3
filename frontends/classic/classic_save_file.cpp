// The classic save file: typed fields to and from the configuration text, the rules each key is
// loaded by, the recovering load order and the crash-safe write order.
#include "frontends/classic/classic_save_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "frontends/classic/resume_attempt.h"

namespace vellomar {

using platform::Array;
using platform::ByteArray;
using platform::ConfigFile;
using platform::Dictionary;
using platform::ReadStatus;
using platform::UserFiles;
using platform::Variant;

namespace {

// An integer of the file narrowed to int only when it fits; `invalid` otherwise, so that a huge
// value never wraps onto a small one.
int narrow_or(int64_t value, int invalid) {
    if (value < INT_MIN || value > INT_MAX) return invalid;
    return static_cast<int>(value);
}

// The cast is unchecked, so both bounds must themselves fit in int, and lo must not exceed hi, as
// std::clamp requires.
int clamp_to_int(int64_t value, int64_t lo, int64_t hi) {
    return static_cast<int>(std::clamp(value, lo, hi));
}

std::optional<PuzzleSnapshot> snapshot_from_dictionary(const Dictionary& d) {
    // An empty dictionary is how to_config writes "no attempt", so it becomes nullopt and not a
    // record full of defaults.
    if (d.empty()) return std::nullopt;
    // Keys that are absent keep the record's defaults, which the engine refuses.
    PuzzleSnapshot s;
    if (const Variant* v = d.find("v")) s.v = narrow_or(v->to_int(), -1);
    if (const Variant* v = d.find("level")) s.level = narrow_or(v->to_int(), -1);
    if (const Variant* v = d.find("hard")) s.hard = v->to_bool();
    if (const Variant* v = d.find("section")) s.section = narrow_or(v->to_int(), -1);
    if (const Variant* v = d.find("anchor"); v && v->is_vector2i()) {
        const platform::Vector2i a = v->as_vector2i();
        const int64_t m = ClassicSaveFile::MAX_ANCHOR_UNITS;
        // Both coordinates are tested before they are cast to int. One of them beyond 16777216 in
        // either direction leaves the whole anchor unset, never half of it.
        if (a.x >= -m && a.x <= m && a.y >= -m && a.y <= m)
            s.anchor = IntVec{static_cast<int>(a.x), static_cast<int>(a.y)};
    }
    if (const Variant* v = d.find("form")) s.form = narrow_or(v->to_int(), FORM_TALLER - 1);
    if (const Variant* v = d.find("moves")) {
        const int64_t moves = v->to_int();
        // Too many moves are refused, not clamped: 1000000 is kept, 1000001 turns into -1. A
        // clamped count would pass for a real one.
        s.moves = moves <= ClassicSaveFile::MAX_MOVE_COUNT ? narrow_or(moves, -1) : -1;
    }
    if (const Variant* v = d.find("switch_mask")) s.switch_mask = narrow_or(v->to_int(), -1);
    if (const Variant* v = d.find("complete")) s.complete = v->to_bool();
    if (const Variant* v = d.find("dead")) s.dead = v->to_bool();
    return s;
}

// The counterpart of snapshot_from_dictionary: both must use the same key names and value types,
// or a saved attempt comes back with defaults in it.
Dictionary snapshot_to_dictionary(const PuzzleSnapshot& s) {
    Dictionary d;
    d.set("v", s.v);
    d.set("level", s.level);
    d.set("hard", s.hard);
    d.set("section", s.section);
    // Only a record the engine would refuse anyway lacks an anchor.
    if (s.anchor) d.set("anchor", platform::Vector2i(s.anchor->x, s.anchor->y));
    d.set("form", s.form);
    d.set("moves", s.moves);
    d.set("switch_mask", s.switch_mask);
    d.set("complete", s.complete);
    d.set("dead", s.dead);
    return d;
}

template <class T>
Array to_array(const std::vector<T>& values) {
    Array a;
    a.reserve(values.size());
    for (const T& v : values) a.emplace_back(static_cast<T>(v));
    return a;
}

Array bools_to_array(const std::vector<bool>& values) {
    Array a;
    a.reserve(values.size());
    // A vector<bool> hands out proxy objects, not bools; the plain bool copy makes sure each
    // element is stored as a real boolean.
    for (bool v : values) a.emplace_back(v);
    return a;
}

void print_console(ClassicLoadReport& report, std::string line) {
    // Printing comes first because the move on the next step gives the line's text away.
    std::fprintf(stderr, "%s\n", line.c_str());
    report.console_lines.push_back(std::move(line));
}

}  // namespace

ClassicSaveFile::ClassicSaveFile() {
    reset_fields();
}

// Resets what a file can supply, plus resume_hard_mode. It leaves all_levels_open alone, since the
// game sets that before loading, and it leaves the disk state (write permission, owed backup,
// recovery flags) to load().
void ClassicSaveFile::reset_fields() {
    version = SAVE_VERSION;
    normal_cleared.assign(LEVEL_COUNT, false);
    hard_cleared.assign(LEVEL_COUNT, false);
    // -1 means that no best is known. A level can be cleared and still hold -1, for instance after
    // a version 4 load, and normal_star_rating then gives it one star.
    normal_best_moves.assign(LEVEL_COUNT, -1);
    hard_best_moves.assign(LEVEL_COUNT, -1);
    first_successful_move = false;
    guidance_enabled = true;
    guidance_seen_mask = 0;
    star_balance = 0;
    hint_ad_earned_unix = 0;
    store_ad_earned_unix = 0;
    hard_mode = false;
    selected_level = 0;
    active_attempt.reset();
    shape_shift_used.clear();
    hint_states.clear();
    pending_campaign_ending = false;
    pending_campaign_ending_hard = false;
    sound = true;
    haptics = true;
    reduced_motion = false;
    high_contrast = false;
    larger_text = false;
    resume_hard_mode = false;
    _had_seen_mask = false;
}

void ClassicSaveFile::clear_active_attempt() {
    active_attempt.reset();
    shape_shift_used.clear();
    hint_states.clear();
}

// ---- Text form -------------------------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>>& ClassicSaveFile::written_keys() {
    // This list has to match what to_config sets. A key listed here but not written there would
    // make every fresh save look cut short at the next load, and a key written there but not
    // listed here would go unnoticed when it is missing.
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"save", "version"},
        {"progress", "normal_cleared"},
        {"progress", "hard_cleared"},
        {"progress", "normal_best_moves"},
        {"progress", "hard_best_moves"},
        {"progress", "first_successful_move"},
        {"guidance", "enabled"},
        {"guidance", "seen_mask"},
        {"stars", "balance"},
        {"stars", "hint_ad_earned_unix"},
        {"stars", "store_ad_earned_unix"},
        {"session", "hard_mode"},
        {"session", "selected_level"},
        {"session", "active_attempt"},
        {"session", "shape_shift_used"},
        {"session", "hint_states"},
        {"session", "pending_campaign_ending"},
        {"session", "pending_campaign_ending_hard"},
        {"settings", "sound"},
        {"settings", "haptics"},
        {"settings", "reduced_motion"},
        {"settings", "high_contrast"},
        {"settings", "larger_text"},
    };
    return keys;
}

// Tests presence only; the type and value of each key are judged later by read_config, which falls
// back to defaults.
bool ClassicSaveFile::has_every_written_key(const ConfigFile& config) {
    for (const auto& [section, key] : written_keys())
        if (!config.has_section_key(section, key)) return false;
    return true;
}

int ClassicSaveFile::config_version(const ConfigFile& config) {
    const Variant* v = config.find_value("save", "version");
    if (!v) return -1;
    // A huge version is a newer build's, a very negative one an older (unknown) one.
    return clamp_to_int(v->to_int(), -1, INT_MAX);
}

ConfigFile ClassicSaveFile::to_config() const {
    ConfigFile c;
    // The constant is written, not the version field, which may still hold the older number the
    // state was read from.
    c.set_value("save", "version", SAVE_VERSION);
    c.set_value("progress", "normal_cleared", bools_to_array(normal_cleared));
    c.set_value("progress", "hard_cleared", bools_to_array(hard_cleared));
    c.set_value("progress", "normal_best_moves", to_array(normal_best_moves));
    c.set_value("progress", "hard_best_moves", to_array(hard_best_moves));
    c.set_value("progress", "first_successful_move", first_successful_move);
    c.set_value("guidance", "enabled", guidance_enabled);
    c.set_value("guidance", "seen_mask", guidance_seen_mask & GUIDE_ALL);
    c.set_value("stars", "balance", star_balance);
    c.set_value("stars", "hint_ad_earned_unix", hint_ad_earned_unix);
    c.set_value("stars", "store_ad_earned_unix", store_ad_earned_unix);
    c.set_value("session", "hard_mode", hard_mode);
    c.set_value("session", "selected_level", selected_level);
    // The key is written even without an attempt, because has_every_written_key counts a missing
    // key as a sign of a torn file.
    c.set_value("session", "active_attempt",
                active_attempt ? snapshot_to_dictionary(*active_attempt) : Dictionary());
    c.set_value("session", "shape_shift_used", ByteArray(shape_shift_used));
    c.set_value("session", "hint_states", to_array(hint_states));
    c.set_value("session", "pending_campaign_ending", pending_campaign_ending);
    c.set_value("session", "pending_campaign_ending_hard", pending_campaign_ending_hard);
    c.set_value("settings", "sound", sound);
    c.set_value("settings", "haptics", haptics);
    c.set_value("settings", "reduced_motion", reduced_motion);
    c.set_value("settings", "high_contrast", high_contrast);
    c.set_value("settings", "larger_text", larger_text);
    return c;
}

namespace {

// One mode's two arrays: a cleared entry as a boolean for every level it reaches; a best above 0
// becomes the best and marks the level cleared. A value that is not an array is ignored whole.
void read_mode_progress(const ConfigFile& config, const std::string& mode,
                        std::vector<bool>& cleared, std::vector<int>& best_moves) {
    // Both vectors must be equally long, since one index bounded by cleared.size() walks them
    // together. Stored arrays may have another length: missing entries keep their defaults and
    // surplus ones are not looked at.
    const Variant* cleared_value = config.find_value("progress", mode + "_cleared");
    const Variant* best_value = config.find_value("progress", mode + "_best_moves");
    const Array* cleared_array = cleared_value ? cleared_value->array_if() : nullptr;
    const Array* best_array = best_value ? best_value->array_if() : nullptr;
    for (size_t i = 0; i < cleared.size(); ++i) {
        if (cleared_array && i < cleared_array->size()) cleared[i] = (*cleared_array)[i].to_bool();
        if (best_array && i < best_array->size()) {
            const int64_t best = (*best_array)[i].to_int();
            // The best is applied after the cleared flag, so an entry stored as not cleared with a
            // best of 12 ends up cleared. A best of 0 or less changes neither the flag nor the
            // default -1.
            if (best > 0) {
                best_moves[i] = clamp_to_int(best, 1, ClassicSaveFile::MAX_MOVE_COUNT);
                cleared[i] = true;
            }
        }
    }
}

}  // namespace

// Expects fields that were just reset, because an absent key leaves its field as it is. Progress
// has to be read before the session part, whose checks look at the cleared arrays.
void ClassicSaveFile::read_config(const ConfigFile& config) {
    version = config_version(config);
    _had_seen_mask = false;
    // The version is recorded even when it is out of range, so that settle() can turn the same
    // file down.
    if (version < LEGACY_SAVE_VERSION || version > SAVE_VERSION) return;

    auto read_bool = [&](const char* section, const char* key, bool& field) {
        if (const Variant* v = config.find_value(section, key)) field = v->to_bool();
    };
    read_bool("settings", "sound", sound);
    read_bool("settings", "haptics", haptics);
    read_bool("settings", "reduced_motion", reduced_motion);
    read_bool("settings", "high_contrast", high_contrast);
    read_bool("settings", "larger_text", larger_text);
    read_bool("guidance", "enabled", guidance_enabled);

    if (version == LEGACY_SAVE_VERSION) {
        // Only how many levels were open in each mode: every level before the last open one
        // was cleared; Hard clears count at their par.
        auto open_count = [&](const char* key) {
            const Variant* v = config.find_value("progress", key);
            // A missing count is treated as 1, the state in which just the first level is open.
            // The upper limit keeps the loops below inside the arrays.
            return clamp_to_int(v ? v->to_int() : 1, 1, LEVEL_COUNT);
        };
        const int n = open_count("normal");
        const int h = open_count("hard");
        // An open count of 4 marks levels 0, 1 and 2 as cleared, since level 3 is open but
        // unfinished. A count of 1 gives the bound -1 and marks nothing.
        for (int i = 0; i <= n - 2; ++i) normal_cleared[static_cast<size_t>(i)] = true;
        for (int i = 0; i <= h - 2; ++i) {
            hard_cleared[static_cast<size_t>(i)] = true;
            hard_best_moves[static_cast<size_t>(i)] = VellomarPuzzle::level_par(i);
        }
        first_successful_move = n > 1 || h > 1;
        // Leaving here keeps _had_seen_mask false even if the file has such a key, so settle()
        // always derives the mask for this version.
        return;
    }

    read_mode_progress(config, "normal", normal_cleared, normal_best_moves);
    read_mode_progress(config, "hard", hard_cleared, hard_best_moves);
    read_bool("progress", "first_successful_move", first_successful_move);

    // Older versions do not get their star keys read at all: settle() works out their balance from
    // progress, and the two times stay at 0.
    if (version == SAVE_VERSION) {
        auto read_clamped = [&](const char* key, int64_t hi) -> int64_t {
            const Variant* v = config.find_value("stars", key);
            // A balance of -5 loads as 0 and one of 2000000000 as 1000000000; a missing key gives
            // 0.
            return v ? std::clamp<int64_t>(v->to_int(), 0, hi) : 0;
        };
        star_balance = static_cast<int>(read_clamped("balance", MAX_STAR_BALANCE));
        hint_ad_earned_unix = read_clamped("hint_ad_earned_unix", MAX_UNIX_SECONDS);
        store_ad_earned_unix = read_clamped("store_ad_earned_unix", MAX_UNIX_SECONDS);
    }

    if (version >= CAMPAIGN_SAVE_VERSION) {
        read_bool("session", "hard_mode", hard_mode);
        // A first answer only: settle() replaces it with the attempt's own mode when the stored
        // attempt proves valid.
        resume_hard_mode = hard_mode;
        read_bool("session", "pending_campaign_ending", pending_campaign_ending);
        read_bool("session", "pending_campaign_ending_hard", pending_campaign_ending_hard);
        // A pending ending stands only if every level of its mode is cleared in the arrays just
        // read; otherwise both flags fall together, since the second one just tells the mode of
        // the first.
        if (pending_campaign_ending && !campaign_complete(pending_campaign_ending_hard)) {
            pending_campaign_ending = false;
            pending_campaign_ending_hard = false;
        }
        if (const Variant* v = config.find_value("session", "selected_level"))
            selected_level = clamp_to_int(v->to_int(), 0, LEVEL_COUNT - 1);
        // The clamp above keeps the level in range but not necessarily unlocked. In normal mode a
        // stored level 10 with level 9 not cleared is replaced by the first open level that is not
        // yet cleared.
        if (!level_open(selected_level, hard_mode))
            selected_level = first_unfinished_level(hard_mode);

        const Variant* attempt = config.find_value("session", "active_attempt");
        if (attempt && attempt->is_dictionary())
            active_attempt = snapshot_from_dictionary(attempt->dictionary());
        const Variant* shape = config.find_value("session", "shape_shift_used");
        if (shape && shape->is_byte_array()) shape_shift_used = shape->byte_array();
        const Variant* hints = config.find_value("session", "hint_states");
        if (hints && hints->is_array()) {
            hint_states.clear();
            // Out-of-range entries are clamped instead of skipped, so the entries after them keep
            // their index.
            for (const Variant& entry : hints->array())
                hint_states.push_back(clamp_to_int(entry.to_int(), INT_MIN, INT_MAX));
        }
    }

    if (const Variant* v = config.find_value("guidance", "seen_mask")) {
        _had_seen_mask = true;
        // Masking happens on the 64-bit value, before the cast: what is left is at most 16383 and
        // always fits in int.
        guidance_seen_mask = static_cast<int>(v->to_int() & GUIDE_ALL);
    }
}

// Must follow read_config. The attempt is settled first, because the mask derived afterwards
// depends on its section count and on the aid arrays, which are emptied when the attempt is
// dropped.
bool ClassicSaveFile::settle(VellomarPuzzle& puzzle) {
    if (version < LEGACY_SAVE_VERSION || version > SAVE_VERSION) return false;
    int attempt_sections = 0;
    if (version >= CAMPAIGN_SAVE_VERSION && active_attempt) {
        // The callback lets the check apply this file's unlock rules, all_levels_open included, to
        // the level and mode the attempt names.
        const AttemptCheck check =
            check_stored_attempt(puzzle, active_attempt,
                                 [this](int level, bool hard) { return level_open(level, hard); });
        if (check.valid) {
            attempt_sections = check.section_count;
            // The attempt's own mode takes precedence over the session's hard_mode, which may
            // differ from it.
            resume_hard_mode = active_attempt->hard;
        } else {
            clear_active_attempt();
        }
    }
    if (version == LEGACY_SAVE_VERSION || !_had_seen_mask)
        guidance_seen_mask = derive_guidance_seen_mask(attempt_sections);
    // Any balance is replaced by what progress is worth. Three normal levels at par and one hard
    // clear give 3 * 3 + 2 = 11.
    if (version < SAVE_VERSION) star_balance = normal_stars_earned() + hard_stars_earned();
    return version < SAVE_VERSION || !_had_seen_mask;
}

// The comparison is written out by hand, so a new stored field has to be added here as well or a
// difference in it goes unseen. resume_hard_mode is compared although it is not stored;
// all_levels_open is not.
bool ClassicSaveFile::same_fields(const ClassicSaveFile& o) const {
    return normal_cleared == o.normal_cleared && hard_cleared == o.hard_cleared &&
           normal_best_moves == o.normal_best_moves && hard_best_moves == o.hard_best_moves &&
           first_successful_move == o.first_successful_move &&
           guidance_enabled == o.guidance_enabled && guidance_seen_mask == o.guidance_seen_mask &&
           star_balance == o.star_balance && hint_ad_earned_unix == o.hint_ad_earned_unix &&
           store_ad_earned_unix == o.store_ad_earned_unix && hard_mode == o.hard_mode &&
           selected_level == o.selected_level && active_attempt == o.active_attempt &&
           shape_shift_used == o.shape_shift_used && hint_states == o.hint_states &&
           pending_campaign_ending == o.pending_campaign_ending &&
           pending_campaign_ending_hard == o.pending_campaign_ending_hard && sound == o.sound &&
           haptics == o.haptics && reduced_motion == o.reduced_motion &&
           high_contrast == o.high_contrast && larger_text == o.larger_text &&
           resume_hard_mode == o.resume_hard_mode;
}

// ---- Progression rules -----------------------------------------------------------------------

bool ClassicSaveFile::level_open(int level, bool hard) const {
    // The range test comes before the override and the indexing, so all_levels_open never opens a
    // level that does not exist.
    if (level < 0 || level >= LEVEL_COUNT) return false;
    if (all_levels_open) return true;
    // The two modes unlock differently: a hard level opens with the normal clear of the same
    // level, a normal level with the normal clear of the one before it. Hard clears open nothing.
    if (hard) return normal_cleared[static_cast<size_t>(level)];
    return level == 0 || normal_cleared[static_cast<size_t>(level - 1)];
}

int ClassicSaveFile::first_unfinished_level(bool hard) const {
    const std::vector<bool>& cleared = hard ? hard_cleared : normal_cleared;
    int last_open = -1;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        // Skips on instead of stopping, because the cleared flags may have gaps: a clear of level
        // 5 opens level 6 even when level 3 is still closed.
        if (!level_open(i, hard)) continue;
        if (!cleared[static_cast<size_t>(i)]) return i;
        last_open = i;
    }
    // Reached when every open level is cleared, and the last open one is returned. With no open
    // level at all, as in hard mode before the first normal clear, the answer is 0, so a caller
    // cannot take the result as proof that the level is open.
    return last_open >= 0 ? last_open : 0;
}

bool ClassicSaveFile::campaign_complete(bool hard) const {
    const std::vector<bool>& cleared = hard ? hard_cleared : normal_cleared;
    // std::all_of is true for an empty range, so without the first test an empty array would count
    // as a finished campaign.
    return !cleared.empty() &&
           std::all_of(cleared.begin(), cleared.end(), [](bool c) { return c; });
}

int ClassicSaveFile::normal_star_rating(int level) const {
    if (level < 0 || level >= LEVEL_COUNT || !normal_cleared[static_cast<size_t>(level)]) return 0;
    const int best = normal_best_moves[static_cast<size_t>(level)];
    // A clear without a known move count earns the minimum. This has to be tested before the par,
    // since -1 would otherwise pass as a best below it and give three stars.
    if (best < 0) return 1;
    const int par = VellomarPuzzle::level_par(level);
    if (best <= par) return 3;
    // The margin is a quarter of the par, rounded up. With par 10 it is 13 / 4 = 3, so up to 10
    // moves give three stars, 11 to 13 give two, and 14 or more give one.
    if (best <= par + (par + 3) / 4) return 2;
    return 1;
}

int ClassicSaveFile::normal_stars_earned() const {
    int stars = 0;
    for (int i = 0; i < LEVEL_COUNT; ++i) stars += normal_star_rating(i);
    return stars;
}

int ClassicSaveFile::hard_stars_earned() const {
    // A hard clear is worth a flat two stars; its move count plays no part.
    return 2 * static_cast<int>(std::count(hard_cleared.begin(), hard_cleared.end(), true));
}

// Rebuilds the mask from progress for files that have none. Level numbers count from 0. With just
// level 0 cleared the result is 1 + 2 + 256 + 512 = 771, and clearing level 2 as well adds 4.
// attempt_sections is 0 when no valid attempt is stored.
int ClassicSaveFile::derive_guidance_seen_mask(int attempt_sections) const {
    auto normal = [&](int level) {
        return level >= 0 && static_cast<size_t>(level) < normal_cleared.size() &&
               normal_cleared[static_cast<size_t>(level)];
    };
    int mask = 0;
    if (first_successful_move) mask |= GUIDE_SWIPE;
    if (normal(0)) mask |= GUIDE_SWIPE | GUIDE_EXIT | GUIDE_STARS | GUIDE_NEXT_ROOM;
    if (normal(2)) mask |= GUIDE_TALL;
    if (normal(4)) mask |= GUIDE_FLAT;
    if (normal(10)) mask |= GUIDE_TALLER;
    if (normal(12)) mask |= GUIDE_FLATTER;
    if (normal(15)) mask |= GUIDE_SPIKES;
    if (normal(25)) mask |= GUIDE_CHAMBERS;
    if (std::find(hard_cleared.begin(), hard_cleared.end(), true) != hard_cleared.end())
        mask |= GUIDE_HARD;
    if (store_ad_earned_unix > 0) mask |= GUIDE_STORE;
    // The aids count as seen only as a resume would take them back.
    AttemptHelpers resumed;
    resumed.restore(attempt_sections, shape_shift_used, hint_states);
    if (resumed.any_shape_shift_used()) mask |= GUIDE_SHAPE_SHIFT;
    if (resumed.any_hint_bought()) mask |= GUIDE_ROUTE_HINT;
    return mask & GUIDE_ALL;
}

// ---- Disk ------------------------------------------------------------------------------------

ClassicSaveFile::Candidate ClassicSaveFile::_read(UserFiles& files, const std::string& name) {
    Candidate c;
    platform::ReadResult r = files.read_text(name, ConfigFile::MAX_TEXT_BYTES);
    // The status is kept even when the read fails, because load() treats an absent file as a fresh
    // start but a present, unreadable one as something to preserve.
    c.read = r.status;
    if (!r.ok()) return c;
    c.parsed = c.config.parse(r.data).ok();
    // Until the text has parsed, the version stays -1, which no usable or whole test accepts.
    if (c.parsed) c.version = config_version(c.config);
    return c;
}

// The result tells load() whether the live file may be overwritten: false means no copy exists,
// and saving then has to stay off.
bool ClassicSaveFile::_keep_unreadable(UserFiles& files, ClassicLoadReport& report) {
    for (int n = 1; n <= MAX_UNREADABLE_COPIES; ++n) {
        std::string name = UNREADABLE_NAME;
        if (n > 1) {
            name += '.';
            name += std::to_string(n);
        }
        // Earlier copies are never overwritten. The names tried run from the plain one through
        // ".2" and ".3" up to ".100"; when all are taken, the loop ends and the method fails.
        if (files.exists(name)) continue;
        if (!files.copy(SAVE_NAME, name)) {
            // A failed copy may have left part of a file behind, which would use up this name and
            // look like a preserved save. No further name is tried after a failure.
            files.remove(name);
            break;
        }
        report.preserved_as = name;
        print_console(report, std::string(SAVE_NAME) + " could not be read; it is kept as " + name +
                                  " and progress starts afresh");
        return true;
    }
    print_console(report,
                  std::string(SAVE_NAME) +
                      " could not be read nor kept aside; progress is not saved in this run");
    return false;
}

ClassicLoadReport ClassicSaveFile::load(UserFiles& files, VellomarPuzzle& puzzle) {
    // Fields and disk state both start over, so nothing from an earlier load, such as an owed
    // backup or a recovery flag, carries into this one.
    reset_fields();
    _writes_allowed = true;
    _backup_from.clear();
    _backup_to.clear();
    _recover_temporary = false;
    _live_unloadable = false;
    ClassicLoadReport report;

    // The live file counts only with a version: an empty or versionless file is a failed one.
    // A ".tmp" counts only when it is a whole save, since it may be one cut short by a crash;
    // it comes before ".bak", which holds an older save than any ".tmp" beside it. A live file
    // or ".bak" of the version written here that lacks a written key was cut short too (by a
    // disk, a sync tool or a person): a whole file after it is taken instead, and only when
    // none is whole is the first readable one taken.
    auto usable = [](const Candidate& c) { return c.parsed && c.version >= LEGACY_SAVE_VERSION; };
    auto whole = [&](const Candidate& c) {
        // The key list describes version 7, so a file of any other version passes without the key
        // test; an older one could not be expected to hold every key.
        return usable(c) && (c.version != SAVE_VERSION || has_every_written_key(c.config));
    };
    Candidate live = _read(files, SAVE_NAME);
    Candidate tmp;
    Candidate bak;
    const Candidate* chosen = nullptr;
    std::string chosen_name;
    // The other two files are read only when the live one is not whole, so the usual start touches
    // a single file.
    if (whole(live)) {
        chosen = &live;
        chosen_name = SAVE_NAME;
        report.source = ClassicLoadReport::Source::LIVE;
    } else {
        tmp = _read(files, TMP_NAME);
        // Stricter than whole(): the version must be exactly the current one, the number that
        // to_config puts into every file it writes, so an older or newer ".tmp" is never taken.
        if (tmp.parsed && tmp.version == SAVE_VERSION && has_every_written_key(tmp.config)) {
            chosen = &tmp;
            chosen_name = TMP_NAME;
            report.source = ClassicLoadReport::Source::TMP;
            // The next save would write ".tmp" afresh: it first puts this one in place.
            _recover_temporary = true;
        } else {
            bak = _read(files, BAK_NAME);
            // A torn ".bak" is taken only when the live file is not usable. With both torn, the
            // live file wins in the branch below; with the live file torn and ".bak" whole, ".bak"
            // wins.
            if (whole(bak) || (usable(bak) && !usable(live))) {
                chosen = &bak;
                chosen_name = BAK_NAME;
                report.source = ClassicLoadReport::Source::BAK;
            } else if (usable(live)) {
                chosen = &live;
                chosen_name = SAVE_NAME;
                report.source = ClassicLoadReport::Source::LIVE;
            }
        }
    }

    if (!chosen) {
        // With no live file there is nothing to preserve: the defaults stand, the source stays
        // NONE and saving remains on.
        if (live.read == ReadStatus::ABSENT) return report;
        if (!_keep_unreadable(files, report)) {
            // No copy could be made, so the next save would destroy the one file there is; turning
            // writes off prevents that.
            _writes_allowed = false;
            report.saving_allowed = false;
        }
        return report;
    }
    // Remembered for _put_temporary_in_place, which must not delete ".tmp" after a failure while
    // the live name holds something that could not be loaded.
    _live_unloadable = chosen != &live && live.read != ReadStatus::ABSENT;
    // A torn live file passed over is kept aside before a save replaces it.
    if (chosen != &live && usable(live) && !_keep_unreadable(files, report)) {
        // The state from the other file is still loaded and playable; just saving is off, because
        // it would replace the torn file without a copy.
        _writes_allowed = false;
        report.saving_allowed = false;
    }

    report.version = chosen->version;
    if (chosen->version > SAVE_VERSION) {
        // A newer build's file: left exactly as it is.
        print_console(report, chosen_name + " was written by a newer version (" +
                                  std::to_string(chosen->version) +
                                  "); progress is not saved in this run");
        _writes_allowed = false;
        report.saving_allowed = false;
        // Returning before read_config leaves the fields at their defaults; report.version still
        // carries the newer number for the caller.
        return report;
    }

    read_config(chosen->config);
    // For a migrated file this is true, so the caller's immediate save is also what makes the
    // backup noted below.
    report.save_now = settle(puzzle);
    if (version < SAVE_VERSION) {
        // Only the names are noted here; the copy is made by the first save. A version 5 file gets
        // the copy "vellomar.cfg.v5". The source is whichever file was loaded, which can be
        // ".bak".
        _backup_from = chosen_name;
        _backup_to = std::string(SAVE_NAME) + ".v" + std::to_string(version);
    }
    return report;
}

bool ClassicSaveFile::_make_migration_backup(UserFiles& files) {
    // An empty source name means no copy is owed, which is the case for files of the current
    // version and after the copy has been made.
    if (_backup_from.empty()) return true;
    // An earlier migration's copy stays as it is; an empty or unreadable one is no copy. The
    // copy goes through a file of its own and a rename, so a crash never leaves a cut one.
    auto kept = [&] {
        const platform::ReadResult copy = files.read_text(_backup_to, ConfigFile::MAX_TEXT_BYTES);
        ConfigFile parsed;
        return copy.ok() && !copy.data.empty() && parsed.parse(copy.data).ok();
    };
    // When a good copy already exists, or the source is gone and nothing can be copied, the debt
    // is simply cleared below.
    if (!kept() && files.exists(_backup_from)) {
        const std::string partial = _backup_to + ".tmp";
        if (!files.copy(_backup_from, partial)) {
            files.remove(partial);
            // The two names stay set on failure, so save() gives up without touching the original
            // and the next save tries the copy again.
            return false;
        }
        // Where rename will not replace, the useless copy goes first.
        if (files.exists(_backup_to)) files.remove(_backup_to);
        if (!files.rename(partial, _backup_to)) {
            files.remove(partial);
            return false;
        }
    }
    _backup_from.clear();
    _backup_to.clear();
    return true;
}

bool ClassicSaveFile::_put_temporary_in_place(UserFiles& files, bool keep_temporary) {
    // Where rename replaces an existing file, this one step is enough, and ".bak" is removed only
    // after the new live file is in place.
    if (files.rename(TMP_NAME, SAVE_NAME)) {
        if (files.exists(BAK_NAME)) files.remove(BAK_NAME);
        _live_unloadable = false;
        return true;
    }
    // A rename that will not replace an existing file: move the live file aside first.
    if (files.exists(BAK_NAME)) files.remove(BAK_NAME);
    if (files.exists(SAVE_NAME) && !files.rename(SAVE_NAME, BAK_NAME)) {
        // With ".bak" gone, ".tmp" may be the only save left when the live file never loaded
        // (a folder at its name, say): then it stays for the next start.
        if (!keep_temporary && !_live_unloadable) files.remove(TMP_NAME);
        return false;
    }
    if (!files.rename(TMP_NAME, SAVE_NAME)) {
        // The live file was moved aside a moment ago, so it goes back to its name. The new state
        // stays in ".tmp", where a later load can still weigh it.
        if (files.exists(BAK_NAME)) files.rename(BAK_NAME, SAVE_NAME);
        return false;
    }
    if (files.exists(BAK_NAME)) files.remove(BAK_NAME);
    // What stands at the live name is now this class's own save, so a later failure may again
    // remove ".tmp".
    _live_unloadable = false;
    return true;
}

// The order matters: the migration copy comes first because putting ".tmp" in place replaces the
// live file and deletes ".bak", and either may be the original still to be copied.
bool ClassicSaveFile::save(UserFiles& files) {
    if (!_writes_allowed) return false;
    if (!_make_migration_backup(files)) return false;
    // A state recovered from ".tmp" goes into place before a new ".tmp" is written, so that a
    // crash during this save still finds it (or the newer one) on the next start.
    if (_recover_temporary) {
        // If this fails the save stops before ".tmp" is overwritten, and _recover_temporary stays
        // set so that the next save tries again.
        if (!_put_temporary_in_place(files, /*keep_temporary=*/true)) return false;
        _recover_temporary = false;
    }
    const std::string text = to_config().to_text();
    // A failed write ends here with the live file untouched, since the new text has gone only to
    // ".tmp".
    if (!files.write_text(TMP_NAME, text)) return false;
    return _put_temporary_in_place(files, /*keep_temporary=*/false);
}

}  // namespace vellomar
