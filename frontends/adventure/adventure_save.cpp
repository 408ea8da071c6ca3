// The adventure save file's reader, writer, classic import and file protocol.
#include "frontends/adventure/adventure_save.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "campaign/adventure_campaign.h"
#include "campaign/adventure_cosmetics.h"
#include "engine/level_metadata.h"
#include "frontends/adventure/adventure_progress_variant.h"

namespace vellomar {

namespace {

using platform::Array;
using platform::ConfigFile;
using platform::ConfigStatus;
using platform::Dictionary;
using platform::Variant;

constexpr std::string_view CLASSIC_PREFIX = "classic:";
constexpr std::string_view GARDENS_PREFIX = "gardens:";

std::string classic_key(int index) {
    char text[16];
    std::snprintf(text, sizeof(text), "classic:%03d", index);
    return text;
}

const Variant* value_of(const ConfigFile& file, const char* section, const char* key) {
    return file.find_value(section, key);
}

bool read_bool(const ConfigFile& file, const char* section, const char* key, bool fallback) {
    const Variant* value = value_of(file, section, key);
    return value && value->is_bool() ? value->as_bool() : fallback;
}

// The text keys of a stored dictionary; a value that is not one gives none.
std::set<std::string> read_key_set(const Variant* value) {
    std::set<std::string> keys;
    const Dictionary* stored = value ? value->dictionary_if() : nullptr;
    if (stored == nullptr) return keys;
    for (const platform::DictionaryEntry& entry : *stored) {
        if (const std::string* key = entry.key.string_if()) keys.insert(*key);
    }
    return keys;
}

BestMoves read_best(const Variant* value) {
    BestMoves best;
    const Dictionary* stored = value ? value->dictionary_if() : nullptr;
    if (stored == nullptr) return best;
    for (const platform::DictionaryEntry& entry : *stored) {
        const std::string* key = entry.key.string_if();
        if (key == nullptr || !entry.value.is_int()) continue;
        const int64_t moves = entry.value.as_int();
        // 0 is a chamber cleared without a count, which only the classic import gives.
        if (moves > 0 || (moves == 0 && key->starts_with(CLASSIC_PREFIX))) best[*key] = moves;
    }
    return best;
}

int64_t cleared_adventure_rooms(const BestMoves& best) {
    // Over the stored counts, not the 200 rooms: a save holds few, and a load runs this once.
    static const std::set<std::string, std::less<>> ids = [] {
        std::set<std::string, std::less<>> all;
        for (const RoomDefinition& row : AdventureCampaign::ROOMS) all.insert(row.id);
        return all;
    }();
    int64_t cleared = 0;
    for (const auto& [key, moves] : best) {
        if (key.starts_with(GARDENS_PREFIX) &&
            ids.contains(std::string_view(key).substr(GARDENS_PREFIX.size())))
            ++cleared;
    }
    return cleared;
}

}  // namespace

// ---- Journal ----------------------------------------------------------------------------------

PlaytestJournal journal_from_variant(const Variant& value) {
    PlaytestJournal journal;
    const Dictionary* stored = value.dictionary_if();
    if (stored == nullptr) return journal;
    journal.counts.emplace();
    if (const Variant* counts = stored->find("counts")) {
        if (const Dictionary* entries = counts->dictionary_if()) {
            for (const platform::DictionaryEntry& entry : *entries) {
                if (journal.counts->size() >= AdventureSave::MAX_JOURNAL_COUNTS) break;
                const std::string* key = entry.key.string_if();
                if (key == nullptr || key->size() > AdventureSave::MAX_JOURNAL_COUNT_KEY) continue;
                if (!entry.value.is_int() || entry.value.as_int() < 0) continue;
                journal.counts->emplace(*key, entry.value.as_int());
            }
        }
    }
    journal.dates.emplace();
    if (const Variant* dates = stored->find("dates")) {
        if (const Array* list = dates->array_if()) {
            std::vector<std::string>& kept = *journal.dates;
            for (const Variant& date : *list) {
                const std::string* text = date.string_if();
                if (text == nullptr || text->size() != 10) continue;
                if (std::find(kept.begin(), kept.end(), *text) == kept.end()) kept.push_back(*text);
            }
            if (kept.size() > AdventureSave::MAX_JOURNAL_DATES) {
                kept.erase(kept.begin(), kept.end() - AdventureSave::MAX_JOURNAL_DATES);
            }
        }
    }
    auto count = [&](const char* key) -> int64_t {
        const Variant* stored_value = stored->find(key);
        return stored_value && stored_value->is_int() && stored_value->as_int() >= 0
                   ? stored_value->as_int()
                   : 0;
    };
    journal.frames = count("frames");
    journal.slow_frames = count("slow_frames");
    journal.play_seconds = 0.0;
    if (const Variant* seconds = stored->find("play_seconds")) {
        if (seconds->is_finite_number() && seconds->as_number() >= 0.0) {
            journal.play_seconds = seconds->as_number();
        }
    }
    return journal;
}

// ---- Writer -----------------------------------------------------------------------------------

namespace {

// Writes the configuration text itself, in the facility's syntax, so that the large tables
// (journal counters, best counts, the undo list) go straight into the text instead of through
// dictionaries built for the occasion, whose lookups are linear. Plain text, integers,
// booleans, integer vectors and containers take a short road; every other value is written by
// the facility itself.
class SaveText {
  public:
    SaveText() { _out.reserve(1 << 16); }

