// The rules engine's geometry, level loader, section views and swipe resolution.
#include "engine/puzzle_logic.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace vellomar {

namespace {

// Floor and ceiling of v / 8; v may be negative for a body that pokes out of a section.
constexpr int cell_floor(int v) {
    // The shift rounds towards minus infinity, which division would not: -3 >> 3 is -1, while -3 /
    // 8 is 0.
    return v >> 3;
}
constexpr int cell_ceil(int v) {
    // Adding 7 first rounds up: 9 gives 2, 8 stays at 1, and -3 gives 0.
    return (v + 7) >> 3;
}

// Far beyond any section: anchors past this are nonsense from outside (a damaged save, say), and
// refusing them keeps every sum below well inside int.
constexpr int ANCHOR_LIMIT = 1 << 24;

bool anchor_in_reach(IntVec a) {
    return a.x > -ANCHOR_LIMIT && a.x < ANCHOR_LIMIT && a.y > -ANCHOR_LIMIT && a.y < ANCHOR_LIMIT;
}

bool rect_in_reach(const IntRect& r) {
    // With the position and size both inside the limit, end() stays below 2 to the 25th. Negative
    // sizes are refused too.
    return anchor_in_reach(r.position) && r.size.x >= 0 && r.size.y >= 0 &&
           r.size.x < ANCHOR_LIMIT && r.size.y < ANCHOR_LIMIT;
}

bool is_spike_symbol(char c) {
    return c == '^' || c == '>' || c == 'v' || c == '<';
}

// The cells a rectangle overlaps with positive area, clipped to the section.
struct CellRange {
    // An empty range has c0 >= c1 or r0 >= r1; range_count relies on that.
    int c0, c1, r0, r1;  // columns [c0, c1), rows [r0, r1)
};

// The start rounds down and the end rounds up, so a body from x 4 to 20 covers columns 0 to 2. One
// that ends exactly at 16 stops at column 1, since touching a cell is not overlapping it. A
// rectangle outside the section clamps to an empty range.
CellRange cells_of(const SectionModel& s, const IntRect& r) {
    IntVec e = r.end();
    return {
        std::clamp(cell_floor(r.position.x), 0, s.width), std::clamp(cell_ceil(e.x), 0, s.width),
        std::clamp(cell_floor(r.position.y), 0, s.height), std::clamp(cell_ceil(e.y), 0, s.height)};
}

// Reads a count from a table of running sums in four lookups: the block up to the far corner, less
// the strips above and to the left, plus the corner that was taken off twice.
int range_count(const std::vector<int>& sum, int width, const CellRange& c) {
    // Must come before the lookups: the empty section has no sums at all, and its zero width
    // always ends here.
    if (c.c0 >= c.c1 || c.r0 >= c.r1) return 0;
    const int stride = width + 1;
    return sum[c.r1 * stride + c.c1] - sum[c.r0 * stride + c.c1] - sum[c.r1 * stride + c.c0] +
           sum[c.r0 * stride + c.c0];
}

// Derives the lookup tables from the section's lists, so the size, walls, spikes and sticky cells
// must be final before it runs. Changing one of them later would leave the tables stale.
void build_grid(SectionModel& s) {
    SectionGrid& g = s._grid;
    const int w = s.width, h = s.height;
    auto flag = [&](int c, int r) -> uint8_t& { return g.cells[r * w + c]; };
    g.cells.assign(static_cast<std::size_t>(w) * h, 0);
    for (const IntRect& r : s.walls) flag(r.position.x / 8, r.position.y / 8) |= SectionGrid::WALL;
    for (const SpikeRecord& sp : s.spikes)
        flag(sp.rect.position.x / 8, sp.rect.position.y / 8) |= SectionGrid::SPIKE;
    // Flags are combined with OR, so a coated wall carries both WALL and STICKY and still stops a
    // body.
    for (const IntRect& r : s.sticky)
        flag(r.position.x / 8, r.position.y / 8) |= SectionGrid::STICKY;

    auto prefix = [&](std::vector<int>& sum, uint8_t bit) {
        // The table has one extra row and column of zeros at the top and left, so entry (r, c)
        // counts the marked cells in rows before r and columns before c without special cases at
        // the border.
        const int stride = w + 1;
        sum.assign(static_cast<std::size_t>(stride) * (h + 1), 0);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                sum[(r + 1) * stride + c + 1] = sum[r * stride + c + 1] +
                                                sum[(r + 1) * stride + c] - sum[r * stride + c] +
                                                ((flag(c, r) & bit) ? 1 : 0);
    };
    prefix(g.wall_sum, SectionGrid::WALL);
    prefix(g.spike_sum, SectionGrid::SPIKE);

    auto nearest = [&](uint8_t bit, std::vector<int>& right, std::vector<int>& left,
                       std::vector<int>& down, std::vector<int>& up) {
        // Each row gets w + 1 entries, one per possible starting line. rt[c] is the first marked
        // column at or after c, with w for none; lt[k] is the last one before k, with -1 for none.
        // With w = 6 and a mark in column 4, rt[0] to rt[4] are 4 and the rest 6, while lt[5] and
        // lt[6] are 4 and the rest -1.
        right.assign(static_cast<std::size_t>(w + 1) * h, 0);
        left.assign(static_cast<std::size_t>(w + 1) * h, 0);
        for (int r = 0; r < h; ++r) {
            int* rt = &right[r * (w + 1)];
            int* lt = &left[r * (w + 1)];
            rt[w] = w;
            for (int c = w - 1; c >= 0; --c) rt[c] = (flag(c, r) & bit) ? c : rt[c + 1];
            lt[0] = -1;
            for (int k = 1; k <= w; ++k) lt[k] = (flag(k - 1, r) & bit) ? k - 1 : lt[k - 1];
        }
        // The vertical tables are laid out column by column, h + 1 entries each, so readers must
        // use c * (height + 1) and not the row stride.
        down.assign(static_cast<std::size_t>(h + 1) * w, 0);
        up.assign(static_cast<std::size_t>(h + 1) * w, 0);
        for (int c = 0; c < w; ++c) {
            int* dt = &down[c * (h + 1)];
            int* ut = &up[c * (h + 1)];
            dt[h] = h;
            for (int r = h - 1; r >= 0; --r) dt[r] = (flag(c, r) & bit) ? r : dt[r + 1];
            ut[0] = -1;
            for (int k = 1; k <= h; ++k) ut[k] = (flag(c, k - 1) & bit) ? k - 1 : ut[k - 1];
        }
    };
    nearest(SectionGrid::WALL, g.wall_right, g.wall_left, g.wall_down, g.wall_up);
    nearest(SectionGrid::SPIKE, g.spike_right, g.spike_left, g.spike_down, g.spike_up);
}

// The nearest marked cell wholly ahead of the body's leading face, across its path: its gap in
// units, or -1. `index` receives the cell's column (horizontal motion) or row (vertical).
int nearest_ahead(const SectionModel& s, const std::vector<int>& right,
                  const std::vector<int>& left, const std::vector<int>& down,
                  const std::vector<int>& up, const IntRect& b, IntVec dir, int* index) {
    // Only the rows or columns that the body sweeps are looked at; the nearest mark over this band
    // decides.
    const CellRange band = cells_of(s, b);
    const IntVec e = b.end();
    int best = -1;
    if (dir.x > 0) {
        // Rounding up leaves out a cell the face already pokes into. With the face at 20 the
        // search starts at column 3, and a mark in column 5 gives a gap of 40 - 20 = 20.
        const int start = std::clamp(cell_ceil(e.x), 0, s.width);
        int n = s.width;
        for (int r = band.r0; r < band.r1; ++r)
            n = std::min<int>(n, right[r * (s.width + 1) + start]);
        if (n < s.width) best = n * 8 - e.x, *index = n;
    } else if (dir.x < 0) {
        const int start = std::clamp(cell_floor(b.position.x), 0, s.width);
        int n = -1;
        for (int r = band.r0; r < band.r1; ++r)
            n = std::max<int>(n, left[r * (s.width + 1) + start]);
        // Going left, the face to meet is the cell's right edge, hence n + 1: a body at x 20 and a
        // mark in column 0 give 20 - 8 = 12.
        if (n >= 0) best = b.position.x - (n + 1) * 8, *index = n;
    } else if (dir.y > 0) {
        const int start = std::clamp(cell_ceil(e.y), 0, s.height);
        int n = s.height;
        for (int c = band.c0; c < band.c1; ++c)
            n = std::min<int>(n, down[c * (s.height + 1) + start]);
        if (n < s.height) best = n * 8 - e.y, *index = n;
    } else {
        const int start = std::clamp(cell_floor(b.position.y), 0, s.height);
        int n = -1;
        for (int c = band.c0; c < band.c1; ++c)
            n = std::max<int>(n, up[c * (s.height + 1) + start]);
        if (n >= 0) best = b.position.y - (n + 1) * 8, *index = n;
    }
    // When this is -1, index has not been written, so callers must look at the gap before using
    // it.
    return best;
}

// Tells whether a body may rest somewhere. Section edges count as solid even where there is a
// gate, and spikes are not looked at; deaths are decided separately through hits_spike.
bool fits_in(const SectionModel& s, IntVec at, int f, int mask) {
    // The form is checked first because body_bounds uses it as an index into FORM_SIZES without a
    // test of its own.
    if (!anchor_in_reach(at) || !is_form(f)) return false;
    const IntRect b = VellomarPuzzle::body_bounds(at, f);
    const IntVec e = b.end();
    if (b.position.x < 0 || b.position.y < 0 || e.x > s.width * 8 || e.y > s.height * 8)
        return false;
    if (range_count(s._grid.wall_sum, s.width, cells_of(s, b)) != 0) return false;
    // A door blocks until its bit is in the mask. The mask belongs to the whole level, so a plate
    // in one section also opens doors of its group in another.
    for (const DoorRecord& d : s.doors)
        if (!(mask & d.bit) && b.intersects(d.rect)) return false;
    return true;
}

bool hits_spike(const SectionModel& s, const IntRect& b) {
    return range_count(s._grid.spike_sum, s.width, cells_of(s, b)) != 0;
}

// Bits are only ever added here, so a plate stays pressed after the body leaves it. Several plates
// under one body latch together.
int latch_under(const SectionModel& s, const IntRect& b, int mask) {
    for (const SwitchRecord& sw : s.switches)
        if (b.intersects(sw.rect)) mask |= sw.bit;
    return mask;
}

bool horizontal(IntVec dir) {
    return dir.y == 0;
}

// Extent of a form across the motion.
int across(int f, IntVec dir) {
    // A body moving sideways sweeps its height, one moving up or down its width.
    return horizontal(dir) ? FORM_SIZES[f].y : FORM_SIZES[f].x;
}

// ---------------------------------------------------------------------------------------------
// Loading

struct CompiledLevel {
    // Filled apart from the engine, so that a definition refused halfway leaves the loaded level
    // alone.
    std::vector<SectionModel> sections;
    int start_section = 0;
    IntVec start_anchor;
    int switch_bits = 0;
};

// Follows gates from screen to screen and ignores walls, doors and body size. It can rule a level
// out, but a true result does not show that the level can be solved.
bool exit_reachable(const std::vector<SectionModel>& sections, int start) {
    if (start < 0 || start >= static_cast<int>(sections.size())) return false;
    std::vector<char> seen(sections.size(), 0);
    std::vector<int> queue{start};
    seen[start] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        for (const GateRecord& g : sections[queue[head]].gates) {
            if (g.to == -1) return true;
            if (g.to < 0 || g.to >= static_cast<int>(sections.size()) || seen[g.to]) continue;
            seen[g.to] = 1;
            queue.push_back(g.to);
        }
    }
    return false;
}

