// SDL window, event mapping and presentation. Frames go to the GPU through SDL_RenderGeometry:
// palette recolours as shaded texture copies, surface grain and vignette as multiplying passes,
// group opacity through render targets. Only a frame with a group on a renderer that cannot blend
// premultiplied targets (SDL's software renderer) is drawn by the software rasteriser instead.
#include "platform/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/system.h"

namespace vellomar::platform {

namespace {

// The windows open now: the desktop's clipboard is SDL's while there is one.
int& open_windows() {
    static int count = 0;
    return count;
}

bool write_sdl_clipboard(const std::string& text) {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    for (auto& [id, c] : _textures) {
        if (c.tex) SDL_DestroyTexture(c.tex);
    }
    for (auto& [id, c] : _variants) {
        if (c.tex) SDL_DestroyTexture(c.tex);
    }
    for (auto& [k, shade] : _grains) {
        if (shade.tex) SDL_DestroyTexture(shade.tex);
    }
    for (auto& [k, shade] : _vignettes) {
        if (shade.tex) SDL_DestroyTexture(shade.tex);
    }
    for (auto& [k, shade] : _combined) {
        if (shade.tex) SDL_DestroyTexture(shade.tex);
    }
    for (auto& [k, tile] : _grain_tiles) {
        if (tile.tex) SDL_DestroyTexture(tile.tex);
    }
    for (SDL_Texture* t : _group_targets) {
        if (t) SDL_DestroyTexture(t);
    }
    for (auto& [id, kept] : _kept) {
        if (kept.target) SDL_DestroyTexture(kept.target);
    }
    for (SDL_Cursor* c : _cursors) {
        if (c) SDL_FreeCursor(c);
    }
    if (_frame) SDL_DestroyTexture(_frame);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdl_started) {
        if (--open_windows() == 0) set_clipboard_writer(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

bool SdlBackend::open(const std::string& title, int width, int height, bool software, bool vsync,
                      std::string& error) {
    // Touches arrive as touches; SDL's mouse events made from them are flagged, and no touch is
    // made up from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video could not start: ") + SDL_GetError();
        return false;
    }
    _sdl_started = true;
    ++open_windows();
    set_clipboard_writer(write_sdl_clipboard);
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    if (!software) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        _renderer = SDL_CreateRenderer(_window, -1, flags);
    }
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        error = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    // Groups go through render targets when the renderer has them and can blend premultiplied
    // colour (the GPU renderers can; SDL's software renderer cannot).
    _premultiplied = int(SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    if (SDL_RenderTargetSupported(_renderer)) {
        SDL_Texture* probe =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
        if (probe) {
            _gpu_groups = SDL_SetTextureBlendMode(probe, SDL_BlendMode(_premultiplied)) == 0;
            SDL_DestroyTexture(probe);
        }
    }
    SDL_StartTextInput();
    return true;
}

void SdlBackend::set_cursor(int shape) {
    if (shape < 0 || shape > 2 || shape == _cursor) return;
    if (!_cursors[shape]) {
        SDL_SystemCursor ids[3] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                   SDL_SYSTEM_CURSOR_IBEAM};
        _cursors[shape] = SDL_CreateSystemCursor(ids[shape]);
    }
    if (_cursors[shape]) SDL_SetCursor(_cursors[shape]);
    _cursor = shape;
}

bool SdlBackend::shows_cursor(int shape) const {
    return shape >= 0 && shape <= 2 && _cursors[shape] && SDL_GetCursor() == _cursors[shape];
}

bool SdlBackend::presents_with_vsync() const {
    SDL_RendererInfo info{};
    return _renderer && SDL_GetRendererInfo(_renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

int SdlBackend::refresh_rate() const {
    SDL_DisplayMode mode{};
    if (_window && SDL_GetWindowDisplayMode(_window, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    int display = _window ? SDL_GetWindowDisplayIndex(_window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

std::string SdlBackend::renderer_name() const {
    SDL_RendererInfo info{};
    if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0 && info.name) return info.name;
    return "none";
}

Vector2 SdlBackend::output_size() const {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    return {double(w), double(h)};
}

Vector2 SdlBackend::window_size() const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return {double(w), double(h)};
}

namespace {
Key map_key(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT:
            return Key::LEFT;
        case SDLK_RIGHT:
            return Key::RIGHT;
        case SDLK_UP:
            return Key::UP;
        case SDLK_DOWN:
            return Key::DOWN;
        case SDLK_BACKSPACE:
            return Key::BACKSPACE;
        case SDLK_TAB:
            return Key::TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::ENTER;
        case SDLK_ESCAPE:
            return Key::ESCAPE;
        case SDLK_SPACE:
            return Key::SPACE;
        case SDLK_HOME:
            return Key::HOME;
        case SDLK_END:
            return Key::END;
        case SDLK_DELETE:
            return Key::DELETE;
        default:
            break;
    }
    if (k >= SDLK_a && k <= SDLK_z) return Key(uint32_t(k));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(uint32_t(k));
    return Key::NONE;
}
}  // namespace

void SdlBackend::set_minimum_size(int width, int height) {
    if (!_window) return;
    SDL_SetWindowMinimumSize(_window, width, height);
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (w < width || h < height)
        SDL_SetWindowSize(_window, std::max(w, width), std::max(h, height));
}

SdlEvents SdlBackend::poll() {
    SdlEvents out;
    Vector2 out_size = output_size(), win = window_size();
    double sx = win.x > 0 ? out_size.x / win.x : 1.0, sy = win.y > 0 ? out_size.y / win.y : 1.0;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                out.close_request = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                out.paused = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                out.resumed = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                _targets_lost = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.resized = true;
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) out.close_request = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.kind = InputKind::MOUSE_BUTTON;
                e.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
                e.position = {ev.button.x * sx, ev.button.y * sy};
                e.button = ev.button.button == SDL_BUTTON_LEFT    ? MouseButton::LEFT
                           : ev.button.button == SDL_BUTTON_RIGHT ? MouseButton::RIGHT
                                                                  : MouseButton::MIDDLE;
                e.emulated_from_touch = ev.button.which == SDL_TOUCH_MOUSEID;
                out.input.push_back(e);
                break;
            case SDL_MOUSEMOTION:
                e.kind = InputKind::MOUSE_MOTION;
                e.position = {ev.motion.x * sx, ev.motion.y * sy};
                e.relative = {ev.motion.xrel * sx, ev.motion.yrel * sy};
                e.emulated_from_touch = ev.motion.which == SDL_TOUCH_MOUSEID;
                out.input.push_back(e);
                break;
            case SDL_MOUSEWHEEL:
                e.kind = InputKind::MOUSE_BUTTON;
                e.pressed = true;
                e.button = ev.wheel.y > 0 ? MouseButton::WHEEL_UP : MouseButton::WHEEL_DOWN;
                {
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    e.position = {mx * sx, my * sy};
                }
                out.input.push_back(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                long long id = (long long)ev.tfinger.fingerId;
                if (ev.type == SDL_FINGERDOWN && !_fingers.count(id)) {
                    // Small indices, lowest free first, as a phone numbers its touches.
                    int idx = 0;
                    for (bool used = true; used; ++idx) {
                        used = false;
                        for (auto& [f, i] : _fingers) used = used || i == idx;
                        if (!used) break;
                    }
                    _fingers[id] = idx;
                }
                auto it = _fingers.find(id);
                if (it == _fingers.end()) break;
                e.kind = ev.type == SDL_FINGERMOTION ? InputKind::TOUCH_DRAG : InputKind::TOUCH;
                e.pressed = ev.type == SDL_FINGERDOWN;
                e.index = it->second;
                e.position = {ev.tfinger.x * out_size.x, ev.tfinger.y * out_size.y};
                e.relative = {ev.tfinger.dx * out_size.x, ev.tfinger.dy * out_size.y};
                if (ev.type == SDL_FINGERUP) _fingers.erase(it);
                out.input.push_back(e);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.kind = InputKind::KEY;
                e.pressed = ev.type == SDL_KEYDOWN;
                e.key = map_key(ev.key.keysym.sym);
                e.echo = ev.key.repeat != 0;
                e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
                if (e.key != Key::NONE) out.input.push_back(e);
                break;
            case SDL_TEXTINPUT:
                e.kind = InputKind::TEXT;
                e.text = ev.text.text;
                out.input.push_back(e);
                break;
            default:
                break;
        }
    }
    return out;
}

SDL_Texture* SdlBackend::_texture_for(const Texture* t) {
    Cached& c = _textures[t->id()];
    if (!c.tex) {
        c.tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  t->width(), t->height());
        if (!c.tex) return nullptr;
        SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(c.tex, SDL_ScaleModeLinear);  // as the rasteriser samples
        c.version = 0;
    }
    if (c.version != t->version()) {
        // A glyph sheet gains a few glyphs at a time: only the rows they changed go up.
        int y0 = 0, y1 = 0;
        if (c.version != 0 && t->changed_rows_since(c.version, y0, y1)) {
            if (y1 > y0) {
                const SDL_Rect rows{0, y0, t->width(), y1 - y0};
                SDL_UpdateTexture(c.tex, &rows,
                                  t->image().pixels.data() + size_t(y0) * size_t(t->width()) * 4,
                                  t->width() * 4);
            }
        } else {
            SDL_UpdateTexture(c.tex, nullptr, t->image().pixels.data(), t->width() * 4);
        }
        c.version = t->version();
    }
    return c.tex;
}

SDL_Texture* SdlBackend::_variant_for(const Texture* t, int flag) {
    // The palette material on the GPU: a copy of the texture holding the shade of each texel's
    // luminance, which the vertex colour (the flag's tint) then modulates.
    uint64_t key = (t->id() << 2) | uint64_t(flag);
    Cached& c = _variants[key];
    if (c.tex && c.version == t->version()) return c.tex;
    if (!c.tex) {
        c.tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  t->width(), t->height());
        if (!c.tex) return nullptr;
        SDL_SetTextureScaleMode(c.tex, SDL_ScaleModeLinear);
    }
    Image img = t->image();
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
        float lum =
            (0.299f * img.pixels[i] + 0.587f * img.pixels[i + 1] + 0.114f * img.pixels[i + 2]) /
            255.f;
        float k = flag == 1 ? palette_hero_shade(lum) : palette_mineral_shade(lum);
        uint8_t v = uint8_t(std::lround(k * 255.f));
        img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = v;
    }
    SDL_UpdateTexture(c.tex, nullptr, img.pixels.data(), t->width() * 4);
    c.version = t->version();
    return c.tex;
}

