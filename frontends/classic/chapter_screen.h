// The results of a finished chapter, or the ending once the last room is done: its summary
// counted once as the screen opens, the room (or chapter) markers, the reward's strength and
// the reveal's clock, and the controls and copy built from them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frontends/classic/control_plan.h"
#include "frontends/classic/progression.h"
#include "frontends/classic/screen_copy.h"

namespace vellomar::classic {

class ChapterScreen {
  public:
    explicit ChapterScreen(double reveal_seconds)
        : _reveal_seconds(reveal_seconds), _elapsed(reveal_seconds) {}

    // Whether the screen shows the ending (the campaign done) rather than one chapter's results.
    bool ending() const { return _ending; }
    void set_ending(bool ending) { _ending = ending; }
    // Opens on the ending, counting its summary afresh.
    void show_ending() {
        _ending = true;
        _summary.reset();
    }

    // Counts the summary of the chapter (or, for the ending, the campaign) and starts the
    // reveal, at its end under Less motion.
    void begin(const ClassicProgress& progress, bool hard_mode, int chapter, bool reduced_motion);
    // Moves the reveal on; false once it is over.
    bool advance(double delta);
    void settle() { _elapsed = _reveal_seconds; }
    bool revealing() const { return _elapsed < _reveal_seconds; }
    // How far the reveal is (0..1), marker i's ease in, and the controls' opacity, which fade in
    // over the reveal's last stretch. All 1 under Less motion.
    double progress(bool reduced_motion) const;
    double chip_progress(int index, bool reduced_motion) const;
    double controls_opacity(bool reduced_motion) const;

    // "Rooms", "Next chapter" (while chapters follow) and "Home"; on the ending "Explore rooms"
    // takes the lead and no next chapter is offered.
    ControlPlans controls(const platform::Rect2& bounds, int chapter, int chapter_count) const;
    // The title, reward line, markers and count-ups of the chapter shown (or of the campaign).
    void fill_copy(const ClassicProgress& progress, bool hard_mode, int chapter, ScreenCopy& copy);

    const std::optional<ChapterStats>& summary() const { return _summary; }
    // Per marker: 0 not done, 2 done, 3 at target; on the ending, each chapter's state.
    const std::vector<uint8_t>& marker_states() const { return _markers; }
    // The share of rooms done at target (0..1), and the particles it earns.
    double reward_strength() const { return _strength; }
    int reward_particles() const { return _particles; }

  private:
    double _reveal_seconds;
    double _elapsed;
    bool _ending = false;
    std::optional<ChapterStats> _summary;
    std::vector<uint8_t> _markers;
    double _strength = 0.0;
    int _particles = 6;
};

}  // namespace vellomar::classic
