// Turns recorded command lists into triangle lists in screen pixels: antialiased fills and
// lines with a feather fringe, textured polygons, text quads from the glyph atlas, batched by
// texture, material and clip. Both back-ends draw the same lists.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/transform2d.h"
#include "platform/types.h"

namespace vellomar::platform {

struct Vertex {
    float x = 0, y = 0;
    float r = 1, g = 1, b = 1, a = 1;  // unclamped: a palette material reads channels above 1
    float u = 0, v = 0;
};

enum class MaterialKind : uint8_t {
    NONE,
    PALETTE,   // recolour flags: blue raised by 2 tints a texture, red raised by 2 paints a mineral
    SURFACE,   // grain over what the layer draws, darkened toward the layer's edges
    ADDITIVE,  // adds the layer's colours to what lies behind it
};

struct Material {
    MaterialKind kind = MaterialKind::NONE;
    double grain_strength = 0.0;
    double vignette_strength = 0.0;
    // SURFACE: the layer's own rectangle in screen pixels; the vignette falls off toward its
    // edges and the grain is anchored to its corner.
    Rect2 vignette_rect;
    static Material palette() { return of_kind(MaterialKind::PALETTE); }
    static Material surface(double grain, double vignette) {
        Material m = of_kind(MaterialKind::SURFACE);
        m.grain_strength = grain;
        m.vignette_strength = vignette;
        return m;
    }
    static Material additive() { return of_kind(MaterialKind::ADDITIVE); }
    static Material of_kind(MaterialKind kind) {
        Material m;
        m.kind = kind;
        return m;
    }
    bool operator==(const Material&) const = default;
};

// How the materials shade a pixel; both back-ends use these, so they draw alike.
// Palette: a flagged colour paints the texel's luminance in the flag's tint.
inline float palette_hero_shade(float lum) {
    return std::clamp(0.3f + 0.9f * lum, 0.f, 1.f);
}
inline float palette_mineral_shade(float lum) {
    return std::clamp(0.42f + 0.78f * lum, 0.f, 1.f);
}
// The flag a colour carries: 1 hero (blue raised by 2), 2 mineral (red raised by 2), else 0.
inline int palette_flag(float r, float b) {
    return b > 1.5f ? 1 : (r > 1.5f ? 2 : 0);
}

// LAYER: the triangles of an item that keeps its picture, held in DrawList::layers.
enum class BatchKind : uint8_t { TRIANGLES, BEGIN_GROUP, END_GROUP, LAYER };

struct Batch {
    BatchKind kind = BatchKind::TRIANGLES;
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    const Texture* texture = nullptr;  // null: untextured (white)
    Material material;
    bool clipped = false;
    Rect2 clip;                  // screen pixels
    double group_opacity = 1.0;  // END_GROUP: composite the group at this opacity
    uint32_t layer = 0;          // LAYER: index into DrawList::layers
};

struct DrawList;

// The triangles of one item that keeps its picture, tessellated once and shared by every frame
// while the item's recording and drawing state hold. The id is new whenever the triangles are,
// so a back-end may key what it derives from them (converted vertices, a picture) on it.
struct KeptLayer {
    uint64_t id = 0;
    std::shared_ptr<const DrawList> geometry;
    // Where it came from (its item, and which part of it), the same through its new drawings.
    uint64_t source = 0;
};

// Surface: the factor a layer's own pixel is multiplied by, grain times vignette; grain only
// darkens, so a GPU can apply it by multiplying what the layer drew. Both parts are tied to the
// layer's rectangle (Material::vignette_rect), not to the screen: a layer that moves carries its
// grain and vignette along, and a GPU reuses one grain texture for every position.
//
// The grain repeats every SURFACE_GRAIN_PERIOD pixels of the layer, far too fine to be seen, so
// one texture a period larger than the screen serves any offset.
constexpr int SURFACE_GRAIN_PERIOD = 256;

// The grain factor at a pixel of the layer, counted from the layer's rounded top-left corner.
inline float surface_grain(double strength, int layer_x, int layer_y) {
    uint32_t x =
        uint32_t(((layer_x % SURFACE_GRAIN_PERIOD) + SURFACE_GRAIN_PERIOD) % SURFACE_GRAIN_PERIOD);
    uint32_t y =
        uint32_t(((layer_y % SURFACE_GRAIN_PERIOD) + SURFACE_GRAIN_PERIOD) % SURFACE_GRAIN_PERIOD);
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    float noise = float(h & 0xffffff) / float(0xffffff);
    return std::clamp(1.f - float(strength) * 2.f * noise, 0.f, 1.f);
}

// The vignette factor at a point given relative to the layer's centre, in half-sizes (the
// layer's edges are at -1 and 1 on each axis).
inline float surface_vignette(double strength, double nx, double ny) {
    if (!(strength > 0)) return 1.f;
    float t = std::clamp((float(std::sqrt(nx * nx + ny * ny)) - 0.3f) / 1.05f, 0.f, 1.f);
    return std::clamp(1.f - float(strength) * t * t * (3.f - 2.f * t), 0.f, 1.f);
}

// Where the grain of a surface layer starts on screen: its rectangle's corner, rounded.
inline int surface_origin_x(const Material& m) {
    return int(std::lround(m.vignette_rect.position.x));
}
inline int surface_origin_y(const Material& m) {
    return int(std::lround(m.vignette_rect.position.y));
}

// The whole factor at screen pixel (x, y).
inline float surface_shade(const Material& m, int x, int y) {
    float f = surface_grain(m.grain_strength, x - surface_origin_x(m), y - surface_origin_y(m));
    if (m.vignette_strength > 0) {
        Vector2 c = m.vignette_rect.center();
        double hx = std::max(1.0, m.vignette_rect.size.x * 0.5),
               hy = std::max(1.0, m.vignette_rect.size.y * 0.5);
        f *= surface_vignette(m.vignette_strength, (x + 0.5 - c.x) / hx, (y + 0.5 - c.y) / hy);
    }
    return f;
}

// One frame's geometry. Textures named by batches are kept alive by `textures`. A LAYER batch
// draws a kept layer's own list (plain triangle batches) in its place.
struct DrawList {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    std::vector<TextureRef> textures;
    std::vector<KeptLayer> layers;
    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        textures.clear();
        layers.clear();
    }
    // The list's own triangles, kept layers not included.
    size_t triangle_count() const { return indices.size() / 3; }
    // Every triangle the list draws, those of its kept layers included.
    size_t drawn_triangle_count() const {
        size_t n = triangle_count();
        for (const KeptLayer& k : layers) n += k.geometry ? k.geometry->triangle_count() : 0;
        return n;
    }
};

