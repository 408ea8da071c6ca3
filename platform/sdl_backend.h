// The SDL back-end: a window and renderer, SDL events mapped to scene input, and presenting draw
// lists with SDL_RenderGeometry, or through the software rasteriser where a material needs it.
#pragma once

#include <SDL_render.h>

#include <map>
#include <optional>
#include <string>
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
    ~SdlBackend();
    // Opens the window; false (with error set) when SDL or the window cannot start.
    bool open(const std::string& title, int width, int height, bool software, bool vsync,
              std::string& error);
    SdlEvents poll();
    Vector2 output_size() const;
    Vector2 window_size() const;
    // capture: keep a copy of the frame, read from the renderer just before presenting.
    void present(const DrawList& list, Color clear, bool capture = false);
    std::optional<Image> read_back();
    const std::string& path() const { return _path; }
    // 0 arrow, 1 pointing hand, 2 text beam.
    void set_cursor(int shape);
    std::string renderer_name() const;
    bool draws_groups_on_gpu() const { return _gpu_groups; }

  private:
    SDL_Texture* _texture_for(const Texture* t);
    std::optional<Image> _read_pixels();
    SDL_Texture* _variant_for(const Texture* t, int flag);
    SDL_Texture* _shade_for(const Material& m, int w, int h);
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
    std::map<std::string, SDL_Texture*> _shades;
    std::vector<SDL_Vertex> _verts, _shade_verts;
    std::vector<int> _idx;
    ::SDL_Cursor* _cursors[3] = {nullptr, nullptr, nullptr};
    int _cursor = -1;
    std::vector<SDL_Texture*> _group_targets;
    SDL_BlendMode _premultiplied = SDL_BLENDMODE_BLEND;
    bool _gpu_groups = false;
    std::map<long long, int> _fingers;
    SoftwareRasterizer _raster;
    std::string _path = "none";
    bool _sdl_started = false;
};

}  // namespace vellomar::platform
