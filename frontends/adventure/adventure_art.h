// The adventure front-end's drawing kit: the shared palette and the primitives every painter uses.
#pragma once

#include "platform/types.h"

namespace vellomar {

class AdventureArt {
  public:
    AdventureArt() = delete;

    // Ordinary text, light strokes and outlines, the focus ring of buttons.
    static constexpr platform::Color INK = platform::Color::hex(0xf5efd8);
    // Secondary text, locked titles.
    static constexpr platform::Color MUTED = platform::Color::hex(0xb7cdc7);
    // Ink on primary (lime) buttons.
    static constexpr platform::Color DARK = platform::Color::hex(0x102a2d);
    // Primary button fill, selection outlines, default tint of splashes, slime and the trail.
    static constexpr platform::Color LIME = platform::Color::hex(0xc5e75d);
    // Headings and highlights, earned stars, hint arrows, exit-gate inlays, open star gates.
    static constexpr platform::Color GOLD = platform::Color::hex(0xf9ce78);
    // Spike thorns, the urgent move counter and the tide warning.
    static constexpr platform::Color CORAL = platform::Color::hex(0xf38d7e);
};

}  // namespace vellomar
