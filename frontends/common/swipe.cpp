// The swipe threshold rules and the direction of a drag.
#include "frontends/common/swipe.h"

#include <algorithm>
#include <cmath>

namespace vellomar::frontend {

IntVec swipe_direction(platform::Vector2 screen_delta, double layout_scale, const SwipeRule& rule) {
    platform::Vector2 d = screen_delta;
    switch (rule.measure) {
        case SwipeRule::Measure::LENGTH:
            // At threshold 18 and scale 2 a drag needs 36 pixels; exactly 36 passes.
            if (d.length() < rule.threshold * layout_scale) return {};
            break;
        case SwipeRule::Measure::DOMINANT_AXIS:
            // Here a drag of (36, 10) at scale 2 becomes (18, 5) and passes threshold 18. Dividing
            // by a positive scale changes neither the signs nor which axis is longer, so the
            // choice below serves both measures.
            d = screen_delta / std::max(layout_scale, 0.001);
            if (std::max(std::fabs(d.x), std::fabs(d.y)) < rule.threshold - 1e-6) return {};
            break;
    }
    if (std::fabs(d.x) >= std::fabs(d.y)) return d.x > 0 ? RIGHT : LEFT;
    return d.y > 0 ? DOWN : UP;
}

}  // namespace vellomar::frontend
