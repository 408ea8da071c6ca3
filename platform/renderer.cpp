// Scene traversal for drawing: items collected with their transforms, inherited and own-only
// opacity and clips, sorted by accumulated z (stable in tree order), with offscreen groups for
// group opacity drawn as one unit in their place.
#include "platform/renderer.h"

#include <algorithm>

namespace vellomar::platform {

namespace {

int record_walk(Node* n) {
    int count = 0;
    auto* ci = dynamic_cast<CanvasItem*>(n);
    if (ci && !ci->is_visible()) return 0;
    if (ci && ci->redraw_pending()) {
        ci->record_if_needed();
        ++count;
    }
    for (size_t i = 0; i < n->child_count(); ++i) count += record_walk(n->child(i));
    return count;
}

Rect2 bounds(const Transform2D& xf, const Rect2& r) {
    Vector2 c[4] = {xf.xform(r.position), xf.xform({r.end().x, r.position.y}), xf.xform(r.end()),
                    xf.xform({r.position.x, r.end().y})};
    double x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect2 intersect(const Rect2& a, const Rect2& b) {
    double x0 = std::max(a.position.x, b.position.x), y0 = std::max(a.position.y, b.position.y);
    double x1 = std::min(a.end().x, b.end().x), y1 = std::min(a.end().y, b.end().y);
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// An entry is an item, or a group of entries drawn offscreen and laid over at an opacity.
struct Entry {
    OrderedItem item;
    int group = -1;
};
struct Group {
    std::vector<Entry> entries;
    double alpha = 1.0;
    ReplayState state;
};

struct Collector {
    Vector2 viewport;
    bool for_input = false;
    std::vector<std::unique_ptr<Group>> groups;

    void collect(Node* n, const Transform2D& parent_xf, const Color& parent_mod, bool clipped,
                 const Rect2& clip, int parent_z, std::vector<Entry>& out) {
        auto* ci = dynamic_cast<CanvasItem*>(n);
        if (!ci) {
            for (size_t i = 0; i < n->child_count(); ++i) {
                collect(n->child(i), parent_xf, parent_mod, clipped, clip, parent_z, out);
            }
            return;
        }
        if (!ci->is_visible()) return;
        Transform2D xf = parent_xf * ci->local_transform();
        Color mod = parent_mod * ci->modulate();
        // Wholly transparent: nothing of the subtree shows (it still takes input, as a control
        // fading in does).
        if (mod.a <= 0.0 && !for_input) return;
        int z = ci->z_as_relative() ? parent_z + ci->z_index() : ci->z_index();
        std::vector<Entry>* target = &out;
        if (!for_input && ci->group_opacity() && mod.a < 1.0 - 1e-9) {
            // The subtree is drawn at full opacity offscreen, sorted within itself.
            auto g = std::make_unique<Group>();
            g->alpha = mod.a;
            g->state.clipped = clipped;
            g->state.clip = clip;
            int index = int(groups.size());
            groups.push_back(std::move(g));
            Entry e;
            e.item.item = ci;
            e.item.z = z;
            e.group = index;
            out.push_back(e);
            mod.a = 1.0;
            target = &groups[size_t(index)]->entries;
        }
        Entry own;
        own.item.item = ci;
        own.item.z = z;
        own.item.state.transform = xf;
        own.item.state.modulate = mod * ci->self_modulate();
        own.item.state.material = ci->material();
        own.item.state.clipped = clipped;
        own.item.state.clip = clip;
        if (own.item.state.material.kind == MaterialKind::SURFACE) {
            Rect2 lr = ci->local_rect();
            own.item.state.material.vignette_rect =
                lr.size.x > 0 && lr.size.y > 0 ? bounds(xf, lr) : Rect2{{0, 0}, viewport};
        }
        target->push_back(own);
        bool child_clipped = clipped;
        Rect2 child_clip = clip;
        if (ci->clips_children()) {
            Rect2 r = bounds(xf, ci->local_rect());
            child_clip = clipped ? intersect(clip, r) : r;
            child_clipped = true;
        }
        // Children of a group go into the group (groups live on the heap, so the pointer
        // stays good while more groups are added).
        for (size_t i = 0; i < n->child_count(); ++i) {
            collect(n->child(i), xf, mod, child_clipped, child_clip, z, *target);
        }
    }

    static void sort(std::vector<Entry>& entries) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.item.z < b.item.z; });
    }

    void flatten(std::vector<Entry>& entries, std::vector<OrderedItem>& out) {
        sort(entries);
        for (auto& e : entries) {
            if (e.group >= 0)
                flatten(groups[size_t(e.group)]->entries, out);
            else
                out.push_back(e.item);
        }
    }
};

void emit(Collector& c, std::vector<Entry>& entries, Tessellator& tess, Renderer& renderer,
          DrawList& out) {
    Collector::sort(entries);
    for (auto& e : entries) {
        if (e.group >= 0) {
            Group& g = *c.groups[size_t(e.group)];
            tess.begin_group(out, g.state);
            emit(c, g.entries, tess, renderer, out);
            tess.end_group(out, g.alpha);
            continue;
        }
        CanvasItem* ci = e.item.item;
        if (ci->commands().empty() || e.item.state.modulate.a <= 0.0) continue;
        renderer.replay_item(*ci, e.item.state, out);
    }
}

}  // namespace

std::vector<OrderedItem> draw_order(Node* root, Vector2 viewport, bool include_transparent) {
    std::vector<OrderedItem> out;
    if (!root) return out;
    Collector c;
    c.viewport = viewport;
    c.for_input = include_transparent;
    std::vector<Entry> top;
    c.collect(root, Transform2D{}, Color{1, 1, 1, 1}, false, Rect2{}, 0, top);
    c.flatten(top, out);
    return out;
}

int Renderer::record(Node* root) {
    return root ? record_walk(root) : 0;
}

void Renderer::replay_item(CanvasItem& item, const ReplayState& state, DrawList& out) {
    if (!item.keeps_picture()) {
        const size_t before = out.indices.size();
        _tess.replay(item.commands(), state, out);
        _stats.triangles_tessellated += (out.indices.size() - before) / 3;
        return;
    }
    Kept& k = _kept[item.serial()];
    if (!k.layer.geometry || k.record_count != item.record_count() || !(k.state == state)) {
        auto geometry = std::make_shared<DrawList>();
        _tess.replay(item.commands(), state, *geometry);
        k.record_count = item.record_count();
        k.state = state;
        k.layer = {++_next_layer_id, std::move(geometry), item.serial()};
        _stats.triangles_tessellated += k.layer.geometry->triangle_count();
    } else {
        ++_stats.layers_reused;
        _stats.triangles_reused += k.layer.geometry->triangle_count();
    }
    k.used = _builds;
    Batch b;
    b.kind = BatchKind::LAYER;
    b.first_index = uint32_t(out.indices.size());
    b.layer = uint32_t(out.layers.size());
    out.layers.push_back(k.layer);
    out.batches.push_back(b);
}

void Renderer::build(Node* root, Vector2 viewport, DrawList& out) {
    out.clear();
    _stats = {};
    ++_builds;
    if (root) {
        record(root);
        Collector c;
        c.viewport = viewport;
        std::vector<Entry> top;
        c.collect(root, Transform2D{}, Color{1, 1, 1, 1}, false, Rect2{}, 0, top);
        emit(c, top, _tess, *this, out);
    }
    // Items gone, hidden or no longer keeping their picture let theirs go.
    std::erase_if(_kept, [this](const auto& e) { return e.second.used != _builds; });
}

}  // namespace vellomar::platform
