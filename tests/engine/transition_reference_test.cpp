// Cross-checks the engine's table-accelerated swipe resolution against a plain reading of the
// rules over the public compiled lists, on many generated levels and states.
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>

#include "engine_fixture.h"

namespace vellomar {
namespace {

// ---- The rules, written the slow and literal way: every query scans its list in order.

struct Reference {
    // Held by reference, so the puzzle has to outlive this object. The geometry of a single form
    // (body_bounds, impact_form, _pinned_anchor and FORM_SIZES) comes from the engine, so both
    // sides share it.
    const VellomarPuzzle& p;

    // Tells whether the object lies in the lane that the body sweeps. The comparisons are strict:
    // a body on y 24 to 32 and a wall that begins at 32 share an edge and do not meet.
    static bool across(const IntRect& b, const IntRect& o, IntVec d) {
        if (d.y == 0) return b.position.y < o.end().y && b.end().y > o.position.y;
        return b.position.x < o.end().x && b.end().x > o.position.x;
    }
    // Gives the free units between the facing sides, 0 when they touch. The value -1 means that
    // the object is behind the body or overlaps it along the swipe axis.
    static int gap(const IntRect& b, const IntRect& o, IntVec d) {
        if (d == LEFT && o.end().x <= b.position.x) return b.position.x - o.end().x;
        if (d == RIGHT && o.position.x >= b.end().x) return o.position.x - b.end().x;
        if (d == UP && o.end().y <= b.position.y) return b.position.y - o.end().y;
        if (d == DOWN && o.position.y >= b.end().y) return o.position.y - b.end().y;
        return -1;
    }
    IntVec units(int s) const { return p.section_size(s) * 8; }