namespace {

// Shade textures kept per map; past it the least recently drawn one of that map goes.
constexpr size_t MAX_SHADES = 6;
// The vignette texture covers twice the layer's size each way (-2..2 half-sizes from its
// centre), where the fall-off has long reached its floor; it is smooth, so a small texture
// sampled linearly is as good as computing it per pixel.
constexpr int VIGNETTE_TEXELS = 128;
constexpr double VIGNETTE_SPAN = 2.0;
// The combined texture reaches this far past the layer's rectangle on each side, for drawing
// that spills over its edge (a fringe, a shadow).
constexpr int COMBINED_MARGIN = 32;

template <typename Map>
void evict_oldest(Map& shades) {
    if (shades.size() < MAX_SHADES) return;
    auto oldest = shades.begin();
    for (auto it = shades.begin(); it != shades.end(); ++it) {
        if (it->second.used < oldest->second.used) oldest = it;
    }
    if (oldest->second.tex) SDL_DestroyTexture(oldest->second.tex);
    shades.erase(oldest);
}

// A grey level as an RGBA32 texel (bytes r, g, b, a in memory).
inline uint32_t grey_texel(uint8_t g) {
    uint8_t px[4] = {g, g, g, 255};
    uint32_t out;
    std::memcpy(&out, px, 4);
    return out;
}

// lround for a value in 0..255: v - int(v) is exact there, so this rounds halves up as lround.
inline uint8_t round_byte(float v) {
    const int r = int(v);
    return uint8_t(r + (v - float(r) >= 0.5f ? 1 : 0));
}

SDL_Texture* grey_texture(SDL_Renderer* renderer, int w, int h, const std::vector<uint32_t>& px,
                          SDL_ScaleMode scale) {
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, px.data(), w * 4);
    SDL_SetTextureScaleMode(tex, scale);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_MOD);
    return tex;
}

}  // namespace

