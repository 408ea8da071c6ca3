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

namespace {

// Items with fewer commands are drawn whole; a run shorter than this is not worth a layer.
constexpr size_t MIN_RUN_ITEM_COMMANDS = 48;
constexpr size_t MIN_RUN_COMMANDS = 16;

// Whether command i of a and command j of b draw the same, points and colours included.
bool same_command(const CommandList& a, size_t i, const CommandList& b, size_t j) {
    const DrawCommand& x = a.commands[i];
    const DrawCommand& y = b.commands[j];
    if (x.op != y.op || x.closed != y.closed || x.per_point_colors != y.per_point_colors ||
        x.antialiased != y.antialiased || x.count != y.count || x.width != y.width ||
        !(x.color == y.color) || x.texture != y.texture || x.font != y.font || x.text != y.text ||
        !(x.transform == y.transform))
        return false;
    if (x.op == DrawOp::TEXT &&
        (bool(x.run) != bool(y.run) ||
         (x.run && (x.run->width != y.run->width || x.run->glyphs.size() != y.run->glyphs.size()))))
        return false;
    auto same = [&](const auto& pa, const auto& pb) {
        return x.first + x.count <= pa.size() && y.first + y.count <= pb.size() &&
               std::equal(pa.begin() + x.first, pa.begin() + x.first + x.count,
                          pb.begin() + y.first);
    };
    if (!same(a.points, b.points)) return false;
    if (x.per_point_colors && !same(a.colors, b.colors)) return false;
    if (x.op == DrawOp::TEXTURED_POLYGON && !same(a.uvs, b.uvs)) return false;
    return true;
}

// The item's own transform in force at command i.
Transform2D local_at(const CommandList& list, size_t i) {
    while (i-- > 0) {
        if (list.commands[i].op == DrawOp::SET_TRANSFORM) return list.commands[i].transform;
    }
    return Transform2D{};
}

}  // namespace

void Renderer::_emit_layer(const KeptLayer& layer, DrawList& out) {
    Batch b;
    b.kind = BatchKind::LAYER;
    b.first_index = uint32_t(out.indices.size());
    b.layer = uint32_t(out.layers.size());
    out.layers.push_back(layer);
    out.batches.push_back(b);
}

bool Renderer::_replay_runs(CanvasItem& item, const ReplayState& state, DrawList& out) {
    const CommandList& now = item.commands();
    // A material shades the item as a whole, so only plain items are drawn in runs.
    if (state.material.kind != MaterialKind::NONE || now.commands.size() < MIN_RUN_ITEM_COMMANDS)
        return false;
    Runs& r = _runs[item.serial()];
    r.used = _builds;
    const size_t n = now.commands.size(), m = r.last.commands.size();
    // The commands at the start, and then at the end, that came out as in the last build.
    size_t same_head = 0, same_tail = 0;
    if (r.compared && r.state == state) {
        const size_t both = std::min(n, m);
        while (same_head < both && same_command(now, same_head, r.last, same_head)) ++same_head;
        while (same_tail < both - same_head &&
               same_command(now, n - 1 - same_tail, r.last, m - 1 - same_tail))
            ++same_tail;
    }
    // A run holds while its commands do (and, for the tail, the transform it starts under);
    // one that broke is made again from what holds now, if that is long enough.
    const uint64_t source = item.serial() << 2;
    auto make = [&](size_t begin, size_t end, uint64_t part) {
        auto geometry = std::make_shared<DrawList>();
        _tess.replay(now, state, *geometry, begin, end);
        _stats.triangles_tessellated += geometry->triangle_count();
        return KeptLayer{++_next_layer_id, std::move(geometry), source | part};
    };
    auto reuse = [&](const KeptLayer& layer) {
        ++_stats.layers_reused;
        _stats.triangles_reused += layer.geometry->triangle_count();
    };
    if (r.head.geometry && r.head_n > 0 && r.head_n <= same_head) {
        reuse(r.head);
    } else if (same_head >= MIN_RUN_COMMANDS) {
        r.head = make(0, same_head, 1);
        r.head_n = same_head;
    } else {
        r.head = {};
        r.head_n = 0;
    }
    const size_t tail_room = std::min(same_tail, n - r.head_n);
    if (r.tail.geometry && r.tail_n > 0 && r.tail_n <= tail_room &&
        local_at(now, n - r.tail_n) == r.tail_local) {
        reuse(r.tail);
    } else if (tail_room >= MIN_RUN_COMMANDS) {
        r.tail = make(n - tail_room, n, 2);
        r.tail_n = tail_room;
        r.tail_local = local_at(now, n - tail_room);
    } else {
        r.tail = {};
        r.tail_n = 0;
    }
    if (r.head.geometry) _emit_layer(r.head, out);
    const size_t before = out.indices.size();
    _tess.replay(now, state, out, r.head_n, n - r.tail_n);
    _stats.triangles_tessellated += (out.indices.size() - before) / 3;
    if (r.tail.geometry) _emit_layer(r.tail, out);
    r.last = now;
    r.state = state;
    r.compared = true;
    return true;
}

void Renderer::replay_item(CanvasItem& item, const ReplayState& state, DrawList& out) {
    if (!item.keeps_picture()) {
        if (_replay_runs(item, state, out)) return;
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
        k.layer = {++_next_layer_id, std::move(geometry), item.serial() << 2};
        _stats.triangles_tessellated += k.layer.geometry->triangle_count();
    } else {
        ++_stats.layers_reused;
        _stats.triangles_reused += k.layer.geometry->triangle_count();
    }
    k.used = _builds;
    _emit_layer(k.layer, out);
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
    std::erase_if(_runs, [this](const auto& e) { return e.second.used != _builds; });
}

}  // namespace vellomar::platform
