// Shape Shift (a change of form in place) and the route hint (a shortest solution's swipes).
#include "engine/puzzle_logic.h"
#include "engine/state_search.h"

namespace vellomar {

ShapeShiftQuery VellomarPuzzle::shape_shift_query(int candidate_form) const {
    auto refuse = [](const char* reason) { return ShapeShiftQuery{false, reason, -1, {}}; };
    // The order of these tests is the order in which the screens word a refusal.
    if (!is_form(candidate_form)) return refuse("invalid");
    if (candidate_form == form) return refuse("current");
    if (hard_mode) return refuse("hard");
    if (dead || complete) return refuse("inactive");
    // The new form is centred where the body is, with no pinning or sideways search: Shape
    // Shift is a change in place, not an impact. A door whose switch the new body covers is
    // still closed for this test.
    const IntRect bounds = body_bounds(anchor, candidate_form);
    if (!_body_fits(section, anchor, candidate_form, switch_mask) ||
        _bounds_hit_spike(section, bounds))
        return refuse("space");
    const int shifted_mask = _latch_switches(section, bounds, switch_mask);
    const SolveResult route = _solve_from(section, anchor, candidate_form, {}, shifted_mask);
    if (!route.solved) return refuse("no_route");
    return {true, "", route.moves, shifted_mask};
}

ShapeShiftResult VellomarPuzzle::apply_shape_shift(int candidate_form) {
    const ShapeShiftQuery query = shape_shift_query(candidate_form);
    ShapeShiftResult result;
    result.available = query.available;
    result.reason = query.reason;
    result.remaining_moves = query.remaining_moves;
    result.from_section = section;
    result.from_anchor = anchor;
    result.from_form = form;
    result.from_moves = moves;
    if (query.available) {
        form = candidate_form;
        switch_mask = *query.switch_mask;
        moves += 1;
    }
    result.changed = query.available;
    result.to_section = section;
    result.to_anchor = anchor;
    result.to_form = form;
    result.section = section;
    result.anchor = anchor;
    result.form = form;
    result.moves = moves;
    result.switch_mask = switch_mask;
    return result;
}

HintRoute VellomarPuzzle::hint_route() const {
    const SolveResult solution = solve_current();
    if (!solution.solved) return {};
    HintRoute route;
    route.solved = true;
    route.remaining_moves = solution.moves;
    search::SearchState replay{section, anchor, form, switch_mask};
    for (const IntVec direction : solution.path) {
        HintStep step;
        static_cast<SwipeResult&>(step) =
            _transition(replay.section, replay.anchor, replay.form, direction, replay.mask);
        // The replay repeats the search's own swipes, so this only guards against a resolution
        // that stopped being deterministic: a route is given whole or not at all.
        if (!step.changed || step.dead) return {};
        step.direction = direction;
        step.from_section = replay.section;
        step.from_anchor = replay.anchor;
        step.from_form = replay.form;
        step.from_switch_mask = replay.mask;
        step.to_section = step.section;
        step.to_anchor = step.anchor;
        step.to_form = step.form;
        const bool ends_route = step.complete || step.section != replay.section;
        replay = {step.section, step.anchor, step.form, step.switch_mask};
        route.steps.push_back(std::move(step));
        if (ends_route) break;
    }
    return route;
}

}  // namespace vellomar