SdlBackend::GrainTile& SdlBackend::_grain_tile(double strength) {
    if (auto it = _grain_tiles.find(strength); it != _grain_tiles.end()) return it->second;
    // A strength that keeps changing would otherwise keep a tile for every value it passed.
    if (_grain_tiles.size() >= 2 * MAX_SHADES) {
        for (auto& [k, t] : _grain_tiles) {
            if (t.tex) SDL_DestroyTexture(t.tex);
        }
        _grain_tiles.clear();
    }
    GrainTile& tile = _grain_tiles[strength];
    const int p = SURFACE_GRAIN_PERIOD;
    tile.factor.resize(size_t(p) * size_t(p));
    tile.texels.resize(size_t(p) * size_t(p));
    for (int y = 0; y < p; ++y) {
        for (int x = 0; x < p; ++x) {
            const size_t i = size_t(y) * size_t(p) + size_t(x);
            tile.factor[i] = surface_grain(strength, x, y);
            tile.texels[i] = grey_texel(uint8_t(std::lround(tile.factor[i] * 255.f)));
        }
    }
    return tile;
}

SDL_Texture* SdlBackend::_grain_tile_texture(double strength) {
    GrainTile& grain = _grain_tile(strength);
    if (!grain.tex) {
        const int p = SURFACE_GRAIN_PERIOD;
        grain.tex = grey_texture(_renderer, p, p, grain.texels, SDL_ScaleModeNearest);
    }
    return grain.tex;
}

SDL_Texture* SdlBackend::_grain_for(double strength, int w, int h) {
    // The grain of a frame-sized area plus one period each way: any layer offset is then a
    // shift of the texture coordinates inside it.
    auto key = std::make_tuple(strength, w, h);
    if (auto it = _grains.find(key); it != _grains.end()) {
        it->second.used = _frame_number;
        return it->second.tex;
    }
    evict_oldest(_grains);
    // The grain repeats every period, so the texture is its one tile laid side by side: rows
    // copied, not texels computed.
    const int p = SURFACE_GRAIN_PERIOD;
    const int tw = w + p, th = h + p;
    GrainTile& grain = _grain_tile(strength);
    if (_gpu_groups) {
        // With render targets the renderer lays the tile out itself: no frame-sized texture
        // is filled or uploaded on this thread. A nearest copy at one texel per pixel keeps
        // every texel's value.
        _grain_tile_texture(strength);
        SDL_Texture* tex = grain.tex ? SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                                         SDL_TEXTUREACCESS_TARGET, tw, th)
                                     : nullptr;
        if (tex) {
            // Called while drawing (into the frame, a group or a kept picture): that target,
            // its viewport and clip come back afterwards.
            SDL_Texture* into = SDL_GetRenderTarget(_renderer);
            SDL_Rect view, clip;
            SDL_RenderGetViewport(_renderer, &view);
            SDL_RenderGetClipRect(_renderer, &clip);
            const bool clipped = SDL_RenderIsClipEnabled(_renderer);
            SDL_SetRenderTarget(_renderer, tex);
            SDL_RenderSetClipRect(_renderer, nullptr);
            SDL_SetTextureBlendMode(grain.tex, SDL_BLENDMODE_NONE);
            for (int y = 0; y < th; y += p) {
                for (int x = 0; x < tw; x += p) {
                    const SDL_Rect from{0, 0, std::min(p, tw - x), std::min(p, th - y)};
                    const SDL_Rect to{x, y, from.w, from.h};
                    SDL_RenderCopy(_renderer, grain.tex, &from, &to);
                }
            }
            SDL_SetRenderTarget(_renderer, into);
            SDL_RenderSetViewport(_renderer, &view);
            SDL_RenderSetClipRect(_renderer, clipped ? &clip : nullptr);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_MOD);
            _grains[key] = {tex, _frame_number};
            ++_shades_made;
            return tex;
        }
    }
    const std::vector<uint32_t>& tile = grain.texels;
    std::vector<uint32_t> px(size_t(tw) * size_t(th));
    for (int y = 0; y < th; ++y) {
        uint32_t* row = px.data() + size_t(y) * size_t(tw);
        if (y >= p) {
            std::memcpy(row, row - size_t(p) * size_t(tw), size_t(tw) * 4);
            continue;
        }
        for (int x = 0; x < tw; x += p) {
            std::memcpy(row + x, tile.data() + size_t(y) * size_t(p),
                        size_t(std::min(p, tw - x)) * 4);
        }
    }
    SDL_Texture* tex = grey_texture(_renderer, tw, th, px, SDL_ScaleModeNearest);
    if (tex) _grains[key] = {tex, _frame_number};
    ++_shades_made;
    return tex;
}

