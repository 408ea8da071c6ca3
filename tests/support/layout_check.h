// A layout check over what a frame draws: every text run lies inside the plate, panel, button or
// board it belongs to and inside the safe area, no text runs over a control or panel it does not
// belong to, and no two controls or panels overlap. Both front-ends' screen tours run it on each
// picture they take, so a picture with a clipped or covered text fails its test.
//
// What a text belongs to: the button or label whose own drawing holds it, else the owner its
// painter declared on the canvas (Canvas::begin_owner), else the screen itself (then it only has
// to stay in the safe area and off everything else).
//
// Drawn that way on purpose, and so not reported:
//  - the content of a scroll container is clipped by its viewport: its parts count only where
//    they show, and what the screen draws over the container (its heading, its buttons over the
//    map) is no overlap with the container's content;
//  - a game button's caption of a fixed size may end in an ellipsis (any other text that ends in
//    one has been cut, and fails);
//  - what a cover (a modal's backdrop) hides is out of play: what was drawn under it before it,
//    the screen behind a modal, is left out;
//  - a text a layer paints wholly inside a button or panel is that button's or panel's content
//    (the level tiles' counts, the settings rows' lines);
//  - a button that draws nothing itself is a tap area over a picture (the hero standing on the
//    edge of a result panel), not a control that must keep off others;
//  - text on its own plate, panel or button may stand over the board (a notice, a modal), and
//    panels float over it; bare text and controls keep off it;
//  - the map's first lesson panel stands over the level panel, whose Play is the next lesson's;
//  - a panel holds what lies wholly inside it (its own buttons and plates nest in it), so only
//    partial overlaps between controls and panels count;
//  - a text's drop shadow is the same text of the same owner drawn again, never an overlap;
//  - text fully transparent (a fade at its start) and items faded out are not drawn.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/control.h"
#include "platform/renderer.h"