    // A door blocks only while its bit is clear, so a place can be free at one mask and blocked at
    // another. The section edges block here even where a gate opens.
    bool fits(int s, IntVec a, int f, int mask) const {
        const IntRect b = VellomarPuzzle::body_bounds(a, f);
        if (b.position.x < 0 || b.position.y < 0 || b.end().x > units(s).x ||
            b.end().y > units(s).y)
            return false;
        for (const IntRect& w : p.section_walls(s))
            if (b.intersects(w)) return false;
        for (const DoorRecord& d : p.section_doors(s))
            if (!(mask & d.bit) && b.intersects(d.rect)) return false;
        return true;
    }
    std::optional<IntVec> transverse(int s, IntVec pinned, int from, int next, IntVec d,
                                     int mask) const {
        // Room is sought across the swipe at shifts 0, -1, 1, -2, 2 and so on, and the first fit
        // wins, so a tie goes to the negative side. The reach is half the growth: square to tall
        // grows from 8 to 16, which gives 4 units each way. A form that does not grow is tried in
        // place only.
        const auto ext = [&](int f) { return d.y == 0 ? FORM_SIZES[f].y : FORM_SIZES[f].x; };
        const int largest = std::max(0, (ext(next) - ext(from)) / 2);
        std::vector<int> shifts{0};
        for (int k = 1; k <= largest; ++k) shifts.insert(shifts.end(), {-k, k});
        for (int k : shifts) {
            const IntVec a = d.y == 0 ? pinned + IntVec{0, k} : pinned + IntVec{k, 0};
            if (fits(s, a, next, mask)) return a;
        }
        return std::nullopt;
    }
    // Turns the contact anchor into the target's coordinates. Going right, 56 in a section 48 wide
    // becomes 8; going left, the target's width is added instead. The coordinate across the swipe
    // is kept.
    IntVec entry(int from, int to, IntVec c, IntVec d) const {
        if (d == RIGHT) return {c.x - units(from).x, c.y};
        if (d == LEFT) return {c.x + units(to).x, c.y};
        if (d == DOWN) return {c.x, c.y - units(from).y};
        return {c.x, c.y + units(to).y};
    }
    std::optional<GateLanding> landing(int to, IntVec e, int form, IntVec d, int mask) const {
        // The search begins with the arriving form and moves on to the forms that impacts in this
        // direction would give, until one fits. Each try is flush with the entry edge. It ends
        // early when the scale has no further form.
        int rung = form;
        for (int i = 0; i < 5; ++i) {
            // Holds the full size of the form; the lines below halve it, so a flat body, 16 wide,
            // lands with its anchor at x 8.
            const IntVec half = FORM_SIZES[rung] * 1;
            IntVec a = e;
            if (d == RIGHT) a.x = half.x / 2;
            if (d == LEFT) a.x = units(to).x - half.x / 2;
            if (d == DOWN) a.y = half.y / 2;
            if (d == UP) a.y = units(to).y - half.y / 2;
            if (fits(to, a, rung, mask)) return GateLanding{rung, a, rung != form};
            // The reach of the shift is measured from the arriving form and not from the previous
            // rung.
            if (auto t = transverse(to, a, form, rung, d, mask))
                return GateLanding{rung, *t, rung != form};
            const int next = VellomarPuzzle::impact_form(rung, d);
            if (next == rung) break;
            rung = next;
        }
        return std::nullopt;
    }
    // Measures until the trailing face is on the edge and the body is wholly out. For a body on x
    // 8 to 16 in a section 40 wide this is 32 to the right, while boundary, which takes the
    // leading face, gives 24.
    int clearance(int s, const IntRect& b, IntVec d) const {
        if (d == LEFT) return b.end().x;
        if (d == RIGHT) return units(s).x - b.position.x;
        if (d == UP) return b.end().y;
        return units(s).y - b.position.y;
    }
    int boundary(int s, const IntRect& b, IntVec d) const {
        if (d == LEFT) return b.position.x;
        if (d == RIGHT) return units(s).x - b.end().x;
        if (d == UP) return b.position.y;
        return units(s).y - b.end().y;
    }
    const GateRecord* usable(int s, const IntRect& b, int form, IntVec d, int mask) const {
        // The first gate in list order that faces the swipe and spans the whole body wins. An exit
        // needs no more than that. Any other gate must offer a landing, and since this depends on
        // the target's doors, a latched plate can open a gate that stopped the body before.
        for (const GateRecord& g : p.section_gates(s)) {
            if (g.dir != d) continue;
            const bool within = d.y == 0 ? g.span.x <= b.position.y && b.end().y <= g.span.y
                                         : g.span.x <= b.position.x && b.end().x <= g.span.y;
            if (!within) continue;
            if (g.to == -1) return &g;
            const IntVec a = b.position + IntVec{b.size.x / 2, b.size.y / 2};
            if (landing(g.to, entry(s, g.to, a + d * clearance(s, b, d), d), form, d, mask))
                return &g;
        }
        return nullptr;
    }
    TravelLimit travel(int s, const IntRect& b, int form, IntVec d, int mask) const {
        TravelLimit t;
        t.gate = usable(s, b, form, d, mask);
        t.distance = t.gate ? clearance(s, b, d) : boundary(s, b, d);
        t.collision = t.gate == nullptr;
        const auto& sticky = p.section_sticky(s);
        for (const IntRect& w : p.section_walls(s)) {
            if (!across(b, w, d)) continue;
            const int g = gap(b, w, d);
            // A nearer wall replaces the whole limit, which drops the gate and any sticky mark
            // left by a farther wall.
            if (g >= 0 && g < t.distance) t = {g, true, nullptr, false};
            // Runs after the replacement, so it also sees a wall that has just become the nearest.
            // Among walls at equal distance, one coated wall is enough.
            if (g == t.distance && std::find(sticky.begin(), sticky.end(), w) != sticky.end())
                t.sticky = true;
        }
        for (const DoorRecord& door : p.section_doors(s)) {
            if ((mask & door.bit) || !across(b, door.rect, d)) continue;
            const int g = gap(b, door.rect, d);
            // A nearer door clears the sticky mark, while a door level with a coated wall leaves
            // it set.
            if (g >= 0 && g < t.distance) t = {g, true, nullptr, false};
        }
        return t;
    }
    int hazard(int s, const IntRect& b, IntVec d, int max) const {
        // The result is the distance to one unit inside the nearest spike, 0 if the body overlaps
        // one already and -1 if none is within max. A spike that is only touched at the end of the
        // slide would need max + 1 and does not count.
        int best = -1;
        for (const SpikeRecord& sp : p.section_spikes(s)) {
            if (!across(b, sp.rect, d)) continue;
            int v = b.intersects(sp.rect) ? 0 : gap(b, sp.rect, d);
            if (v < 0) continue;
            if (!b.intersects(sp.rect)) v += 1;
            if (v <= max && (best < 0 || v < best)) best = v;
        }
        return best;
    }
    std::optional<SwitchHit> plate(int s, const IntRect& b, IntVec d, int max, int mask) const {
        // Distances are measured as in hazard, but latched plates are skipped. On a tie the first
        // in the list wins, and a plate of another group is found at distance 0 on the next pass.
        std::optional<SwitchHit> best;
        for (const SwitchRecord& sw : p.section_switches(s)) {
            if ((mask & sw.bit) || !across(b, sw.rect, d)) continue;
            int v = b.intersects(sw.rect) ? 0 : gap(b, sw.rect, d);
            if (v < 0) continue;
            if (!b.intersects(sw.rect)) v += 1;
            if (v <= max && (!best || v < best->distance)) best = SwitchHit{v, sw.bit};
        }
        return best;
    }
    int latch(int s, const IntRect& b, int mask) const {
        // Bits are only added, never cleared, so callers compare the result with the old mask to
        // decide whether there is an event to record.
        for (const SwitchRecord& sw : p.section_switches(s))
            if (b.intersects(sw.rect)) mask |= sw.bit;
        return mask;
    }
    bool on_spike(int s, const IntRect& b) const {
        for (const SpikeRecord& sp : p.section_spikes(s))
            if (b.intersects(sp.rect)) return true;
        return false;
    }