SDL_Texture* SdlBackend::_combined_for(const Material& m, int w, int h) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
    const CombinedKey key{m.grain_strength, m.vignette_strength, w, h};
    if (auto it = _combined.find(key); it != _combined.end()) {
        it->second.used = _frame_number;
        return it->second.tex;
    }
    // A size asked for in the frame before is one that holds. Any other new size is made only
    // when no new size of this material came up in the last frames: a layer whose size
    // animates brings one every frame, and gets the two separate passes until it settles.
    const uint64_t asked = std::exchange(_combined_asked[key], _frame_number);
    const auto pair = std::make_pair(m.grain_strength, m.vignette_strength);
    const auto last_new = _combined_new_size.find(pair);
    const bool churning =
        last_new != _combined_new_size.end() && _frame_number - last_new->second <= 2;
    _combined_new_size[pair] = _frame_number;
    // Forget sizes nobody asked for lately, so the record stays small.
    std::erase_if(_combined_asked, [this](const auto& e) { return e.second + 2 < _frame_number; });
    if (churning && asked + 1 != _frame_number) return nullptr;
    evict_oldest(_combined);
    const int tw = w + 2 * COMBINED_MARGIN, th = h + 2 * COMBINED_MARGIN;
    const double hx = std::max(1.0, w * 0.5), hy = std::max(1.0, h * 0.5);
    // The vignette is symmetric about the layer's centre, which is the texture's centre: with
    // hx = w / 2 the offsets of texel x and of texel tw - 1 - x from it are exact negatives of
    // each other, so one quadrant computed gives the other three bit for bit. (A layer one
    // pixel across has hx clamped to 1 and is computed whole.)
    const int qw = w >= 2 ? (tw + 1) / 2 : tw, qh = h >= 2 ? (th + 1) / 2 : th;
    std::vector<float> vq(size_t(qw) * size_t(qh));
    for (int y = 0; y < qh; ++y) {
        const double ny = (y - COMBINED_MARGIN + 0.5 - hy) / hy;
        for (int x = 0; x < qw; ++x) {
            vq[size_t(y) * size_t(qw) + size_t(x)] =
                surface_vignette(m.vignette_strength, (x - COMBINED_MARGIN + 0.5 - hx) / hx, ny);
        }
    }
    // The grain of layer pixel (lx, ly) is that of the tile at (lx, ly) modulo its period.
    const int p = SURFACE_GRAIN_PERIOD;
    const std::vector<float>& grain = _grain_tile(m.grain_strength).factor;
    const int shift = ((-COMBINED_MARGIN) % p + p) % p;  // tile column of texel 0
    std::vector<uint32_t> px(size_t(tw) * size_t(th));
    for (int y = 0; y < th; ++y) {
        const float* g = grain.data() + size_t((y + shift) % p) * size_t(p);
        const float* v = vq.data() + size_t(y < qh ? y : th - 1 - y) * size_t(qw);
        uint32_t* row = px.data() + size_t(y) * size_t(tw);
        int gx = shift;
        for (int x = 0; x < tw; ++x) {
            const float f = g[gx] * v[x < qw ? x : tw - 1 - x];
            row[x] = grey_texel(round_byte(f * 255.f));
            if (++gx == p) gx = 0;
        }
    }
    SDL_Texture* tex = grey_texture(_renderer, tw, th, px, SDL_ScaleModeNearest);
    if (tex) _combined[key] = {tex, _frame_number};
    ++_shades_made;
    return tex;
}

SDL_Texture* SdlBackend::_vignette_for(double strength) {
    if (auto it = _vignettes.find(strength); it != _vignettes.end()) {
        it->second.used = _frame_number;
        return it->second.tex;
    }
    evict_oldest(_vignettes);
    const int n = VIGNETTE_TEXELS;
    std::vector<uint32_t> px(size_t(n) * size_t(n));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            double nx = -VIGNETTE_SPAN + (x + 0.5) * 2.0 * VIGNETTE_SPAN / n;
            double ny = -VIGNETTE_SPAN + (y + 0.5) * 2.0 * VIGNETTE_SPAN / n;
            px[size_t(y) * size_t(n) + size_t(x)] =
                grey_texel(uint8_t(std::lround(surface_vignette(strength, nx, ny) * 255.f)));
        }
    }
    SDL_Texture* tex = grey_texture(_renderer, n, n, px, SDL_ScaleModeLinear);
    if (tex) _vignettes[strength] = {tex, _frame_number};
    ++_shades_made;
    return tex;
}

namespace {
// A colour channel to a byte: clamped, rounded half up (the same as lround for 0..1).
inline Uint8 to_byte(float v) {
    return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

void SdlBackend::_convert(const std::vector<Vertex>& in, std::vector<SDL_Vertex>& out) {
    out.resize(in.size());
    SDL_Vertex* o = out.data();
    for (const Vertex& v : in) {
        o->position = {v.x, v.y};
        o->color = {to_byte(v.r), to_byte(v.g), to_byte(v.b), to_byte(v.a)};
        o->tex_coord = {v.u, v.v};
        ++o;
    }
}

const SDL_Vertex* SdlBackend::_gather(const std::vector<SDL_Vertex>& verts, const uint32_t* ids,
                                      size_t n, int& count) {
    if (_stamp.size() < verts.size()) {
        _stamp.resize(verts.size(), 0);
        _remap.resize(verts.size(), 0);
    }
    if (++_stamp_now == 0) {  // wrapped: start the stamps afresh
        std::fill(_stamp.begin(), _stamp.end(), 0);
        _stamp_now = 1;
    }
    _idx.resize(n);
    uint32_t lo = UINT32_MAX, hi = 0;
    int used = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t k = ids[i];
        if (_stamp[k] != _stamp_now) {
            _stamp[k] = _stamp_now;
            _remap[k] = used++;
            lo = std::min(lo, k);
            hi = std::max(hi, k);
        }
    }
    _stats.vertices_used += size_t(used);
    if (used == 0) {
        count = 0;
        return verts.data();
    }
    const size_t span = size_t(hi - lo) + 1;
    if (span * 5 <= size_t(used) * 6) {
        // The usual case: a batch's vertices were written together, so they are one slice.
        for (size_t i = 0; i < n; ++i) _idx[i] = int(ids[i] - lo);
        count = int(span);
        return verts.data() + lo;
    }
    // Scattered (a palette run picked out of a batch): a packed copy, in order of first use.
    _packed.resize(size_t(used));
    int next = 0;
    for (size_t i = 0; i < n; ++i) {
        const int j = _remap[ids[i]];
        _idx[i] = j;
        if (j == next) _packed[size_t(next++)] = verts[ids[i]];
    }
    count = used;
    return _packed.data();
}

void SdlBackend::_submit(SDL_Texture* tex, int mode, const SDL_Vertex* vs, int count) {
    if (count <= 0 || _idx.empty()) return;
    ++_stats.calls;
    _stats.indices += _idx.size();
    _stats.vertices_passed += size_t(count);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BlendMode(mode));
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BlendMode(mode));
    }
    SDL_RenderGeometry(_renderer, tex, vs, count, _idx.data(), int(_idx.size()));
}

