// The classic game's render root and world layers: creation, redraw requests, the per-frame
// world offset and the levels screen's parallax.
#include "frontends/classic/draw_layers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "frontends/classic/game.h"
#include "frontends/classic/world_painter.h"
#include "platform/scene_tree.h"

namespace vellomar::classic {

// ---- WorldPainter: the layers -----------------------------------------------------------------

void WorldPainter::create_layers(platform::Control& owner, ViewSource view) {
    // The owner's tree holds the root and the root holds the layers; root_ and layers_ only borrow
    // them. The other methods test root_ alone, since a set root_ means the layers were made here
    // too.
    auto root = std::make_unique<platform::Control>("ProceduralRenderRoot");
    root->set_size(DESIGN_SIZE);
    root->set_mouse_filter(platform::MouseFilter::IGNORE);
    root->set_z_index(RENDER_ROOT_Z);
    root_ = owner.add_child(std::move(root));
    // One view source serves all the layers and is called at each paint, so a layer draws the
    // state of that moment. The callbacks also capture this painter, which must therefore stay at
    // its address for as long as the layers can paint.
    auto shared = std::make_shared<ViewSource>(std::move(view));
    // layers_[i] always belongs to WORLD_LAYERS[i]; the loops below rely on the shared index.
    for (size_t i = 0; i < WORLD_LAYERS.size(); ++i) {
        const WorldLayerSpec& spec = WORLD_LAYERS[i];
        const WorldLayer which = spec.layer;
        auto made = std::make_unique<platform::DrawLayer>(
            std::string(spec.name), [this, which, shared](platform::DrawLayer&, Canvas& canvas) {
                paint_layer(which, canvas, (*shared)());
            });
        made->set_z_index(spec.z);
        made->set_size(DESIGN_SIZE);
        made->set_material(spec.material);
        layers_[i] = root_->add_child(std::move(made));
        // The static layers repaint only on a full request: between those their triangles,
        // and on a GPU their pictures, are reused instead of drawn again every frame.
        if (!spec.dynamic_everywhere && !spec.dynamic_on_play) layers_[i]->set_keeps_picture(true);
    }
}

void WorldPainter::paint_layer(WorldLayer which, Canvas& canvas, const WorldView& v) {
    switch (which) {
        case WorldLayer::SCENERY:
            paint_dungeon_surroundings(canvas, v);
            break;
        case WorldLayer::BACKGROUND:
            paint_background(canvas, v);
            break;
        case WorldLayer::FLOOR:
            paint_floor(canvas, v);
            break;
        case WorldLayer::SHADOWS:
            paint_shadows(canvas, v);
            break;
        case WorldLayer::CONTACT_SHADOWS:
            paint_contact_shadows(canvas, v);
            break;
        case WorldLayer::BOARD:
            paint_board(canvas, v);
            break;
        case WorldLayer::ENTITIES:
            paint_entities(canvas, v);
            break;
        case WorldLayer::FX:
            paint_fx(canvas, v);
            break;
    }
}

void WorldPainter::place(Vector2 origin) {
    if (root_) root_->set_position(origin);
}

// The size stays in design units and the scale alone carries the layout's enlargement.
void WorldPainter::scale(double layout_scale) {
    if (!root_) return;
    root_->set_scale({layout_scale, layout_scale});
    root_->set_size(DESIGN_SIZE);
}

void WorldPainter::queue_all() {
    if (!root_) return;
    for (platform::DrawLayer* l : layers_) l->queue_redraw();
}

// Off the play screen this repaints just the background; on it, the contact shadows, entities and
// effects as well. A change to the floor, shadows, board or scenery needs queue_all().
void WorldPainter::queue_dynamic(bool on_play) {
    if (!root_) return;
    for (size_t i = 0; i < WORLD_LAYERS.size(); ++i) {
        const WorldLayerSpec& spec = WORLD_LAYERS[i];
        if (spec.dynamic_everywhere || (on_play && spec.dynamic_on_play))
            layers_[i]->queue_redraw();
    }
}

void WorldPainter::offset_layers(Vector2 offset, double alpha) {
    if (!root_) return;
    for (size_t i = 0; i < WORLD_LAYERS.size(); ++i) {
        platform::DrawLayer* l = layers_[i];
        const WorldLayer which = WORLD_LAYERS[i].layer;
        // The dungeon backdrop stays put and opaque through screens, pans and shakes.
        if (which == WorldLayer::SCENERY || which == WorldLayer::BACKGROUND) continue;
        if (l->position() != offset) l->set_position(offset);
        // Opacity is compared with a small tolerance so that rounding noise does not count as a
        // change.
        if (std::fabs(l->opacity() - alpha) > 1e-6) l->set_opacity(alpha);
    }
}

void WorldPainter::start_dust(Vector2 anchor_u, IntVec direction, Color color) {
    // Zero or more means dust is running and a negative value means there is none, so a new start
    // replaces dust still in the air.
    dust_elapsed_ = 0.0;
    dust_anchor_ = anchor_u;
    dust_direction_ = direction;
    dust_color_ = color;
}

void WorldPainter::advance_dust(double delta, bool reduced_motion) {
    if (dust_elapsed_ < 0.0) return;
    // Reduced motion ends running dust at once instead of letting it play out.
    if (reduced_motion) {
        dust_elapsed_ = -1.0;
        return;
    }
    dust_elapsed_ += delta;
    if (dust_elapsed_ >= DUST_SECONDS) dust_elapsed_ = -1.0;
}

// ---- The root's side ----------------------------------------------------------------------------

WorldView VellomarGame::_world_view() const {
    // The view borrows the puzzle, motion and attract state by pointer, so it is good for
    // immediate use only and must not be kept past a change of puzzle.
    WorldView v;
    v.puzzle = puzzle.get();
    v.motion = &motion_;
    v.attract = &attract_;
    v.play = flow_.screen() == Screen::Play;
    v.home = flow_.screen() == Screen::Home;
    v.modal_open = flow_.modal() != Modal::None;
    v.shape_modal = flow_.modal() == Modal::Shape;
    v.shape_candidate_form = aids_.shape_candidate();
    v.reduced_motion = reduced_motion;
    v.high_contrast = high_contrast_enabled;
    v.hint_preview = aids_.previewing();
    v.at_par = result_.modal_at_par;
    v.beat_best = result_.beat_previous_best;
    v.time = presentation_time;
    v.idle_elapsed = idle_elapsed;
    v.last_swipe = last_swipe_direction;
    v.background = _viewport_background_bounds();
    v.play_bounds = play_design_bounds;
    return v;
}

// The whole viewport in design coordinates, undoing the root's position and scale. With a view of
// 1000 by 500, a scale of 2 and an origin of (100, 0), the result starts at (-50, 0) and measures
// 500 by 250.
Rect2 VellomarGame::_viewport_background_bounds() const {
    const Vector2 view = tree() ? tree()->viewport_size() : size();
    // A layout scale not yet set counts as 1, which avoids dividing by zero.
    const double s = layout_scale > 0.0 ? layout_scale : 1.0;
    return {design_origin * (-1.0 / s), view / s};
}

void VellomarGame::_setup_render_layers() {
    painter_.create_layers(*this, [this] { return _world_view(); });
}

void VellomarGame::_queue_all_redraw() {
    queue_redraw();
    painter_.queue_all();
}

void VellomarGame::_queue_dynamic_redraw() {
    queue_redraw();
    painter_.queue_dynamic(flow_.screen() == Screen::Play);
}

void VellomarGame::_apply_screen_transform() {
    const platform::Vector2 moved = _screen_draw_origin();
    // The world root gets the plain origin, without the screen's movement. That movement is added
    // layer by layer in _apply_world_layer_offset(), which is how the backdrop can stay still
    // while the rest moves.
    painter_.place(design_origin);
    if (design_root) {
        design_root->set_position(moved);
        design_root->set_opacity(flow_.alpha());
    }
    set_self_opacity(flow_.alpha());
    _apply_world_layer_offset();
}

void VellomarGame::_apply_world_layer_offset() {
    const WorldView v = _world_view();
    painter_.offset_layers(flow_.offset() + motion_.pan_offset() + painter_.shake_offset(v),
                           flow_.alpha());
}

void VellomarGame::_advance_menu_parallax(double delta) {
    // Leaving the levels screen or turning on reduced motion drops the parallax to zero at once,
    // so the next visit starts centred.
    if (flow_.screen() != Screen::Levels || reduced_motion) {
        menu_parallax = {};
        return;
    }
    const double t = presentation_time;
    // A slow drift of up to 0.32 on each axis is added to the target; the two rates differ, so the
    // path does not simply circle.
    platform::Vector2 desired =
        menu_parallax_target + platform::Vector2{std::sin(0.43 * t), std::cos(0.31 * t)} * 0.32;
    // Target and drift together can pass length 1: (1, 0) plus (0.32, 0) is cut back to (1, 0).
    // Limiting before scaling keeps MENU_PARALLAX_MAX the true bound.
    if (desired.length() > 1.0) desired = desired.normalized();
    desired = desired * MENU_PARALLAX_MAX;
    // Each frame covers a share of the remaining distance, about 9% at 60 frames a second. The
    // clamp makes a frame longer than about 0.18 seconds land on the goal instead of overshooting
    // it.
    menu_parallax = menu_parallax + (desired - menu_parallax) * std::clamp(5.5 * delta, 0.0, 1.0);
}

}  // namespace vellomar::classic
