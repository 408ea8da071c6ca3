// The classic game's render root and world layers: creation, redraw requests, the per-frame
// world offset and the levels screen's parallax.
#include "frontends/classic/draw_layers.h"

#include <algorithm>
#include <cmath>

#include "frontends/classic/game.h"

namespace vellomar::classic {

platform::DrawLayer* VellomarGame::_make_draw_layer(const std::string& name, int layer_z,
                                                    platform::DrawLayer::Painter painter,
                                                    platform::Material material) {
    auto made = std::make_unique<platform::DrawLayer>(name, std::move(painter));
    made->set_z_index(layer_z);
    made->set_size(DESIGN_SIZE);
    made->set_material(material);
    return render_root->add_child(std::move(made));
}

void VellomarGame::_setup_render_layers() {
    auto root = std::make_unique<platform::Control>("ProceduralRenderRoot");
    root->set_size(DESIGN_SIZE);
    root->set_mouse_filter(platform::MouseFilter::IGNORE);
    root->set_z_index(RENDER_ROOT_Z);
    render_root = add_child(std::move(root));
    using Paint = void (VellomarGame::*)(platform::Canvas&);
    static constexpr std::array<Paint, WORLD_LAYER_COUNT> PAINTERS{
        &VellomarGame::_paint_dungeon_surroundings, &VellomarGame::_paint_background_layer,
        &VellomarGame::_paint_floor_layer,          &VellomarGame::_paint_shadow_layer,
        &VellomarGame::_paint_contact_shadow_layer, &VellomarGame::_paint_board_layer,
        &VellomarGame::_paint_entity_layer,         &VellomarGame::_paint_fx_layer,
    };
    for (size_t i = 0; i < WORLD_LAYERS.size(); ++i) {
        const WorldLayerSpec& spec = WORLD_LAYERS[i];
        const Paint paint = PAINTERS[i];
        render_layers[i] = _make_draw_layer(
            std::string(spec.name), spec.z,
            [this, paint](platform::DrawLayer&, platform::Canvas& canvas) {
                (this->*paint)(canvas);
            },
            spec.material);
        // The static layers repaint only on a full request: between those their triangles,
        // and on a GPU their pictures, are reused instead of drawn again every frame.
        if (!spec.dynamic_everywhere && !spec.dynamic_on_play)
            render_layers[i]->set_keeps_picture(true);
    }
}

void VellomarGame::_queue_all_redraw() {
    queue_redraw();
    if (!render_root) return;
    for (platform::DrawLayer* l : render_layers) l->queue_redraw();
}

void VellomarGame::_queue_dynamic_redraw() {
    queue_redraw();
    if (!render_root) return;
    const bool on_play = screen == Screen::Play;
    for (size_t i = 0; i < WORLD_LAYERS.size(); ++i) {
        const WorldLayerSpec& spec = WORLD_LAYERS[i];
        if (spec.dynamic_everywhere || (on_play && spec.dynamic_on_play))
            render_layers[i]->queue_redraw();
    }
}

void VellomarGame::_apply_screen_transform() {
    const platform::Vector2 moved = _screen_draw_origin();
    if (render_root) render_root->set_position(design_origin);
    if (design_root) {
        design_root->set_position(moved);
        design_root->set_opacity(screen_transition_alpha);
    }
    set_self_opacity(screen_transition_alpha);
    _apply_world_layer_offset();
}

void VellomarGame::_apply_world_layer_offset() {
    if (!render_root) return;
    const platform::Vector2 offset =
        screen_transition_offset + section_pan_offset + _impact_shake_offset();
    for (size_t i = 0; i < WORLD_LAYERS.size(); ++i) {
        platform::DrawLayer* l = render_layers[i];
        const WorldLayer which = WORLD_LAYERS[i].layer;
        // The dungeon backdrop stays put and opaque through screens, pans and shakes.
        if (which == WorldLayer::SCENERY || which == WorldLayer::BACKGROUND) continue;
        if (l->position() != offset) l->set_position(offset);
        if (std::fabs(l->opacity() - screen_transition_alpha) > 1e-6)
            l->set_opacity(screen_transition_alpha);
    }
}

void VellomarGame::_advance_menu_parallax(double delta) {
    if (screen != Screen::Levels || reduced_motion) {
        menu_parallax = {};
        return;
    }
    const double t = presentation_time;
    platform::Vector2 desired =
        menu_parallax_target + platform::Vector2{std::sin(0.43 * t), std::cos(0.31 * t)} * 0.32;
    if (desired.length() > 1.0) desired = desired.normalized();
    desired = desired * MENU_PARALLAX_MAX;
    menu_parallax = menu_parallax + (desired - menu_parallax) * std::clamp(5.5 * delta, 0.0, 1.0);
}

}  // namespace vellomar::classic