void SdlBackend::_draw_batch(const DrawList& src, const Batch& b, std::vector<SDL_Vertex>& verts,
                             int w, int h, bool direct) {
    if (b.index_count == 0) return;
    if (b.clipped) {
        SDL_Rect r{int(b.clip.position.x), int(b.clip.position.y), int(std::ceil(b.clip.size.x)),
                   int(std::ceil(b.clip.size.y))};
        SDL_RenderSetClipRect(_renderer, &r);
    } else {
        SDL_RenderSetClipRect(_renderer, nullptr);
    }
    const int mode =
        b.material.kind == MaterialKind::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    const uint32_t* ib = src.indices.data() + b.first_index;
    if (b.material.kind == MaterialKind::PALETTE) {
        // Runs of triangles by flag, in order, each with its texture variant and the tint.
        const Texture* base_tex = b.texture ? b.texture : Texture::white().get();
        uint32_t start = 0;
        while (start + 2 < b.index_count) {
            const Vertex& lead = src.vertices[ib[start]];
            const int flag = palette_flag(lead.r, lead.b);
            uint32_t end = start + 3;
            while (end + 2 < b.index_count) {
                const Vertex& v = src.vertices[ib[end]];
                if (palette_flag(v.r, v.b) != flag) break;
                end += 3;
            }
            if (flag != 0) {
                for (uint32_t i = start; i < end; ++i) {
                    const Vertex& v = src.vertices[ib[i]];
                    verts[ib[i]].color = {to_byte(flag == 2 ? v.r - 2.f : v.r), to_byte(v.g),
                                          to_byte(flag == 1 ? v.b - 2.f : v.b), to_byte(v.a)};
                }
            }
            int count = 0;
            const SDL_Vertex* vs = _gather(verts, ib + start, end - start, count);
            SDL_Texture* tex = flag ? _variant_for(base_tex, flag)
                                    : (b.texture ? _texture_for(b.texture) : nullptr);
            _submit(tex, mode, vs, count);
            start = end;
        }
        return;
    }
    int count = 0;
    const size_t used_before = _stats.vertices_used;
    const SDL_Vertex* vs = _gather(verts, ib, b.index_count, count);
    const size_t used = _stats.vertices_used - used_before;
    SDL_Texture* own = b.texture ? _texture_for(b.texture) : nullptr;
    const Material& m = b.material;
    if (m.kind != MaterialKind::SURFACE || !direct ||
        (m.grain_strength <= 0 && m.vignette_strength <= 0)) {
        _submit(own, mode, vs, count);
        return;
    }
    // A surface drawn directly: its own pixels multiplied by grain and vignette. Triangles wholly
    // off the frame are left out.
    std::vector<int>& all = _idx;
    _shade_idx.clear();
    _spill_idx.clear();
    for (size_t t = 0; t + 2 < all.size(); t += 3) {
        const SDL_FPoint& p0 = vs[all[t]].position;
        const SDL_FPoint& p1 = vs[all[t + 1]].position;
        const SDL_FPoint& p2 = vs[all[t + 2]].position;
        if ((p0.x < 0 && p1.x < 0 && p2.x < 0) || (p0.y < 0 && p1.y < 0 && p2.y < 0) ||
            (p0.x > w && p1.x > w && p2.x > w) || (p0.y > h && p1.y > h && p2.y > h))
            continue;
        _shade_idx.insert(_shade_idx.end(), {all[t], all[t + 1], all[t + 2]});
    }
    // Where one shade texture holds both factors (the layer's one-pass texture, or the grain or
    // the vignette alone), an untextured surface is drawn with it in a single pass: the texture
    // tints the vertex colours, so the layer's own pixels are shaded before they blend, as the
    // software picture shades them, and what shows through is left alone. The triangles whose
    // uvs would reach past that texture (SDL refuses uvs outside 0..1) and a textured surface
    // are drawn plain, then multiplied by each factor apart, their uvs clamped.
    const int p = SURFACE_GRAIN_PERIOD;
    const float gsx = float(((-surface_origin_x(m)) % p + p) % p);
    const float gsy = float(((-surface_origin_y(m)) % p + p) % p);
    const float gtw = float(w + p), gth = float(h + p);
    auto grain_uv = [&](SDL_FPoint pos) {
        return SDL_FPoint{(pos.x + gsx) / gtw, (pos.y + gsy) / gth};
    };
    const Vector2 vc = m.vignette_rect.center();
    const double vhx = std::max(1.0, m.vignette_rect.size.x * 0.5),
                 vhy = std::max(1.0, m.vignette_rect.size.y * 0.5);
    auto vignette_uv = [&](SDL_FPoint pos) {
        const double nx = (pos.x - vc.x) / vhx, ny = (pos.y - vc.y) / vhy;
        return SDL_FPoint{float((nx + VIGNETTE_SPAN) / (2.0 * VIGNETTE_SPAN)),
                          float((ny + VIGNETTE_SPAN) / (2.0 * VIGNETTE_SPAN))};
    };
    const int lw = int(std::lround(m.vignette_rect.size.x)),
              lh = int(std::lround(m.vignette_rect.size.y));
    const float cox = float(surface_origin_x(m) - COMBINED_MARGIN),
                coy = float(surface_origin_y(m) - COMBINED_MARGIN);
    const float cw = float(lw + 2 * COMBINED_MARGIN), ch = float(lh + 2 * COMBINED_MARGIN);
    auto combined_uv = [&](SDL_FPoint pos) {
        return SDL_FPoint{(pos.x - cox) / cw, (pos.y - coy) / ch};
    };
    std::vector<SDL_Vertex>& sv = _shade_verts;
    sv.resize(size_t(count));
    const std::vector<int>* separate = &_shade_idx;
    auto one_pass = [&](SDL_Texture* shade, auto uv_of) {
        if (!shade) return false;
        for (int k = 0; k < count; ++k) {
            const SDL_FPoint uv = uv_of(vs[k].position);
            sv[size_t(k)] = {vs[k].position, vs[k].color, uv};
        }
        auto inside = [&](int k) {
            const SDL_FPoint& uv = sv[size_t(k)].tex_coord;
            return uv.x >= 0.f && uv.x <= 1.f && uv.y >= 0.f && uv.y <= 1.f;
        };
        _covered_idx.clear();
        for (size_t t = 0; t + 2 < _shade_idx.size(); t += 3) {
            const int* tri = &_shade_idx[t];
            auto& to =
                inside(tri[0]) && inside(tri[1]) && inside(tri[2]) ? _covered_idx : _spill_idx;
            to.insert(to.end(), {tri[0], tri[1], tri[2]});
        }
        // SDL refuses the whole call if any vertex passed has a uv outside 0..1, used or not:
        // the ones only spilling triangles use are clamped (those triangles are drawn apart).
        for (SDL_Vertex& v : sv) {
            v.tex_coord = {std::clamp(v.tex_coord.x, 0.f, 1.f),
                           std::clamp(v.tex_coord.y, 0.f, 1.f)};
        }
        if (!_covered_idx.empty()) {
            _idx = _covered_idx;
            _submit(shade, mode, sv.data(), count);
        }
        separate = &_spill_idx;
        return true;
    };
    bool tinted = false;
    if (!own) {
        if (m.grain_strength > 0 && m.vignette_strength > 0) {
            tinted = one_pass(_combined_for(m, lw, lh), combined_uv);
        } else if (m.grain_strength > 0) {
            tinted = one_pass(_grain_for(m.grain_strength, w, h), grain_uv);
        } else {
            tinted = one_pass(_vignette_for(m.vignette_strength), vignette_uv);
        }
    }
    if (separate->empty()) return;
    _idx = *separate;
    _submit(own, mode, vs, count);
    if (tinted) _stats.vertices_used += size_t(used);
    // The same triangles again, multiplying what was drawn by each factor apart.
    auto multiply = [&](SDL_Texture* shade, auto uv_of) {
        if (!shade) return;
        for (int k = 0; k < count; ++k) {
            const SDL_FPoint uv = uv_of(vs[k].position);
            sv[size_t(k)] = {vs[k].position,
                             {255, 255, 255, 255},
                             {std::clamp(uv.x, 0.f, 1.f), std::clamp(uv.y, 0.f, 1.f)}};
        }
        _idx = *separate;
        _stats.vertices_used += size_t(used);
        _submit(shade, SDL_BLENDMODE_MOD, sv.data(), count);
    };
    if (m.grain_strength > 0) multiply(_grain_for(m.grain_strength, w, h), grain_uv);
    if (m.vignette_strength > 0) multiply(_vignette_for(m.vignette_strength), vignette_uv);
}

