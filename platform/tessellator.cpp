// Tessellation of canvas commands into screen-space triangles. Fills and lines get a one-pixel
// feather fringe whose outer vertices are transparent, which is how every edge is antialiased.
#include "platform/tessellator.h"

#include <algorithm>
#include <cmath>

namespace vellomar::platform {

namespace {
// Walks a recorded command list, maps its points to screen pixels and appends vertices, indices
// and batches to a DrawList. The replay loop keeps the current transform and scale, skips what
// lies outside the clip and hands each shape to the fill, polyline or text routine. Each of those
// calls _begin to open or reuse a batch and learn its first vertex number, appends its geometry,
// then calls commit to set the batch's index count, so the three must run in that order. Scratch
// vectors are members so their capacity carries over from shape to shape; _state is set only while
// a replay runs.
constexpr double AA = 1.0;  // fringe width in screen pixels

// Positions, colours and texture coordinates are narrowed to float here; the geometry before this
// point is worked out in the callers' own precision.
Vertex make_vertex(Vector2 p, const Color& c, Vector2 uv = {}) {
    return {float(p.x), float(p.y), float(c.r),  float(c.g),
            float(c.b), float(c.a), float(uv.x), float(uv.y)};
}
// Keeps red, green and blue and drops only alpha, so a fringe fades out in the shape's own colour
// rather than drifting toward black.
Color transparent(Color c) {
    return {c.r, c.g, c.b, 0.0};
}

// Grows a buffer by k elements and hands back where they start, so the loops below write in
// place instead of checking capacity per element.
template <typename T>
T* grow(std::vector<T>& v, size_t k) {
    // The returned pointer holds only until v grows again, so callers ask for the full count of a
    // shape at once.
    size_t old = v.size();
    v.resize(old + k);
    return v.data() + old;
}
}  // namespace

// Returns the number the next vertex will get, so it must be called before the shape's vertices
// are added. Callers settle that they have something to draw first, which keeps empty batches out
// of the list.
uint32_t Tessellator::_begin(DrawList& out, const Texture* texture, const TextureRef& keep) {
    const ReplayState& st = *_state;
    bool reuse = false;
    if (!out.batches.empty()) {
        const Batch& b = out.batches.back();
        // Only the last batch can be extended, since draw order must hold. The clip rectangles
        // matter only when clipping is on; a group marker is never extended, so shapes do not
        // merge across a group's boundary.
        reuse = b.kind == BatchKind::TRIANGLES && b.texture == texture &&
                b.material == st.material && b.clipped == st.clipped &&
                (!st.clipped || b.clip == st.clip);
    }
    if (!reuse) {
        Batch b;
        b.first_index = uint32_t(out.indices.size());
        b.texture = texture;
        b.material = st.material;
        b.clipped = st.clipped;
        b.clip = st.clip;
        out.batches.push_back(b);
        // The batch holds a raw texture pointer, and this reference keeps the texture alive.
        // Comparing with the last entry alone avoids repeats in a row; a texture that comes back
        // later is simply listed again.
        if (keep && (out.textures.empty() || out.textures.back() != keep))
            out.textures.push_back(keep);
    }
    return uint32_t(out.vertices.size());
}

// Counts from the batch's start rather than adding, so it also suits a reused batch: with
// first_index 30, a shape of 6 indices gives 6, and a further one of 12 gives 18.
static void commit(DrawList& out) {
    Batch& b = out.batches.back();
    b.index_count = uint32_t(out.indices.size()) - b.first_index;
}

// A marker batch with no indices of its own. What is appended between it and the matching end
// marker belongs to the group.
void Tessellator::begin_group(DrawList& out, const ReplayState& state) {
    Batch b;
    b.kind = BatchKind::BEGIN_GROUP;
    b.first_index = uint32_t(out.indices.size());
    b.clipped = state.clipped;
    b.clip = state.clip;
    out.batches.push_back(b);
}

// The opacity travels on the end marker, because the group is composited once its contents are
// complete.
void Tessellator::end_group(DrawList& out, double opacity) {
    Batch b;
    b.kind = BatchKind::END_GROUP;
    b.first_index = uint32_t(out.indices.size());
    b.group_opacity = opacity;
    out.batches.push_back(b);
}

void Tessellator::replay(const CommandList& list, const ReplayState& state, DrawList& out) {
    replay(list, state, out, 0, list.commands.size());
}

void Tessellator::replay(const CommandList& list, const ReplayState& state, DrawList& out,
                         size_t begin, size_t end) {
    end = std::min(end, list.commands.size());
    _state = &state;
    // The transform in force at `begin`: the last one set before it.
    Transform2D local;
    _xf = state.transform;
    // Searches backwards from the start of the range. With begin at 5 and transforms set at
    // commands 1 and 3, the one at 3 is found first and wins; with none, the item's own transform
    // stands.
    for (size_t i = std::min(begin, end); i-- > 0;) {
        if (list.commands[i].op == DrawOp::SET_TRANSFORM) {
            local = list.commands[i].transform;
            _xf = state.transform * local;
            break;
        }
    }
    _scale = _xf.length_scale();
    const Color& mod = state.modulate;
    // Walked by pointer: indexing would reload the list's storage after every call below, and
    // this loop runs over every command of every item drawn each frame.
    const DrawCommand* const last = list.commands.data() + end;
    for (const DrawCommand* cp = list.commands.data() + std::min(begin, end); cp != last; ++cp) {
        const DrawCommand& c = *cp;
        if (c.op == DrawOp::SET_TRANSFORM) {
            // A recorded transform replaces the previous one and is applied under the item's
            // transform; successive ones do not accumulate.
            local = c.transform;
            _xf = state.transform * local;
            _scale = _xf.length_scale();
            continue;
        }
        const Vector2* src = list.points.data() + c.first;
        if (c.op == DrawOp::TEXT) {
            if (state.clipped && c.font) {
                // The run's width and its size around the pen, whatever the rotation.
                const double reach = (_text_width(c) + 2.0 * c.width) * _scale;
                const Vector2 at = _xf.xform(src[0]);
                if (_outside_clip(at - Vector2{reach, reach}, at + Vector2{reach, reach})) continue;
            }
            _text(c, src[0], out);
            continue;
        }
        size_t n = c.count;
        _pts.resize(n);
        for (size_t i = 0; i < n; ++i) _pts[i] = _xf.xform(src[i]);
        if (state.clipped && n > 0) {
            // A shape wholly outside the clip shows nothing: it is not tessellated at all, which
            // keeps a long scrolled strip cheap when only a view's width of it is on screen.
            Vector2 lo = _pts[0], hi = _pts[0];
            for (size_t i = 1; i < n; ++i) {
                lo = {std::min(lo.x, _pts[i].x), std::min(lo.y, _pts[i].y)};
                hi = {std::max(hi.x, _pts[i].x), std::max(hi.y, _pts[i].y)};
            }
            // The feather fringe, and half a line's width.
            double margin = 2.0 + (c.op == DrawOp::POLYLINE ? c.width * _scale : 0.0);
            // Mitring stretches an offset to at most twice its length. A feathered line of width
            // w, offset by (w + 1) / 2, therefore stays within w + 1 pixels of its points, inside
            // the margin of w + 2.
            if (_outside_clip(lo - Vector2{margin, margin}, hi + Vector2{margin, margin})) continue;
        }
        const Color* cols = nullptr;
        if (c.per_point_colors) {
            _cols.resize(n);
            // Colours, like texture coordinates, run parallel to the points, so the same first
            // index serves all of them.
            for (size_t i = 0; i < n; ++i) _cols[i] = list.colors[c.first + i] * mod;
            cols = _cols.data();
        }
        Color color = c.color * mod;
        switch (c.op) {
            case DrawOp::POLYGON:
                _fill(_pts.data(), cols, color, nullptr, n, c.antialiased, nullptr, out);
                break;
            case DrawOp::TEXTURED_POLYGON:
                _fill(_pts.data(), cols, color, list.uvs.data() + c.first, n, c.antialiased,
                      c.texture, out);
                break;
            case DrawOp::POLYLINE:
                _polyline(_pts.data(), cols, color, n, c.closed, c.width, c.antialiased, out);
                break;
            default:
                break;
        }
    }
    // The state belongs to the caller and may be gone after this call, so no pointer to it is
    // kept.
    _state = nullptr;
}

// The comparisons are strict, so a box that just touches the clip's edge is still drawn. It reads
// _state and so works only during a replay.
bool Tessellator::_outside_clip(Vector2 lo, Vector2 hi) const {
    const Rect2& clip = _state->clip;
    return hi.x < clip.position.x || lo.x > clip.end().x || hi.y < clip.position.y ||
           lo.y > clip.end().y;
}

// Uses the width of an already shaped run when there is one and measures the text otherwise, which
// needs a font; replay checks for it first.
double Tessellator::_text_width(const DrawCommand& c) {
    return c.run ? c.run->width : c.font->string_width(c.text, c.width);
}

void Tessellator::_fill(const Vector2* pts_in, const Color* colors, Color color, const Vector2* uvs,
                        size_t n_in, bool aa, const TextureRef& texture, DrawList& out) {
    // Drop repeated points, which would give zero-length edges and undefined normals.
    std::vector<Vector2>& p = _inner;
    p.clear();
    // Maps each surviving point back to its place in the input, so that colours and texture
    // coordinates still match after points are dropped.
    std::vector<size_t>& keep = _keep;
    keep.clear();
    for (size_t i = 0; i < n_in; ++i) {
        if (!p.empty() && (pts_in[i] - p.back()).length_squared() < 1e-12) continue;
        p.push_back(pts_in[i]);
        keep.push_back(i);
    }
    // The outline closes by itself, so a square given as five points, the last repeating the
    // first, becomes four here.
    while (p.size() > 1 && (p.front() - p.back()).length_squared() < 1e-12) {
        p.pop_back();
        keep.pop_back();
    }
    size_t n = p.size();
    if (n < 3) return;
    double area = polygon_signed_area(p);
    if (std::fabs(area) < 1e-9) return;
    auto col = [&](size_t i) { return colors ? colors[keep[i]] : color; };
    auto uv = [&](size_t i) { return uvs ? uvs[keep[i]] : Vector2{}; };
    std::vector<uint32_t>& tris = _tris;
    tris.clear();
    bool convex = polygon_is_convex(p);
    if (!convex) {
        tris = triangulate_polygon(p);
        // Leaving before _begin means a failed triangulation adds no batch.
        if (tris.empty()) return;
    }
    const Texture* tex = texture ? texture.get() : nullptr;
    uint32_t base = _begin(out, tex, texture);
    if (!aa) {
        Vertex* vw = grow(out.vertices, n);
        for (size_t i = 0; i < n; ++i) vw[i] = make_vertex(p[i], col(i), uv(i));
        if (convex) {
            // A convex outline is a fan around its first point: four points give the triangles 0,
            // 1, 2 and 0, 2, 3.
            uint32_t* iw = grow(out.indices, 3 * (n - 2));
            for (size_t i = 1; i + 1 < n; ++i, iw += 3) {
                iw[0] = base;
                iw[1] = base + uint32_t(i);
                iw[2] = base + uint32_t(i + 1);
            }
        } else {
            uint32_t* iw = grow(out.indices, tris.size());
            for (uint32_t t : tris) *iw++ = base + t;
        }
        commit(out);
        return;
    }
    // Edge normals pointing out of the polygon, then mitred vertex normals.
    double s = area > 0 ? 1.0 : -1.0;
    _normals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 d = (p[(i + 1) % n] - p[i]).normalized();
        _normals[i] = Vector2{d.y, -d.x} * s;
    }
    _inner_off.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 n0 = _normals[(i + n - 1) % n], n1 = _normals[i];
        Vector2 dm = (n0 + n1) * 0.5;
        double len2 = dm.length_squared();
        // Dividing by the squared length makes the offset move both edges by a full unit. Normals
        // (0,-1) and (1,0) average to (0.5,-0.5), squared length 0.5, and become (1,-1). The cap
        // of 4 limits the result to length 2 at sharp corners.
        if (len2 > 1e-6) dm = dm * std::min(1.0 / len2, 4.0);
        // Half the fringe lies on each side of the true edge, so the shape keeps its apparent
        // size.
        _inner_off[i] = dm * (AA * 0.5);
    }
    Vertex* vw = grow(out.vertices, 2 * n);
    for (size_t i = 0; i < n; ++i) {
        Color c = col(i);
        Vector2 t = uv(i);
        vw[2 * i] = make_vertex(p[i] - _inner_off[i], c, t);                   // inner
        vw[2 * i + 1] = make_vertex(p[i] + _inner_off[i], transparent(c), t);  // outer
    }
    // Each edge adds two fringe triangles to the interior ones. A convex quad takes 8 vertices and
    // 6 + 24 indices.
    uint32_t* iw = grow(out.indices, (convex ? 3 * (n - 2) : tris.size()) + 6 * n);
    if (convex) {
        for (size_t i = 1; i + 1 < n; ++i, iw += 3) {
            iw[0] = base;
            iw[1] = base + uint32_t(2 * i);
            iw[2] = base + uint32_t(2 * (i + 1));
        }
    } else {
        // Inner vertices sit at even places, hence the doubling.
        for (uint32_t t : tris) *iw++ = base + 2 * t;
    }
    for (size_t i = 0; i < n; ++i, iw += 6) {
        uint32_t a = base + uint32_t(2 * i), b = base + uint32_t(2 * ((i + 1) % n));
        iw[0] = a;
        iw[1] = b;
        iw[2] = b + 1;
        iw[3] = a;
        iw[4] = b + 1;
        iw[5] = a + 1;
    }
    commit(out);
}

