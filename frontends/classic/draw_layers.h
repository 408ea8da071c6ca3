// The eight world layers of the classic game: names, draw orders, materials, and which of them
// each of the two redraw requests repaints.
#pragma once

#include <array>
#include <string_view>

#include "platform/tessellator.h"

namespace vellomar::classic {

enum class WorldLayer {
    SCENERY,
    BACKGROUND,
    FLOOR,
    SHADOWS,
    CONTACT_SHADOWS,
    BOARD,
    ENTITIES,
    FX,
};
inline constexpr int WORLD_LAYER_COUNT = 8;

struct WorldLayerSpec {
    WorldLayer layer;
    std::string_view name;
    int z;
    platform::Material material;
    // Repainted by the dynamic request: always, or only on the play screen.
    bool dynamic_everywhere;
    bool dynamic_on_play;
};

// In creation order, back to front. The surface material stands in for a grain-and-vignette
// shader and the additive one for an additive-blend shader.
inline const std::array<WorldLayerSpec, WORLD_LAYER_COUNT> WORLD_LAYERS{{
    {WorldLayer::SCENERY, "Scenery", -1, platform::Material::surface(0.032, 0.06), false, false},
    {WorldLayer::BACKGROUND, "Background", 0, platform::Material::surface(0.014, 0.12), true, true},
    {WorldLayer::FLOOR, "Floor", 1, platform::Material::surface(0.026, 0.0), false, false},
    {WorldLayer::SHADOWS, "Shadows", 2, platform::Material{}, false, false},
    {WorldLayer::CONTACT_SHADOWS, "ContactShadows", 3, platform::Material{}, false, true},
    {WorldLayer::BOARD, "Board", 4, platform::Material::surface(0.018, 0.0), false, false},
    {WorldLayer::ENTITIES, "Entities", 5, platform::Material::surface(0.01, 0.0), false, true},
    {WorldLayer::FX, "Fx", 6, platform::Material::additive(), false, true},
}};

inline constexpr int RENDER_ROOT_Z = -20;
inline constexpr int DESIGN_ROOT_Z = 10;

}  // namespace vellomar::classic
