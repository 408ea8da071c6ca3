// Scene traversal for drawing: z-sorted children around each item's own drawing, inherited and
// own-only opacity, clip rectangles and offscreen groups for group opacity.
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
}  // namespace

int Renderer::record(Node* root) {
    return root ? record_walk(root) : 0;
}

void Renderer::build(Node* root, Vector2 viewport, DrawList& out) {
    out.clear();
    _viewport = viewport;
    if (!root) return;
    record(root);
    _walk(root, Transform2D{}, Color{1, 1, 1, 1}, false, Rect2{}, out);
}

void Renderer::_walk(Node* n, const Transform2D& parent_xf, const Color& parent_mod, bool clipped,
                     const Rect2& clip, DrawList& out) {
    auto* ci = dynamic_cast<CanvasItem*>(n);
    Transform2D xf = parent_xf;
    Color mod = parent_mod;
    if (ci) {
        if (!ci->is_visible()) return;
        xf = parent_xf * ci->local_transform();
        mod = parent_mod * ci->modulate();
    }
    if (ci && mod.a <= 0.0) return;  // wholly transparent: nothing of the subtree shows
    bool group = ci && ci->group_opacity() && mod.a < 1.0 - 1e-9;
    double group_alpha = mod.a;
    ReplayState st;
    st.clipped = clipped;
    st.clip = clip;
    if (group) {
        _tess.begin_group(out, st);
        mod.a = 1.0;
    }
    // Children in z order, stable in tree order; negative z goes behind the item's own drawing.
    std::vector<Node*> kids;
    kids.reserve(n->child_count());
    for (size_t i = 0; i < n->child_count(); ++i) kids.push_back(n->child(i));
    std::stable_sort(kids.begin(), kids.end(), [](Node* a, Node* b) {
        auto* ca = dynamic_cast<CanvasItem*>(a);
        auto* cb = dynamic_cast<CanvasItem*>(b);
        return (ca ? ca->z_index() : 0) < (cb ? cb->z_index() : 0);
    });
    bool child_clipped = clipped;
    Rect2 child_clip = clip;
    if (ci && ci->clips_children()) {
        Rect2 r = bounds(xf, ci->local_rect());
        child_clip = clipped ? intersect(clip, r) : r;
        child_clipped = true;
    }
    size_t i = 0;
    for (; i < kids.size(); ++i) {
        auto* kc = dynamic_cast<CanvasItem*>(kids[i]);
        if (!kc || kc->z_index() >= 0) break;
        _walk(kids[i], xf, mod, child_clipped, child_clip, out);
    }
    if (ci && !ci->commands().empty()) {
        st.transform = xf;
        st.modulate = mod * ci->self_modulate();
        st.material = ci->material();
        if (st.material.kind == MaterialKind::SURFACE) {
            Rect2 lr = ci->local_rect();
            st.material.vignette_rect =
                lr.size.x > 0 && lr.size.y > 0 ? bounds(xf, lr) : Rect2{{0, 0}, _viewport};
        }
        if (st.modulate.a > 0.0) _tess.replay(ci->commands(), st, out);
    }
    for (; i < kids.size(); ++i) _walk(kids[i], xf, mod, child_clipped, child_clip, out);
    if (group) _tess.end_group(out, group_alpha);
}

}  // namespace vellomar::platform
