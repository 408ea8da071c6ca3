// The adventure front-end's side of its save file: the start-up load into its members and the
// whole write of them after each change.
#include "frontends/adventure/adventure.h"

namespace vellomar {

AdventureSave AdventureGame::_save_record() const {
    AdventureSave save;
    save.best = best;
    save.mastered = mastered;
    save.active_attempt = active_attempt;
    save.journey = progression.snapshot();
    save.hint_video_at = hint_video_at;
    save.legacy_skins = legacy_skins;
    save.trail_enabled = trail_enabled;
    save.celebration_enabled = celebration_enabled;
    save.selected_skin = selected_skin;
    save.guide_seen = guide_seen;
    const TutorialSeen seen = tutorial.snapshot();
    save.interactive_tutorial = std::vector<std::string>(seen.begin(), seen.end());
    save.settings = {sound_enabled, music_enabled, haptics_enabled, reduced_motion,
                     larger_text,   high_contrast, guidance_enabled};
    save.journal = journal;
    return save;
}

bool AdventureGame::_load_progress() {
    AdventureSaveLoad load = save_files.load(_now());
    if (!load.notice.empty()) _notice(load.notice, load.notice_seconds);
    using Outcome = AdventureSaveLoad::Outcome;
    if (load.outcome == Outcome::IMPORTED) {
        best = load.save.best;
        mastered = load.save.mastered;
        _save_progress();
        return true;
    }
    if (load.outcome != Outcome::LOADED) return false;
    const AdventureSave& save = load.save;
    selected_skin = save.selected_skin;
    journal = save.journal;
    best = save.best;
    mastered = save.mastered;
    active_attempt = save.active_attempt;
    guide_seen = save.guide_seen;
    tutorial.load_data(save.interactive_tutorial, best);
    sound_enabled = save.settings.sound_enabled;
    music_enabled = save.settings.music_enabled;
    haptics_enabled = save.settings.haptics_enabled;
    reduced_motion = save.settings.reduced_motion;
    larger_text = save.settings.larger_text;
    high_contrast = save.settings.high_contrast;
    guidance_enabled = save.settings.guidance_enabled;
    // The reader ran the migration already; this load only takes its outcome.
    progression.load_data(SavedProgression::of(save.journey), best, SAVE_VERSION, _now());
    legacy_skins = save.legacy_skins;
    hint_video_at = save.hint_video_at;
    trail_enabled = save.trail_enabled;
    celebration_enabled = save.celebration_enabled;
    return true;
}

bool AdventureGame::_save_progress() {
    if (!save_writes_allowed()) return false;
    const AdventureSaveWrite result = save_files.write(_save_record());
    const std::string_view message = AdventureSaveFiles::notice_for(result);
    if (!message.empty()) _notice(std::string(message));
    return result == AdventureSaveWrite::WRITTEN;
}

}  // namespace vellomar
