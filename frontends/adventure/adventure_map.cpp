// The adventure map: room layout, building and selection, scrolling and focus, the backdrop, the
// route with its bridges, star gates and friend markers, and the room buttons' slabs.
#include "frontends/adventure/adventure_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "campaign/adventure_campaign.h"
#include "campaign/adventure_cosmetics.h"
#include "campaign/adventure_progress.h"
#include "frontends/adventure/adventure_art.h"
#include "platform/scene_tree.h"

namespace vellomar {

using platform::Canvas;
using platform::Color;
using platform::CubicCurve;
using platform::Rect2;
using platform::Side;
using platform::StyleBox;
using platform::Vector2;
using Art = AdventureArt;

namespace {

constexpr double PI = std::numbers::pi;

// Slab tones: warm sandstone for open rooms, weathered grey-green for locked ones, each under
// the stone texture's grain.
constexpr Color SLAB_OPEN = Color::hex(0x8a7656);
constexpr Color SLAB_LOCKED = Color::hex(0x46524f);
constexpr Color GRAIN_OPEN = Color(1.0, 0.9, 0.72, 0.42);
constexpr Color GRAIN_LOCKED = Color(0.75, 0.85, 0.82, 0.38);
constexpr Color SLAB_SIDE = Color::hex(0x0d2326);
constexpr Color PALE = Color::hex(0x9fada9);
constexpr Color STAR_EMPTY = Color::hex(0x2c403c);
constexpr Color ROUTE_STONE = Color::hex(0xc9c0a4);
constexpr Color ROUTE_LIGHT = Color::hex(0xfff6dc);
constexpr Color RAIL_DARK = Color::hex(0x1d1710);
constexpr Color RAIL_LIGHT = Color::hex(0xd9c49a);
constexpr Color ARCH_BASE = Color::hex(0x6f7d76);
constexpr Color ARCH_GRAIN = Color(0.85, 0.95, 0.9, 0.45);
constexpr Color ARCH_SEAM = Color::hex(0x081a1b);
constexpr Color ARCH_DARK = Color::hex(0x061012);
constexpr Color BAR_METAL = Color::hex(0x7b7f78);
constexpr Color TINT_TEAL = Color::hex(0x06262a);
constexpr Color TINT_VIOLET_DARK = Color::hex(0x140a26);
constexpr Color TINT_VIOLET = Color::hex(0x6a4aa8);
constexpr Color BAND_DARK = Color::hex(0x020a0b);

// Eases from 0 to 1 with no slope at either end: from 0 to 10, x = 2.5 gives t = 0.25 and 0.156.
// An empty or reversed range becomes a hard step at from, which also avoids dividing by zero.
double smoothstep(double from, double to, double x) {
    if (!(to > from)) return x < from ? 0.0 : 1.0;
    double t = std::clamp((x - from) / (to - from), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// An unknown world or a malformed colour falls back to lime. The text is checked before std::stoul
// because that would throw on text that is not a number and would quietly accept a partly valid
// one.
Color accent_of(int world) {
    const auto& worlds = AdventureCampaign::WORLDS;
    if (world < 0 || size_t(world) >= worlds.size()) return Art::LIME;
    const std::string& hex = worlds[size_t(world)].accent;
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return Art::LIME;
    return Color::hex(uint32_t(std::stoul(hex, nullptr, 16)));
}

std::vector<Vector2> shifted(const std::vector<Vector2>& points, Vector2 by) {
    std::vector<Vector2> out(points);
    for (Vector2& p : out) p = p + by;
    return out;
}

// The points of an arc from angle a to b (radians, y down) about a centre.
void arc_points(std::vector<Vector2>& out, Vector2 centre, double radius, double a, double b,
                int steps) {
    // Both ends are included, giving steps + 1 points, so neighbouring arcs share their joint
    // exactly. When b is below a the arc runs the other way, which the gate's opening uses.
    for (int i = 0; i <= steps; ++i) {
        double t = a + (b - a) * i / steps;
        out.push_back(centre + Vector2{std::cos(t), std::sin(t)} * radius);
    }
}

// One line of text centred on a point of its baseline.
void centred_text(Canvas& c, const platform::FontRef& font, Vector2 at, const std::string& text,
                  double size, Color color) {
    if (!font) return;
    c.draw_string(font, {at.x - font->string_width(text, size) / 2.0, at.y}, text, size, color);
}

}  // namespace

// LevelButton -------------------------------------------------------------------------------------

LevelButton::LevelButton(int index_) : GameButton("Room" + std::to_string(index_ + 1)) {
    // The index counts from 0, while the node's name and the number painted on the slab count from
    // 1.
    _index = index_;
    _slab.accent = Art::LIME;
    // Through this button's _update_focus_style: no ring, now or on any resize.
    set_kind("room");
    style_normal = style_hover = style_pressed = style_disabled = StyleBox::empty();
    // A drag that starts on a room still scrolls the map.
    set_mouse_filter(platform::MouseFilter::PASS);
    set_cursor_shape(platform::CursorShape::POINTING_HAND);
    set_focus_mode(platform::FocusMode::ALL);
    // The game button's own handlers of press, hover and focus call _animate, which is this
    // button's press tween: a slab connects no handlers of its own to them.
}

void LevelButton::process(double) {
    // The press runs on its own tween; the game button's per-frame spring stays off.
    set_process(false);
}

// Focus is shown by the slab's own outline in draw_control, so the style stays empty whenever the
// base class asks for a new one.
void LevelButton::_update_focus_style() {
    set_focus_style(StyleBox::empty());
}

void LevelButton::_animate() {
    _animate_press();
}

// Moves _press towards 1 while held and back to 0 otherwise, starting from its present value, so a
// quick release turns round midway without a jump. The old tween is stopped first, or two would
// write _press at once.
void LevelButton::_animate_press() {
    const double target = is_held() && !is_disabled() ? 1.0 : 0.0;
    if (_press_tween) _press_tween->stop();
    _press_tween.reset();
    // Redrawn even when _press does not change, because hover and focus arrive here too and they
    // alter the outline.
    queue_redraw();
    if (reduced_motion() || !tree()) {
        _press = target;
        return;
    }
    if (_press == target) return;
    _press_tween = tree()->create_tween();
    // The callback captures this, so the tween is tied to the button's lifetime.
    _press_tween->bind(life());
    _press_tween->tween_method(
        [this](double v) {
            _press = v;
            queue_redraw();
        },
        _press, target, PRESS_SECONDS, platform::Ease::QUAD_OUT);
}

// The order matters: the first six points run along the upper edge from the left tip to the right
// tip, and the rest return along the lower edge. draw_control slices the list at that sixth point.
std::vector<Vector2> LevelButton::slab_outline() {
    // An irregular ten-sided stone about 83 by 47 in the upper part of the button.
    return {{3.0, 33.0},  {9.0, 18.0},  {28.0, 13.5}, {57.0, 14.5}, {79.0, 18.0},
            {85.5, 33.5}, {80.0, 52.0}, {56.0, 60.0}, {27.0, 59.5}, {7.0, 52.5}};
}

void LevelButton::draw_control(Canvas& c) {
    // At full press the stone sinks by 3 and its shadow by only 1.2, so the gap between them
    // closes.
    const Vector2 down{0.0, 3.0 * _press};
    const std::vector<Vector2> slab = shifted(slab_outline(), down);
    const Vector2 middle = Vector2{44.0, 36.5} + down;

    Art::ellipse(c, Vector2{44.0, 66.0} + down * 0.4, {40.0, 9.0}, Art::SHADOW.with_alpha(0.42));
    // Thickness: a dark copy 8 lower.
    c.draw_polygon(shifted(slab, {0.0, 8.0}), SLAB_SIDE);
    std::vector<Vector2> uvs(slab.size());
    for (size_t i = 0; i < slab.size(); ++i) {
        // The press offset is taken out again, so the grain travels with the stone instead of
        // sliding across it.
        uvs[i] = {slab[i].x / WIDTH, (slab[i].y - down.y) / (HEIGHT * 0.75)};
    }
    c.draw_polygon(slab, _slab.available ? SLAB_OPEN : SLAB_LOCKED);
    if (_slab.stone_texture) {
        c.draw_textured_polygon(slab, uvs, _slab.stone_texture,
                                _slab.available ? GRAIN_OPEN : GRAIN_LOCKED);
    }
    c.draw_polygon(slab, _slab.accent.with_alpha(_slab.current ? 0.18 : 0.03));
    std::vector<Vector2> top(slab.begin(), slab.begin() + 6);
    for (Vector2& p : top) p.y += 1.0;
    c.draw_polyline(top, Art::INK.with_alpha(_slab.available ? 0.62 : 0.28), 2.0);
    // The lower rim starts at point 5, the right tip shared with the upper rim, and needs the
    // first point added to reach the left tip. At 8.5 lower it follows the foot of the dark side,
    // which is 8 lower.
    std::vector<Vector2> moss(slab.begin() + 5, slab.end());
    moss.push_back(slab.front());
    for (Vector2& p : moss) p.y += 8.5;
    c.draw_polyline(moss, Art::MOSS.with_alpha(0.8), 2.5);

    const platform::FontRef& face = _slab.font ? _slab.font : SagaMap::title_font();
    const std::string number = std::to_string(_index + 1);
    // A soft shadow keeps the light number clear of the stone's grain.
    centred_text(c, face, {middle.x, middle.y + 13.0}, number, 32.0,
                 Art::SHADOW.with_alpha(_slab.available ? 0.55 : 0.35));
    centred_text(c, face, {middle.x, middle.y + 11.0}, number, 32.0,
                 _slab.available ? Art::INK : PALE);
    // Stars stand at x 25, 44 and 63 and fill from the left, so a rating of 2 leaves the one at 63
    // empty.
    for (int i = 0; i < 3; ++i) {
        Art::star(c, Vector2{44.0 + 19.0 * (i - 1), 80.0} + down, 8.0,
                  i < rating() ? Art::GOLD : STAR_EMPTY);
    }
    if (!_slab.available) Art::icon(c, "lock", Vector2{79.0, 55.0} + down, Art::GOLD, 0.5);
    if (_slab.current) {
        // The hero's box runs from y -27 to 15, so it stands on the slab and reaches above the
        // button's own rectangle.
        Art::jelly(c, {Vector2{23.0, -27.0} + down, {42.0, 42.0}}, _slab.hero_texture, 0.0, "idle",
                   {}, 1.0, 0.0, _slab.hero_tint);
    }
    // Selection takes the colour before focus or hover. A disabled room gets no outline from
    // hover, but still gets one from focus.
    if (selected() || has_focus() || (is_hovered() && !is_disabled())) {
        c.draw_closed_polyline(slab, selected() ? Art::LIME : Art::INK, 3.0);
    }
}

// RouteCanvas -------------------------------------------------------------------------------------

RouteCanvas::RouteCanvas(SagaMap* owner) : platform::Control("route"), _map(owner) {
    set_mouse_filter(platform::MouseFilter::PASS);
    set_material(platform::Material::palette());
}

// Hover and focus changes stop here and do not reach the base class; nothing that draw_control
// paints depends on them.
void RouteCanvas::notification(platform::Notification what) {
    using platform::Notification;
    if (what == Notification::MOUSE_ENTER || what == Notification::MOUSE_EXIT ||
        what == Notification::FOCUS_ENTER || what == Notification::FOCUS_EXIT) {
        return;
    }
    platform::Control::notification(what);
}

// Both handles are level, so a leg leaves and arrives horizontally and joins the next one without
// a kink. For rooms 100 apart the control points lie 48 from the start and 52 from it.
CubicCurve RouteCanvas::leg(Vector2 from, Vector2 to) {
    const double handle = 0.48 * (to.x - from.x);
    return {from, from + Vector2{handle, 0.0}, to - Vector2{handle, 0.0}, to};
}

void RouteCanvas::draw_control(Canvas& c) {
    // The map sets _laid_out once its buttons exist and are placed; before that there is no route
    // to draw.
    if (!_map || !_map->_laid_out) return;
    const int rooms = int(_map->_buttons.size());
    if (rooms < 2) return;
    for (int i = 0; i + 1 < rooms; ++i) {
        // The path ends 19 below the node, which is y 63 in the button's own space, at the slab's
        // front side and not its face.
        const CubicCurve curve = leg(_map->node_position(i) + Vector2{0, 19},
                                     _map->node_position(i + 1) + Vector2{0, 19});
        // Measured once for the stones, the rails, the gate and the points of the path.
        const platform::MeasuredCurve measured(curve);
        const double length = measured.length();
        const std::vector<Vector2> points = measured.sample_by_length(8.0);
        // A leg takes its brightness from the room it leads to, not the one it leaves.
        const bool open = _map->unlocked(i + 1);
        c.draw_polyline(points, Art::SHADOW.with_alpha(0.35), 19.0);
        c.draw_polyline(points, ROUTE_STONE.with_alpha(open ? 0.78 : 0.40), 11.0);
        c.draw_polyline(points, ROUTE_LIGHT.with_alpha(open ? 0.30 : 0.08), 3.0);
        // Only a leg between two worlds gets a bridge. Its ten planks stand at 5/19 to 14/19 of
        // the length: on a leg of 190 that is 50 to 140, one every 10.
        if (SagaMap::region_of(i) != SagaMap::region_of(i + 1)) {
            for (int k = 5; k <= 14; ++k) {
                Vector2 at = measured.point_at_length(length * k / 19.0) + Vector2{0, 1};
                Art::stone(c, {at - Vector2{7, 17}, {14, 34}}, _map->_options.stone_texture, k,
                           {true, true, true, true});
            }
            // The rails run along the planks only, so they stop short of the room slabs.
            std::vector<Vector2> span;
            for (int k = 0; k <= 12; ++k) {
                // Thirteen points from 4.4/19 to 14.6/19 of the length, so on a leg of 190 the
                // rails run from 44 to 146, a little past the end planks.
                span.push_back(measured.point_at_length(length * (4.4 + 10.2 * k / 12.0) / 19.0));
            }
            for (double side : {-18.0, 18.0}) {
                const std::vector<Vector2> rail = shifted(span, {0.0, side});
                c.draw_polyline(rail, RAIL_DARK, 5.0);
                c.draw_polyline(rail, RAIL_LIGHT, 1.5);
            }
        }
        // The gate belongs to the far room and stands halfway along the leg, drawn after any
        // bridge so that it is on top.
        if (int64_t required = AdventureProgress::gate_stars(i + 1); required > 0) {
            _star_gate(c, measured.point_at_length(length / 2.0), i + 1, required);
        }
    }
    _friend_markers(c);
}

void RouteCanvas::_star_gate(Canvas& c, Vector2 at, int room, int64_t required) {
    const bool open = _map->gate_open(room);
    // The arch stands 18 below the path so that the path passes through the opening. With at.y =
    // 100 the base is 118, the outer centre 89 and the crown 64; the inner centre is 90 and the
    // opening's top 72.
    const double base = at.y + 18.0;
    // Outer edge 50 by 54 and opening 36 by 46, both round-topped.
    const double outer = 25.0, inner = 18.0;
    const Vector2 outer_centre{at.x, base - 54.0 + outer};
    const Vector2 inner_centre{at.x, base - 46.0 + inner};
    const platform::TextureRef& stone = _map->_options.stone_texture;
    // Texture coordinates are taken from the whole arch's 50 by 54 box and not from the block, so
    // the grain runs on across the seams.
    auto segment = [&](const std::vector<Vector2>& quad) {
        std::vector<Vector2> uvs(quad.size());
        for (size_t i = 0; i < quad.size(); ++i) {
            uvs[i] = {(quad[i].x - at.x + outer) / 50.0, (quad[i].y - base + 54.0) / 54.0};
        }
        c.draw_polygon(quad, ARCH_BASE);
        if (stone) c.draw_textured_polygon(quad, uvs, stone, ARCH_GRAIN);
        c.draw_closed_polyline(quad, ARCH_SEAM.with_alpha(0.85), 1.5);
    };
    // Two blocks up each pillar.
    for (double side : {-1.0, 1.0}) {
        const double x_out = at.x + side * outer, x_in = at.x + side * inner;
        const double mid = (base + outer_centre.y) / 2.0;
        segment({{x_out, base}, {x_in, base}, {x_in, mid}, {x_out, mid}});
        // The top edge slopes by 1 because the two arcs have centres at different heights; it
        // meets the ends of the ring exactly.
        segment({{x_out, mid}, {x_in, mid}, {x_in, inner_centre.y}, {x_out, outer_centre.y}});
    }
    // Four voussoirs over the top.
    for (int k = 0; k < 4; ++k) {
        // With y pointing down, angles from PI to 2 PI go from the left over the top to the right,
        // 45 degrees for each block.
        double a = PI + PI * k / 4.0, b = PI + PI * (k + 1) / 4.0;
        std::vector<Vector2> quad;
        arc_points(quad, outer_centre, outer, a, b, 4);
        std::vector<Vector2> back;
        arc_points(back, inner_centre, inner, a, b, 4);
        // The inner arc is added backwards so that the outline goes round the block once without
        // crossing itself.
        quad.insert(quad.end(), back.rbegin(), back.rend());
        segment(quad);
    }
    // Runs from the right foot over the top to the left foot. Drawn as a line it leaves the ground
    // side open; filled as a polygon it closes by itself.
    std::vector<Vector2> opening{{at.x + inner, base}};
    arc_points(opening, inner_centre, inner, 0.0, -PI, 12);
    opening.push_back({at.x - inner, base});
    if (open) {
        c.draw_polyline(opening, Art::GOLD, 1.5);
    } else {
        c.draw_polygon(opening, ARCH_DARK.with_alpha(0.92));
        // Bars stand at -10, 0 and 10 from the middle. Their tops are 14 above the inner centre,
        // just under the arch, which is about 15 high at 10 off the middle.
        for (int k = -1; k <= 1; ++k) {
            c.draw_line({at.x + 10.0 * k, inner_centre.y - inner + 4.0}, {at.x + 10.0 * k, base},
                        BAR_METAL, 3.0);
        }
        c.draw_line({at.x - inner + 1.0, base - 30.0}, {at.x + inner - 1.0, base - 30.0}, BAR_METAL,
                    3.0);
        Art::icon(c, "lock", {at.x, base - 17.0}, Art::GOLD, 0.5);
    }
    const Color ink = open ? Art::GOLD : PALE;
    const double size = _map->_options.larger_text ? 21.0 : 19.0;
    const std::string label = std::to_string(required);
    const platform::FontRef& face = SagaMap::body_font();
    double width = face ? face->string_width(label, size) : 0.0;
    // The number is moved 7 to the left of the gate's middle to make room for the star after it.
    const Vector2 centre{at.x - 7.0, at.y - 49.0};
    centred_text(c, face, centre, label, size, ink);
    // The star follows the measured width, so it keeps clear of longer numbers and larger text.
    // Text is placed by its baseline, hence the lift by a share of the size.
    Art::star(c, {centre.x + width / 2.0 + 9.0, centre.y - 0.36 * size}, 7.0, ink);
}

void RouteCanvas::_friend_markers(Canvas& c) {
    // Counts the friends met so far in each room. entry.room is used as an index without a check,
    // so it has to return 0 to ROOMS - 1.
    std::vector<int> marked(SagaMap::ROOMS, 0);
    const platform::FontRef& face = SagaMap::body_font();
    for (const FriendEntry& entry : _map->_friends) {
        const int room = entry.room(SagaMap::ROOMS);
        // The count goes up even for a friend that is not drawn; the first FRIENDS_PER_ROOM in
        // list order get a marker, at 44, 80, 116 and so on to the right of the node.
        const int n = marked[size_t(room)]++;
        if (n >= SagaMap::FRIENDS_PER_ROOM) continue;
        const Vector2 at = _map->node_position(room) + Vector2{44.0 + 36.0 * n, -62.0};
        const Color tint = Color::hex(Cosmetics::skin_at(entry.skin_row()).color);
        Art::jelly(c, {at - Vector2{11, 13}, {22, 26}}, _map->_options.hero_texture, 0.0, "idle",
                   {}, 1.0, 0.0, tint);
        centred_text(c, face, at + Vector2{0, 27}, FriendEntry::short_code(entry.code), 12.0,
                     Art::INK);
    }
}

// SagaMap -----------------------------------------------------------------------------------------

SagaMap::SagaMap(std::string name) : platform::Control(std::move(name)) {
    auto scroll = std::make_unique<platform::ScrollContainer>("scroll", platform::Axis::HORIZONTAL);
    // The raw pointers are taken before ownership moves into the tree: the map owns the scroll,
    // which owns the canvas, which later owns the room buttons.
    _scroll = scroll.get();
    _scroll->dead_zone = 14.0;
    _scroll->follow_focus = true;
    auto canvas = std::make_unique<RouteCanvas>(this);
    _canvas = canvas.get();
    _scroll->add_child(std::move(canvas));
    add_child(std::move(scroll));
    // The backdrop moves with every scroll; the route only moves.
    _scroll->scrolled.connect(life(), [this] { queue_redraw(); });
    // The map itself lets taps through to the screen; its buttons and scroll take their own.
    set_mouse_filter(platform::MouseFilter::IGNORE);
}

const platform::FontRef& SagaMap::title_font() {
    // Loaded once for every map of the process: the map is rebuilt with every change of state.
    static const platform::FontRef font = [] {
        // When the file does not load, the fallback font is kept for the rest of the process; the
        // load is not tried again.
        platform::FontRef f = platform::Font::load(TITLE_FONT_PATH, 600.0);
        return f ? f : platform::Font::fallback();
    }();
    return font;
}

const platform::FontRef& SagaMap::body_font() {
    static const platform::FontRef font = [] {
        platform::FontRef f = platform::Font::load(BODY_FONT_PATH, 700.0);
        return f ? f : platform::Font::fallback();
    }();
    return font;
}

// The last world whose start is not past the index wins, so WORLDS has to be in rising order of
// start. With starts 0, 10 and 20, index 12 gives 1. An index before them all gives 0.
int SagaMap::region_of(int index) {
    const auto& worlds = AdventureCampaign::WORLDS;
    int region = 0;
    for (size_t w = 0; w < worlds.size(); ++w) {
        if (worlds[w].start <= index) region = int(w);
    }
    return region;
}

Rect2 SagaMap::_safe_area() const {
    return (_options.safe_rect.size.x > 0 && _options.safe_rect.size.y > 0) ? _options.safe_rect
                                                                            : Rect2{{0, 0}, size()};
}

Vector2 SagaMap::node_position(int index) const {
    const Rect2 area = _safe_area();
    double x =
        _options.safe_rect.position.x + FIRST_X + index * STEP + region_of(index) * CHAPTER_GAP;
    double y =
        area.position.y + 0.49 * area.size.y + WAVE * std::sin(WAVE_FREQUENCY * double(index));
    return {x, y};
}

// An index outside the list reads as no stars, and in unlocked as locked, so callers need no range
// check.
int SagaMap::rating(int index) const {
    return index >= 0 && size_t(index) < _ratings.size() ? _ratings[size_t(index)] : 0;
}

bool SagaMap::unlocked(int index) const {
    return index >= 0 && size_t(index) < _unlocked.size() && _unlocked[size_t(index)];
}

// A room that is already unlocked keeps its gate open even when the star total is below what the
// gate asks.
bool SagaMap::gate_open(int room) const {
    const int64_t required = AdventureProgress::gate_stars(room);
    return _total_stars >= required || unlocked(room);
}

void SagaMap::setup(const std::vector<int>& ratings, const std::vector<bool>& unlocked, int current,
                    bool reduced_motion, int64_t total_stars) {
    _ratings = ratings;
    _unlocked = unlocked;
    // Short lists are padded with unrated, locked rooms and long ones cut, so that _build can
    // index both without checks.
    _ratings.resize(ROOMS, 0);
    _unlocked.resize(ROOMS, false);
    for (int& r : _ratings) r = std::clamp(r, 0, 3);
    _current = std::clamp(current, 0, ROOMS - 1);
    _reduced_motion = reduced_motion;
    _total_stars = total_stars;
    _has_setup = true;
    // Outside the tree the values are only stored; the ENTER_TREE notification builds from them
    // later.
    if (is_inside_tree()) _build();
}

// Replaces every button. The old ones are freed later but leave _buttons at once, so layout and
// route see the new set alone. _selected outlives the rebuild and is applied again.
void SagaMap::_build() {
    for (LevelButton* b : _buttons) b->queue_free();
    _buttons.clear();
    const auto& rooms = AdventureCampaign::ROOMS;
    const int count = std::min(ROOMS, int(rooms.size()));
    _buttons.reserve(size_t(count));
    // Each world's colour read once, not once for each of its rooms.
    std::vector<Color> accents;
    for (size_t w = 0; w < AdventureCampaign::WORLDS.size(); ++w)
        accents.push_back(accent_of(int(w)));
    for (int i = 0; i < count; ++i) {
        auto owned = std::make_unique<LevelButton>(i);
        LevelButton* b = owned.get();
        const bool open = _unlocked[size_t(i)];
        b->set_rating(_ratings[size_t(i)]);
        LevelButton::Slab slab;
        slab.available = open;
        slab.current = i == _current;
        slab.font = title_font();
        const int world = region_of(i);
        // With no worlds at all region_of still gives 0, and accent_of then supplies lime.
        slab.accent = size_t(world) < accents.size() ? accents[size_t(world)] : accent_of(world);
        slab.stone_texture = _options.stone_texture;
        slab.hero_texture = _options.hero_texture;
        slab.hero_tint = _options.hero_tint;
        b->set_slab(std::move(slab));
        b->set_selected(i == _selected);
        b->set_reduced_motion(_reduced_motion);
        b->set_accessibility_name(
            "Level " + std::to_string(i + 1) + ", " + rooms[size_t(i)].title + ". " +
            (open ? std::to_string(_ratings[size_t(i)]) + " of 3 stars" : std::string("Locked")));
        b->pressed.connect(b->life(), [this, i] { room_selected_.emit(i); });
        // The canvas takes ownership here; _buttons keeps plain pointers, good until the next
        // _build frees the buttons.
        _canvas->add_child(std::move(owned));
        _buttons.push_back(b);
    }
    // A second pass, because a room's right neighbour does not exist yet while the first is
    // running. The first and last rooms name themselves as the neighbour on their outer side.
    for (int i = 0; i < count; ++i) {
        LevelButton* b = _buttons[size_t(i)];
        b->set_focus_neighbor(Side::LEFT, _buttons[size_t(std::max(0, i - 1))]);
        b->set_focus_neighbor(Side::RIGHT, _buttons[size_t(std::min(count - 1, i + 1))]);
    }
    // Layout comes first: focus_room, which the tutorial step calls, does nothing until _laid_out
    // is set.
    _layout();
    _apply_tutorial_room();
    // At the end of the frame, when the scroll has its size; the front-end's own restore or
    // focus is queued after this one and wins.
    call_deferred([this] { focus_room(_current, false); });
}

void SagaMap::_layout() {
    // The strip to the right of the safe area is added to the scrolled width so that the last room
    // can move clear of it. A map 1200 wide with a safe area ending at 1150 gets 50 more.
    const double right_inset = (_options.safe_rect.size.x > 0 && _options.safe_rect.size.y > 0)
                                   ? std::max(0.0, size().x - _options.safe_rect.end().x)
                                   : 0.0;
    const double width = node_position(ROOMS - 1).x + END_MARGIN + right_inset;
    _scroll->set_rect({{0, 0}, size()});
    _canvas->set_rect({{-_scroll->scroll(), 0}, {width, size().y}});
    for (int i = 0; i < int(_buttons.size()); ++i) {
        // The node falls on point (44, 44) of the button, and 44 is the line on which its stars
        // and hero are centred.
        _buttons[size_t(i)]->set_rect(
            {node_position(i) - Vector2{44, 44}, {LevelButton::WIDTH, LevelButton::HEIGHT}});
    }
    _laid_out = !_buttons.empty();
    _scroll->set_scroll(_scroll->scroll());
    _canvas->queue_redraw();
    queue_redraw();
}

void SagaMap::notification(platform::Notification what) {
    platform::Control::notification(what);
    // Every position depends on the size, so a resize lays the map out again but keeps the
    // buttons.
    if (what == platform::Notification::RESIZED && !_buttons.empty()) _layout();
    // Builds when setup came before the map entered the tree. A map that comes back with its
    // buttons is not rebuilt.
    if (what == platform::Notification::ENTER_TREE && _has_setup && _buttons.empty()) _build();
}

LevelButton* SagaMap::room_button(int index) const {
    if (index < 0 || index >= int(_buttons.size())) return nullptr;
    return _buttons[size_t(index)];
}

// The index is not clamped: one that matches no room, such as -1, leaves every room unselected.
void SagaMap::select_room(int index) {
    // A tutorial step's room stays the selected one, whatever the front-end remembered.
    if (_tutorial_room >= 0) index = _tutorial_room;
    _selected = index;
    for (int i = 0; i < int(_buttons.size()); ++i) _buttons[size_t(i)]->set_selected(i == index);
}

void SagaMap::restore_scroll(double value) {
    if (_tutorial_room >= 0) {
        focus_room(_tutorial_room, false);
        return;
    }
    // A tween still running would overwrite the restored value on its next step.
    if (_scroll_tween) _scroll_tween->stop();
    _scroll_tween.reset();
    _scroll->set_scroll(value);
    _settled = true;
}

// Centres the room in the view as far as the ends allow, in whole units. In a view 800 wide a room
// at 1000 gives 600, and one at 150 gives 0. It reads the canvas width, so it needs a finished
// layout.
double SagaMap::focus_target(int index) const {
    index = std::clamp(index, 0, ROOMS - 1);
    const double room_x = node_position(index).x;
    const double limit = std::max(0.0, _canvas->size().x - size().x);
    return std::floor(std::clamp(room_x - size().x / 2.0, 0.0, limit));
}

// Scrolls to the room at once or over FOCUS_SECONDS. A call before the layout is dropped, not
// remembered.
void SagaMap::focus_room(int index, bool animate) {
    if (!_laid_out) return;
    // A tutorial step's room stays in view whatever else asks for focus.
    if (_tutorial_room >= 0) {
        index = _tutorial_room;
        animate = false;
    }
    const double goal = focus_target(index);
    if (_scroll_tween) _scroll_tween->stop();
    _scroll_tween.reset();
    // Set before the tween has run, so a position reached halfway counts as settled too.
    _settled = true;
    if (!animate || _reduced_motion || !tree()) {
        _scroll->set_scroll(goal);
        return;
    }
    _scroll_tween = tree()->create_tween();
    _scroll_tween->bind(life());
    // Rounding down keeps each step on whole units; the goal is already rounded, so the tween ends
    // exactly on it.
    _scroll_tween->tween_method([this](double v) { _scroll->set_scroll(std::floor(v)); },
                                _scroll->scroll(), goal, FOCUS_SECONDS, platform::Ease::CUBIC_OUT);
}

// No rebuild is needed, since the canvas reads the friends list afresh each time it draws.
void SagaMap::refresh_friends() {
    _canvas->queue_redraw();
}

// A world begins halfway between the last room of the one before and its own first room: nodes at
// 900 and 1100 put the border at 1000. The loop starts at 1 because world 0 has no room before it.
int SagaMap::region_at_view_center() const {
    const double centre = _scroll->scroll() + size().x / 2.0;
    const auto& worlds = AdventureCampaign::WORLDS;
    int region = 0;
    for (size_t w = 1; w < worlds.size(); ++w) {
        const int first = worlds[w].start;
        const double middle = (node_position(first - 1).x + node_position(first).x) / 2.0;
        if (centre >= middle) region = int(w);
    }
    return region;
}

void SagaMap::set_backgrounds(std::vector<platform::TextureRef> images) {
    if (images == _backgrounds) return;
    _backgrounds = std::move(images);
    queue_redraw();
}

// Stops the player's dragging and the scroll's following of focus; focus_room and restore_scroll
// still move the map.
void SagaMap::set_tutorial_lock(bool on) {
    _tutorial_lock = on;
    _scroll->set_mouse_filter(on ? platform::MouseFilter::IGNORE : platform::MouseFilter::PASS);
    _scroll->follow_focus = !on;
}

// A negative index only forgets the room. The lock stays until set_tutorial_lock(false), and rooms
// already disabled stay so until _build makes new buttons.
void SagaMap::set_tutorial_room(int index) {
    _tutorial_room = index >= 0 ? std::clamp(index, 0, ROOMS - 1) : -1;
    if (_tutorial_room >= 0) set_tutorial_lock(true);
    _apply_tutorial_room();
}

// Runs again after each _build, because new buttons start without the step's selection and
// disabling.
void SagaMap::_apply_tutorial_room() {
    if (_tutorial_room < 0) return;
    select_room(_tutorial_room);
    for (int i = 0; i < int(_buttons.size()); ++i) {
        if (i != _tutorial_room) _buttons[size_t(i)]->set_disabled(true);
    }
    focus_room(_tutorial_room, false);
}

// Finds the two pictures for a view centre and how far the second has faded in. The fade lasts one
// view width about a world border: with a view of 800 and a border at 2000 it runs from 1600 to
// 2400, and a centre of 1800 gives 0.156.
SagaMap::Backdrop SagaMap::backdrop_at(double centre) const {
    const auto& worlds = AdventureCampaign::WORLDS;
    const double half = size().x / 2.0;
    Backdrop out;
    for (size_t w = 1; w < worlds.size(); ++w) {
        const int first = worlds[w].start;
        const double middle = (node_position(first - 1).x + node_position(first).x) / 2.0;
        // Later borders replace earlier ones. Past the end of a fade the blend stays at 1, so the
        // next world's picture covers the old one until another fade begins.
        if (centre > middle - half) {
            out.world = int(w) - 1;
            out.blend = smoothstep(middle - half, middle + half, centre);
        }
    }
    // The last world has no successor and names itself.
    out.next = std::min(out.world + 1, int(worlds.size()) - 1);
    return out;
}

void SagaMap::_draw_backdrop_layer(Canvas& c, int world, double alpha, double centre) const {
    // A layer with nothing to show, or a world with no usable picture, is skipped; the size check
    // also protects the divisions below.
    if (!(alpha > 0.0) || world < 0 || size_t(world) >= _backgrounds.size()) return;
    const platform::TextureRef& image = _backgrounds[size_t(world)];
    if (!image || image->width() <= 0 || image->height() <= 0) return;
    const double iw = image->width(), ih = image->height();
    const Vector2 view = size();
    // The larger ratio makes the picture fill the view on both axes, and the zoom leaves spare
    // picture to pan over. With a zoom of 1.25, a 1200 by 600 view and a 1000 by 1000 picture give
    // 1.5 and a visible part of 800 by 400, so the pan covers 200.
    const double cover = BACKDROP_ZOOM * std::max(view.x / iw, view.y / ih);
    const Vector2 region = view / cover;
    const auto& row = AdventureCampaign::WORLDS[size_t(world)];
    const double span = STEP * std::max(1, row.count);
    // Goes from 0 to 1 as the view crosses the world's rooms and is held there beyond them, so the
    // source never leaves the picture sideways.
    const double pan = std::clamp((centre - node_position(row.start).x + FIRST_X) / span, 0.0, 1.0);
    const Rect2 src{{(iw - region.x) * pan, (ih - region.y) * 0.48}, region};
    c.draw_texture_rect_region(image, {{0, 0}, view}, src, Color(1, 1, 1, alpha));
}

void SagaMap::draw_control(Canvas& c) {
    const Vector2 view = size();
    if (!_scroll || !(view.x > 0.0) || !(view.y > 0.0)) return;
    const double centre = _scroll->scroll() + view.x / 2.0;
    const Backdrop b = backdrop_at(centre);
    // The current picture stays fully opaque under the incoming one, so the cross-fade does not
    // darken halfway.
    _draw_backdrop_layer(c, b.world, 1.0, centre);
    _draw_backdrop_layer(c, b.next, b.blend, centre);
    const Rect2 all{{0, 0}, view};
    if (_options.mastery) {
        c.draw_rect(all, TINT_VIOLET_DARK.with_alpha(0.62));
        c.draw_rect(all, TINT_VIOLET.with_alpha(0.22));
    } else {
        c.draw_rect(all, TINT_TEAL.with_alpha(0.40));
    }
    // At most half the height each, so that the top and bottom bands cannot overlap in a low view.
    const double band = std::min(BAND_HEIGHT, view.y / 2.0);
    const Color dark = BAND_DARK.with_alpha(0.65), clear = BAND_DARK.with_alpha(0.0);
    // Colours match the corners in order: dark at the screen's edge, fading to clear towards the
    // middle.
    c.draw_polygon({{0, 0}, {view.x, 0}, {view.x, band}, {0, band}}, {dark, dark, clear, clear},
                   false);
    c.draw_polygon({{0, view.y - band}, {view.x, view.y - band}, {view.x, view.y}, {0, view.y}},
                   {clear, clear, dark, dark}, false);
}

void MapBrowser::show_page(int page) {
    _page = std::clamp(page, 0, LAST_PAGE);
}

void MapBrowser::detach() {
    // A map dropped before its scroll has settled does not overwrite the offset kept from an
    // earlier one.
    if (SagaMap* map = view(); map && map->scroll_settled()) _scroll = map->scroll_offset();
    _view = {};
}

}  // namespace vellomar