    void section(std::string_view name) {
        if (!_out.empty()) _out += '\n';
        _out += '[';
        _out += name;
        _out += "]\n";
    }
    SaveText& key(std::string_view name) {
        _out += name;
        _out += '=';
        return *this;
    }
    void end() { _out += '\n'; }
    SaveText& text(std::string_view raw) {
        _out += raw;
        return *this;
    }
    SaveText& value(bool on) { return text(on ? "true" : "false"); }
    SaveText& value(int64_t number) {
        char digits[24];
        auto [last, error] = std::to_chars(digits, digits + sizeof(digits), number);
        _out.append(digits, last);
        return *this;
    }
    SaveText& value(int number) { return value(int64_t{number}); }
    SaveText& value(double number) { return text(platform::format_float(number)); }
    SaveText& value(std::string_view string) {
        // Printable ASCII without quote or backslash needs no escape, which is nearly all we
        // write; anything else goes through the facility's escaping.
        const bool plain = std::all_of(string.begin(), string.end(), [](char c) {
            return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
        });
        if (!plain) return text(platform::encode_config_value(Variant(string)));
        _out += '"';
        _out += string;
        _out += '"';
        return *this;
    }
    SaveText& value(const std::string& string) { return value(std::string_view(string)); }
    SaveText& value(const Variant& stored) {
        switch (stored.type()) {
            case Variant::Type::BOOL:
                return value(stored.as_bool());
            case Variant::Type::INT:
                return value(stored.as_int());
            case Variant::Type::STRING:
                return value(stored.string());
            case Variant::Type::VECTOR2I: {
                const platform::Vector2i v = stored.as_vector2i();
                text("Vector2i(").value(int64_t{v.x}).text(", ").value(int64_t{v.y});
                return text(")");
            }
            case Variant::Type::ARRAY: {
                _out += '[';
                const char* separator = "";
                for (const Variant& item : stored.array())
                    text(separator).value(item), separator = ", ";
                return text("]");
            }
            case Variant::Type::DICTIONARY: {
                _out += '{';
                const char* separator = "";
                for (const platform::DictionaryEntry& entry : stored.dictionary()) {
                    text(separator).value(entry.key).text(": ").value(entry.value);
                    separator = ", ";
                }
                return text("}");
            }
            default:
                return text(platform::encode_config_value(stored));
        }
    }
    // A dictionary from the (key, value) pairs of a range.
    template <typename Range, typename Key, typename Value>
    SaveText& dictionary(const Range& range, Key key_of, Value value_of) {
        _out += '{';
        const char* separator = "";
        for (const auto& item : range) {
            text(separator).value(key_of(item)).text(": ").value(value_of(item));
            separator = ", ";
        }
        return text("}");
    }
    template <typename Range>
    SaveText& array(const Range& range) {
        _out += '[';
        const char* separator = "";
        for (const auto& item : range) text(separator).value(item), separator = ", ";
        return text("]");
    }
    std::string take() { return std::move(_out); }