void SdlBackend::_shade_picture(const Material& m, int w, int h, const SDL_Rect& box) {
    const float x0 = float(box.x), y0 = float(box.y), x1 = float(box.x + box.w),
                y1 = float(box.y + box.h);
    // A rectangle of the picture multiplied by a texture, uv given at its corners.
    auto quad = [&](SDL_Texture* tex, float ax, float ay, float bx, float by, SDL_FPoint uva,
                    SDL_FPoint uvb) {
        if (!tex || bx <= ax || by <= ay) return;
        _packed.resize(4);
        _packed[0] = {{ax, ay}, {255, 255, 255, 255}, {uva.x, uva.y}};
        _packed[1] = {{bx, ay}, {255, 255, 255, 255}, {uvb.x, uva.y}};
        _packed[2] = {{bx, by}, {255, 255, 255, 255}, {uvb.x, uvb.y}};
        _packed[3] = {{ax, by}, {255, 255, 255, 255}, {uva.x, uvb.y}};
        _idx.assign({0, 1, 2, 0, 2, 3});
        _stats.vertices_used += 4;
        _submit(tex, SDL_BLENDMODE_MOD, _packed.data(), 4);
    };
    if (m.grain_strength > 0) {
        // Straight from the grain's one tile, cut where its period starts again: pixel (x, y)
        // takes the tile's texel at its offset from the layer's corner, modulo the period. No
        // frame-sized grain is needed for a picture.
        SDL_Texture* tile = _grain_tile_texture(m.grain_strength);
        const int p = SURFACE_GRAIN_PERIOD;
        const int ox = surface_origin_x(m), oy = surface_origin_y(m);
        const float fp = float(p);
        _packed.clear();
        _idx.clear();
        for (int ya = box.y; ya < box.y + box.h;) {
            const int ty = ((ya - oy) % p + p) % p;
            const int yb = std::min(box.y + box.h, ya + (p - ty));
            for (int xa = box.x; xa < box.x + box.w;) {
                const int tx = ((xa - ox) % p + p) % p;
                const int xb = std::min(box.x + box.w, xa + (p - tx));
                const float u0 = float(tx) / fp, u1 = float(tx + xb - xa) / fp;
                const float v0 = float(ty) / fp, v1 = float(ty + yb - ya) / fp;
                const int k = int(_packed.size());
                _packed.push_back({{float(xa), float(ya)}, {255, 255, 255, 255}, {u0, v0}});
                _packed.push_back({{float(xb), float(ya)}, {255, 255, 255, 255}, {u1, v0}});
                _packed.push_back({{float(xb), float(yb)}, {255, 255, 255, 255}, {u1, v1}});
                _packed.push_back({{float(xa), float(yb)}, {255, 255, 255, 255}, {u0, v1}});
                _idx.insert(_idx.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
                xa = xb;
            }
            ya = yb;
        }
        if (tile && !_packed.empty()) {
            _stats.vertices_used += _packed.size();
            _submit(tile, SDL_BLENDMODE_MOD, _packed.data(), int(_packed.size()));
        }
    }
    if (m.vignette_strength > 0) {
        // The texture spans the layer's centre plus or minus two half-sizes; past that the
        // fall-off has reached its floor, a flat factor.
        const Vector2 c = m.vignette_rect.center();
        const double hx = std::max(1.0, m.vignette_rect.size.x * 0.5),
                     hy = std::max(1.0, m.vignette_rect.size.y * 0.5);
        const float ix0 = std::max(x0, float(c.x - VIGNETTE_SPAN * hx)),
                    ix1 = std::min(x1, float(c.x + VIGNETTE_SPAN * hx)),
                    iy0 = std::max(y0, float(c.y - VIGNETTE_SPAN * hy)),
                    iy1 = std::min(y1, float(c.y + VIGNETTE_SPAN * hy));
        auto uv = [&](float x, float y) {
            return SDL_FPoint{float(((x - c.x) / hx + VIGNETTE_SPAN) / (2.0 * VIGNETTE_SPAN)),
                              float(((y - c.y) / hy + VIGNETTE_SPAN) / (2.0 * VIGNETTE_SPAN))};
        };
        quad(_vignette_for(m.vignette_strength), ix0, iy0, ix1, iy1, uv(ix0, iy0), uv(ix1, iy1));
        const Uint8 floor = to_byte(surface_vignette(m.vignette_strength, 2 * VIGNETTE_SPAN, 0));
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_MOD);
        SDL_SetRenderDrawColor(_renderer, floor, floor, floor, 255);
        const float my0 = std::clamp(iy0, y0, y1), my1 = std::clamp(iy1, my0, y1);
        const SDL_FRect outside[4] = {
            {x0, y0, x1 - x0, my0 - y0},
            {x0, my1, x1 - x0, y1 - my1},
            {x0, my0, std::clamp(ix0, x0, x1) - x0, my1 - my0},
            {std::clamp(ix1, x0, x1), my0, x1 - std::clamp(ix1, x0, x1), my1 - my0}};
        for (const SDL_FRect& r : outside) {
            if (r.w > 0 && r.h > 0) SDL_RenderFillRectF(_renderer, &r);
        }
    }
}

