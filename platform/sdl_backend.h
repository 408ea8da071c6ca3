// The SDL back-end: a window and renderer, SDL events mapped to scene input, and presenting draw
// lists with SDL_RenderGeometry (materials and groups included), or through the software
// rasteriser on a renderer without render targets when a frame has a group.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/image.h"
#include "platform/input_event.h"
#include "platform/rasterizer.h"
#include "platform/tessellator.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
struct SDL_Vertex;
struct SDL_Rect;

namespace vellomar::platform {

struct SdlEvents {
    std::vector<InputEvent> input;
    bool resized = false;
    bool paused = false;
    bool resumed = false;
    bool close_request = false;
};

class SdlBackend {
  public:
    SdlBackend();
    ~SdlBackend();
    // Opens the window; false (with error set) when SDL or the window cannot start.
    bool open(const std::string& title, int width, int height, bool software, bool vsync,
              std::string& error);
    // The window never gets smaller than this; a smaller window grows to it.
    void set_minimum_size(int width, int height);
    SdlEvents poll();
    Vector2 output_size() const;
    Vector2 window_size() const;
    // capture: keep a copy of the frame, read from the renderer just before presenting.
    void present(const DrawList& list, Color clear, bool capture = false);
    std::optional<Image> read_back();
    const std::string& path() const { return _path; }
    // 0 arrow, 1 pointing hand, 2 text beam.
    void set_cursor(int shape);
    // Whether SDL shows the cursor that set_cursor(shape) made.
    bool shows_cursor(int shape) const;
    std::string renderer_name() const;
    // Whether presenting waits for the display's refresh.
    bool presents_with_vsync() const;
    // The refresh rate of the window's display in Hz; 60 when the display does not say.
    int refresh_rate() const;
    bool draws_groups_on_gpu() const { return _gpu_groups; }
    // How many grain and vignette textures were ever made: a handful for a whole run, however
    // the surface layers move.
    size_t shade_textures_made() const { return _shades_made; }
    // What the last present handed to SDL: draw calls, indices, the vertices passed with them and
    // how many of those the indices use.
    struct PresentStats {
        size_t calls = 0;
        size_t indices = 0;
        size_t vertices_passed = 0;
        size_t vertices_used = 0;
    };
    const PresentStats& last_present_stats() const { return _stats; }
    // How many pictures of kept layers were drawn into textures, over the whole run.
    size_t kept_pictures_made() const { return _kept_made; }

  private:
    SDL_Texture* _texture_for(const Texture* t);
    std::optional<Image> _read_pixels();
    SDL_Texture* _variant_for(const Texture* t, int flag);
    // The surface material's two multiplying textures, made once and reused at any position.
    SDL_Texture* _grain_for(double strength, int w, int h);
    SDL_Texture* _vignette_for(double strength);
    // Both factors in one texture for a layer of one size, wherever it stands: one pass instead
    // of two. Null while that size is new and sizes of that material keep changing (a layer
    // being scaled), which the two separate passes serve without making textures.
    SDL_Texture* _combined_for(const Material& m, int w, int h);
    // One period of a strength's grain, the factors and their texels (and, on a renderer with
    // render targets, as a texture): every grain and combined texture is made from it instead
    // of hashing each texel again.
    struct GrainTile {
        std::vector<float> factor;
        std::vector<uint32_t> texels;
        SDL_Texture* tex = nullptr;
    };
    GrainTile& _grain_tile(double strength);
    std::map<double, GrainTile> _grain_tiles;
    std::optional<Image> _captured;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _frame = nullptr;
    int _frame_w = 0, _frame_h = 0;
    struct Cached {
        SDL_Texture* tex = nullptr;
        uint64_t version = 0;
    };
    std::map<uint64_t, Cached> _textures;
    std::map<uint64_t, Cached> _variants;
    struct Shade {
        SDL_Texture* tex = nullptr;
        uint64_t used = 0;  // the frame that last drew it
    };
    // Keyed by strength and size; only these maps' own textures are ever evicted from them.
    std::map<std::tuple<double, int, int>, Shade> _grains;
    std::map<double, Shade> _vignettes;
    using CombinedKey = std::tuple<double, double, int, int>;  // grain, vignette, size
    std::map<CombinedKey, Shade> _combined;
    std::map<CombinedKey, uint64_t> _combined_asked;  // the last frame asking
    // Per material: the last frame a size without a texture came up.
    std::map<std::pair<double, double>, uint64_t> _combined_new_size;
    uint64_t _frame_number = 0;
    size_t _shades_made = 0;
    PresentStats _stats;
    size_t _kept_made = 0;

