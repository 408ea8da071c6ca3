// The software back-end: rasterises a frame's triangle lists with per-vertex colour, texture
// sampling, alpha and additive blending, the layer materials and offscreen group opacity.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/image.h"
#include "platform/tessellator.h"

namespace vellomar::platform {

class SoftwareRasterizer {
  public:
    // Draws the list over a cleared target of w x h pixels and returns the picture.
    Image render(const DrawList& list, int width, int height, Color clear = {0, 0, 0, 1});

  private:
    struct Target {
        std::vector<float> px;  // premultiplied RGBA
        bool clipped = false;
        Rect2 clip;
    };
    struct TexCache {
        uint64_t version = 0;
        int w = 0, h = 0;
        std::vector<float> px;  // premultiplied RGBA
    };
    const TexCache& _texture(const Texture* t);
    void _triangles(const DrawList& list, const Batch& b, Target& target);
    int _w = 0, _h = 0;
    std::unordered_map<uint64_t, TexCache> _tex_cache;
};

}  // namespace vellomar::platform