SdlBackend::KeptPicture& SdlBackend::_kept_entry(const KeptLayer& layer) {
    KeptPicture& kp = _kept[layer.id];
    if (kp.used == 0) {
        _convert(layer.geometry->vertices, kp.verts);
        kp.first = _frame_number;
        // An item whose drawing was new in one of the last frames too is changing (a button
        // being pressed, a layer fading in): its new drawings are drawn directly until one
        // holds for a frame, instead of into a new picture each time. Any other new drawing is
        // pictured at once, which costs no more than drawing it directly and spares drawing it
        // all again on the next frame.
        auto [it, fresh] = _source_new.try_emplace(layer.source, _frame_number);
        kp.changing = !fresh && _frame_number - it->second <= 2;
        it->second = _frame_number;
    }
    kp.used = _frame_number;
    return kp;
}

bool SdlBackend::_pictured(const KeptLayer& layer, const KeptPicture& kp) const {
    // A picture needs premultiplied blending to be laid over what is behind it, and an additive
    // layer adds to what is behind it, which a picture of its own cannot do.
    // A surface layer is pictured even while it changes: drawn directly it draws its triangles
    // twice (the second time to multiply by its shade, which then darkens what shows through
    // it as well), where its picture is shaded once per pixel, as the software picture is.
    if (!_gpu_groups) return false;
    bool surface = false;
    for (const Batch& b : layer.geometry->batches) {
        if (b.material.kind == MaterialKind::ADDITIVE) return false;
        surface = surface || b.material.kind == MaterialKind::SURFACE;
    }
    return surface || !(kp.changing && kp.first == _frame_number);
}

void SdlBackend::_draw_kept(const KeptLayer& layer, int w, int h) {
    if (!layer.geometry) return;
    const DrawList& g = *layer.geometry;
    KeptPicture& kp = _kept_entry(layer);
    if (!_pictured(layer, kp)) {
        for (const Batch& b : g.batches) {
            if (b.kind == BatchKind::TRIANGLES) _draw_batch(g, b, kp.verts, w, h, true);
        }
        return;
    }
    // Drawn again when the frame's size changed or a texture it shows was updated.
    bool stale = !kp.ready || kp.w != w || kp.h != h;
    for (const auto& [tex, version] : kp.versions) stale = stale || tex->version() != version;
    SDL_Texture* into = _open.empty() ? nullptr : _open.back();
    if (stale) {
        // What the picture covers: its vertices' box, on the frame. The picture is only as big.
        float bx0 = float(w), by0 = float(h), bx1 = 0.f, by1 = 0.f;
        for (const SDL_Vertex& v : kp.verts) {
            bx0 = std::min(bx0, v.position.x);
            by0 = std::min(by0, v.position.y);
            bx1 = std::max(bx1, v.position.x);
            by1 = std::max(by1, v.position.y);
        }
        const int ix0 = std::clamp(int(std::floor(bx0)), 0, w),
                  iy0 = std::clamp(int(std::floor(by0)), 0, h);
        const SDL_Rect box{ix0, iy0, std::clamp(int(std::ceil(bx1)), ix0, w) - ix0,
                           std::clamp(int(std::ceil(by1)), iy0, h) - iy0};
        int tw = 0, th = 0;
        if (kp.target) SDL_QueryTexture(kp.target, nullptr, nullptr, &tw, &th);
        if (kp.target && (tw != box.w || th != box.h)) {
            SDL_DestroyTexture(kp.target);
            kp.target = nullptr;
        }
        if (!kp.target && box.w > 0 && box.h > 0) {
            kp.target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_TARGET, box.w, box.h);
            if (!kp.target) {
                for (const Batch& b : g.batches) {
                    if (b.kind == BatchKind::TRIANGLES) _draw_batch(g, b, kp.verts, w, h, true);
                }
                return;
            }
        }
        kp.w = w;
        kp.h = h;
        kp.box[0] = box.x;
        kp.box[1] = box.y;
        kp.box[2] = box.w;
        kp.box[3] = box.h;
        kp.versions.clear();
        if (kp.target) {
            SDL_SetRenderTarget(_renderer, kp.target);
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
            SDL_RenderClear(_renderer);
            // The frame's coordinates land in the picture shifted by its corner (clip rects
            // are relative to the viewport, so they shift along).
            const SDL_Rect view{-box.x, -box.y, w, h};
            SDL_RenderSetViewport(_renderer, &view);
            SDL_RenderSetClipRect(_renderer, nullptr);
            // Straight-alpha blending into a transparent target leaves premultiplied colour.
            const Material* surface = nullptr;
            for (const Batch& b : g.batches) {
                if (b.kind != BatchKind::TRIANGLES) continue;
                _draw_batch(g, b, kp.verts, w, h, false);
                if (b.texture) kp.versions.emplace_back(b.texture, b.texture->version());
                if (b.material.kind == MaterialKind::SURFACE) surface = &b.material;
            }
            SDL_RenderSetClipRect(_renderer, nullptr);
            // The layer's own pixels multiplied by its grain and vignette, once per picture.
            if (surface) _shade_picture(*surface, w, h, box);
            SDL_SetRenderTarget(_renderer, into);
            ++_kept_made;
        }
        kp.ready = true;
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    const SDL_Rect box{kp.box[0], kp.box[1], kp.box[2], kp.box[3]};
    if (!kp.target || box.w <= 0 || box.h <= 0) return;
    SDL_SetTextureBlendMode(kp.target, SDL_BlendMode(_premultiplied));
    SDL_SetTextureColorMod(kp.target, 255, 255, 255);
    SDL_SetTextureAlphaMod(kp.target, 255);
    ++_stats.calls;
    SDL_RenderCopy(_renderer, kp.target, nullptr, &box);
}