// Compiles a definition, or names the first rule it breaks. Level and screen numbers in the
// messages count from 1.
std::string compile_level(const LevelDefinition& level, long long level_number,
                          CompiledLevel& out) {
    char buf[160];
    auto level_msg = [&](const char* text) {
        std::snprintf(buf, sizeof buf, "Level %lld %s", level_number, text);
        return std::string(buf);
    };
    auto screen_msg = [&](std::size_t i, const char* text) {
        std::snprintf(buf, sizeof buf, "Level %lld screen %zu %s", level_number, i + 1, text);
        return std::string(buf);
    };

    // Declared outside the branch because defs may point at it for the rest of the function. A
    // level without sections becomes one screen whose only gate leaves the level.
    std::vector<SectionDefinition> shorthand;
    const std::vector<SectionDefinition>* defs = &level.sections;
    if (level.sections.empty()) {
        shorthand.push_back({level.map, {{level.exit_dir, level.exit_cells, -1}}});
        defs = &shorthand;
    }
    const long long count = static_cast<long long>(defs->size());
    int starts = 0;
    out.sections.reserve(defs->size());

    for (std::size_t i = 0; i < defs->size(); ++i) {
        const SectionDefinition& def = (*defs)[i];
        SectionModel s;
        if (def.map.empty()) return screen_msg(i, "has an empty map");
        s.height = static_cast<int>(def.map.size());
        // The first row sets the width, and every other row has to match it.
        s.width = static_cast<int>(def.map[0].size());
        for (int y = 0; y < s.height; ++y) {
            const std::string& row = def.map[y];
            if (static_cast<int>(row.size()) != s.width) return screen_msg(i, "has a ragged map");
            for (int x = 0; x < s.width; ++x) {
                const char ch = row[x];
                const IntRect cell{{x * 8, y * 8}, {8, 8}};
                if (ch == '#') {
                    s.walls.push_back(cell);
                } else if (is_spike_symbol(ch)) {
                    s.spikes.push_back({cell, ch});
                } else if (ch == 'S') {
                    // The start anchor is the middle of its cell: column 3, row 2 gives (28, 20).
                    // A second start overwrites the first, but the count makes the level fail
                    // below.
                    ++starts;
                    out.start_section = static_cast<int>(i);
                    out.start_anchor = cell.position + IntVec{4, 4};
                }
            }
        }
        if (s.width == 0) return screen_msg(i, "has an empty map");

        // A cell outside the map is not a wall, so the sticky check refuses it and def.map is
        // never read out of range.
        auto is_wall_cell = [&](IntVec c) {
            return c.x >= 0 && c.y >= 0 && c.x < s.width && c.y < s.height &&
                   def.map[c.y][c.x] == '#';
        };

        for (const GateDefinition& g : def.gates) {
            // A gate in a left or right edge spans rows, so its limit is the height; one in the
            // top or bottom edge spans columns.
            const int cells_along = g.dir.x != 0 ? s.height : s.width;
            if (!is_direction(g.dir)) return screen_msg(i, "has a gate with no cardinal direction");
            // Spans are half-open and in cells. With 10 cells along the edge, {3, 6} is accepted,
            // while {3, 3} is empty and {8, 11} runs over.
            if (!(0 <= g.span.x && g.span.x < g.span.y && g.span.y <= cells_along))
                return screen_msg(i, "has an invalid gate span");
            // Compared with the full section count, so a gate may point at a screen that has not
            // been compiled yet. -1 is the way out of the level.
            if (g.to < -1 || g.to >= count)
                return screen_msg(i, "points at a screen that does not exist");
            if (g.to == static_cast<long long>(i)) return screen_msg(i, "has a gate onto itself");
            // From here on the span is in units, 8 per cell: {3, 6} is stored as {24, 48}.
            s.gates.push_back({g.dir, g.span * 8, g.to});
        }
        if (s.gates.empty()) return screen_msg(i, "has no gate");

        for (const IntVec& c : def.sticky_cells) {
            if (!is_wall_cell(c)) return "Sticky coating must belong to a solid wall";
            s.sticky.push_back({c * 8, {8, 8}});
        }

        // Shared by switches and doors, which form a group by having the same id. Ids run from 0
        // to 7 and give one bit each, so id 3 is bit 8. An empty return means the entry was
        // accepted.
        auto place = [&](const SwitchPlacement& p, auto& list) -> std::string {
            if (p.id < 0 || p.id > 7 || p.cell.x < 0 || p.cell.y < 0 || p.cell.x >= s.width ||
                p.cell.y >= s.height)
                return "Invalid switch or door";
            if (is_wall_cell(p.cell)) return "Switches and doors must occupy floor cells";
            list.push_back({{p.cell * 8, {8, 8}}, p.id, 1 << p.id});
            // Door ids are added as well as switch ids, so valid_switch_mask accepts both.
            out.switch_bits |= 1 << p.id;
            return {};
        };
        for (const SwitchPlacement& p : def.switches)
            if (std::string e = place(p, s.switches); !e.empty()) return e;
        for (const DoorPlacement& p : def.doors)
            if (std::string e = place(p, s.doors); !e.empty()) return e;

        // Runs when all the lists are complete and before the section is moved away.
        build_grid(s);
        out.sections.push_back(std::move(s));
    }

    // Whole-level rules wait until every section is compiled. This one comes first because the two
    // after it rely on a single, known start.
    if (starts != 1) return level_msg("must have exactly one start across all screens");
    if (!exit_reachable(out.sections, out.start_section))
        return level_msg("has no screen route that leaves the level");
    // Mask 0 means that all doors are closed, so a start underneath a door is refused as well.
    if (!fits_in(out.sections[out.start_section], out.start_anchor, FORM_SQUARE, 0))
        return level_msg("start overlaps solid geometry");
    return {};
}