namespace vellomar::layout_check {

namespace vp = vellomar::platform;

enum class Kind { CONTROL, LABEL, PANEL, SURFACE, ACTOR };

// A rectangle of the frame, in viewport pixels.
struct Box {
    std::string name;
    vp::Rect2 rect;
    Kind kind = Kind::PANEL;
    bool scrolled = false;  // inside a scroll container
    int seq = 0;            // its place in the drawing order
    // Controls and panels: others keep off them (a label only holds its own text).
    bool solid() const { return kind == Kind::CONTROL || kind == Kind::PANEL; }
};

struct TextRun {
    std::string text;
    vp::Rect2 rect;
    int owner = -1;  // into boxes; -1 for the screen
    bool scrolled = false;
};

struct Frame {
    std::vector<Box> boxes;
    std::vector<TextRun> texts;
};

// Allowed slack, in pixels, for antialiased edges and rounding.
inline constexpr double SLACK = 1.5;

inline vp::Rect2 bounds_of(const vp::Transform2D& xf, const vp::Rect2& r) {
    const vp::Vector2 pts[4] = {xf.xform(r.position), xf.xform({r.end().x, r.position.y}),
                                xf.xform(r.end()), xf.xform({r.position.x, r.end().y})};
    vp::Vector2 lo = pts[0], hi = pts[0];
    for (const vp::Vector2& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

inline vp::Rect2 intersection(const vp::Rect2& a, const vp::Rect2& b) {
    const vp::Vector2 lo{std::max(a.position.x, b.position.x),
                         std::max(a.position.y, b.position.y)};
    const vp::Vector2 hi{std::min(a.end().x, b.end().x), std::min(a.end().y, b.end().y)};
    return {lo, {std::max(0.0, hi.x - lo.x), std::max(0.0, hi.y - lo.y)}};
}

inline bool inside(const vp::Rect2& inner, const vp::Rect2& outer, double slack = SLACK) {
    return inner.position.x >= outer.position.x - slack &&
           inner.position.y >= outer.position.y - slack && inner.end().x <= outer.end().x + slack &&
           inner.end().y <= outer.end().y + slack;
}

// Overlap beyond the slack on both axes.
inline bool overlap(const vp::Rect2& a, const vp::Rect2& b, double slack = SLACK) {
    const vp::Rect2 i = intersection(a, b);
    return i.size.x > slack && i.size.y > slack;
}

inline bool in_scroll_container(const vp::Node* n) {
    for (const vp::Node* p = n ? n->parent() : nullptr; p; p = p->parent()) {
        if (dynamic_cast<const vp::ScrollContainer*>(p)) return true;
    }
    return false;
}

inline std::string describe(const vp::Rect2& r) {
    std::ostringstream s;
    s << "(" << std::lround(r.position.x) << "," << std::lround(r.position.y) << " "
      << std::lround(r.size.x) << "x" << std::lround(r.size.y) << ")";
    return s.str();
}

inline bool ends_in_ellipsis(const std::string& t) {
    return t.size() >= 3 && t.compare(t.size() - 3, 3, "\xE2\x80\xA6") == 0;
}

// Reads the frame the scene would draw now: every visible item in draw order, its controls,
// declared owners and text runs, with what covers hide left out.
inline Frame read_frame(vp::Node* root, vp::Vector2 viewport) {
    Frame f;
    vp::Renderer renderer;
    renderer.record(root);
    struct Drawn {
        bool box;
        int index;
    };
    std::vector<Drawn> order;
    std::vector<bool> hidden_box, hidden_text;
    const auto cover = [&](const vp::Rect2& r) {
        hidden_box.resize(f.boxes.size(), false);
        hidden_text.resize(f.texts.size(), false);
        for (const Drawn& d : order) {
            const vp::Rect2& x =
                d.box ? f.boxes[size_t(d.index)].rect : f.texts[size_t(d.index)].rect;
            if (inside(x, r, 2.0)) (d.box ? hidden_box : hidden_text)[size_t(d.index)] = true;
        }
    };
    for (const vp::OrderedItem& oi : vp::draw_order(root, viewport)) {
        vp::CanvasItem* item = oi.item;
        const bool scrolled = in_scroll_container(item);
        const vp::Rect2 clip = oi.state.clipped ? oi.state.clip : vp::Rect2{{0, 0}, viewport};
        const auto clipped = [&](const vp::Rect2& r) { return intersection(r, clip); };
        int own_box = -1;
        const vp::CommandList& list = item->commands();
        // A button that draws nothing of its own is a tap area over a picture (the hero standing
        // on a result panel's edge): its place is the picture's, not a control's.
        const bool draws =
            std::any_of(list.commands.begin(), list.commands.end(),
                        [](const vp::DrawCommand& c) { return c.op != vp::DrawOp::SET_TRANSFORM; });
        if (auto* control = dynamic_cast<vp::Control*>(item); control && draws) {
            const bool is_control = dynamic_cast<vp::Button*>(item) != nullptr ||
                                    dynamic_cast<vp::TextField*>(item) != nullptr;
            const bool is_label = dynamic_cast<vp::Label*>(item) != nullptr;
            if (is_control || is_label) {
                vp::Rect2 r = clipped(bounds_of(oi.state.transform, control->local_rect()));
                if (r.size.x > 0 && r.size.y > 0) {
                    own_box = int(f.boxes.size());
                    f.boxes.push_back({item->name(), r, is_control ? Kind::CONTROL : Kind::LABEL,
                                       scrolled, int(order.size())});
                    order.push_back({true, own_box});
                }
            }
        }
        std::vector<int> owner_box(list.owners.size(), -1);
        size_t next_owner = 0;
        vp::Transform2D canvas_xf;
        for (size_t ci = 0; ci <= list.commands.size(); ++ci) {
            for (; next_owner < list.owners.size() && list.owners[next_owner].command <= ci;
                 ++next_owner) {
                const vp::DrawOwner& o = list.owners[next_owner];
                const vp::Rect2 r = bounds_of(oi.state.transform * o.transform, o.rect);
                if (o.kind == vp::OwnerKind::COVER) {
                    cover(r);
                    continue;
                }
                // An actor counts whole, so one that leaves the view is seen to leave it.
                const vp::Rect2 shown = o.kind == vp::OwnerKind::ACTOR ? r : clipped(r);
                if (shown.size.x <= 0 || shown.size.y <= 0) continue;
                const Kind kind = o.kind == vp::OwnerKind::ACTOR     ? Kind::ACTOR
                                  : o.kind == vp::OwnerKind::SURFACE ? Kind::SURFACE
                                                                     : Kind::PANEL;
                owner_box[next_owner] = int(f.boxes.size());
                f.boxes.push_back({o.name, shown, kind, scrolled, int(order.size())});
                order.push_back({true, owner_box[next_owner]});
            }
            if (ci == list.commands.size()) break;
            const vp::DrawCommand& c = list.commands[ci];
            if (c.op == vp::DrawOp::SET_TRANSFORM) canvas_xf = c.transform;
            if (c.op != vp::DrawOp::TEXT || !c.run || c.count == 0) continue;
            if (c.color.a * oi.state.modulate.a < 0.05) continue;
            const vp::Vector2 at = list.points[c.first];
            // The ink of a line: cap height above the baseline, the descenders below it.
            const vp::Rect2 local{{at.x, at.y - 0.72 * c.width}, {c.run->width, 0.9 * c.width}};
            const vp::Rect2 r = clipped(bounds_of(oi.state.transform * canvas_xf, local));
            if (r.size.x <= 0 || r.size.y <= 0) continue;
            int owner = own_box;
            if (c.owner >= 0 && size_t(c.owner) < owner_box.size() &&
                owner_box[size_t(c.owner)] >= 0)
                owner = owner_box[size_t(c.owner)];
            f.texts.push_back({c.text, r, owner, scrolled});
            order.push_back({false, int(f.texts.size()) - 1});
        }
    }
    // Drop what covers hid, renumbering the owners of the texts that stay.
    hidden_box.resize(f.boxes.size(), false);
    hidden_text.resize(f.texts.size(), false);
    std::vector<int> renumber(f.boxes.size(), -1);
    Frame out;
    for (size_t i = 0; i < f.boxes.size(); ++i) {
        if (hidden_box[i]) continue;
        renumber[i] = int(out.boxes.size());
        out.boxes.push_back(f.boxes[i]);
    }
    for (size_t i = 0; i < f.texts.size(); ++i) {
        if (hidden_text[i]) continue;
        TextRun t = f.texts[i];
        t.owner = t.owner >= 0 ? renumber[size_t(t.owner)] : -1;
        out.texts.push_back(t);
    }
    return out;
}

// The map's first lesson stands over the level panel on purpose: that panel's Play button is the
// next lesson's, disabled until then.
inline bool over_on_purpose(const Frame& f, int upper, int lower) {
    if (upper < 0 || lower < 0 || f.boxes[size_t(upper)].name != "tutorial panel") return false;
    for (const Box& b : f.boxes) {
        if (b.name == "level panel" && b.seq < f.boxes[size_t(upper)].seq &&
            inside(f.boxes[size_t(lower)].rect, b.rect))
            return true;
    }
    return false;
}

// Every fault of the frame, one line each; empty when the layout holds.
inline std::vector<std::string> problems(const Frame& f, const vp::Rect2& safe) {
    std::vector<std::string> out;
    const auto on_purpose = [&](int a, int b) {
        return over_on_purpose(f, a, b) || over_on_purpose(f, b, a);
    };
    const auto name_of = [&](int box) {
        return box < 0 ? std::string("the screen") : f.boxes[size_t(box)].name;
    };
    // A box nests in another when it lies wholly inside it.
    const auto nests = [&](int a, int b) {
        return a >= 0 && b >= 0 && inside(f.boxes[size_t(a)].rect, f.boxes[size_t(b)].rect);
    };
    for (const TextRun& t : f.texts) {
        const std::string what = "text \"" + t.text + "\" " + describe(t.rect);
        if (t.owner >= 0 && !inside(t.rect, f.boxes[size_t(t.owner)].rect))
            out.push_back(what + " leaves its owner " + name_of(t.owner) + " " +
                          describe(f.boxes[size_t(t.owner)].rect));
        if (!t.scrolled && !inside(t.rect, safe)) out.push_back(what + " leaves the safe area");
        if (ends_in_ellipsis(t.text) &&
            !(t.owner >= 0 && f.boxes[size_t(t.owner)].kind == Kind::CONTROL))
            out.push_back(what + " is cut short");
        const bool bare = t.owner < 0 || f.boxes[size_t(t.owner)].kind == Kind::LABEL;
        for (size_t b = 0; b < f.boxes.size(); ++b) {
            const Box& box = f.boxes[b];
            if (int(b) == t.owner || box.scrolled != t.scrolled) continue;
            if (box.kind == Kind::SURFACE) {
                // Text on its own plate or button may stand over the board; bare text may not.
                if (bare && overlap(t.rect, box.rect))
                    out.push_back(what + " (of " + name_of(t.owner) + ") runs over " + box.name +
                                  " " + describe(box.rect));
                continue;
            }
            if (!box.solid() || on_purpose(int(b), t.owner)) continue;
            // Its owner's own panel, or a box that is one with its owner.
            if (nests(t.owner, int(b)) || nests(int(b), t.owner)) continue;
            if (t.owner < 0 && inside(t.rect, box.rect, 0.0)) {
                // A screen text standing wholly on a panel or button belongs to it in all but
                // name (a layer paints the content of the buttons below it): only a text that
                // straddles an edge is reported.
                continue;
            }
            if (overlap(t.rect, box.rect))
                out.push_back(what + " (of " + name_of(t.owner) + ") runs over " + box.name + " " +
                              describe(box.rect));
        }
    }
    for (size_t i = 0; i < f.texts.size(); ++i) {
        for (size_t j = i + 1; j < f.texts.size(); ++j) {
            const TextRun &a = f.texts[i], &b = f.texts[j];
            if (a.owner == b.owner || a.scrolled != b.scrolled || on_purpose(a.owner, b.owner))
                continue;
            if (overlap(a.rect, b.rect))
                out.push_back("text \"" + a.text + "\" " + describe(a.rect) + " runs into \"" +
                              b.text + "\" " + describe(b.rect));
        }
    }
    for (size_t i = 0; i < f.boxes.size(); ++i) {
        const Box& a = f.boxes[i];
        if (a.kind == Kind::ACTOR) {
            bool on_surface = false, any_surface = false;
            for (const Box& b : f.boxes) {
                if (b.kind != Kind::SURFACE) continue;
                any_surface = true;
                on_surface = on_surface || inside(a.rect, b.rect);
            }
            if (any_surface && !on_surface)
                out.push_back(a.name + " " + describe(a.rect) + " is not on the board");
            for (const Box& b : f.boxes) {
                if (b.solid() && b.seq > a.seq && b.scrolled == a.scrolled &&
                    overlap(a.rect, b.rect))
                    out.push_back(b.name + " " + describe(b.rect) + " covers " + a.name + " " +
                                  describe(a.rect));
            }
            continue;
        }
        if (a.kind == Kind::LABEL) continue;
        if (a.kind == Kind::CONTROL && !a.scrolled && !inside(a.rect, safe))
            out.push_back("control " + a.name + " " + describe(a.rect) + " leaves the safe area");
        for (size_t j = i + 1; j < f.boxes.size(); ++j) {
            const Box& b = f.boxes[j];
            if (b.kind == Kind::LABEL || b.kind == Kind::ACTOR || a.scrolled != b.scrolled)
                continue;
            // Panels float over the board; only controls must keep off it.
            if ((a.kind == Kind::SURFACE) == (b.kind == Kind::SURFACE)) {
                if (a.kind == Kind::SURFACE) continue;
            } else if ((a.kind == Kind::SURFACE ? b : a).kind != Kind::CONTROL) {
                continue;
            }
            if (nests(int(i), int(j)) || nests(int(j), int(i)) || on_purpose(int(i), int(j)))
                continue;
            if (overlap(a.rect, b.rect))
                out.push_back(a.name + " " + describe(a.rect) + " overlaps " + b.name + " " +
                              describe(b.rect));
        }
    }
    return out;
}

// The check as a test assertion: the frame of `app` now, against its safe area (or `safe`).
inline ::testing::AssertionResult holds(vp::App& app, vp::Rect2 safe = {}) {
    if (safe.size.x <= 0 || safe.size.y <= 0) safe = app.safe_area();
    const std::vector<std::string> found =
        problems(read_frame(app.tree().root(), app.viewport_size()), safe);
    if (found.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult r = ::testing::AssertionFailure();
    for (const std::string& p : found) r << "\n  " << p;
    return r;
}

}  // namespace vellomar::layout_check