    SwipeResult resolve(int s0, IntVec a0, int f0, IntVec d, int m0) const {
        // Keeps the starting state for the two ways out that change nothing, UNCHANGED and
        // GATE_LOOP, while r collects what happens along the way.
        SwipeResult base;
        base.kind = SwipeKind::UNCHANGED;
        base.anchor = a0;
        base.section = s0;
        base.form = f0;
        base.switch_mask = m0;
        base.collision = true;
        int s = s0, f = f0, m = m0, slid = 0;
        IntVec a = a0;
        bool squeezed = false;
        SwipeResult r = base;
        r.changed = true;
        r.from_form = f0;
        r.from_section = s0;
        r.path = {a0};
        r.collision = false;
        // Copies the running state at the moment of the call, so a, s, f, m and slid must have
        // their final values first.
        auto finish = [&](SwipeKind kind) {
            r.kind = kind;
            r.anchor = a;
            r.section = s;
            r.form = f;
            r.switch_mask = m;
            r.distance = slid;
            return r;
        };
        // Each pass handles the nearest event and then measures afresh, because a latched plate
        // can open doors and a crossing changes the section.
        for (int event = 0; event < 17; ++event) {
            const IntRect b = VellomarPuzzle::body_bounds(a, f);
            const TravelLimit t = travel(s, b, f, d, m);
            const int h = hazard(s, b, d, t.distance);
            const auto hit = plate(s, b, d, t.distance, m);
            // The plate must be strictly nearer than the spike. At the same distance the spike
            // kills and the plate stays unlatched.
            if (hit && (h == -1 || hit->distance < h)) {
                a += d * hit->distance;
                slid += hit->distance;
                m |= hit->bit;
                r.switch_events.push_back({s, a, m, false});
                r.path.push_back(a);
                continue;
            }
            // Applies to the first pass only. A plate latched at distance 0 uses that pass up, and
            // the blocked body then goes on to the impact below and may reshape in place.
            if (t.distance == 0 && event == 0) return base;
            // Has to come before the spike branch, so that a squeezed body blocked on a spike ends
            // as SQUEEZED_STOP with dead set.
            if (squeezed && t.distance == 0) {
                const int after = latch(s, b, m);
                if (after != m) r.switch_events.push_back({s, a, after, true});
                m = after;
                r.collision = true;
                r.contact_anchor = a;
                r.normal = -d;
                r.reshaped = true;
                r.dead = on_spike(s, b);
                return finish(SwipeKind::SQUEEZED_STOP);
            }
            squeezed = false;
            if (h != -1) {
                a += d * h;
                slid += h;
                r.path.push_back(a);
                r.dead = true;
                return finish(SwipeKind::SPIKE_DEATH);
            }
            const IntVec contact = a + d * t.distance;
            slid += t.distance;
            if (t.gate) {
                r.path.push_back(contact);
                if (t.gate->to == -1) {
                    a = contact;
                    r.complete = true;
                    return finish(SwipeKind::COMPLETION);
                }
                // There is a landing here, because usable returns a gate into another section only
                // after the same search succeeded for this contact, form and mask.
                const auto l = landing(t.gate->to, entry(s, t.gate->to, contact, d), f, d, m);
                r.crossings.push_back({s, t.gate->to, contact, l->anchor, l->packed});
                // The ninth crossing leaves the loop, and all that r has gathered is dropped in
                // favour of base.
                if (r.crossings.size() > 8) break;
                s = t.gate->to;
                a = l->anchor;
                f = l->form;
                squeezed = l->packed;
                r.path.push_back(a);
                continue;
            }
            const int next = t.sticky ? f : VellomarPuzzle::impact_form(f, d);
            // The struck face stays in place while the form changes: a square at x 52 against a
            // wall at 56 becomes tall at 54.
            const IntVec pinned = VellomarPuzzle::_pinned_anchor(contact, f, next, d);
            const auto room = transverse(s, pinned, f, next, d, m);
            r.path.push_back(contact);
            r.collision = true;
            r.contact_anchor = contact;
            r.sticky_contact = t.sticky;
            r.normal = -d;
            if (!room) {
                a = contact;
                r.reshaped = f != f0;
                return finish(SwipeKind::IMPACT_WITHOUT_ROOM);
            }
            if (*room != contact) r.path.push_back(*room);
            const IntRect rest = VellomarPuzzle::body_bounds(*room, next);
            // Plates and spikes are tested against the new shape at its final place, which can
            // cover cells that the sliding body passed by.
            const int after = latch(s, rest, m);
            if (after != m) r.switch_events.push_back({s, *room, after, true});
            m = after;
            a = *room;
            f = next;
            r.reshaped = f != f0;
            r.dead = on_spike(s, rest);
            return finish(SwipeKind::IMPACT);
        }
        base.kind = SwipeKind::GATE_LOOP;
        base.gate_loop = true;
        return base;
    }
};

// ---- Generated levels: uneven sections, several gates each (back gates and rings among
// them), scattered walls, spikes, sticky coatings, plates and doors.

struct Rng {
    // An own generator gives the same level for a seed on each platform, which the standard
    // distributions do not promise. The order of calls matters too: one more draw in random_level
    // changes all that follow.
    uint64_t state;
    int range(int lo, int hi) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + static_cast<int>((state >> 33) % static_cast<uint64_t>(hi - lo + 1));
    }
};

LevelDefinition random_level(uint64_t seed) {
    Rng rng{seed};
    LevelDefinition def;
    const int count = rng.range(1, 4);
    for (int k = 0; k < count; ++k) {
        const int w = rng.range(5, 14), h = rng.range(4, 10);
        SectionDefinition s;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) {
                const int roll = rng.range(0, 99);
                // Rolls 0 to 17 give walls, 18 to 22 spikes and the rest floor. For example 18 % 4
                // is 2, which picks 'v'. No border is drawn, so bodies also run into bare section
                // edges.
                row += roll < 18 ? '#' : roll < 23 ? "^>v<"[roll % 4] : '.';
            }
            s.map.push_back(row);
        }
        const int gates = rng.range(1, 3);
        for (int g = 0; g < gates; ++g) {
            const IntVec dir = DIRECTIONS[rng.range(0, 3)];
            const int cells = dir.x != 0 ? h : w;
            const int first = rng.range(0, cells - 1);
            const int to = rng.range(-1, count - 1);
            // The span is half open and holds at least one cell. A gate drawn with its own section
            // as target becomes an exit, so in a level of one section all gates are exits.
            s.gates.push_back({dir, {first, rng.range(first + 1, cells)}, to == k ? -1 : to});
        }
        for (int i = rng.range(0, 3); i > 0; --i) {
            const IntVec c{rng.range(0, w - 1), rng.range(0, h - 1)};
            // A draw that misses a wall is dropped and not repeated. Plates and doors below need
            // the opposite, a cell that is not wall, and may share it with a spike.
            if (s.map[c.y][c.x] == '#') s.sticky_cells.push_back(c);
        }
        for (int i = rng.range(0, 3); i > 0; --i) {
            const IntVec c{rng.range(0, w - 1), rng.range(0, h - 1)};
            if (s.map[c.y][c.x] != '#') s.switches.push_back({c, rng.range(0, 2)});
        }
        for (int i = rng.range(0, 4); i > 0; --i) {
            const IntVec c{rng.range(0, w - 1), rng.range(0, h - 1)};
            if (s.map[c.y][c.x] != '#') s.doors.push_back({c, rng.range(0, 2)});
        }
        def.sections.push_back(s);
    }
    // After 100 misses the level is left without an S; the caller skips whatever load_definition
    // turns down.
    for (int tries = 0; tries < 100; ++tries) {
        SectionDefinition& s = def.sections[rng.range(0, count - 1)];
        const int x = rng.range(0, static_cast<int>(s.map[0].size()) - 1);
        const int y = rng.range(0, static_cast<int>(s.map.size()) - 1);
        if (s.map[y][x] == '.') {
            s.map[y][x] = 'S';
            break;
        }
    }
    return def;
}