const SectionModel& empty_section() {
    // Gives the accessors something to refer to when no level is loaded or an index is out of
    // range. Its zero size makes cell searches come out empty.
    static const SectionModel empty{};
    return empty;
}

// Fixed-capacity list for the working values of one resolution, so that a transition allocates
// only for the lists it hands back.
template <class T, std::size_t N>
struct SmallList {
    std::array<T, N> items;
    std::size_t count = 0;
    void push(const T& v) {
        // An item past the capacity is dropped, so N has to cover the longest list that a
        // resolution can build.
        if (count < N) items[count++] = v;
    }
    std::vector<T> to_vector() const {
        return std::vector<T>(items.begin(), items.begin() + count);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry

IntRect VellomarPuzzle::body_bounds(IntVec at_anchor, int requested_form) {
    const IntVec s = FORM_SIZES[requested_form];
    // The anchor is the body's centre: a size of 8 by 16 at (20, 20) starts at (16, 12). The form
    // must be valid, since it is used directly as an index.
    return {{at_anchor.x - s.x / 2, at_anchor.y - s.y / 2}, s};
}

int VellomarPuzzle::impact_form(int current_form, IntVec direction) {
    // Vertical impacts step the form up, horizontal ones down. At either end the clamp returns the
    // same form, which _gate_landing takes as the sign that there is nothing further to try.
    const int next = direction.y != 0 ? current_form + 1 : current_form - 1;
    return std::clamp(next, FORM_TALLER, FORM_FLATTER);
}

bool SwipeResult::has_key(std::string_view key) const {
    static constexpr std::string_view always[] = {"changed",     "anchor", "section", "form",
                                                  "switch_mask", "dead",   "complete"};
    static constexpr std::string_view resolved[] = {"switch_events", "distance", "collision"};
    static constexpr std::string_view move[] = {"from_form", "from_section", "path", "crossings",
                                                "reshaped"};
    static constexpr std::string_view contact[] = {"contact_anchor", "sticky_contact", "normal"};
    auto in = [&](const auto& names) {
        return std::find(std::begin(names), std::end(names), key) != std::end(names);
    };
    // The groups are tried from the fields that every result has to those that depend on how the
    // swipe ended. An unknown key falls through to false.
    if (in(always)) return true;
    if (in(resolved)) return has_resolution();
    if (key == "gate_loop") return kind == SwipeKind::GATE_LOOP;
    if (in(move)) return changed;
    if (in(contact)) return has_contact();
    if (key == "moves") return moves.has_value();
    if (key == "hard_failed") return hard_failed;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Loading and the view

bool VellomarPuzzle::load_definition(const LevelDefinition& level, int display_index) {
    return _load_definition(level, display_index);
}

bool VellomarPuzzle::_load_definition(const LevelDefinition& level, int new_level_index) {
    CompiledLevel compiled;
    // Messages count levels from 1. The sum is made in long long, so the largest int index does
    // not overflow.
    std::string error = compile_level(level, static_cast<long long>(new_level_index) + 1, compiled);
    if (!error.empty()) {
#ifndef NDEBUG
        std::fprintf(stderr, "level data refused: %s\n", error.c_str());
#endif
        // A refusal changes nothing but the error text; the level loaded before stays playable.
        _load_error = std::move(error);
        return false;
    }
    _load_error.clear();
    level_index = new_level_index;
    // The compiled sections are const behind a shared pointer, and the gate pointer in a
    // TravelLimit points into them, so it must not outlive this level.
    _sections = std::make_shared<const std::vector<SectionModel>>(std::move(compiled.sections));
    _start_section = compiled.start_section;
    _start_anchor = compiled.start_anchor;
    _switch_bits = compiled.switch_bits;
    // Has to follow the start fields above, which it reads to place the body.
    reset();
    return true;
}

// Puts the body back at the start with every latch released. The hard-mode setting is left as it
// is.
void VellomarPuzzle::reset() {
    switch_mask = 0;
    _activate_section(_start_section);
    anchor = _start_anchor;
    form = FORM_SQUARE;
    moves = 0;
    complete = false;
    dead = false;
}

bool VellomarPuzzle::_level_exit_reachable() const {
    return _sections && exit_reachable(*_sections, _start_section);
}

int VellomarPuzzle::section_count() const {
    return _sections ? static_cast<int>(_sections->size()) : 0;
}

const SectionModel& VellomarPuzzle::_section_model(int index) const {
    // Covers both a missing level and a bad index, so callers get empty lists and a zero size
    // rather than a failure.
    if (!_sections || index < 0 || index >= static_cast<int>(_sections->size()))
        return empty_section();
    return (*_sections)[index];
}

// Moves the body's section and brings the view along. set_view_section on its own changes what is
// shown without moving the body.
void VellomarPuzzle::_activate_section(int index) {
    section = index;
    set_view_section(index);
}

void VellomarPuzzle::set_view_section(int index) {
    view_section = index;
    const SectionModel& s = _section_model(index);
    width = s.width;
    height = s.height;
    walls = s.walls;
    spikes = s.spikes;
}

const std::vector<GateRecord>& VellomarPuzzle::section_gates(int section_index) const {
    // A negative index stands for the section the body is in; section_size follows the same rule.
    return _section_model(section_index < 0 ? section : section_index).gates;
}

IntVec VellomarPuzzle::section_size(int section_index) const {
    const SectionModel& s = _section_model(section_index < 0 ? section : section_index);
    return {s.width, s.height};
}

const std::vector<IntRect>& VellomarPuzzle::section_walls(int i) const {
    return _section_model(i).walls;
}
const std::vector<SpikeRecord>& VellomarPuzzle::section_spikes(int i) const {
    return _section_model(i).spikes;
}
const std::vector<IntRect>& VellomarPuzzle::section_sticky(int i) const {
    return _section_model(i).sticky;
}
const std::vector<SwitchRecord>& VellomarPuzzle::section_switches(int i) const {
    return _section_model(i).switches;
}
const std::vector<DoorRecord>& VellomarPuzzle::section_doors(int i) const {
    return _section_model(i).doors;
}

bool VellomarPuzzle::valid_switch_mask(int candidate) const {
    // Refuses negative values and bits that no switch or door of the level uses. With bits 1 and 4
    // in use, 5 is valid and 2 is not.
    return candidate >= 0 && (candidate & ~_switch_bits) == 0;
}

// Prefers a gate that leaves the level; a section without one reports its first gate, and one with
// no gates a zero vector. exit_cross_bounds chooses in the same way, so the two describe the same
// gate.
IntVec VellomarPuzzle::exit_direction() const {
    const auto& gates = section_gates();
    for (const GateRecord& g : gates)
        if (g.to == -1) return g.dir;
    return gates.empty() ? IntVec{} : gates.front().dir;
}

IntVec VellomarPuzzle::exit_cross_bounds() const {
    const auto& gates = section_gates();
    for (const GateRecord& g : gates)
        if (g.to == -1) return g.span;
    return gates.empty() ? IntVec{} : gates.front().span;
}

// ---------------------------------------------------------------------------------------------
// Section queries

bool VellomarPuzzle::_body_fits(int section_index, IntVec candidate_anchor, int candidate_form,
                                int mask) const {
    if (section_index < 0 || section_index >= section_count()) return false;
    return fits_in(_section_model(section_index), candidate_anchor, candidate_form,
                   _resolve_mask(mask));
}

bool VellomarPuzzle::_bounds_hit_spike(int section_index, const IntRect& bounds) const {
    // A rectangle from outside (a saved position, say) may be anywhere; one that far off lies in
    // no section, and skipping it keeps the sums of its corners inside int.
    if (!rect_in_reach(bounds)) return false;
    return hits_spike(_section_model(section_index), bounds);
}

int VellomarPuzzle::_latch_switches(int section_index, const IntRect& bounds, int mask) const {
    if (!rect_in_reach(bounds)) return mask;
    return latch_under(_section_model(section_index), bounds, mask);
}

// ---------------------------------------------------------------------------------------------
// Slides

bool VellomarPuzzle::_transverse_overlaps(const IntRect& body, const IntRect& obstacle,
                                          IntVec direction) {
    // The comparisons are strict, so a body may slide along an obstacle whose edge it merely
    // touches.
    if (horizontal(direction))
        return body.position.y < obstacle.end().y && body.end().y > obstacle.position.y;
    return body.position.x < obstacle.end().x && body.end().x > obstacle.position.x;
}

int VellomarPuzzle::_distance_to_rect(const IntRect& body, const IntRect& obstacle,
                                      IntVec direction) {
    if (direction.x < 0) {
        if (obstacle.end().x <= body.position.x) return body.position.x - obstacle.end().x;
    } else if (direction.x > 0) {
        if (obstacle.position.x >= body.end().x) return obstacle.position.x - body.end().x;
    } else if (direction.y < 0) {
        if (obstacle.end().y <= body.position.y) return body.position.y - obstacle.end().y;
    } else if (direction.y > 0) {
        if (obstacle.position.y >= body.end().y) return obstacle.position.y - body.end().y;
    }
    // The obstacle is behind the body or overlaps it. One that already touches the leading face
    // gives 0 instead.
    return -1;
}

// Measures from the leading face to the edge, where a body without a gate stops. In a section 80
// wide, a body from 20 to 36 moving right has 44 to go.
int VellomarPuzzle::_boundary_distance(int section_index, const IntRect& bounds,
                                       IntVec direction) const {
    const SectionModel& s = _section_model(section_index);
    if (direction.x < 0) return bounds.position.x;
    if (direction.x > 0) return s.width * 8 - bounds.end().x;
    if (direction.y < 0) return bounds.position.y;
    return s.height * 8 - bounds.end().y;
}

// Measures from the trailing face, so the body ends up wholly outside. The same body from 20 to 36
// in a width of 80 travels 60 to clear the gate.
int VellomarPuzzle::_gate_clear_distance(int section_index, const IntRect& bounds,
                                         IntVec direction) const {
    const SectionModel& s = _section_model(section_index);
    if (direction.x < 0) return bounds.end().x;
    if (direction.x > 0) return s.width * 8 - bounds.position.x;
    if (direction.y < 0) return bounds.end().y;
    return s.height * 8 - bounds.position.y;
}

const GateRecord* VellomarPuzzle::_usable_gate(int section_index, const IntRect& bounds,
                                               int body_form, IntVec direction, int mask) const {
    const SectionModel& s = _section_model(section_index);
    for (const GateRecord& g : s.gates) {
        if (g.dir != direction) continue;
        const bool within = horizontal(direction)
                                ? g.span.x <= bounds.position.y && bounds.end().y <= g.span.y
                                : g.span.x <= bounds.position.x && bounds.end().x <= g.span.y;
        if (!within) continue;
        // Leaving the level needs no landing place, so fitting within the span is enough.
        if (g.to == -1) return &g;
        // Halves the size just as body_bounds does, which gives back the body's anchor.
        const IntVec centre = bounds.position + IntVec{bounds.size.x / 2, bounds.size.y / 2};
        const IntVec contact =
            centre + direction * _gate_clear_distance(section_index, bounds, direction);
        const IntVec entry = _gate_entry_anchor(section_index, g.to, contact, direction);
        // A gate counts only if the body can land behind it with the doors as they are now.
        // Otherwise the edge acts like a wall, so the body never leaves a section without having a
        // place to go.
        if (_gate_landing(g.to, entry, body_form, direction, mask)) return &g;
    }
    return nullptr;
}

TravelLimit VellomarPuzzle::_travel_limit(int section_index, const IntRect& bounds, int body_form,
                                          IntVec direction, int mask) const {
    const SectionModel& s = _section_model(section_index);
    const SectionGrid& g = s._grid;
    TravelLimit limit;

    // Walls and closed doors ahead decide the stop whenever there is one, since every one of
    // them lies nearer than the section edge; only a clear run to the edge needs the gates.
    int index = 0;
    int wall_gap = nearest_ahead(s, g.wall_right, g.wall_left, g.wall_down, g.wall_up, bounds,
                                 direction, &index);
    bool sticky = false;
    // index is only meaningful once a wall was found. A single coated cell in that nearest line of
    // walls, within the body's band, is enough to make the contact sticky; coating further back
    // does not count.
    if (wall_gap >= 0 && !g.cells.empty()) {
        const CellRange band = cells_of(s, bounds);
        if (horizontal(direction)) {
            for (int r = band.r0; r < band.r1 && !sticky; ++r)
                sticky = (g.cells[r * s.width + index] & SectionGrid::STICKY) &&
                         (g.cells[r * s.width + index] & SectionGrid::WALL);
        } else {
            for (int c = band.c0; c < band.c1 && !sticky; ++c)
                sticky = (g.cells[index * s.width + c] & SectionGrid::STICKY) &&
                         (g.cells[index * s.width + c] & SectionGrid::WALL);
        }
    }
    int stop = wall_gap;
    for (const DoorRecord& d : s.doors) {
        // Open doors and doors beside the path are skipped. One that is behind or overlapping
        // gives -1 below and is ignored too.
        if ((mask & d.bit) || !_transverse_overlaps(bounds, d.rect, direction)) continue;
        const int gap = _distance_to_rect(bounds, d.rect, direction);
        if (gap >= 0 && (stop < 0 || gap < stop)) stop = gap;
    }
    if (stop >= 0) {
        // A door strictly nearer than the wall is the stop, and doors are never sticky.
        limit.distance = stop;
        limit.collision = true;
        // When a door and a coated wall are equally near, the body touches both and the coating
        // still holds.
        limit.sticky = sticky && stop == wall_gap;
        return limit;
    }

    limit.gate = _usable_gate(section_index, bounds, body_form, direction, mask);
    // With no usable gate the section edge is an ordinary collision, and never a sticky one.
    limit.collision = limit.gate == nullptr;
    limit.distance = limit.gate ? _gate_clear_distance(section_index, bounds, direction)
                                : _boundary_distance(section_index, bounds, direction);
    return limit;
}

int VellomarPuzzle::_first_hazard_distance(int section_index, const IntRect& bounds,
                                           IntVec direction, int max_distance) const {
    const SectionModel& s = _section_model(section_index);
    const SectionGrid& g = s._grid;
    int first = -1;
    // A body already on a spike is hit at distance 0; nearest_ahead would pass over that cell, as
    // it looks only at cells wholly ahead.
    if (hits_spike(s, bounds)) {
        first = 0;
    } else {
        int index = 0;
        const int gap = nearest_ahead(s, g.spike_right, g.spike_left, g.spike_down, g.spike_up,
                                      bounds, direction, &index);
        // Closing the gap only brings the edges together, and one more unit makes them overlap. A
        // spike 12 units ahead is hit at 13, so a slide that stops after 12 is not lethal.
        if (gap >= 0) first = gap + 1;
    }
    return first >= 0 && first <= max_distance ? first : -1;
}

std::optional<SwitchHit> VellomarPuzzle::_first_switch(int section_index, const IntRect& bounds,
                                                       IntVec direction, int max_distance,
                                                       int mask) const {
    std::optional<SwitchHit> best;
    for (const SwitchRecord& sw : _section_model(section_index).switches) {
        if ((mask & sw.bit) || !_transverse_overlaps(bounds, sw.rect, direction)) continue;
        int distance;
        // Handled apart because _distance_to_rect gives -1 for an overlap, which would make a
        // plate under the body look as if it were behind.
        if (bounds.intersects(sw.rect)) {
            distance = 0;
        } else {
            const int gap = _distance_to_rect(bounds, sw.rect, direction);
            if (gap < 0) continue;
            // One unit past the gap, as for spikes, so that their distances can be compared
            // directly in _transition.
            distance = gap + 1;
        }
        if (distance > max_distance) continue;
        // Of two equally near plates the one listed first wins. The other is found on the next
        // round, when the first is already in the mask.
        if (!best || distance < best->distance) best = SwitchHit{distance, sw.bit};
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Reshaping and landing

IntVec VellomarPuzzle::_pinned_anchor(IntVec contact_anchor, int from_form, int next_form,
                                      IntVec direction) {
    // Keeps the leading face where it met the obstacle and lets the body grow or shrink behind it.
    // With the face at x 40 and a new half width of 4, the anchor goes to 36. The other axis is
    // left alone.
    const IntRect old = body_bounds(contact_anchor, from_form);
    const IntVec half{FORM_SIZES[next_form].x / 2, FORM_SIZES[next_form].y / 2};
    IntVec pinned = contact_anchor;
    if (direction.x < 0) pinned.x = old.position.x + half.x;
    if (direction.x > 0) pinned.x = old.end().x - half.x;
    if (direction.y < 0) pinned.y = old.position.y + half.y;
    if (direction.y > 0) pinned.y = old.end().y - half.y;
    return pinned;
}

std::optional<IntVec> VellomarPuzzle::_resolve_transverse(int section_index, IntVec pinned_anchor,
                                                          int from_form, int next_form,
                                                          IntVec direction, int mask) const {
    if (section_index < 0 || section_index >= section_count()) return std::nullopt;
    const SectionModel& s = _section_model(section_index);
    // The sideways search reaches half of the growth across the motion, so a form 8 units wider
    // may shift by up to 4. A form that does not grow gets no shift at all.
    const int largest =
        std::max(0, (across(next_form, direction) - across(from_form, direction)) >> 1);
    const IntVec step = horizontal(direction) ? IntVec{0, 1} : IntVec{1, 0};
    if (fits_in(s, pinned_anchor, next_form, mask)) return pinned_anchor;
    // Tries the smallest shift first, in the order -1, +1, -2, +2, so up or left wins when both
    // sides have room.
    for (int shift = 1; shift <= largest; ++shift) {
        const IntVec before = pinned_anchor - step * shift;
        if (fits_in(s, before, next_form, mask)) return before;
        const IntVec after = pinned_anchor + step * shift;
        if (fits_in(s, after, next_form, mask)) return after;
    }
    return std::nullopt;
}

// Moves an anchor into the next section's coordinates. Going right out of a width of 80, 88
// becomes 8; going left into a width of 64, -8 becomes 56. The cross axis keeps its value, so rows
// and columns line up between sections.
IntVec VellomarPuzzle::_gate_entry_anchor(int from_section, int to_section, IntVec contact_anchor,
                                          IntVec direction) const {
    IntVec entry = contact_anchor;
    if (direction.x > 0) entry.x -= section_size(from_section).x * 8;
    if (direction.x < 0) entry.x += section_size(to_section).x * 8;
    if (direction.y > 0) entry.y -= section_size(from_section).y * 8;
    if (direction.y < 0) entry.y += section_size(to_section).y * 8;
    return entry;
}

IntVec VellomarPuzzle::_gate_landing_anchor(int to_section, IntVec entry_anchor, int landing_form,
                                            IntVec direction) const {
    // Sets the body flush against the edge it enters by. This is redone for every form tried,
    // because a different form has a different half size.
    const IntVec half{FORM_SIZES[landing_form].x / 2, FORM_SIZES[landing_form].y / 2};
    const IntVec size = section_size(to_section) * 8;
    IntVec at = entry_anchor;
    if (direction.x > 0) at.x = half.x;
    if (direction.x < 0) at.x = size.x - half.x;
    if (direction.y > 0) at.y = half.y;
    if (direction.y < 0) at.y = size.y - half.y;
    return at;
}

std::optional<GateLanding> VellomarPuzzle::_gate_landing(int to_section, IntVec entry_anchor,
                                                         int body_form, IntVec direction,
                                                         int mask) const {
    // Starts with the form the body has and steps on through impact_form until one fits. The first
    // that does is taken, and packed records whether it differs from the form that entered.
    int rung = body_form;
    for (std::size_t tries = 0; tries < FORMS.size(); ++tries) {
        const IntVec at = _gate_landing_anchor(to_section, entry_anchor, rung, direction);
        // Shift 0 of the sideways search is the plain landing test.
        if (auto found = _resolve_transverse(to_section, at, body_form, rung, direction, mask))
            return GateLanding{rung, *found, rung != body_form};
        const int next = impact_form(rung, direction);
        if (next == rung) break;
        rung = next;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Swipes

SwipeResult VellomarPuzzle::_transition(int from_section, IntVec from_anchor, int from_form,
                                        IntVec direction, int from_mask) const {
    // Returns the state the swipe began with, so anything latched or crossed before giving up is
    // left out of the result.
    auto unchanged = [&](SwipeKind kind) {
        SwipeResult r;
        r.kind = kind;
        r.anchor = from_anchor;
        r.section = from_section;
        r.form = from_form;
        r.switch_mask = from_mask;
        r.collision = true;
        r.gate_loop = kind == SwipeKind::GATE_LOOP;
        return r;
    };
    if (from_section < 0 || from_section >= section_count() || !is_direction(direction) ||
        !is_form(from_form) || !anchor_in_reach(from_anchor) || from_mask < 0)
        return unchanged(SwipeKind::UNCHANGED);

    int cur_section = from_section;
    IntVec cur = from_anchor;
    int cur_form = from_form;
    int mask = from_mask;
    bool squeezed = false;
    int slid = 0;
    SmallList<IntVec, 48> path;
    SmallList<GateCrossing, MAX_GATE_CROSSINGS + 1> crossings;
    SmallList<SwitchEvent, 12> events;
    // The path begins at the starting anchor, and each later point is a stop, a latch or a
    // landing.
    path.push(cur);

    // Reads the working values by reference when it is called, so cur, cur_form and mask must be
    // up to date first.
    auto move = [&](SwipeKind kind) {
        SwipeResult r;
        r.kind = kind;
        r.changed = true;
        r.anchor = cur;
        r.section = cur_section;
        r.form = cur_form;
        r.switch_mask = mask;
        r.switch_events = events.to_vector();
        r.distance = slid;
        r.from_form = from_form;
        r.from_section = from_section;
        r.path = path.to_vector();
        r.crossings = crossings.to_vector();
        return r;
    };
    auto contact_move = [&](SwipeKind kind, IntVec contact, bool sticky) {
        SwipeResult r = move(kind);
        r.collision = true;
        r.contact_anchor = contact;
        r.sticky_contact = sticky;
        r.normal = -direction;
        return r;
    };

    // Each round latches a new bit, crosses a gate or ends the swipe. With at most 8 bits,
    // MAX_GATE_CROSSINGS crossings and one closing round, the sum is the limit plus 9.
    constexpr int MAX_EVENTS = MAX_GATE_CROSSINGS + 9;
    for (int event = 0; event < MAX_EVENTS; ++event) {
        const IntRect bounds = body_bounds(cur, cur_form);
        const TravelLimit limit = _travel_limit(cur_section, bounds, cur_form, direction, mask);
        const int d = limit.distance;
        // Spikes and plates are searched only up to the stop, so nothing behind a wall or door has
        // an effect.
        const int h = _first_hazard_distance(cur_section, bounds, direction, d);
        const std::optional<SwitchHit> hit = _first_switch(cur_section, bounds, direction, d, mask);

        // A plate strictly nearer than any spike latches on the way; the slide then goes on from
        // there with its group open.
        if (hit && (h == -1 || hit->distance < h)) {
            // Distances are measured again from here on the next round, because the new bit may
            // have opened a door that set the old stop. At equal distance the spike comes first
            // and the plate is not taken by this branch.
            cur += direction * hit->distance;
            slid += hit->distance;
            mask |= hit->bit;
            events.push({cur_section, cur, mask, false});
            path.push(cur);
            continue;
        }
        // A body that cannot move from the outset makes no move and does not reshape. Later rounds
        // may have d at 0 and go on, since the swipe has by then latched or crossed something.
        if (d == 0 && event == 0) return unchanged(SwipeKind::UNCHANGED);
        // A body packed into a new form by the gate and blocked at once stays as it is, without a
        // second change from the impact.
        if (squeezed && d == 0) {
            // A plate under the body was normally taken by the branch above; one is left for here
            // only when a spike at distance 0 came first.
            const int latched = latch_under(_section_model(cur_section), bounds, mask);
            if (latched != mask) {
                mask = latched;
                events.push({cur_section, cur, mask, true});
            }
            SwipeResult r = contact_move(SwipeKind::SQUEEZED_STOP, cur, false);
            r.reshaped = true;
            r.dead = _bounds_hit_spike(cur_section, bounds);
            return r;
        }
        // Once the body has room to slide on, its next stop is an ordinary impact. This must stay
        // ahead of the crossing code, which sets the flag afresh.
        squeezed = false;
        // The body dies on the first unit of overlap, before any wall or gate further on is dealt
        // with.
        if (h != -1) {
            cur += direction * h;
            slid += h;
            path.push(cur);
            SwipeResult r = move(SwipeKind::SPIKE_DEATH);
            r.dead = true;
            return r;
        }
        const IntVec contact = cur + direction * d;
        slid += d;
        if (limit.gate) {
            path.push(contact);
            if (limit.gate->to == -1) {
                // The final anchor lies outside the section, because the slide runs until the
                // trailing face has cleared the edge.
                cur = contact;
                SwipeResult r = move(SwipeKind::COMPLETION);
                r.complete = true;
                return r;
            }
            const int target = limit.gate->to;
            const IntVec entry = _gate_entry_anchor(cur_section, target, contact, direction);
            const std::optional<GateLanding> landing =
                _gate_landing(target, entry, cur_form, direction, mask);
            if (!landing) break;  // cannot happen: the gate was usable because this landing holds
            crossings.push({cur_section, target, contact, landing->anchor, landing->packed});
            // The crossing is stored before it is counted, which is why the list has room for one
            // more than the limit.
            if (static_cast<int>(crossings.count) > MAX_GATE_CROSSINGS) break;
            cur_section = target;
            cur = landing->anchor;
            cur_form = landing->form;
            squeezed = landing->packed;
            path.push(cur);
            continue;
        }

        // A sticky contact keeps the form; any other impact asks for the next one.
        const int next_form = limit.sticky ? cur_form : impact_form(cur_form, direction);
        const IntVec pinned = _pinned_anchor(contact, cur_form, next_form, direction);
        const std::optional<IntVec> room =
            _resolve_transverse(cur_section, pinned, cur_form, next_form, direction, mask);
        path.push(contact);
        // The body stops at the contact in the form it had. reshaped compares with the form at the
        // start of the swipe, so a change made at a gate still counts.
        if (!room) {
            cur = contact;
            SwipeResult r = contact_move(SwipeKind::IMPACT_WITHOUT_ROOM, contact, limit.sticky);
            r.reshaped = cur_form != from_form;
            return r;
        }
        // The extra point is there only when pinning or the sideways search moved the anchor.
        if (*room != contact) path.push(*room);
        const IntRect rest = body_bounds(*room, next_form);
        // The new form may cover plates that the slide did not reach. These latch only after the
        // shape has settled, so they cannot open a door for the reshaping itself.
        const int latched = latch_under(_section_model(cur_section), rest, mask);
        if (latched != mask) {
            mask = latched;
            events.push({cur_section, *room, mask, true});
        }
        cur = *room;
        cur_form = next_form;
        SwipeResult r = contact_move(SwipeKind::IMPACT, contact, limit.sticky);
        r.reshaped = cur_form != from_form;
        // fits_in ignores spikes, so a body can fit its new form and still die by growing onto
        // one.
        r.dead = _bounds_hit_spike(cur_section, rest);
        return r;
    }
    // The ninth crossing: the whole swipe is abandoned, latches and all.
    return unchanged(SwipeKind::GATE_LOOP);
}

SwipeResult VellomarPuzzle::swipe(IntVec direction) {
    // Once the level is over, or for a direction that is not cardinal, the present state is
    // reported back and the moves field stays unset.
    if (dead || complete || !is_direction(direction)) {
        SwipeResult r;
        r.kind = SwipeKind::REFUSAL;
        r.anchor = anchor;
        r.section = section;
        r.form = form;
        r.switch_mask = switch_mask;
        r.dead = dead;
        r.complete = complete;
        return r;
    }
    SwipeResult r = _transition(section, anchor, form, direction, switch_mask);
    // A blocked or looping swipe costs no move and leaves the engine untouched.
    if (!r.changed) return r;
    _activate_section(r.section);
    anchor = r.anchor;
    form = r.form;
    switch_mask = r.switch_mask;
    dead = r.dead;
    complete = r.complete;
    moves += 1;
    // Tested after the move is counted, and not when it completes the level. With a limit of 4, a
    // fourth move that wins is a win; one that does not ends the run.
    if (hard_mode && !dead && !complete && moves >= hard_limit()) {
        dead = true;
        // The result was copied to the engine before this, so both have to be marked.
        r.dead = true;
        r.hard_failed = true;
    }
    r.moves = moves;
    return r;
}

}  // namespace vellomar