void Tessellator::_polyline(const Vector2* p, const Color* colors, Color color, size_t n,
                            bool closed, double width, bool aa, DrawList& out) {
    if (n < 2) return;
    // Closing a two-point line would draw the same segment there and back.
    if (closed && n < 3) closed = false;
    size_t segs = closed ? n : n - 1;
    double w = width * _scale;
    // Written as a negation so that a NaN width is turned away too.
    if (!(w > 0)) return;
    double alpha_scale = 1.0;
    bool thin = aa && w <= AA;
    if (thin) {
        // Sub-pixel widths draw one pixel wide at proportionally less opacity.
        alpha_scale = w / AA;
        w = AA;
    }
    _normals.resize(n);
    Vector2 last_dir{1, 0};
    std::vector<Vector2>& seg_n = _seg_normals;
    seg_n.resize(segs);
    for (size_t i = 0; i < segs; ++i) {
        Vector2 d = p[(i + 1) % n] - p[i];
        // A zero-length segment borrows the direction before it. Points are not dropped here as
        // they are in fills, so point i still goes with colour i.
        if (d.length_squared() > 1e-18) last_dir = d.normalized();
        seg_n[i] = {last_dir.y, -last_dir.x};
    }
    for (size_t i = 0; i < n; ++i) {
        Vector2 n0, n1;
        if (closed) {
            n0 = seg_n[(i + segs - 1) % segs];
            n1 = seg_n[i % segs];
        } else {
            // At the ends of an open line both normals come from the one adjoining segment, which
            // cuts the line off square.
            n0 = seg_n[i == 0 ? 0 : i - 1];
            n1 = seg_n[std::min(i, segs - 1)];
        }
        Vector2 dm = (n0 + n1) * 0.5;
        double len2 = dm.length_squared();
        // Same mitre as for fills, but where a line doubles back its normals cancel, and the
        // outgoing segment's normal keeps the strip from pinching to nothing.
        dm = len2 > 1e-6 ? dm * std::min(1.0 / len2, 4.0) : n1;
        _normals[i] = dm;
    }
    auto col = [&](size_t i) {
        Color c = colors ? colors[i] : color;
        c.a *= alpha_scale;
        return c;
    };
    uint32_t base = _begin(out, nullptr, nullptr);
    // Joins the strips between rows a, a + 1 and b, b + 1, so the two vertices on each side must
    // be adjacent; it also moves the write pointer on.
    auto quad = [](uint32_t*& iw, uint32_t a, uint32_t b) {
        iw[0] = a;
        iw[1] = b;
        iw[2] = b + 1;
        iw[3] = a;
        iw[4] = b + 1;
        iw[5] = a + 1;
        iw += 6;
    };
    if (!aa) {
        double h = w * 0.5;
        Vertex* vw = grow(out.vertices, 2 * n);
        for (size_t i = 0; i < n; ++i) {
            vw[2 * i] = make_vertex(p[i] + _normals[i] * h, col(i));
            vw[2 * i + 1] = make_vertex(p[i] - _normals[i] * h, col(i));
        }
        uint32_t* iw = grow(out.indices, 6 * segs);
        for (size_t s = 0; s < segs; ++s) {
            quad(iw, base + uint32_t(2 * s), base + uint32_t(2 * ((s + 1) % n)));
        }
    } else if (thin) {
        // Opacity falls from the centre to zero one pixel away on both sides, which adds up to the
        // coverage of a line one pixel wide.
        Vertex* vw = grow(out.vertices, 3 * n);
        for (size_t i = 0; i < n; ++i) {
            Color c = col(i);
            vw[3 * i] = make_vertex(p[i], c);
            vw[3 * i + 1] = make_vertex(p[i] + _normals[i] * AA, transparent(c));
            vw[3 * i + 2] = make_vertex(p[i] - _normals[i] * AA, transparent(c));
        }
        uint32_t* iw = grow(out.indices, 12 * segs);
        for (size_t s = 0; s < segs; ++s) {
            uint32_t a = base + uint32_t(3 * s), b = base + uint32_t(3 * ((s + 1) % n));
            quad(iw, a, b);  // upper fringe
            // The centre and lower rows are not adjacent, so quad cannot be used here.
            uint32_t lower[6] = {a, a + 2, b + 2, a, b + 2, b};
            for (uint32_t k : lower) *iw++ = k;
        }
    } else {
        // For a width of 3, h is 1: solid to 1 pixel either side of the centre, faded out at 2,
        // which again totals 3 pixels of coverage.
        double h = (w - AA) * 0.5;
        Vertex* vw = grow(out.vertices, 4 * n);
        for (size_t i = 0; i < n; ++i) {
            Color c = col(i), t = transparent(c);
            Vector2 nm = _normals[i];
            vw[4 * i] = make_vertex(p[i] + nm * (h + AA), t);
            vw[4 * i + 1] = make_vertex(p[i] + nm * h, c);
            vw[4 * i + 2] = make_vertex(p[i] - nm * h, c);
            vw[4 * i + 3] = make_vertex(p[i] - nm * (h + AA), t);
        }
        uint32_t* iw = grow(out.indices, 18 * segs);
        for (size_t s = 0; s < segs; ++s) {
            uint32_t a = base + uint32_t(4 * s), b = base + uint32_t(4 * ((s + 1) % n));
            // Three strips across the line: fringe, solid core, fringe.
            for (uint32_t k = 0; k < 3; ++k) quad(iw, a + k, b + k);
        }
    }
    commit(out);
}