// The state an item is replayed with. Under a clip, shapes and texts that lie wholly outside it
// are skipped.
struct ReplayState {
    Transform2D transform;
    Color modulate{1, 1, 1, 1};
    Material material;
    bool clipped = false;
    Rect2 clip;
    bool operator==(const ReplayState&) const = default;
};

class Tessellator {
  public:
    // Appends the commands of one item to the list.
    void replay(const CommandList& list, const ReplayState& state, DrawList& out);
    // Only commands begin up to (not including) end, with the transform in force at begin.
    void replay(const CommandList& list, const ReplayState& state, DrawList& out, size_t begin,
                size_t end);
    void begin_group(DrawList& out, const ReplayState& state);
    void end_group(DrawList& out, double opacity);

  private:
    void _fill(const Vector2* pts, const Color* colors, Color color, const Vector2* uvs, size_t n,
               bool aa, const TextureRef& texture, DrawList& out);
    void _polyline(const Vector2* pts, const Color* colors, Color color, size_t n, bool closed,
                   double width, bool aa, DrawList& out);
    void _text(const DrawCommand& c, const Vector2& at, DrawList& out);
    // The screen box from lo to hi lies wholly outside the clip being replayed with.
    bool _outside_clip(Vector2 lo, Vector2 hi) const;
    static double _text_width(const DrawCommand& c);
    uint32_t _begin(DrawList& out, const Texture* texture, const TextureRef& keep);

    const ReplayState* _state = nullptr;
    Transform2D _xf;
    double _scale = 1.0;
    std::vector<Vector2> _pts, _normals, _inner;
    std::vector<Vector2> _uvs;
    std::vector<Color> _cols;
    std::vector<Vector2> _seg_normals, _inner_off;
    std::vector<size_t> _keep;
    std::vector<uint32_t> _tris;
    std::vector<AtlasGlyph> _glyphs;
};

}  // namespace vellomar::platform