TEST(TransitionReference, AgreesWithThePlainRulesOnGeneratedLevels) {
    int levels = 0;
    long compared = 0;
    for (uint64_t seed = 1; levels < 150 && seed < 5000; ++seed) {
        VellomarPuzzle p;
        // Rejected levels do not count, so the seeds run on until 150 levels have loaded or seed
        // 4999 is done.
        if (!p.load_definition(random_level(seed * 2654435761ULL))) continue;
        ++levels;
        const Reference ref{p};
        // Every state the moves reach, at every mask the level can hold ...
        std::set<std::tuple<int, int, int, int, int>> seen;
        std::vector<std::tuple<int, IntVec, int, int>> queue{
            {p.section, p.anchor, p.form, p.switch_mask}};
        // ... plus bodies placed anywhere they fit, in every form.
        Rng rng{seed};
        for (int i = 0; i < 60; ++i) {
            const int s = rng.range(0, p.section_count() - 1);
            const IntVec a{rng.range(0, p.section_size(s).x * 8),
                           rng.range(0, p.section_size(s).y * 8)};
            // Plates and doors use groups 0 to 2, so the masks 0 to 7 cover each combination,
            // including those that play might not reach.
            const int f = rng.range(-2, 2), m = rng.range(0, 7);
            if (p._body_fits(s, a, f, m)) queue.push_back({s, a, f, m});
        }
        // An index is used because the queue grows inside the loop. The cap holds a level to 400
        // states, or 1600 comparisons.
        for (std::size_t head = 0; head < queue.size() && head < 400; ++head) {
            // Taken by value, since push_back below may move the queue's elements.
            const auto [s, a, f, m] = queue[head];
            for (IntVec d : DIRECTIONS) {
                const SwipeResult got = p._transition(s, a, f, d, m);
                const SwipeResult want = ref.resolve(s, a, f, d, m);
                ++compared;
                ASSERT_EQ(got, want)
                    << "seed " << seed << " section " << s << " anchor " << a.x << "," << a.y
                    << " form " << f << " mask " << m << " dir " << d.x << "," << d.y;
                // Dead and finished bodies are not followed. The set holds results only, so a
                // state that was queued at the start can be queued once more.
                if (got.changed && !got.dead && !got.complete &&
                    seen.insert(
                            {got.section, got.anchor.x, got.anchor.y, got.form, got.switch_mask})
                        .second)
                    queue.push_back({got.section, got.anchor, got.form, got.switch_mask});
            }
        }
    }
    // These floors keep the test from passing when too few levels load or too few states are
    // compared.
    EXPECT_GE(levels, 100);
    EXPECT_GT(compared, 20000);
}

}  // namespace
}  // namespace vellomar
