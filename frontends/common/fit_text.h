// Text that must stay inside its place: a line or a wrapped block too big for it shrinks first,
// never below a floor share of its size (each game keeps its own floor), and only then gives
// up characters or lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/font.h"

namespace vellomar::frontend {

inline constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";

// How a wrapped block searches for a size that fits: tries from the full size down, each one
// `step` smaller, while they stay above floor x the full size.
struct TextShrink {
    enum class Step {
        SHARE,   // step is a share of the full size; when nothing fits, the floor itself
        POINTS,  // step is in points; when nothing fits, the first try at or below the floor,
                 // so a size stays a whole number of steps below the full one
    };
    double floor = 0.8;
    double step = 0.05;
    Step unit = Step::SHARE;
};

// The size a block is drawn at: the full size when fits(full) holds, else the first smaller try
// that fits, else the rule's answer for nothing fitting (above). Each try is asked once.
double shrink_to_fit(double full, const TextShrink& rule, const std::function<bool(double)>& fits);

struct FittedLine {
    std::string text;  // the shortened text when truncated, else empty (draw the original)
    double size = 0.0;
    bool truncated = false;
};

// How one line is drawn within a width: at its size when it fits; else shrunk, down to floor x
// size, to the largest size found that fits (widths are not quite proportional to the size, so
// the estimate is refined a few times); else at the floor, cut to as many whole code points as
// fit ahead of an ellipsis (trailing spaces dropped before it).
FittedLine fit_line(const platform::FontRef& font, std::string_view text, double size, double width,
                    double floor);

}  // namespace vellomar::frontend
