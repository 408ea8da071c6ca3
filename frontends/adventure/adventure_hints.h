// The play aids' own state: the try's free hint and the arrow it shows, the hourly hint video and
// the rewarded video showing, the route preview on its second engine, and the Shape Shift modal's
// answers. Every solver search a hint, a preview or a shift asks goes through here, and is
// counted. What a hint does on screen (notices, rebuilds, moves) is the game's to run; this keeps
// what it decided.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/puzzle_logic.h"
#include "frontends/adventure/adventure_reward_video.h"

namespace vellomar {

class VellomarAdManager;

class HintController {
  public:
    // How long the hint arrow stays up, in seconds.
    static constexpr double ARROW_SECONDS = 5.0;

    HintController();
    ~HintController();
    HintController(const HintController&) = delete;
    HintController& operator=(const HintController&) = delete;

    // ---- The free hint and its arrow.
    // A new try: its free hint is back and no arrow shows.
    void new_try();
    bool free_used() const { return _free_used; }
    // Spends the try's free hint; false when it was already spent.
    bool take_free();
    // The arrow points along direction from now on; a zero direction takes it down.
    void point(IntVec direction);
    void clear_arrow() { _direction = {}; }
    IntVec direction() const { return _direction; }
    // Seconds the arrow has shown.
    double elapsed() const { return _elapsed; }
    // Ages the arrow; it goes after ARROW_SECONDS.
    void age(double delta);

    // ---- The hint video: one an hour, counted from its earn.
    // When the last hint video was earned (Unix seconds; 0 for never).
    int64_t video_at() const { return _video_at; }
    // The earn time a save kept.
    void restore_video_at(int64_t at) { _video_at = at < 0 ? 0 : at; }
    // Seconds before another hint video may be offered.
    int64_t video_wait(int64_t now) const;
    // Whether a hint video can be shown now through ads (none while any video shows).
    bool video_ready(const VellomarAdManager* ads, int64_t now) const;
    // A hint video was earned at now.
    void earn_video(int64_t now);
    // The rewarded video showing, if any (a hint's or a heart's).
    RewardVideo& reward() { return _reward; }
    const RewardVideo& reward() const { return _reward; }

    // ---- Solver searches.
    // A shortest route from engine's position, or nothing from a dead end.
    std::optional<SolveResult> solve(const VellomarPuzzle& engine);
    // Asks the five forms, -2 to 2, once for the Shape Shift modal being opened.
    void ask_shapes(const VellomarPuzzle& engine);
    // The answers of the open Shape Shift modal, forms -2 to 2.
    const std::vector<ShapeShiftQuery>& shape_queries() const { return _shape_queries; }
    // Whether form (-2 to 2) was offered when the modal opened.
    bool shape_offered(int form) const;
    ShapeShiftResult apply_shift(VellomarPuzzle& engine, int form);
    // Searches asked so far (one per query).
    int64_t searches() const { return _searches; }

    // ---- The route preview.
    // A preview plays path on engine from origin_section; it returns the first step.
    IntVec begin_preview(std::unique_ptr<VellomarPuzzle> engine, std::vector<IntVec> path,
                         int origin_section);
    // A preview step has finished: the next step, or nothing once the route is played out, the
    // room is cleared or the hero left the section it started in.
    std::optional<IntVec> next_preview_step();
    // Ends a preview; false when none was playing.
    bool end_preview();
    bool previewing() const { return _preview != nullptr; }
    // The preview's engine while one plays, else null.
    const VellomarPuzzle* preview_engine() const { return _preview.get(); }
    VellomarPuzzle* preview_engine() { return _preview.get(); }
    // The step the preview is on, and the section it started in.
    int preview_cursor() const { return _cursor; }
    int preview_origin_section() const { return _origin_section; }

  private:
    IntVec _direction;
    double _elapsed = 0.0;
    bool _free_used = false;
    int64_t _video_at = 0;
    RewardVideo _reward;
    int64_t _searches = 0;
    std::vector<ShapeShiftQuery> _shape_queries;
    std::array<bool, 5> _shape_offered{};
    std::unique_ptr<VellomarPuzzle> _preview;
    std::vector<IntVec> _path;
    int _cursor = 0;
    int _origin_section = 0;
};

}  // namespace vellomar