    // One list's triangle batch: clip, blend, palette runs and the surface passes (those only
    // when direct; a kept picture is shaded as a whole).
    void _draw_batch(const DrawList& src, const Batch& b, std::vector<SDL_Vertex>& verts, int w,
                     int h, bool direct);
    // Gathers the vertices that n indices use into one run (a slice of verts when they lie
    // together, else a packed copy), with the indices rebased into _idx; returns the run.
    const SDL_Vertex* _gather(const std::vector<SDL_Vertex>& verts, const uint32_t* ids, size_t n,
                              int& count);
    // One SDL_RenderGeometry of the gathered run; a null texture draws untextured.
    void _submit(SDL_Texture* tex, int mode, const SDL_Vertex* vs, int count);
    // A kept layer: from its picture on a renderer with render targets, else drawn directly.
    void _draw_kept(const KeptLayer& layer, int w, int h);
    struct KeptPicture;
    // The layer's entry, made (its vertices converted) when the layer is new this frame.
    KeptPicture& _kept_entry(const KeptLayer& layer);
    // Whether the layer is drawn from a picture this frame, else directly.
    bool _pictured(const KeptLayer& layer, const KeptPicture& kp) const;
    // The grain's one tile as a texture, sampled texel for pixel.
    SDL_Texture* _grain_tile_texture(double strength);
    // Multiplies a kept picture, inside box, by a surface material's grain and vignette.
    void _shade_picture(const Material& m, int w, int h, const SDL_Rect& box);
    static void _convert(const std::vector<Vertex>& in, std::vector<SDL_Vertex>& out);

    struct KeptPicture {
        std::vector<SDL_Vertex> verts;  // converted once
        SDL_Texture* target = nullptr;  // as big as box
        int w = 0, h = 0;               // the frame's size when it was drawn
        int box[4] = {0, 0, 0, 0};      // what the picture covers: x, y, width, height
        bool ready = false;
        // The textures the picture was drawn with, and their versions then.
        std::vector<std::pair<const Texture*, uint64_t>> versions;
        uint64_t first = 0;     // the frame that first drew it
        uint64_t used = 0;      // the frame that last drew it
        bool changing = false;  // its item had another new drawing just before
    };
    std::map<uint64_t, KeptPicture> _kept;  // by kept layer id
    // Per item a kept layer came from: the last frame one of its drawings was new.
    std::map<uint64_t, uint64_t> _source_new;
    std::vector<SDL_Texture*> _open;  // the groups drawn into now, innermost last
    std::vector<uint32_t> _stamp;     // per source vertex: the gather that last met it
    std::vector<int> _remap;          // its place in that gather's run
    uint32_t _stamp_now = 0;
    std::vector<SDL_Vertex> _verts, _packed, _shade_verts;
    std::vector<int> _idx;
    // Surface passes: the triangles on the frame, those the one-pass texture covers, the rest.
    std::vector<int> _shade_idx, _covered_idx, _spill_idx;
    ::SDL_Cursor* _cursors[3] = {nullptr, nullptr, nullptr};
    int _cursor = -1;
    std::vector<SDL_Texture*> _group_targets;
    // An SDL_BlendMode, kept as int so this header needs no SDL header (SDL_BLENDMODE_BLEND).
    int _premultiplied = 1;
    bool _gpu_groups = false;
    bool _targets_lost = false;  // the renderer reported its render targets' contents lost
    std::map<long long, int> _fingers;
    SoftwareRasterizer _raster;
    std::string _path = "none";
    bool _sdl_started = false;
};

}  // namespace vellomar::platform
