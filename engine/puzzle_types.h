// Value types of the rules engine: integer geometry, forms and directions, level definitions,
// compiled section records and the records that a resolved swipe hands back.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellomar {

// ---------------------------------------------------------------------------------------------
// Integer geometry. Everything the engine measures is in integer units, 8 to a grid cell.

struct IntVec {
    int x = 0;
    int y = 0;

    constexpr IntVec operator+(const IntVec& o) const { return {x + o.x, y + o.y}; }
    constexpr IntVec operator-(const IntVec& o) const { return {x - o.x, y - o.y}; }
    constexpr IntVec operator-() const { return {-x, -y}; }
    constexpr IntVec operator*(int s) const { return {x * s, y * s}; }
    constexpr IntVec& operator+=(const IntVec& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const IntVec&) const = default;
};

// A position and a size; the end (position + size) is exclusive. Two rectangles intersect only
// when they overlap with positive area, so a body may rest flush against a wall or a spike.
struct IntRect {
    IntVec position;
    IntVec size;

    constexpr IntVec end() const { return position + size; }
    constexpr bool intersects(const IntRect& o) const {
        return position.x < o.position.x + o.size.x && position.x + size.x > o.position.x &&
               position.y < o.position.y + o.size.y && position.y + size.y > o.position.y;
    }
    constexpr bool operator==(const IntRect&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Units, directions and forms.

inline constexpr int UNITS_PER_CELL = 8;
inline constexpr int BODY_AREA = 64;
inline constexpr int MAX_GATE_CROSSINGS = 8;
inline constexpr int SNAPSHOT_VERSION = 5;

inline constexpr IntVec UP{0, -1};
inline constexpr IntVec RIGHT{1, 0};
inline constexpr IntVec DOWN{0, 1};
inline constexpr IntVec LEFT{-1, 0};
// Every search over swipes tries the directions in this order, which decides ties.
inline constexpr std::array<IntVec, 4> DIRECTIONS{UP, RIGHT, DOWN, LEFT};

inline constexpr int FORM_TALLER = -2;
inline constexpr int FORM_TALL = -1;
inline constexpr int FORM_SQUARE = 0;
inline constexpr int FORM_FLAT = 1;
inline constexpr int FORM_FLATTER = 2;
inline constexpr std::array<int, 5> FORMS{FORM_TALLER, FORM_TALL, FORM_SQUARE, FORM_FLAT,
                                          FORM_FLATTER};

constexpr bool is_direction(IntVec d) {
    return d == UP || d == RIGHT || d == DOWN || d == LEFT;
}
constexpr bool is_form(int form) {
    return form >= FORM_TALLER && form <= FORM_FLATTER;
}

// A table keyed by form (-2..2), so that FORM_SIZES[FORM_TALL] reads as it does in the rules.
// Callers pass one of FORMS; anything else is clamped to the nearest end of the scale rather
// than read from outside the table.
template <class T>
struct FormTable {
    std::array<T, 5> values;
    constexpr const T& operator[](int form) const {
        return values[static_cast<std::size_t>(std::clamp(form, FORM_TALLER, FORM_FLATTER) + 2)];
    }
    constexpr std::size_t size() const { return values.size(); }
};

// Width x height of the body in each form; every form covers BODY_AREA square units.
inline constexpr FormTable<IntVec> FORM_SIZES{{{{2, 32}, {4, 16}, {8, 8}, {16, 4}, {32, 2}}}};
inline constexpr FormTable<std::string_view> FORM_NAMES{
    {{"TALLER", "TALL", "SQUARE", "FLAT", "FLATTER"}}};

// ---------------------------------------------------------------------------------------------
// Level definitions: the source form of every level, written as C++ aggregate initialisers in
// the level tables and by the level generator, e.g.
//     {
//         {FORM_TALL, FORM_FLAT},
//         {
//             {
//                 {
//                     "####################",
//                     ...
//                 },
//                 {{RIGHT, {4, 7}, 1}},
//             },
//         },
//     },
// Keys that the rules ignore ride along (requires_forms here; a room definition of the adventure
// campaign can derive from LevelDefinition and add its own).

struct GateDefinition {
    IntVec dir;   // the edge that holds the opening, and the motion that passes it
    IntVec span;  // (first, end) cells along that edge, end exclusive
    int to = -1;  // target section; -1 (also when left out) leaves the level
};

// A switch plate or a door: a floor cell and its group 0..7.
struct SwitchPlacement {
    IntVec cell;
    int id = 0;
};
using DoorPlacement = SwitchPlacement;

struct SectionDefinition {
    std::vector<std::string> map;       // rows top to bottom; "#" wall, "S" start, "^>v<" spikes
    std::vector<GateDefinition> gates;  // at least one
    std::vector<IntVec> sticky_cells = {};  // wall cells with a sticky coating
    std::vector<SwitchPlacement> switches = {};
    std::vector<DoorPlacement> doors = {};
};

struct LevelDefinition {
    std::vector<int> requires_forms = {};  // forced forms of a classic level; the rules ignore it
    std::vector<SectionDefinition> sections = {};
    // The single-section shorthand, read only when sections is empty: one section from map with
    // one exit gate (exit_dir, exit_cells).
    std::vector<std::string> map = {};
    IntVec exit_dir = {};
    IntVec exit_cells = {};
};

// ---------------------------------------------------------------------------------------------
// Compiled section records, as the front-ends draw them.

struct GateRecord {
    IntVec dir;
    IntVec span;  // the definition's span in units: (first unit, end unit) along the edge
    int to = -1;
    constexpr bool operator==(const GateRecord&) const = default;
};

struct SpikeRecord {
    IntRect rect;
    char symbol = '^';  // the map character: the way the points face in drawings only
    constexpr bool operator==(const SpikeRecord&) const = default;
};

struct SwitchRecord {
    IntRect rect;
    int id = 0;
    int bit = 1;
    constexpr bool operator==(const SwitchRecord&) const = default;
};

struct DoorRecord {
    IntRect rect;
    int id = 0;
    int bit = 1;
    constexpr bool operator==(const DoorRecord&) const = default;
};

// Per-cell lookup tables built beside the public lists at load time. The rules are stated over
// the lists; these answer the same questions without scanning them. Nothing outside the engine
// reads them.
struct SectionGrid {
    enum : uint8_t { WALL = 1, SPIKE = 2, STICKY = 4 };
    std::vector<uint8_t> cells;  // width * height flags, row-major
    std::vector<int> wall_sum;   // (width + 1) * (height + 1) prefix counts of wall cells
    std::vector<int> spike_sum;  // the same for spike cells
    // Nearest wall / spike cell in a row or column, for slides. Row tables hold (width + 1)
    // entries per row, column tables (height + 1) per column.
    std::vector<int> wall_right, wall_left, wall_down, wall_up;
    std::vector<int> spike_right, spike_left, spike_down, spike_up;
};

struct SectionModel {
    int width = 0;               // cells per row
    int height = 0;              // rows
    std::vector<IntRect> walls;  // one 8 x 8 rectangle per "#", in map order
    std::vector<SpikeRecord> spikes;
    std::vector<GateRecord> gates;
    std::vector<IntRect> sticky;
    std::vector<SwitchRecord> switches;
    std::vector<DoorRecord> doors;
    SectionGrid _grid;
};

// ---------------------------------------------------------------------------------------------
// The record of one resolved swipe.

struct GateCrossing {
    int from = 0;  // section left
    int to = 0;    // section entered
    IntVec at;     // contact at the gate, in "from"'s coordinates (trailing face on the edge)
    IntVec entry;  // landing anchor in "to"'s coordinates, after any squeeze and shift
    bool packed = false;  // the landing squeezed the body into another form
    constexpr bool operator==(const GateCrossing&) const = default;
};

struct SwitchEvent {
    int section = 0;
    IntVec at;     // the body's anchor at the latch
    int mask = 0;  // the whole switch mask after it
    // Present only when true: the latch under the body where it came to rest after its final
    // contact. False stands for "absent".
    bool after_impact = false;
    constexpr bool operator==(const SwitchEvent&) const = default;
};

// Which of the eight outcomes a record is. It decides which fields are present.
enum class SwipeKind : uint8_t {
    REFUSAL,              // swipe on a dead or complete engine, or not a direction
    UNCHANGED,            // no room to move and nothing to latch
    GATE_LOOP,            // abandoned at the ninth inner-gate crossing
    SQUEEZED_STOP,        // squeezed landing with no room to slide on
    SPIKE_DEATH,          // slid one unit into a spike, or started on one
    COMPLETION,           // left through an exit gate
    IMPACT_WITHOUT_ROOM,  // stopped; the new form fits nowhere beside the obstacle
    IMPACT,               // stopped and settled, reshaped or not
};

// Field presence by kind (a field that is absent keeps its default value):
//   every record:        changed, anchor, section, form, switch_mask, dead, complete
//   all but REFUSAL:     switch_events, distance, collision
//   GATE_LOOP only:      gate_loop (true)
//   moves (changed):     from_form, from_section, path, crossings, reshaped
//   collision moves (SQUEEZED_STOP, IMPACT_WITHOUT_ROOM, IMPACT):
//                        contact_anchor, sticky_contact, normal
//   moves from swipe():  moves; hard_failed only when true
struct SwipeResult {
    SwipeKind kind = SwipeKind::REFUSAL;

    bool changed = false;
    IntVec anchor;
    int section = 0;
    int form = FORM_SQUARE;
    int switch_mask = 0;
    bool dead = false;
    bool complete = false;

    std::vector<SwitchEvent> switch_events;
    int distance = 0;
    bool collision = false;

    bool gate_loop = false;

    int from_form = FORM_SQUARE;
    int from_section = 0;
    std::vector<IntVec> path;
    std::vector<GateCrossing> crossings;
    bool reshaped = false;

    IntVec contact_anchor;
    bool sticky_contact = false;
    IntVec normal;

    std::optional<int> moves;
    bool hard_failed = false;

    bool is_move() const { return changed; }
    bool has_resolution() const { return kind != SwipeKind::REFUSAL; }
    bool has_contact() const {
        return kind == SwipeKind::SQUEEZED_STOP || kind == SwipeKind::IMPACT_WITHOUT_ROOM ||
               kind == SwipeKind::IMPACT;
    }
    // Whether the record holds the key of that name ("changed", "path", "contact_anchor", ...).
    bool has_key(std::string_view key) const;
    bool operator==(const SwipeResult&) const = default;
};

// What stops a slide in one section (internal to the rules; exposed for tests and tools).
struct TravelLimit {
    int distance = 0;
    bool collision = true;
    const GateRecord* gate = nullptr;  // the gate the body leaves through, or none
    bool sticky = false;
};

struct GateLanding {
    int form = FORM_SQUARE;
    IntVec anchor;
    bool packed = false;
    constexpr bool operator==(const GateLanding&) const = default;
};

struct SwitchHit {
    int distance = 0;  // gap + 1, or 0 for a plate already under the body
    int bit = 0;
    constexpr bool operator==(const SwitchHit&) const = default;
};

}  // namespace vellomar