void Tessellator::_text(const DrawCommand& c, const Vector2& at, DrawList& out) {
    if (!c.font || c.text.empty()) return;
    const ShapedRun& run = c.run ? *c.run : c.font->shape(c.text, c.width);
    // The glyphs are rasterised at the drawn size to a quarter pixel, so text under a scale that
    // animates grows smoothly instead of jumping a whole pixel size at a time.
    double px = c.width * _scale;
    if (!(px >= 0.5)) return;
    Color color = c.color * _state->modulate;
    // Copies, not pointers: fetching a later glyph may start a new atlas page and let an old one
    // go, and the page each copy names stays alive in the draw list.
    std::vector<AtlasGlyph>& glyphs = _glyphs;
    glyphs.clear();
    glyphs.reserve(run.glyphs.size());
    for (const ShapedGlyph& sg : run.glyphs) {
        const AtlasGlyph* g = c.font->atlas_glyph_at(sg.glyph, px);
        // A missing glyph leaves a blank entry, which keeps this list in step with run.glyphs for
        // the pen positions below.
        glyphs.push_back(g ? *g : AtlasGlyph{});
    }
    // One batch per page the run's glyphs lie on, in the order the pages first appear.
    for (size_t first = 0; first < glyphs.size(); ++first) {
        const TextureRef page = glyphs[first].page;
        if (!page || glyphs[first].w == 0 || glyphs[first].h == 0) continue;
        bool seen = false;
        // For drawable glyphs on pages A, B, A, the first pass emits glyphs 0 and 2, the second
        // emits glyph 1, and the third finds its page already handled.
        for (size_t k = 0; k < first && !seen; ++k) seen = glyphs[k].page == page;
        if (seen) continue;
        const double inv_w = 1.0 / page->width(), inv_h = 1.0 / page->height();
        uint32_t v = _begin(out, page.get(), page);
        for (size_t i = first; i < glyphs.size(); ++i) {
            const AtlasGlyph& g = glyphs[i];
            if (g.page != page || g.w == 0 || g.h == 0) continue;
            // Run offsets count y upwards while the screen counts it downwards. The transform
            // moves only the pen: the quad itself stays upright under a rotation.
            Vector2 pen = _xf.xform(at + Vector2{run.glyphs[i].x, -run.glyphs[i].y});
            // Rounding to whole pixels lines the glyph's texels up with screen pixels, as the quad
            // is exactly as large as its atlas cell.
            double x0 = std::round(pen.x) + g.left, y0 = std::round(pen.y) - g.top;
            double x1 = x0 + g.w, y1 = y0 + g.h;
            double u0 = g.x * inv_w, v0 = g.y * inv_h, u1 = (g.x + g.w) * inv_w,
                   v1 = (g.y + g.h) * inv_h;
            out.vertices.push_back(make_vertex({x0, y0}, color, {u0, v0}));
            out.vertices.push_back(make_vertex({x1, y0}, color, {u1, v0}));
            out.vertices.push_back(make_vertex({x1, y1}, color, {u1, v1}));
            out.vertices.push_back(make_vertex({x0, y1}, color, {u0, v1}));
            out.indices.insert(out.indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
            v += 4;
        }
        commit(out);
    }
}

}  // namespace vellomar::platform
