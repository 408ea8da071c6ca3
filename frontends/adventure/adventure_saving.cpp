// The adventure's saving: the load, the record and its writes, and the saved run's record
// (AdventureSaving); and the game's side of it, handing the loaded save to its parts and its
// parts to each write.
#include "frontends/adventure/adventure_saving.h"

#include "frontends/adventure/adventure.h"

namespace vellomar {

using platform::Array;
using platform::Dictionary;
using platform::Variant;

Variant MoveState::to_variant() const {
    Array used;
    for (int s : shift_used) used.push_back(s);
    return Dictionary{{"section", section},
                      {"anchor", platform::Vector2i(anchor.x, anchor.y)},
                      {"form", form},
                      {"moves", moves},
                      {"switch_mask", switch_mask},
                      {"shift_used", used}};
}

// Only a LOADED result replaces the journal and first-move rooms; any other outcome leaves both as
// they were, and the caller still gets the whole result to act on.
AdventureSaveLoad AdventureSaving::load(int64_t now) {
    AdventureSaveLoad load = _files.load(now);
    if (load.outcome == AdventureSaveLoad::Outcome::LOADED) {
        _journal = load.save.journal;
        _guide_seen = load.save.guide_seen;
    }
    return load;
}

AdventureSave AdventureSaving::record(const Sources& from) const {
    AdventureSave save;
    save.best = from.session.best();
    save.mastered = from.session.mastered();
    save.active_attempt = from.session.active_attempt();
    save.journey = from.progression.snapshot();
    save.hint_video_at = from.hint_video_at;
    save.legacy_skins = from.legacy_skins;
    save.trail_enabled = from.settings.trail_enabled;
    save.celebration_enabled = from.settings.celebration_enabled;
    save.selected_skin = from.settings.selected_skin;
    save.guide_seen = _guide_seen;
    const TutorialSeen seen = from.tutorial.snapshot();
    // Set even when no ids were seen: an empty list says "nothing seen", while nullopt would make
    // the tutorial infer a set from the rooms cleared.
    save.interactive_tutorial = std::vector<std::string>(seen.begin(), seen.end());
    // The seven settings, without the colour and the effects, which the save keeps apart.
    save.settings = static_cast<const AdventureSettings&>(from.settings);
    save.journal = _journal;
    return save;
}

AdventureSaving::Written AdventureSaving::write(const Sources& from) {
    // Checked before the record is built, so a run with saving off does no copying and returns no
    // notice.
    if (!_files.writes_allowed()) return {};
    return write(record(from));
}

AdventureSaving::Written AdventureSaving::write(const AdventureSave& save) {
    if (!_files.writes_allowed()) return {};
    const AdventureSaveWrite result = _files.write(save);
    return {result == AdventureSaveWrite::WRITTEN, AdventureSaveFiles::notice_for(result)};
}

AdventureAttempt AdventureSaving::run_record(const Run& run) {
    AdventureAttempt record;
    record.classic = run.classic;
    record.mastery = run.mastery;
    record.room = run.room;
    record.key = run.key;
    // A living run stores its position and full history. A dead one stores the last undo entry as
    // its position and drops that entry from the history: with entries A, B, C it stores C as the
    // state and A, B as the undo. With no history the state is an empty dictionary.
    if (!run.dead) {
        record.state = run.position.to_variant();
    } else {
        record.state = run.undo.empty() ? Variant(Dictionary{}) : run.undo.back().to_variant();
    }
    Array undo;
    undo.reserve(run.undo.size());
    for (const MoveState& entry : run.undo) undo.push_back(entry.to_variant());
    if (run.dead && !undo.empty()) undo.pop_back();
    record.undo = std::move(undo);
    // Classic records leave these fields unset. The moves spent are copied as given even for a
    // dead run, so stepping the position back does not refund them.
    if (!run.classic) {
        record.layout_revision = run.layout_revision;
        record.spent = run.spent;
        record.shift_spent = run.shift_spent;
        if (!run.mastery) record.legacy_rules = run.legacy_rules;
    }
    return record;
}

// The sources refer to the game's live parts rather than copying them, so they must be used while
// the game exists; only the hint video time is a copy.
AdventureSaving::Sources AdventureGame::_save_sources() const {
    return {session_, progression_, tutorial_, settings_, legacy_skins, hints_.video_at()};
}

bool AdventureGame::_load_progress() {
    AdventureSaveLoad load = saving_.load(_now());
    // Shown before the outcome is examined, since a refused save returns false below and its
    // notice would otherwise be lost.
    if (!load.notice.empty()) _notice(load.notice, load.notice_seconds);
    using Outcome = AdventureSaveLoad::Outcome;
    // An import carries only best counts and mastered rooms. It is written at once, and the load
    // counts as successful even if that write fails.
    if (load.outcome == Outcome::IMPORTED) {
        session_.load_progress(load.save.best, load.save.mastered);
        _save_progress();
        return true;
    }
    if (load.outcome != Outcome::LOADED) return false;
    const AdventureSave& save = load.save;
    settings_.selected_skin = save.selected_skin;
    // The session must take its progress first, because the tutorial and the progression below are
    // both given its best counts.
    session_.load_progress(save.best, save.mastered);
    session_.set_saved_run(save.active_attempt);
    tutorial_.load_data(save.interactive_tutorial, session_.best());
    // Assigns only the seven base settings; the skin, trail and celebration are separate fields of
    // the record and are set on their own lines.
    static_cast<AdventureSettings&>(settings_) = save.settings;
    // The reader ran the migration already; this load only takes its outcome.
    progression_.load_data(SavedProgression::of(save.journey), session_.best(), SAVE_VERSION,
                           _now());
    legacy_skins = save.legacy_skins;
    hints_.restore_video_at(save.hint_video_at);
    settings_.trail_enabled = save.trail_enabled;
    settings_.celebration_enabled = save.celebration_enabled;
    return true;
}

// True only when the live file holds the record. Saving switched off gives a silent false, while a
// failed write also shows its notice.
bool AdventureGame::_save_progress() {
    if (!saving_.writes_allowed()) return false;
    const AdventureSaving::Written result = saving_.write(_save_sources());
    if (!result.notice.empty()) _notice(std::string(result.notice));
    return result.written;
}

}  // namespace vellomar
