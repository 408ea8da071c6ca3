// SDL window, event mapping and presentation. Frames whose batches need only alpha or additive
// blending go to the GPU through SDL_RenderGeometry; palette and surface materials and group
// opacity are drawn by the software rasteriser into a streaming texture.
#include "platform/sdl_backend.h"

#include <SDL.h>

#include <algorithm>

namespace vellomar::platform {

SdlBackend::~SdlBackend() {
    for (auto& [id, c] : _textures) {
        if (c.tex) SDL_DestroyTexture(c.tex);
    }
    if (_frame) SDL_DestroyTexture(_frame);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdl_started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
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
    SDL_StartTextInput();
    return true;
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
        c.version = 0;
    }
    if (c.version != t->version()) {
        SDL_UpdateTexture(c.tex, nullptr, t->image().pixels.data(), t->width() * 4);
        c.version = t->version();
    }
    return c.tex;
}

void SdlBackend::present(const DrawList& list, Color clear, bool capture) {
    _captured.reset();
    if (!_renderer) return;
    bool needs_software = false;
    for (const Batch& b : list.batches) {
        if (b.kind != BatchKind::TRIANGLES || b.material.kind == MaterialKind::PALETTE ||
            b.material.kind == MaterialKind::SURFACE) {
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
    auto to8 = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, to8(float(clear.r)), to8(float(clear.g)), to8(float(clear.b)),
                           255);
    SDL_RenderClear(_renderer);
    std::vector<SDL_Vertex> verts(list.vertices.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const Vertex& v = list.vertices[i];
        verts[i].position = {v.x, v.y};
        verts[i].color = {to8(v.r), to8(v.g), to8(v.b), to8(v.a)};
        verts[i].tex_coord = {v.u, v.v};
    }
    std::vector<int> idx;
    for (const Batch& b : list.batches) {
        if (b.index_count == 0) continue;
        if (b.clipped) {
            SDL_Rect r{int(b.clip.position.x), int(b.clip.position.y),
                       int(std::ceil(b.clip.size.x)), int(std::ceil(b.clip.size.y))};
            SDL_RenderSetClipRect(_renderer, &r);
        } else {
            SDL_RenderSetClipRect(_renderer, nullptr);
        }
        SDL_Texture* tex = b.texture ? _texture_for(b.texture) : nullptr;
        SDL_BlendMode mode =
            b.material.kind == MaterialKind::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(_renderer, mode);
        idx.assign(list.indices.begin() + b.first_index,
                   list.indices.begin() + b.first_index + b.index_count);
        if (!tex) {
            // Untextured geometry takes its blend mode from a 1x1 white texture, so additive
            // batches blend alike on every renderer.
            tex = _texture_for(Texture::white().get());
            if (tex) SDL_SetTextureBlendMode(tex, mode);
        }
        SDL_RenderGeometry(_renderer, tex, verts.data(), int(verts.size()), idx.data(),
                           int(idx.size()));
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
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