  private:
    std::string _out;
};

auto first_of = [](const auto& pair) -> const auto& {
    return pair.first;
};
auto second_of = [](const auto& pair) -> const auto& {
    return pair.second;
};
auto itself = [](const std::string& key) -> const std::string& { return key; };
auto truth = [](const std::string&) { return true; };

void write_attempt(SaveText& out, const AdventureAttempt& attempt) {
    // The same keys, in the same order, as attempt_to_variant gives them.
    out.text("{\"classic\": ").value(attempt.classic);
    out.text(", \"mastery\": ").value(attempt.mastery);
    out.text(", \"room\": ").value(attempt.room);
    out.text(", \"key\": ").value(attempt.key);
    out.text(", \"state\": ").value(attempt.state);
    out.text(", \"undo\": ").value(attempt.undo);
    if (attempt.layout_revision)
        out.text(", \"layout_revision\": ").value(*attempt.layout_revision);
    if (attempt.spent) out.text(", \"spent\": ").value(*attempt.spent);
    if (attempt.shift_spent) out.text(", \"shift_spent\": ").value(*attempt.shift_spent);
    if (attempt.legacy_rules) out.text(", \"legacy_rules\": ").value(*attempt.legacy_rules);
    out.text("}");
}

// All five keys, those not written yet at their starting values: a load gives every stored
// journal all five, so writing them keeps a write, a read and a write byte for byte the same.
void write_journal(SaveText& out, const PlaytestJournal& journal) {
    static const std::map<std::string, int64_t> no_counts;
    static const std::vector<std::string> no_dates;
    out.text("{\"counts\": ")
        .dictionary(journal.counts ? *journal.counts : no_counts, first_of, second_of);
    out.text(", \"dates\": ").array(journal.dates ? *journal.dates : no_dates);
    out.text(", \"frames\": ").value(journal.frames.value_or(0));
    out.text(", \"slow_frames\": ").value(journal.slow_frames.value_or(0));
    out.text(", \"play_seconds\": ").value(journal.play_seconds.value_or(0.0));
    out.text("}");
}

}  // namespace

std::string adventure_save_text(const AdventureSave& save) {
    SaveText out;
    out.section("save");
    out.key("version").value(AdventureSave::SAVE_VERSION).end();
    out.section("progress");
    out.key("best").dictionary(save.best, first_of, second_of).end();
    out.key("mastered").dictionary(save.mastered, itself, truth).end();
    out.section("session");
    out.key("active");
    if (save.active_attempt) {
        write_attempt(out, *save.active_attempt);
    } else {
        out.text("{}");
    }
    out.end();
    out.section("adventure");
    // The snapshot's stored form, as progression_to_variant gives it, key for key.
    const ProgressionSnapshot& journey = save.journey;
    out.key("journey").text("{\"lives\": ").value(journey.lives);
    out.text(", \"life_at\": ").value(journey.life_at);
    out.text(", \"clock_floor\": ").value(journey.clock_floor);
    out.text(", \"reward_ready_at\": ").value(journey.reward_ready_at);
    out.text(", \"best_stars\": ").dictionary(journey.best_stars, first_of, second_of);
    out.text(", \"opened\": ").dictionary(journey.opened, first_of, second_of);
    out.text("}").end();
    out.key("hint_video_at").value(save.hint_video_at).end();
    out.section("collection");
    out.key("legacy_looks").array(save.legacy_skins).end();
    out.key("trail").value(save.trail_enabled).end();
    out.key("celebration").value(save.celebration_enabled).end();
    out.key("selected").value(save.selected_skin).end();
    out.section("settings");
    out.key("guide_seen").dictionary(save.guide_seen, itself, truth).end();
    out.key("interactive_tutorial");
    if (save.interactive_tutorial) {
        out.dictionary(*save.interactive_tutorial, itself, truth);
    } else {
        out.value(false);
    }
    out.end();
    const AdventureSettings& s = save.settings;
    out.key("sound_enabled").value(s.sound_enabled).end();
    out.key("music_enabled").value(s.music_enabled).end();
    out.key("haptics_enabled").value(s.haptics_enabled).end();
    out.key("reduced_motion").value(s.reduced_motion).end();
    out.key("larger_text").value(s.larger_text).end();
    out.key("high_contrast").value(s.high_contrast).end();
    out.key("guidance_enabled").value(s.guidance_enabled).end();
    // The journal goes last: a file that holds it was written to the end.
    out.section("playtest");
    out.key("journal");
    write_journal(out, save.journal);
    out.end();
    return out.take();
}

// ---- Reader -----------------------------------------------------------------------------------

AdventureSave adventure_save_from_config(const ConfigFile& file, int64_t version, int64_t now) {
    AdventureSave save;
    if (const Variant* selected = value_of(file, "collection", "selected")) {
        save.selected_skin = selected->is_string() ? selected->string() : selected->to_string();
    }
    if (const Variant* journal = value_of(file, "playtest", "journal")) {
        save.journal = journal_from_variant(*journal);
    }
    save.best = read_best(value_of(file, "progress", "best"));
    save.mastered = read_key_set(value_of(file, "progress", "mastered"));
    if (const Variant* active = value_of(file, "session", "active")) {
        save.active_attempt = attempt_from_variant(*active);
    }
    save.guide_seen = read_key_set(value_of(file, "settings", "guide_seen"));
    if (const Variant* seen = value_of(file, "settings", "interactive_tutorial")) {
        if (const Dictionary* entries = seen->dictionary_if()) {
            std::vector<std::string> ids;
            for (const platform::DictionaryEntry& entry : *entries) {
                const std::string* id = entry.key.string_if();
                if (id && entry.value.is_bool() && entry.value.as_bool()) ids.push_back(*id);
            }
            save.interactive_tutorial = std::move(ids);
        }
    }
    AdventureSettings& s = save.settings;
    s.sound_enabled = read_bool(file, "settings", "sound_enabled", s.sound_enabled);
    s.music_enabled = read_bool(file, "settings", "music_enabled", s.music_enabled);
    s.haptics_enabled = read_bool(file, "settings", "haptics_enabled", s.haptics_enabled);
    s.reduced_motion = read_bool(file, "settings", "reduced_motion", s.reduced_motion);
    s.larger_text = read_bool(file, "settings", "larger_text", s.larger_text);
    s.high_contrast = read_bool(file, "settings", "high_contrast", s.high_contrast);
    s.guidance_enabled = read_bool(file, "settings", "guidance_enabled", s.guidance_enabled);

    AdventureProgress progression;
    const Variant* journey = value_of(file, "adventure", "journey");
    progression.load_data(progression_from_variant(journey ? *journey : Variant()), save.best,
                          version, now);

    std::vector<std::string> listed;
    if (const Variant* looks = value_of(file, "collection", "legacy_looks")) {
        if (const Array* ids = looks->array_if()) {
            for (const Variant& id : *ids) {
                if (const std::string* text = id.string_if()) listed.push_back(*text);
            }
        }
    }
    save.legacy_skins =
        Cosmetics::granted_skins(version, cleared_adventure_rooms(save.best), listed);
    save.trail_enabled = read_bool(file, "collection", "trail", false);
    save.celebration_enabled = read_bool(file, "collection", "celebration", false);

    // A run an older save carried had no move cap: its room stays open and it keeps its rules.
    if (version < 3 && save.active_attempt && !save.active_attempt->classic) {
        progression.grandfather(static_cast<int>(save.active_attempt->room));
        save.active_attempt->legacy_rules = true;
    }
    save.journey = progression.snapshot();
    // Anything but a whole number of at least 0 reads as never.
    const Variant* hint_at = value_of(file, "adventure", "hint_video_at");
    save.hint_video_at = hint_at && hint_at->is_int() ? std::max<int64_t>(0, hint_at->as_int()) : 0;
    return save;
}

// ---- Classic import ---------------------------------------------------------------------------

std::optional<AdventureSave> import_classic_save(platform::UserFiles& files) {
    ConfigFile classic;
    if (!classic.load(files, std::string(AdventureSaveFiles::LEGACY_SAVE_NAME)).ok()) {
        return std::nullopt;
    }
    auto array = [&](const char* key) -> const Array* {
        const Variant* value = classic.find_value("progress", key);
        return value ? value->array_if() : nullptr;
    };
    AdventureSave save;
    auto each = [](const Array* list, auto&& take) {
        if (list == nullptr) return;
        const size_t count = std::min<size_t>(list->size(), CLASSIC_LEVEL_COUNT);
        for (size_t i = 0; i < count; ++i) take(static_cast<int>(i), (*list)[i]);
    };
    each(array("normal_best_moves"), [&](int i, const Variant& moves) {
        if (moves.is_int() && moves.as_int() > 0) save.best[classic_key(i)] = moves.as_int();
    });
    each(array("normal_cleared"), [&](int i, const Variant& cleared) {
        if (cleared.is_bool() && cleared.as_bool()) save.best.try_emplace(classic_key(i), 0);
    });
    each(array("hard_cleared"), [&](int i, const Variant& cleared) {
        if (cleared.is_bool() && cleared.as_bool()) save.mastered.insert(classic_key(i));
    });
    return save;
}

// ---- Files ------------------------------------------------------------------------------------

namespace {

struct Candidate {
    enum class State { ABSENT, UNREADABLE, READABLE, NEWER };
    State state = State::ABSENT;
    int64_t version = 0;
    ConfigFile file;
};

Candidate examine(platform::UserFiles& files, std::string_view name) {
    Candidate candidate;
    const std::string file_name(name);
    platform::ConfigResult result = candidate.file.load(files, file_name);
    if (result.status == ConfigStatus::ABSENT || (!result.ok() && !files.exists(file_name))) {
        return candidate;
    }
    candidate.state = Candidate::State::UNREADABLE;
    if (!result.ok()) return candidate;
    const Variant version = candidate.file.get_value("save", "version", Variant(int64_t{0}));
    // A version that is not an integer, or is 0 or below, is no save we can read.
    if (!version.is_int()) return candidate;
    candidate.version = version.as_int();
    if (candidate.version > AdventureSave::SAVE_VERSION) {
        candidate.state = Candidate::State::NEWER;
    } else if (candidate.version >= 1) {
        candidate.state = Candidate::State::READABLE;
    }
    return candidate;
}

}  // namespace

bool AdventureSaveFiles::complete(const ConfigFile& file) {
    const Variant* version = file.find_value("save", "version");
    return version && version->is_int() && version->as_int() >= 1 &&
           version->as_int() <= AdventureSave::SAVE_VERSION &&
           file.has_section_key("playtest", "journal");
}

bool AdventureSaveFiles::whole(const ConfigFile& file) {
    // Every key a version-3 writer has always written ("hint_video_at" came later, and older
    // files of that version lack it); files of older versions are not judged.
    static constexpr std::pair<const char*, const char*> ALWAYS_WRITTEN[] = {
        {"save", "version"},
        {"progress", "best"},
        {"progress", "mastered"},
        {"session", "active"},
        {"adventure", "journey"},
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
    const Variant* version = file.find_value("save", "version");
    if (!version || !version->is_int() || version->as_int() < 1 ||
        version->as_int() > AdventureSave::SAVE_VERSION) {
        return false;
    }
    if (version->as_int() < AdventureSave::SAVE_VERSION) return true;
    return std::all_of(std::begin(ALWAYS_WRITTEN), std::end(ALWAYS_WRITTEN), [&](const auto& key) {
        return file.has_section_key(key.first, key.second);
    });
}

AdventureSave new_player_save(int64_t now) {
    AdventureSave save;
    AdventureProgress blank;
    blank.load_data({}, {}, AdventureSave::SAVE_VERSION, now);
    save.journey = blank.snapshot();
    return save;
}

AdventureSaveLoad AdventureSaveFiles::load(int64_t now) {
    // A new player's record only where no save is read (it costs a progression of its own).
    AdventureSaveLoad load;
    Candidate temporary = examine(_files, TEMPORARY_NAME);
    Candidate live = examine(_files, SAVE_NAME);
    // The backup is read only when the live file is not taken.
    Candidate backup;
    bool backup_read = false;
    auto backup_file = [&]() -> Candidate& {
        if (!backup_read) backup = examine(_files, BACKUP_NAME);
        backup_read = true;
        return backup;
    };
    const bool live_whole = live.state == Candidate::State::READABLE && whole(live.file);
    // A torn live file is never copied over the backup: that may be the whole save there is.
    _live_readable = live_whole;
    _recover_temporary = false;
    _keep_live_aside = false;

    auto take = [&](Candidate& candidate, std::string_view name) {
        load.outcome = AdventureSaveLoad::Outcome::LOADED;
        load.source = name;
        load.version = candidate.version;
        load.save = adventure_save_from_config(candidate.file, candidate.version, now);
        // A torn live file passed over is kept aside before the next write replaces it.
        _keep_live_aside =
            &candidate != &live && live.state == Candidate::State::READABLE && !live_whole;
        return load;
    };
    auto refuse = [&](AdventureSaveLoad::Outcome outcome, std::string_view notice) {
        load.save = new_player_save(now);
        _writes_allowed = false;
        load.outcome = outcome;
        load.notice = notice;
        load.notice_seconds = LOAD_NOTICE_SECONDS;
        return load;
    };

    // A ".tmp" is a write in progress: whole, it is the newest save there is (a rename that
    // failed left it); cut short, it is no save at all. A newer live file still wins, so that it
    // is never overwritten.
    if (temporary.state == Candidate::State::READABLE && complete(temporary.file) &&
        live.state != Candidate::State::NEWER) {
        // The next write would open ".tmp" afresh: it first puts this one in place.
        _recover_temporary = true;
        return take(temporary, TEMPORARY_NAME);
    }
    // A file that lacks a key its writer always writes was cut short (by a disk, a sync tool
    // or a person): a whole one after it is taken instead, and only when every one is torn is
    // the first readable taken.
    if (live.state == Candidate::State::NEWER) {
        return refuse(AdventureSaveLoad::Outcome::NEWER, NEWER_NOTICE);
    }
    if (live_whole) return take(live, SAVE_NAME);
    if (backup_file().state == Candidate::State::NEWER) {
        return refuse(AdventureSaveLoad::Outcome::NEWER, NEWER_NOTICE);
    }
    if (backup.state == Candidate::State::READABLE && whole(backup.file)) {
        return take(backup, BACKUP_NAME);
    }
    if (live.state == Candidate::State::READABLE) {
        _live_readable = true;
        return take(live, SAVE_NAME);
    }
    if (backup.state == Candidate::State::READABLE) return take(backup, BACKUP_NAME);
    // Last in line, a ".tmp" of a newer version is a newer build's write in progress: with
    // nothing readable before it, it is the save, and it is left alone.
    if (temporary.state == Candidate::State::NEWER) {
        return refuse(AdventureSaveLoad::Outcome::NEWER, NEWER_NOTICE);
    }
    if (live.state != Candidate::State::ABSENT || backup_file().state != Candidate::State::ABSENT) {
        return refuse(AdventureSaveLoad::Outcome::UNREADABLE, UNREADABLE_NOTICE);
    }
    load.save = new_player_save(now);
    if (std::optional<AdventureSave> imported = import_classic_save(_files)) {
        load.outcome = AdventureSaveLoad::Outcome::IMPORTED;
        load.save.best = std::move(imported->best);
        load.save.mastered = std::move(imported->mastered);
    }
    return load;
}

bool AdventureSaveFiles::_keep_live_aside_now() {
    const std::string live(SAVE_NAME);
    for (int n = 1; n <= MAX_UNREADABLE_COPIES; ++n) {
        std::string name(UNREADABLE_NAME);
        if (n > 1) name += "." + std::to_string(n);
        // Never over an earlier copy.
        if (_files.exists(name)) continue;
        if (_files.copy(live, name)) return true;
        _files.remove(name);
        return false;
    }
    return false;
}

AdventureSaveWrite AdventureSaveFiles::write(const AdventureSave& save) {
    if (!_writes_allowed) return AdventureSaveWrite::OFF;
    return write_text(adventure_save_text(save));
}

AdventureSaveWrite AdventureSaveFiles::write_text(std::string_view text) {
    if (!_writes_allowed) return AdventureSaveWrite::OFF;
    const std::string temporary(TEMPORARY_NAME);
    const std::string live(SAVE_NAME);
    // The torn live file this run passed over goes aside before anything replaces it; until it
    // is there, nothing is written.
    if (_keep_live_aside) {
        if (!_keep_live_aside_now()) return AdventureSaveWrite::NOT_WRITTEN;
        _keep_live_aside = false;
    }
    // A state recovered from ".tmp" is put in place first, the usual way, so that a crash
    // during this write still finds it (or the newer one) on the next start.
    if (_recover_temporary) {
        if (_live_readable) _files.copy(live, std::string(BACKUP_NAME));
        if (!_files.rename(temporary, live)) return AdventureSaveWrite::NOT_RENAMED;
        _recover_temporary = false;
        _live_readable = true;
    }
    if (!_files.write_text(temporary, text)) {
        // What a failed write left is a partial file; only a whole one (a flush that failed
        // after every byte went out, say) is worth keeping for the next start.
        ConfigFile left;
        if (!left.load(_files, temporary).ok() || !complete(left)) _files.remove(temporary);
        return AdventureSaveWrite::NOT_WRITTEN;
    }
    // The live file becomes ".bak" only when it is a save: a copy of an unreadable one would
    // overwrite the good backup the next start may need.
    if (_live_readable) _files.copy(live, std::string(BACKUP_NAME));
    if (!_files.rename(temporary, live)) return AdventureSaveWrite::NOT_RENAMED;
    _live_readable = true;
    return AdventureSaveWrite::WRITTEN;
}

std::string_view AdventureSaveFiles::notice_for(AdventureSaveWrite result) {
    switch (result) {
        case AdventureSaveWrite::NOT_WRITTEN:
            return NOT_WRITTEN_NOTICE;
        case AdventureSaveWrite::NOT_RENAMED:
            return NOT_RENAMED_NOTICE;
        default:
            return {};
    }
}

}  // namespace vellomar