void SdlBackend::present(const DrawList& list, Color clear, bool capture) {
    _captured.reset();
    if (!_renderer) return;
    ++_frame_number;
    _stats = {};
    // Offscreen groups need render targets with premultiplied blending; on a renderer without
    // them such frames are drawn by the software rasteriser instead.
    bool needs_software = false;
    for (const Batch& b : list.batches) {
        if ((b.kind == BatchKind::BEGIN_GROUP || b.kind == BatchKind::END_GROUP) && !_gpu_groups) {
            needs_software = true;
            break;
        }
    }
    Vector2 size = output_size();
    int w = int(size.x), h = int(size.y);
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (needs_software) {
        _path = "software";
        Image img = _raster.render(list, w, h, clear);
        if (!_frame || _frame_w != w || _frame_h != h) {
            if (_frame) SDL_DestroyTexture(_frame);
            _frame = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STREAMING, w, h);
            _frame_w = w;
            _frame_h = h;
        }
        if (_frame) {
            SDL_UpdateTexture(_frame, nullptr, img.pixels.data(), w * 4);
            SDL_RenderCopy(_renderer, _frame, nullptr, nullptr);
        }
        if (capture) _captured = _read_pixels();
        SDL_RenderPresent(_renderer);
        return;
    }
    _path = "geometry";
    if (_targets_lost) {
        // What was drawn into render targets is gone: the grains laid out there and the kept
        // pictures are made again when next drawn.
        _targets_lost = false;
        for (auto& [k, shade] : _grains) {
            if (shade.tex) SDL_DestroyTexture(shade.tex);
        }
        _grains.clear();
        for (auto& [id, kept] : _kept) kept.ready = false;
    }
    if (_gpu_groups) {
        // Grains this frame will draw with are laid out first, before anything is queued:
        // made in the middle of the frame, the switch to their target makes the renderer
        // carry out everything drawn so far and wait for it.
        auto want = [&](const Batch& b) {
            if (b.kind == BatchKind::TRIANGLES && b.material.kind == MaterialKind::SURFACE &&
                b.material.grain_strength > 0)
                _grain_for(b.material.grain_strength, w, h);
        };
        for (const Batch& b : list.batches) {
            if (b.kind != BatchKind::LAYER) {
                want(b);
                continue;
            }
            if (b.layer >= list.layers.size() || !list.layers[b.layer].geometry) continue;
            // A picture is shaded from the grain's tile: only a kept layer drawn directly
            // needs the frame-sized grain.
            const KeptLayer& layer = list.layers[b.layer];
            if (_pictured(layer, _kept_entry(layer))) continue;
            for (const Batch& lb : layer.geometry->batches) want(lb);
        }
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, to_byte(float(clear.r)), to_byte(float(clear.g)),
                           to_byte(float(clear.b)), 255);
    SDL_RenderClear(_renderer);
    _convert(list.vertices, _verts);
    _open.clear();  // the groups open now, innermost last
    for (const Batch& b : list.batches) {
        if (b.kind == BatchKind::BEGIN_GROUP) {
            // A transparent target the size of the frame; drawing into it with straight-alpha
            // blending leaves premultiplied colour there.
            if (_group_targets.size() <= _open.size()) _group_targets.push_back(nullptr);
            SDL_Texture*& t = _group_targets[_open.size()];
            int tw = 0, th = 0;
            if (t) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
            if (!t || tw != w || th != h) {
                if (t) SDL_DestroyTexture(t);
                t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                      w, h);
            }
            _open.push_back(t);
            SDL_SetRenderTarget(_renderer, t);
            SDL_RenderSetClipRect(_renderer, nullptr);
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
            SDL_RenderClear(_renderer);
            continue;
        }
        if (b.kind == BatchKind::END_GROUP) {
            if (_open.empty()) continue;
            SDL_Texture* t = _open.back();
            _open.pop_back();
            SDL_SetRenderTarget(_renderer, _open.empty() ? nullptr : _open.back());
            SDL_RenderSetClipRect(_renderer, nullptr);
            if (t) {
                Uint8 op = to_byte(float(b.group_opacity));
                SDL_SetTextureBlendMode(t, SDL_BlendMode(_premultiplied));
                SDL_SetTextureColorMod(t, op, op, op);
                SDL_SetTextureAlphaMod(t, op);
                SDL_RenderCopy(_renderer, t, nullptr, nullptr);
            }
            continue;
        }
        if (b.kind == BatchKind::LAYER) {
            if (b.layer < list.layers.size()) _draw_kept(list.layers[b.layer], w, h);
            continue;
        }
        _draw_batch(list, b, _verts, w, h, true);
    }
    if (!_open.empty()) SDL_SetRenderTarget(_renderer, nullptr);  // an unbalanced group
    _open.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Pictures of layers this frame did not draw go (their layers changed or left).
    for (auto it = _kept.begin(); it != _kept.end();) {
        if (it->second.used == _frame_number) {
            ++it;
            continue;
        }
        if (it->second.target) SDL_DestroyTexture(it->second.target);
        it = _kept.erase(it);
    }
    std::erase_if(_source_new, [this](const auto& e) { return e.second + 2 < _frame_number; });
    // The back buffer is undefined after presenting, so a capture reads it just before.
    if (capture) _captured = _read_pixels();
    SDL_RenderPresent(_renderer);
}

std::optional<Image> SdlBackend::read_back() {
    return _captured;
}

std::optional<Image> SdlBackend::_read_pixels() {
    if (!_renderer) return std::nullopt;
    Vector2 s = output_size();
    Image img(int(s.x), int(s.y));
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(),
                             img.width * 4) != 0) {
        return std::nullopt;
    }
    return img;
}

}  // namespace vellomar::platform
