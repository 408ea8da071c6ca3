// Software rasterisation: edge functions over each triangle's bounds with a top-left fill rule,
// barycentric colour and uv, bilinear texture sampling and premultiplied blending.
#include "platform/rasterizer.h"

#include <algorithm>
#include <cmath>

namespace vellomar::platform {

namespace {
// Turns a draw list into an image on the CPU. Batches are drawn in list order onto the top of a
// stack of float buffers: a group pushes an empty buffer, and its end lays that buffer over the
// one below at the group's opacity. Colours stay premultiplied from texture loading through
// blending, and are divided by alpha only when the final bytes are written. Textures are converted
// once and cached until they change.
inline float clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

}  // namespace

const SoftwareRasterizer::TexCache& SoftwareRasterizer::_texture(const Texture* t) {
    TexCache& c = _tex_cache[t->id()];
    if (c.version != t->version() || c.w != t->width()) {
        const Image& img = t->image();
        c.w = img.width;
        c.h = img.height;
        c.version = t->version();
        c.px.resize(size_t(c.w) * c.h * 4);
        // Colour is multiplied by alpha up front, so filtering between texels does not let the
        // hidden colour of transparent ones bleed in. White at alpha 128 becomes about 0.502 in
        // all four channels.
        for (size_t i = 0; i < size_t(c.w) * c.h; ++i) {
            float a = img.pixels[i * 4 + 3] / 255.f;
            c.px[i * 4 + 0] = img.pixels[i * 4 + 0] / 255.f * a;
            c.px[i * 4 + 1] = img.pixels[i * 4 + 1] / 255.f * a;
            c.px[i * 4 + 2] = img.pixels[i * 4 + 2] / 255.f * a;
            c.px[i * 4 + 3] = a;
        }
    }
    return c;
}

Image SoftwareRasterizer::render(const DrawList& list, int width, int height, Color clear) {
    // A zero or negative size is raised to one pixel, so the buffers are never empty.
    _w = std::max(width, 1);
    _h = std::max(height, 1);
    std::vector<Target> stack;
    stack.push_back({});
    // Used only until the batches start: pushing a group may reallocate the stack and leave this
    // reference dangling. The output step fetches the bottom buffer afresh.
    Target& base = stack.back();
    base.px.resize(size_t(_w) * _h * 4);
    float ca = float(clear.a);
    for (size_t i = 0; i < size_t(_w) * _h; ++i) {
        base.px[i * 4 + 0] = float(clear.r) * ca;
        base.px[i * 4 + 1] = float(clear.g) * ca;
        base.px[i * 4 + 2] = float(clear.b) * ca;
        base.px[i * 4 + 3] = ca;
    }
    for (const Batch& b : list.batches) {
        if (b.kind == BatchKind::BEGIN_GROUP) {
            Target t;
            t.px.assign(size_t(_w) * _h * 4, 0.f);
            stack.push_back(std::move(t));
        } else if (b.kind == BatchKind::END_GROUP) {
            // An end without a matching begin is ignored, so the bottom buffer is never popped.
            if (stack.size() < 2) continue;
            Target g = std::move(stack.back());
            stack.pop_back();
            Target& dst = stack.back();
            float op = float(std::clamp(b.group_opacity, 0.0, 1.0));
            for (size_t i = 0; i < size_t(_w) * _h; ++i) {
                // The stored colour already contains its alpha, so opacity scales both alike: a
                // pixel with alpha 0.8 in a group at 0.5 covers 0.4 and leaves 0.6 of what is
                // below.
                float sa = g.px[i * 4 + 3] * op;
                if (sa <= 0.f && g.px[i * 4] <= 0.f && g.px[i * 4 + 1] <= 0.f &&
                    g.px[i * 4 + 2] <= 0.f)
                    continue;
                for (int k = 0; k < 3; ++k)
                    dst.px[i * 4 + k] = g.px[i * 4 + k] * op + dst.px[i * 4 + k] * (1.f - sa);
                dst.px[i * 4 + 3] = sa + dst.px[i * 4 + 3] * (1.f - sa);
            }
        } else if (b.kind == BatchKind::LAYER) {
            // A kept layer: its own batches, in its place, exactly as if they were inline.
            if (b.layer >= list.layers.size() || !list.layers[b.layer].geometry) continue;
            const DrawList& kept = *list.layers[b.layer].geometry;
            for (const Batch& k : kept.batches) {
                // The kept batch's indices refer to the kept list's own vertices, so that list is
                // passed and not the outer one. Other kinds of batch inside a kept layer are
                // skipped.
                if (k.kind == BatchKind::TRIANGLES) _triangles(kept, k, stack.back());
            }
        } else {
            _triangles(list, b, stack.back());
        }
    }
    while (stack.size() > 1) stack.pop_back();  // an unbalanced group is dropped
    Image out(_w, _h);
    const std::vector<float>& px = stack.front().px;
    for (size_t i = 0; i < size_t(_w) * _h; ++i) {
        float a = clamp01(px[i * 4 + 3]);
        // Undoes the premultiplication: colour 0.25 at alpha 0.5 is written as 128 with alpha 128.
        // Zero alpha gives black instead of a division by zero.
        float inv = a > 0.f ? 1.f / a : 0.f;
        for (int k = 0; k < 3; ++k)
            out.pixels[i * 4 + k] = uint8_t(std::lround(clamp01(px[i * 4 + k] * inv) * 255.f));
        out.pixels[i * 4 + 3] = uint8_t(std::lround(a * 255.f));
    }
    return out;
}

void SoftwareRasterizer::_triangles(const DrawList& list, const Batch& b, Target& target) {
    // Looked up once per batch, so the pixel loop reads converted texels directly.
    const TexCache* tex = b.texture ? &_texture(b.texture) : nullptr;
    int cx0 = 0, cy0 = 0, cx1 = _w, cy1 = _h;
    if (b.clipped) {
        // Clips round outward to whole pixels: 10.4 to 20.2 keeps columns 10 to 20, with cx1 at 21
        // as the exclusive end.
        cx0 = std::max(cx0, int(std::floor(b.clip.position.x)));
        cy0 = std::max(cy0, int(std::floor(b.clip.position.y)));
        cx1 = std::min(cx1, int(std::ceil(b.clip.end().x)));
        cy1 = std::min(cy1, int(std::ceil(b.clip.end().y)));
    }
    if (cx0 >= cx1 || cy0 >= cy1) return;
    const Material& m = b.material;
    float* dst = target.px.data();
    // Indices left over after the last full triple are ignored.
    for (uint32_t t = 0; t + 2 < b.index_count; t += 3) {
        const Vertex* v[3] = {&list.vertices[list.indices[b.first_index + t]],
                              &list.vertices[list.indices[b.first_index + t + 1]],
                              &list.vertices[list.indices[b.first_index + t + 2]]};
        // Twice the signed area; corners (0,0), (4,0), (0,4) give 16. Triangles with almost none
        // are dropped before it is used as a divisor.
        double area = (double(v[1]->x) - v[0]->x) * (double(v[2]->y) - v[0]->y) -
                      (double(v[1]->y) - v[0]->y) * (double(v[2]->x) - v[0]->x);
        if (std::fabs(area) < 1e-12) continue;
        // Swapping two corners makes the winding positive, so the inside of every edge has values
        // of zero or more. Only pointers move, so colour and uv stay with their corners.
        if (area < 0) std::swap(v[1], v[2]);
        area = std::fabs(area);
        int x0 = std::max(cx0, int(std::floor(std::min({v[0]->x, v[1]->x, v[2]->x}))));
        int x1 = std::min(cx1 - 1, int(std::ceil(std::max({v[0]->x, v[1]->x, v[2]->x}))));
        int y0 = std::max(cy0, int(std::floor(std::min({v[0]->y, v[1]->y, v[2]->y}))));
        int y1 = std::min(cy1 - 1, int(std::ceil(std::max({v[0]->y, v[1]->y, v[2]->y}))));
        if (x0 > x1 || y0 > y1) continue;
        // Edge i is opposite vertex i: from v[(i+1)%3] to v[(i+2)%3].
        double ea[3], eb[3], ec[3];
        // With equal winding, two triangles that share an edge run along it in opposite
        // directions, so ea and eb change sign and just one of them owns pixel centres lying on
        // it. Otherwise translucent neighbours would blend twice along the seam or leave a gap.
        bool top_left[3];
        for (int i = 0; i < 3; ++i) {
            const Vertex* p = v[(i + 1) % 3];
            const Vertex* q = v[(i + 2) % 3];
            ea[i] = double(p->y) - q->y;
            eb[i] = double(q->x) - p->x;
            ec[i] = double(p->x) * q->y - double(p->y) * q->x;
            // With y down and this winding, a top edge runs right-to-left... keep one rule: an
            // edge owns its pixels when it is a top edge or a left edge.
            top_left[i] = (ea[i] == 0 && eb[i] < 0) || ea[i] > 0;
        }
        double inv_area = 1.0 / area;
        for (int y = y0; y <= y1; ++y) {
            double py = y + 0.5;
            // The span of this row inside all three edges, so thin fringe triangles do not
            // walk their whole bounding box; the exact test below still decides each pixel.
            double lo = x0, hi = x1;
            bool empty = false;
            for (int i = 0; i < 3; ++i) {
                // Along a row only x varies, so each sloping edge gives one bound: positive ea
                // limits the left, negative ea the right. A horizontal edge has the same value for
                // the whole row and can only rule it out when negative.
                double k = eb[i] * py + ec[i];
                if (ea[i] > 0) {
                    lo = std::max(lo, std::floor(-k / ea[i] - 0.5));
                } else if (ea[i] < 0) {
                    hi = std::min(hi, std::ceil(-k / ea[i] - 0.5));
                } else if (k < 0) {
                    empty = true;
                }
            }
            if (empty || lo > hi) continue;
            // Both bounds started from x0 and x1 and only narrowed, so the span stays inside the
            // clip and the buffer.
            int sx0 = int(lo), sx1 = int(hi);
            for (int x = sx0; x <= sx1; ++x) {
                double px = x + 0.5;
                double w[3];
                bool inside = true;
                for (int i = 0; i < 3 && inside; ++i) {
                    w[i] = ea[i] * px + eb[i] * py + ec[i];
                    // The rounded span can include a pixel too many. For the triangle (0,0),
                    // (4,0), (0,4), row 1 reaches x = 2, where the sloping edge gives exactly 0
                    // and does not own the pixel, so it is left out here.
                    if (w[i] < 0 || (w[i] == 0 && !top_left[i])) inside = false;
                }
                if (!inside) continue;
                // The three edge values add up to twice the area, so dividing by it gives corner
                // weights that sum to 1.
                float b0 = float(w[0] * inv_area), b1 = float(w[1] * inv_area),
                      b2 = float(w[2] * inv_area);
                // Red and blue are not clamped here, because the palette branch reads values above
                // 1 as a marker; alpha carries none and is clamped at once.
                float r = v[0]->r * b0 + v[1]->r * b1 + v[2]->r * b2;
                float g = v[0]->g * b0 + v[1]->g * b1 + v[2]->g * b2;
                float bl = v[0]->b * b0 + v[1]->b * b1 + v[2]->b * b2;
                float a = clamp01(v[0]->a * b0 + v[1]->a * b1 + v[2]->a * b2);
                // Texel, premultiplied.
                float tr = 1, tg = 1, tb = 1, ta = 1;
                if (tex && tex->w > 0) {
                    float u = v[0]->u * b0 + v[1]->u * b1 + v[2]->u * b2;
                    float vv = v[0]->v * b0 + v[1]->v * b1 + v[2]->v * b2;
                    // Texel centres sit at half units: with width 4, u = 0.5 gives 1.5, an even
                    // mix of texels 1 and 2. Clamping repeats the border texel beyond the edges.
                    float fx = std::clamp(u * tex->w - 0.5f, 0.f, float(tex->w - 1));
                    float fy = std::clamp(vv * tex->h - 0.5f, 0.f, float(tex->h - 1));
                    int ix = int(fx), iy = int(fy);
                    int ix1 = std::min(ix + 1, tex->w - 1), iy1 = std::min(iy + 1, tex->h - 1);
                    float ax = fx - ix, ay = fy - iy;
                    const float* t00 = &tex->px[(size_t(iy) * tex->w + ix) * 4];
                    const float* t10 = &tex->px[(size_t(iy) * tex->w + ix1) * 4];
                    const float* t01 = &tex->px[(size_t(iy1) * tex->w + ix) * 4];
                    const float* t11 = &tex->px[(size_t(iy1) * tex->w + ix1) * 4];
                    float s[4];
                    for (int k = 0; k < 4; ++k) {
                        s[k] = (t00[k] * (1 - ax) + t10[k] * ax) * (1 - ay) +
                               (t01[k] * (1 - ax) + t11[k] * ax) * ay;
                    }
                    tr = s[0];
                    tg = s[1];
                    tb = s[2];
                    ta = s[3];
                }
                float sr, sg, sb, sa;  // premultiplied source
                int flag = m.kind == MaterialKind::PALETTE ? palette_flag(r, bl) : 0;
                if (flag != 0) {
                    // Recolour: the texel's luminance painted in the flag's tint.
                    float inv_ta = ta > 0.f ? 1.f / ta : 0.f;
                    // Luminance is taken from the texel's plain colour, so its alpha is divided
                    // out first; otherwise half-transparent edges would be shaded as if darker.
                    float lum = (0.299f * tr + 0.587f * tg + 0.114f * tb) * inv_ta;
                    float k = flag == 1 ? palette_hero_shade(lum) : palette_mineral_shade(lum);
                    // The flagged channel carries an extra 2 that is removed before use: with flag
                    // 2, a red of 2.4 means a tint of 0.4.
                    float kr = clamp01(flag == 2 ? r - 2.f : r), kg = clamp01(g),
                          kb = clamp01(flag == 1 ? bl - 2.f : bl);
                    sa = a * ta;
                    sr = kr * k * sa;
                    sg = kg * k * sa;
                    sb = kb * k * sa;
                } else {
                    sa = a * ta;
                    // The texel colour already contains ta, so only the vertex alpha is multiplied
                    // in; using sa would apply the texel's alpha twice.
                    sr = clamp01(r) * a * tr;
                    sg = clamp01(g) * a * tg;
                    sb = clamp01(bl) * a * tb;
                }
                if (m.kind == MaterialKind::SURFACE) {
                    // Shading depends on the pixel's place in the target, not on uv, and scales
                    // colour while leaving coverage alone.
                    float f = surface_shade(m, x, y);
                    sr *= f;
                    sg *= f;
                    sb *= f;
                }
                float* d = &dst[(size_t(y) * _w + x) * 4];
                if (m.kind == MaterialKind::ADDITIVE) {
                    d[0] = std::min(d[0] + sr, 1.f);
                    d[1] = std::min(d[1] + sg, 1.f);
                    d[2] = std::min(d[2] + sb, 1.f);
                    d[3] = sa + d[3] * (1.f - sa);
                    // Adding light can push a colour above its alpha, for instance red 0.6 over
                    // alpha 0.2. Raising alpha to 0.6 keeps colour within alpha, which group
                    // blending and the final division rely on.
                    d[3] = std::max(d[3], std::max({d[0], d[1], d[2]}));
                } else {
                    float ia = 1.f - sa;
                    d[0] = sr + d[0] * ia;
                    d[1] = sg + d[1] * ia;
                    d[2] = sb + d[2] * ia;
                    d[3] = sa + d[3] * ia;
                }
            }
        }
    }
}

}  // namespace vellomar::platform
