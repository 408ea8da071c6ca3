// The room-authoring search: builds candidate layouts from a room's plan, mutates them under
// the rules engine's judgement and writes the room it settles on.
#include "tools/room_author.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include "campaign/tutorial_lessons.h"
#include "engine/puzzle_logic.h"

namespace vellomar {

namespace {

// Every section is a grid of 12 by 8 cells including its outer ring, so the interior is columns 1
// to 10 and rows 1 to 6, 60 cells in all.
constexpr int COLS = 12;
constexpr int ROWS = 8;
constexpr int MAX_INNER_WALLS = 14;
// Open cells count everything that is not '#', ring openings included. A section with 14 inner
// walls keeps 46 interior cells, so it needs at least one opening in the ring to reach 47. One
// without inner walls has 60 and may have at most 8 openings.
constexpr int MIN_OPEN_CELLS = 47;
constexpr int MAX_OPEN_CELLS = 68;

// Gives the edge of section 1 that matches a gate of section 0: a body leaving to the right
// arrives through the left edge.
IntVec opposite(IntVec d) {
    return {-d.x, -d.y};
}

// Cells along the edge that a gate in direction `dir` opens.
int edge_length(IntVec dir) {
    return dir.x != 0 ? ROWS : COLS;
}

// The ring cell of edge `dir` at position `along` (a row for side edges, a column otherwise).
IntVec edge_cell(IntVec dir, int along) {
    if (dir == UP) return {along, 0};
    if (dir == DOWN) return {along, ROWS - 1};
    if (dir == LEFT) return {0, along};
    return {COLS - 1, along};
}

// The first cell inside the ring behind an edge cell.
IntVec inward(IntVec dir, IntVec cell) {
    return cell - dir;
}

bool interior(IntVec c) {
    return c.x >= 1 && c.x <= COLS - 2 && c.y >= 1 && c.y <= ROWS - 2;
}
// Numbers the interior row by row, {1, 1} as 0 and {10, 6} as 59. Pass interior cells only: the
// ring cell {0, 2} would give 9, which already belongs to {10, 1}.
int interior_index(IntVec c) {
    return (c.y - 1) * (COLS - 2) + (c.x - 1);
}
constexpr int INTERIOR_CELLS = (COLS - 2) * (ROWS - 2);

// These names are written into the room table as constants, so they must stay spelled as the
// direction constants are. A value that matches none of the first three comes out as LEFT.
const char* direction_name(IntVec d) {
    if (d == UP) return "UP";
    if (d == RIGHT) return "RIGHT";
    if (d == DOWN) return "DOWN";
    return "LEFT";
}

// The positions a span of `width` may start at along an edge: clear of both corners, except
// for the one room whose exit runs into a corner.
std::pair<int, int> span_starts(IntVec dir, int width, bool corner) {
    // For a width of 2 on a side edge the length is 8, which gives starts 1 to 5, and the last
    // span covers rows 5 and 6. With `corner` both bounds are 6, so the span covers rows 6 and 7.
    // The width may be at most the length minus 2, or the normal range is empty.
    int length = edge_length(dir);
    if (corner) return {length - width, length - width};
    return {1, length - 1 - width};
}

// Everything the search varies. A plan plus a genome builds one candidate room.
struct Genome {
    // The arrays hold at most two sections and three switch groups, so a plan must stay within
    // both. Wall bits are indexed by interior_index, while sticky ranks cover the whole grid
    // because ring walls can be coated too.
    std::array<std::array<bool, INTERIOR_CELLS>, 2> walls{};
    // Lower ranks are coated first. The ranks exist for every cell, wall or not, so a coating can
    // move to another wall without any other part of the genome changing.
    std::array<std::array<uint16_t, COLS * ROWS>, 2> sticky_rank{};
    IntVec exit_dir = RIGHT;
    int exit_first = 1;
    int inner_first = 1;
    IntVec start{1, 1};
    std::array<IntVec, 3> switch_cell{};
    std::array<IntVec, 3> door_cell{};
    // For doors inside a section this is the direction their row runs in. For a partial door on
    // the way back it picks the first or the last cell of the span instead.
    std::array<bool, 3> door_vertical{};
    IntVec spike_cell{2, 2};
};

// The SplitMix64 step as a pure function: it spreads nearby inputs over the whole 64-bit range, so
// neighbouring seeds and room indices start unrelated sequences. The arithmetic is unsigned and
// wraps by design.
uint64_t mix(uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// The braces fix the order of the two draws, column first. Reordering draws anywhere in the search
// changes every room that follows from the same seed.
IntVec random_interior(AuthorRandom& rng) {
    return {rng.between(1, COLS - 2), rng.between(1, ROWS - 2)};
}

// The exit edges a plan allows: any edge of the exit section but the one a two-section room
// arrives through; six- and ten-cell exits need a side edge or the top and bottom edges.
std::vector<IntVec> exit_edges(const RoomPlan& plan) {
    std::vector<IntVec> edges;
    for (IntVec d : DIRECTIONS) {
        // A zero direction in the plan leaves the edge free, any other value pins it.
        if (plan.exit_dir != IntVec{} && d != plan.exit_dir) continue;
        if (plan.sections == 2 && d == opposite(plan.inner_dir)) continue;
        if (plan.exit_width == 6 && plan.index >= 24 && d.x == 0) continue;  // barriers stand tall
        // The span has to fit between the corners. A width of 10 fits only the top and bottom
        // edges, where 12 - 2 = 10, while a width of 6 just fits a side edge, where 8 - 2 = 6.
        if (plan.exit_width > edge_length(d) - 2) continue;
        edges.push_back(d);
    }
    return edges;
}

// The edge is drawn before the position because the range of starts depends on the edge's length.
// The plan must leave at least one edge to choose from.
void randomise_exit(const RoomPlan& plan, Genome& g, AuthorRandom& rng) {
    std::vector<IntVec> edges = exit_edges(plan);
    g.exit_dir = edges[static_cast<std::size_t>(rng.below(static_cast<int>(edges.size())))];
    auto [low, high] = span_starts(g.exit_dir, plan.exit_width, plan.exit_in_corner);
    g.exit_first = rng.between(low, high);
}

// One start serves both sections, which keeps the two halves of the gate lined up. A one-section
// room draws nothing here.
void randomise_inner(const RoomPlan& plan, Genome& g, AuthorRandom& rng) {
    if (plan.sections < 2) return;
    auto [low, high] = span_starts(plan.inner_dir, plan.inner_width, false);
    g.inner_first = rng.between(low, high);
}

void randomise_door(const GroupPlan& group, Genome& g, std::size_t k, AuthorRandom& rng) {
    g.door_vertical[k] = rng.chance(50);
    if (group.spot == DoorSpot::BARRIER) {
        // A barrier fills its whole column in build, so only the column matters. Columns 2 to 9
        // leave at least one interior column on either side of it.
        g.door_cell[k] = {rng.between(2, COLS - 3), 1};
    } else {
        g.door_cell[k] = random_interior(rng);
    }
}

// Draws every part of the genome without checking that the parts fit together. Clashes, such as a
// switch on the start cell or too many walls, are left to build, which turns the genome down.
Genome random_genome(const RoomPlan& plan, AuthorRandom& rng) {
    Genome g;
    for (int s = 0; s < plan.sections; ++s) {
        // Short runs of wall read as pillars and ledges rather than scattered stones.
        int runs = rng.between(2, 5);
        for (int n = 0; n < runs; ++n) {
            IntVec c = random_interior(rng);
            IntVec step = rng.chance(50) ? IntVec{1, 0} : IntVec{0, 1};
            int length = rng.between(1, 3);
            // A run that reaches the ring is cut short, and runs may overlap, so fewer cells than
            // drawn can end up as walls. Five runs of three cells would make 15 walls, one more
            // than build accepts.
            for (int k = 0; k < length && interior(c); ++k, c += step) {
                g.walls[static_cast<std::size_t>(s)][static_cast<std::size_t>(interior_index(c))] =
                    true;
            }
        }
        for (auto& rank : g.sticky_rank[static_cast<std::size_t>(s)]) {
            rank = static_cast<uint16_t>(rng.below(65536));
        }
    }
    randomise_exit(plan, g, rng);
    randomise_inner(plan, g, rng);
    g.start = random_interior(rng);
    for (std::size_t k = 0; k < plan.groups.size(); ++k) {
        g.switch_cell[k] = random_interior(rng);
        randomise_door(plan.groups[k], g, k, rng);
    }
    g.spike_cell = random_interior(rng);
    return g;
}

// Changes one feature of the genome, chosen by weight. A branch whose feature the plan lacks
// passes its share on down the chain: without groups and without a spike, values 55 to 83 all move
// the exit, so 29 percent do instead of 8.
void mutate(const RoomPlan& plan, Genome& g, AuthorRandom& rng) {
    int kind = rng.below(100);
    // With one section this yields 0 without advancing the generator.
    std::size_t s = static_cast<std::size_t>(rng.below(plan.sections));
    if (kind < 45) {
        std::size_t cell = static_cast<std::size_t>(rng.below(INTERIOR_CELLS));
        g.walls[s][cell] = !g.walls[s][cell];
    } else if (kind < 55) {
        g.start = random_interior(rng);
    } else if (kind < 70 && !plan.groups.empty()) {
        std::size_t k = static_cast<std::size_t>(rng.below(static_cast<int>(plan.groups.size())));
        if (rng.chance(50)) {
            g.switch_cell[k] = random_interior(rng);
        } else {
            randomise_door(plan.groups[k], g, k, rng);
        }
    } else if (kind < 76 && plan.spike) {
        g.spike_cell = random_interior(rng);
    } else if (kind < 84) {
        // In 3 of 10 cases the exit may move to another edge, otherwise it slides along the edge
        // it is on, which is the smaller step and disturbs the layout less.
        if (rng.chance(30)) {
            randomise_exit(plan, g, rng);
        } else {
            auto [low, high] = span_starts(g.exit_dir, plan.exit_width, plan.exit_in_corner);
            g.exit_first = rng.between(low, high);
        }
    } else if (kind < 90 && plan.sections == 2) {
        randomise_inner(plan, g, rng);
    } else if (plan.sticky_cells > 0) {
        std::size_t cell = static_cast<std::size_t>(rng.below(COLS * ROWS));
        // A new rank shows only if the cell is a wall and the rank carries it into or out of the
        // chosen few, so this mutation often leaves the room as it was.
        g.sticky_rank[s][cell] = static_cast<uint16_t>(rng.below(65536));
    } else {
        std::size_t cell = static_cast<std::size_t>(rng.below(INTERIOR_CELLS));
        g.walls[s][cell] = !g.walls[s][cell];
    }
}

// One section while it is being laid out.
struct SectionDraft {
    std::array<std::string, ROWS> rows;
    // Filled in by gates, doors, start, spike and switches before build places any inner wall. A
    // wall bit on such a cell is then ignored rather than making the whole genome fail.
    std::array<bool, COLS * ROWS> keep_open{};  // cells that must stay floor
    std::vector<GateDefinition> gates;
    std::vector<IntVec> sticky;
    std::vector<SwitchPlacement> switches;
    std::vector<DoorPlacement> doors;

    // Neither accessor checks its bounds, so callers pass only cells of the 12 by 8 grid.
    char& at(IntVec c) {
        return rows[static_cast<std::size_t>(c.y)][static_cast<std::size_t>(c.x)];
    }
    char get(IntVec c) const {
        return rows[static_cast<std::size_t>(c.y)][static_cast<std::size_t>(c.x)];
    }
    bool& open(IntVec c) { return keep_open[static_cast<std::size_t>(c.y * COLS + c.x)]; }
};

bool has_cell(const std::vector<SwitchPlacement>& list, IntVec c) {
    return std::any_of(list.begin(), list.end(),
                       [&](const SwitchPlacement& p) { return p.cell == c; });
}

// Opens a gate's span in the ring and keeps the cells behind it free.
void open_span(SectionDraft& d, IntVec dir, int first, int width) {
    for (int a = first; a < first + width; ++a) {
        IntVec c = edge_cell(dir, a);
        d.at(c) = '.';
        d.open(c) = true;
        IntVec behind = inward(dir, c);
        // In a corner exit the cell behind the corner is itself part of the ring: on the right
        // edge at row 7 it is {10, 7}. It stays a wall, so only interior cells are marked.
        if (interior(behind)) d.open(behind) = true;
    }
}

// The cells come in rising order along the edge, which lets build take the front or the back as
// one end of the span.
std::vector<IntVec> span_cells(IntVec dir, int first, int width) {
    std::vector<IntVec> cells;
    for (int a = first; a < first + width; ++a) cells.push_back(edge_cell(dir, a));
    return cells;
}

// Builds the candidate room, or nothing when the genome breaks a rule of the plan.
std::optional<RoomDefinition> build(const RoomPlan& plan, const Genome& g) {
    std::vector<SectionDraft> drafts(static_cast<std::size_t>(plan.sections));
    for (auto& d : drafts) {
        for (int y = 0; y < ROWS; ++y) {
            std::string row(COLS, '.');
            if (y == 0 || y == ROWS - 1) row.assign(COLS, '#');
            row[0] = '#';
            row[COLS - 1] = '#';
            d.rows[static_cast<std::size_t>(y)] = row;
        }
    }
    // In a one-section room both references name the same draft, so the exit goes into the section
    // that holds the start. The vector must not grow from here on, or they would dangle.
    SectionDraft& first = drafts[0];
    SectionDraft& last = drafts.back();
    int last_index = plan.sections - 1;

    // Gates: section 0 leads on, the last section holds the exit.
    if (plan.sections == 2) {
        open_span(first, plan.inner_dir, g.inner_first, plan.inner_width);
        // Spans are stored half open: a start of 2 and a width of 3 give {2, 5}, which covers
        // positions 2, 3 and 4. The last number is the section the gate leads to, or -1 for the
        // exit.
        first.gates.push_back(
            {plan.inner_dir, {g.inner_first, g.inner_first + plan.inner_width}, 1});
        IntVec back = opposite(plan.inner_dir);
        open_span(last, back, g.inner_first, plan.inner_width);
        // A one-way room still gets the opening in section 1, so the body has somewhere to arrive,
        // but no gate that leads back.
        if (!plan.one_way) {
            last.gates.push_back({back, {g.inner_first, g.inner_first + plan.inner_width}, 0});
        }
    }
    open_span(last, g.exit_dir, g.exit_first, plan.exit_width);
    last.gates.push_back({g.exit_dir, {g.exit_first, g.exit_first + plan.exit_width}, -1});

    // Doors across openings and the barriers, which keep their cells open too.
    std::array<std::vector<IntVec>, 3> door_cells;
    for (std::size_t k = 0; k < plan.groups.size(); ++k) {
        const GroupPlan& group = plan.groups[k];
        SectionDraft& d = drafts[static_cast<std::size_t>(group.section)];
        std::vector<IntVec> cells;
        switch (group.spot) {
            case DoorSpot::EXIT:
                if (group.section != last_index) return std::nullopt;
                cells = span_cells(g.exit_dir, g.exit_first, plan.exit_width);
                break;
            case DoorSpot::INNER:
                if (group.section != 0 || plan.sections != 2) return std::nullopt;
                cells = span_cells(plan.inner_dir, g.inner_first, plan.inner_width);
                break;
            case DoorSpot::RETURN:
                // A door over the whole way back would also keep the body from landing there, so
                // it covers only part of the span.
                if (group.section != 1 || plan.one_way) return std::nullopt;
                cells = span_cells(opposite(plan.inner_dir), g.inner_first, plan.inner_width);
                if (group.doors < plan.inner_width) {
                    cells = {cells[g.door_vertical[k] ? 0 : cells.size() - 1]};
                }
                break;
            case DoorSpot::BARRIER:
                // A barrier always has six cells, rows 1 to 6, so the count check below accepts it
                // only for a group planned with six doors.
                for (int y = 1; y <= ROWS - 2; ++y) cells.push_back({g.door_cell[k].x, y});
                break;
            case DoorSpot::INSIDE:
                for (int n = 0; n < group.doors; ++n) {
                    // The row grows from the drawn cell to the right or downward. Three doors from
                    // {9, 2} to the right would end at {11, 2} in the ring, so that genome is
                    // refused.
                    IntVec c = g.door_cell[k] + (g.door_vertical[k] ? IntVec{0, n} : IntVec{n, 0});
                    if (!interior(c)) return std::nullopt;
                    cells.push_back(c);
                }
                break;
        }
        // The plan's door count has to match the cells exactly. A door over an exit three cells
        // wide must therefore be planned with three doors.
        if (static_cast<int>(cells.size()) != group.doors) return std::nullopt;
        for (IntVec c : cells) {
            if (interior(c)) d.open(c) = true;
            for (const auto& other : door_cells) {
                // Only coordinates are compared, not sections, so two groups may not use the same
                // position even when they belong to different sections. Groups not yet handled
                // have empty lists and cannot clash.
                if (std::find(other.begin(), other.end(), c) != other.end()) return std::nullopt;
            }
        }
        door_cells[k] = cells;
    }

    // The start, the spike and the switches stand on floor of their own.
    first.open(g.start) = true;
    if (plan.spike) {
        SectionDraft& d = drafts[static_cast<std::size_t>(plan.spike_section)];
        d.open(g.spike_cell) = true;
    }
    // Switch cells are reserved here, ahead of the walls. Whether a switch shares its cell with
    // something else is checked further down, once the map carries its markers.
    for (std::size_t k = 0; k < plan.groups.size(); ++k) {
        drafts[static_cast<std::size_t>(plan.groups[k].section)].open(g.switch_cell[k]) = true;
    }

    // Inner walls, wherever nothing has to stay open.
    for (int s = 0; s < plan.sections; ++s) {
        SectionDraft& d = drafts[static_cast<std::size_t>(s)];
        for (int y = 1; y <= ROWS - 2; ++y) {
            for (int x = 1; x <= COLS - 2; ++x) {
                IntVec c{x, y};
                bool wall = g.walls[static_cast<std::size_t>(s)]
                                   [static_cast<std::size_t>(interior_index(c))];
                if (wall && !d.open(c)) d.at(c) = '#';
            }
        }
    }

    // The spike: points away from the wall behind it, which must really be a wall.
    if (plan.spike) {
        SectionDraft& d = drafts[static_cast<std::size_t>(plan.spike_section)];
        IntVec point = plan.spike == '^'   ? UP
                       : plan.spike == 'v' ? DOWN
                       : plan.spike == '<' ? LEFT
                                           : RIGHT;
        // The wall stands on the side away from the point: a '^' at {4, 3} needs a wall at {4, 4}.
        IntVec behind = g.spike_cell - point;
        if (d.get(behind) != '#') {
            // If there is no wall yet, one is put in, unless the cell is an opening in the ring or
            // has to stay floor. The added wall counts toward the limit on inner walls below.
            if (!interior(behind) || d.open(behind)) return std::nullopt;
            d.at(behind) = '#';
        }
        // Without this test the 'S' written next would erase the spike.
        if (plan.spike_section == 0 && g.spike_cell == g.start) return std::nullopt;
        d.at(g.spike_cell) = plan.spike;
    }
    // Written before the switches and doors are placed, because these accept only '.' and so turn
    // down the start cell as well as the spike.
    first.at(g.start) = 'S';

    // Switches and doors, each on a floor cell of its own.
    for (std::size_t k = 0; k < plan.groups.size(); ++k) {
        const GroupPlan& group = plan.groups[k];
        SectionDraft& d = drafts[static_cast<std::size_t>(group.section)];
        IntVec sc = g.switch_cell[k];
        // Placements are not drawn into the map, so the test for floor cannot notice an earlier
        // switch or door. The lists are searched for those.
        if (d.get(sc) != '.' || has_cell(d.switches, sc) || has_cell(d.doors, sc))
            return std::nullopt;
        for (const auto& cells : door_cells) {
            // The doors of all groups are compared, including those that have not been added to a
            // draft yet, so the order of the groups does not decide whether a clash is found.
            if (std::find(cells.begin(), cells.end(), sc) != cells.end()) return std::nullopt;
        }
        d.switches.push_back({sc, group.id});
        for (IntVec c : door_cells[k]) {
            if (d.get(c) != '.') return std::nullopt;
            d.doors.push_back({c, group.id});
        }
    }

    // Sticky coatings: the best-ranked walls that the body can touch.
    if (plan.sticky_cells > 0) {
        int per_section[2] = {plan.sticky_cells, 0};
        if (plan.sections == 2) {
            // An odd number gives the extra coating to section 0: five become three and two.
            per_section[0] = (plan.sticky_cells + 1) / 2;
            per_section[1] = plan.sticky_cells - per_section[0];
        }
        for (int s = 0; s < plan.sections; ++s) {
            SectionDraft& d = drafts[static_cast<std::size_t>(s)];
            std::vector<std::pair<int, IntVec>> touchable, other;
            for (int y = 0; y < ROWS; ++y) {
                for (int x = 0; x < COLS; ++x) {
                    IntVec c{x, y};
                    if (d.get(c) != '#') continue;
                    bool touch = false;
                    for (IntVec dir : DIRECTIONS) {
                        IntVec n = c + dir;
                        // Cells outside the grid are skipped, so a ring wall counts as touchable
                        // only through a neighbour inside the grid.
                        if (n.x >= 0 && n.x < COLS && n.y >= 0 && n.y < ROWS && d.get(n) != '#') {
                            touch = true;
                        }
                    }
                    int rank = g.sticky_rank[static_cast<std::size_t>(s)]
                                            [static_cast<std::size_t>(y * COLS + x)];
                    (touch ? touchable : other).push_back({rank * 100 + y * COLS + x, c});
                }
            }
            std::sort(touchable.begin(), touchable.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            std::sort(other.begin(), other.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            // Walls the body cannot reach are appended as a reserve and get a coating only when
            // the touchable ones run out.
            touchable.insert(touchable.end(), other.begin(), other.end());
            if (static_cast<int>(touchable.size()) < per_section[s]) return std::nullopt;
            std::vector<IntVec> chosen;
            for (int n = 0; n < per_section[s]; ++n) {
                chosen.push_back(touchable[static_cast<std::size_t>(n)].second);
            }
            // Map order reads better in the table and does not change the rules.
            std::sort(chosen.begin(), chosen.end(),
                      [](IntVec a, IntVec b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
            d.sticky = chosen;
        }
    }

    // The counts every section keeps.
    for (const SectionDraft& d : drafts) {
        int inner_walls = 0, open_cells = 0;
        for (int y = 0; y < ROWS; ++y) {
            for (int x = 0; x < COLS; ++x) {
                char ch = d.get({x, y});
                if (ch != '#') ++open_cells;
                if (ch == '#' && interior({x, y})) ++inner_walls;
            }
        }
        if (inner_walls > MAX_INNER_WALLS) return std::nullopt;
        if (open_cells < MIN_OPEN_CELLS || open_cells > MAX_OPEN_CELLS) return std::nullopt;
    }

    // The target and the required forms are left unset here, since they are known only after the
    // solver has judged the room.
    RoomDefinition room;
    room.id = plan.id;
    room.title = plan.title;
    room.lesson = plan.lesson;
    room.cue = plan.cue;
    room.introduced_forms = plan.introduced_forms;
    room.allowed_forms = plan.allowed_forms;
    room.teaches_refusal = plan.teaches_refusal;
    for (const SectionDraft& d : drafts) {
        SectionDefinition section;
        section.map.assign(d.rows.begin(), d.rows.end());
        section.gates = d.gates;
        section.sticky_cells = d.sticky;
        section.switches = d.switches;
        section.doors = d.doors;
        room.sections.push_back(std::move(section));
    }
    return room;
}

// The same room with one switch group never latching (its switch taken out), or without its
// sticky coatings: what the route would be without them tells whether they matter.
RoomDefinition without_switch(const RoomDefinition& room, int group) {
    RoomDefinition copy = room;
    for (SectionDefinition& s : copy.sections) {
        std::erase_if(s.switches, [&](const SwitchPlacement& p) { return p.id == group; });
    }
    return copy;
}

RoomDefinition without_sticky(const RoomDefinition& room) {
    RoomDefinition copy = room;
    for (SectionDefinition& s : copy.sections) s.sticky_cells.clear();
    return copy;
}

// Returns -1 both for a room that does not load and for one without a solution, and callers read
// either as proof that the removed part was needed. The call leaves the changed room loaded in the
// engine.
int solve_moves(VellomarPuzzle& probe, const LevelDefinition& level) {
    if (!probe.load_definition(level)) return -1;
    SolveResult result = probe.solve();
    return result.solved ? result.moves : -1;
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// For a window of 5 to 8 moves, 3 gives 2, 10 gives 2 and 6 gives 0.
int target_window_distance(const RoomPlan& plan, int moves) {
    if (moves < plan.target_min) return plan.target_min - moves;
    if (moves > plan.target_max) return moves - plan.target_max;
    return 0;
}

// The engine used for judging. Constructing one loads a classic level, so keep one per thread.
VellomarPuzzle& probe_engine() {
    thread_local VellomarPuzzle engine;
    return engine;
}

}  // namespace

// The same step as mix, applied to a running state. The sequence depends on nothing but the
// initial state, which is what makes a search repeatable.
uint64_t AuthorRandom::next() {
    _state += 0x9e3779b97f4a7c15ULL;
    uint64_t z = _state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int AuthorRandom::below(int bound) {
    // A bound of one or less gives 0 and does not use up a number.
    if (bound <= 1) return 0;
    return static_cast<int>(next() % static_cast<uint64_t>(bound));
}

// Scores a room in tiers so the search can climb from any start: -1000000 if it does not load,
// -100000 if it has no solution, -1000 for each move outside the target window, and otherwise 1000
// less the penalties. Faults make a room unacceptable as it stands, plain deductions only rank it.
RoomJudgement judge_room(const RoomPlan& plan, const RoomDefinition& room, bool full) {
    RoomJudgement j;
    VellomarPuzzle& engine = probe_engine();
    j.loads = engine.load_definition(room, plan.index);
    if (!j.loads) {
        j.load_error = engine.load_error();
        j.faults.push_back("does not load: " + j.load_error);
        j.score = -1e6;
        return j;
    }
    SolveResult solution = engine.solve();
    j.solved = solution.solved;
    j.moves = solution.moves;
    j.path = solution.path;
    if (!j.solved) {
        j.faults.push_back("no solution");
        j.score = -1e5;
        return j;
    }
    int miss = target_window_distance(plan, j.moves);
    if (miss > 0) {
        j.faults.push_back("target " + std::to_string(j.moves) + " outside " +
                           std::to_string(plan.target_min) + "-" + std::to_string(plan.target_max));
        // Closer is better; below the window a longer route is a step toward it.
        j.score = -1000.0 * miss;
        // The search stops here to save the costly checks on rooms of the wrong length. With
        // `full` they still run, so the caller gets the whole list of faults.
        if (!full) return j;
    }

    ReachabilityReport report = engine.reachability_report();
    j.reachable = report.reachable;
    j.dead = report.dead;
    j.forgiveness = engine.route_forgiveness();
    j.lethal_reachable = engine.has_reachable_lethal_swipe();

    // Replay the route to see what it goes through.
    engine.reset();
    bool sticky_stop = false, refused_reshape = false;
    // The square form is included from the start, so it too is tested against the plan's allowed
    // forms.
    std::set<int> forms{FORM_SQUARE};
    for (IntVec d : j.path) {
        SwipeResult r = engine.swipe(d);
        forms.insert(r.form);
        sticky_stop |= r.has_contact() && r.sticky_contact;
        refused_reshape |= r.kind == SwipeKind::IMPACT_WITHOUT_ROOM;
    }
    // Read right after the replay, because the engine is reset and reused below. Its bits tell
    // which switches the route has set.
    int final_mask = engine.switch_mask;
    bool lethal_near_route = false;
    if (plan.spike) {
        engine.reset();
        // Looks at the state before each move and at the one after the last, hence the <=. In each
        // it tries all four directions without moving the body, and only then takes the route's
        // next step.
        for (std::size_t n = 0; n <= j.path.size() && !lethal_near_route; ++n) {
            for (IntVec d : DIRECTIONS) {
                SwipeResult r = engine._transition(engine.section, engine.anchor, engine.form, d,
                                                   engine.switch_mask);
                if (r.dead) lethal_near_route = true;
            }
            if (n < j.path.size()) engine.swipe(j.path[n]);
        }
    }

    // Solves the room again with one form barred at a time. This has to happen while the room
    // itself is loaded, before solve_moves swaps in altered ones. The order of the forms matters
    // too, since the lists are later compared element by element.
    for (int form : {FORM_TALLER, FORM_TALL, FORM_FLAT, FORM_FLATTER}) {
        if (!engine.solve({form}).solved) j.required_forms.push_back(form);
    }

    double score = 1000.0 - 1000.0 * miss;
    auto fault = [&](const std::string& text, double weight) {
        j.faults.push_back(text);
        score -= weight;
    };
    if (j.dead > 0) fault("dead states " + std::to_string(j.dead), 150.0 + 2.0 * j.dead);
    // Asks for 10 reachable states in a one-section room and 20 in one with two sections.
    if (j.reachable < 10 * plan.sections) fault("too few states", 100.0);
    for (int form : forms) {
        if (!contains(plan.allowed_forms, form)) fault("route uses a form not yet taught", 300.0);
    }
    // A forgiveness of 3.0 costs 60 * 0.8 + 40 = 88 points. The constant part makes even a slight
    // excess noticeable.
    if (j.moves > 2 && j.forgiveness > 2.2)
        fault("route too forgiving", 60.0 * (j.forgiveness - 2.2) + 40.0);
    for (const GroupPlan& group : plan.groups) {
        if (!(final_mask & (1 << group.id))) {
            fault("switch " + std::to_string(group.id) + " not on the route", 200.0);
            // A switch the route never sets is already at fault, so the comparison without it is
            // skipped.
            continue;
        }
        int moves = solve_moves(engine, without_switch(room, group.id));
        // The switch matters only if the room without it needs more moves or cannot be solved. A
        // route of equal length means the player could ignore it.
        if (moves >= 0 && moves <= j.moves)
            fault("switch " + std::to_string(group.id) + " not needed", 150.0);
    }
    if (plan.sticky_cells > 0 && (plan.cue == "sticky" || plan.index < 24)) {
        if (!sticky_stop) fault("no sticky stop on the route", 200.0);
        // Two swipes are too few for a coating to be the only way: a reshaped body passes
        // wherever the square one it keeps would, so short rooms only have to use it.
        int moves = solve_moves(engine, without_sticky(room));
        if (j.moves > 2 && moves >= 0 && moves <= j.moves) {
            fault("sticky walls not needed", 120.0);
        }
    } else if (plan.sticky_cells > 0 && !sticky_stop) {
        score -= 20.0;  // coatings that the route never meets are only decoration
    }
    if (plan.spike) {
        if (!j.lethal_reachable) fault("spike never threatens", 200.0);
        if (!lethal_near_route) score -= 30.0;
    }
    if (plan.teaches_refusal && !refused_reshape) fault("route keeps no refused shape", 300.0);
    static const std::array<std::pair<const char*, int>, 4> FORM_CUES{{{"tall", FORM_TALL},
                                                                       {"taller", FORM_TALLER},
                                                                       {"flat", FORM_FLAT},
                                                                       {"flatter", FORM_FLATTER}}};
    // Only these four cues demand that the route itself takes a form. Other cues pass through this
    // loop without effect.
    for (const auto& [cue, form] : FORM_CUES) {
        if (plan.cue == cue && !forms.count(form))
            fault(std::string("route never takes the ") + cue + " shape", 250.0);
    }
    if (plan.cue == "shapes" && j.required_forms.empty()) score -= 40.0;
    // The form changes one step at a time, so a form two steps from square is only ever needed
    // together with the one between.
    const std::vector<int>& needed = j.required_forms;
    if ((contains(needed, FORM_TALLER) && !contains(needed, FORM_TALL)) ||
        (contains(needed, FORM_FLATTER) && !contains(needed, FORM_FLAT))) {
        fault("forced forms skip a step", 200.0);
    }

    if (plan.exact_required && j.required_forms != plan.wanted_required) {
        fault("forced forms other than planned", 200.0);
    }
    for (int form : plan.lesson_forms) {
        if (!contains(j.required_forms, form)) fault("lesson names a form not forced", 200.0);
    }
    if (plan.avoid_required && j.required_forms == *plan.avoid_required) {
        fault("forced forms as in the current row", 200.0);
    }
    // The room is loaded again because the comparisons above may have left a version without a
    // switch or without coatings in the engine.
    if (plan.lessons_in_order && engine.load_definition(room, plan.index)) {
        std::vector<FollowedMove> followed = follow_solution(engine, plan.index);
        LessonSet learned = lessons_learned(followed), shown = 0;
        for (const FollowedMove& move : followed) shown |= move.demonstrated;
        for (const LessonIntroduction& row : LESSON_INTRODUCTIONS) {
            // A lesson that belongs to a later room must not be learned here, while one that
            // belongs to this room has to be shown at least once on the route. Lessons of earlier
            // rooms are not checked.
            if (row.room > plan.index && has_lesson(learned, row.lesson)) {
                fault("teaches " + std::string(row.id) + " before its room", 250.0);
            } else if (row.room == plan.index && !has_lesson(shown, row.lesson)) {
                fault("never shows " + std::string(row.id), 250.0);
            }
        }
    }

    // Preferences among good rooms.
    if (j.required_forms != plan.wanted_required) score -= 35.0;
    score -= 6.0 * std::abs(j.moves - plan.target_preferred);
    // A forgiveness of 1.75 costs 10 points, and so does 0.95. Routes of a single move are exempt.
    if (j.moves > 1) score -= 25.0 * std::abs(j.forgiveness - 1.35);
    // The bonus is capped at 400 states, or 8 points, so a large room cannot make up for a fault
    // by its size.
    score += std::min(j.reachable, 400) * 0.02;
    // A wall that changes nothing is clutter; the search drops it when it can.
    for (const SectionDefinition& s : room.sections) {
        for (int y = 1; y < ROWS - 1; ++y) {
            for (int x = 1; x < COLS - 1; ++x) {
                if (s.map[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
                    score -= 1.0;
            }
        }
    }
    j.score = score;
    return j;
}

// A hill climb with restarts: each round starts from a random room, tries small changes and keeps
// those that score no worse, until it stalls. The best room is carried across rounds. Only judged
// rooms count toward the budget, not genomes that build refuses.
AuthoredRoom author_room(const RoomPlan& plan, const AuthorOptions& options) {
    // The room's index goes into the seed, so each room has its own sequence and can be authored
    // alone or in any order with the same result.
    AuthorRandom rng(mix(options.seed * 1000003ULL + static_cast<uint64_t>(plan.index) * 7919ULL));
    AuthoredRoom best;
    best.judgement.score = -1e18;
    bool have_best = false;
    int evaluations = 0;
    const int stall_limit = 400;
    // What is good enough loosens as the evaluations pass these marks: first we hold out for
    // the wished-for forced forms, a route that forgives a slip now and then and the planned
    // length, later any room without a fault will do. The marks are counts of their own, not
    // shares of the budget, so a smaller budget that a room never reaches changes nothing.
    const int strict_until = STRICT_EVALUATIONS;
    const int relaxed_until = RELAXED_EVALUATIONS;
    // The count of evaluations is captured by reference, so the same room can be refused early in
    // the search and accepted later. Routes of one or two moves are excused from the forgiveness
    // range.
    auto good_enough = [&](const RoomJudgement& j) {
        if (!j.faults.empty()) return false;
        bool easy_ok = j.moves <= 2 || (j.forgiveness >= 1.1 && j.forgiveness <= 2.0);
        bool forms_ok = j.required_forms == plan.wanted_required;
        bool length_ok = std::abs(j.moves - plan.target_preferred) <= 1;
        if (evaluations <= strict_until) return easy_ok && forms_ok && length_ok;
        if (evaluations <= relaxed_until) return easy_ok || forms_ok;
        return true;
    };

    while (evaluations < options.budget) {
        Genome current = random_genome(plan, rng);
        std::optional<RoomDefinition> room = build(plan, current);
        int tries = 0;
        while (!room && tries < 2000) {
            current = random_genome(plan, rng);
            room = build(plan, current);
            ++tries;
        }
        // After 2001 failed genomes in a row the plan is taken as unbuildable and the search ends
        // with what it has. If no room was ever built, the result keeps its score of -1e18, by
        // which a caller can tell.
        if (!room) break;
        RoomJudgement judged = judge_room(plan, *room, false);
        ++evaluations;
        int stall = 0;
        while (evaluations < options.budget && stall < stall_limit) {
            if (!have_best || judged.score > best.judgement.score) {
                best.room = *room;
                best.judgement = judged;
                have_best = true;
            }
            if (good_enough(judged)) {
                best.evaluations = evaluations;
                return best;
            }
            // The mutations go into a copy, so a refused or worse candidate leaves the current
            // genome untouched. One to three at once allow changes that would not pay off singly.
            Genome next = current;
            int steps = 1 + rng.below(3);
            for (int n = 0; n < steps; ++n) mutate(plan, next, rng);
            std::optional<RoomDefinition> candidate = build(plan, next);
            if (!candidate) {
                // Refused genomes count as stalling although they cost no evaluation. Otherwise a
                // room whose every change breaks a rule would keep this loop running forever.
                ++stall;
                continue;
            }
            RoomJudgement next_judged = judge_room(plan, *candidate, false);
            ++evaluations;
            // Equal scores are accepted, which lets the search drift across plateaus, but they
            // still add to the stall count. Only a real gain resets it, so drifting ends after 400
            // steps.
            if (next_judged.score >= judged.score) {
                stall = next_judged.score > judged.score ? 0 : stall + 1;
                current = next;
                room = std::move(candidate);
                judged = std::move(next_judged);
            } else {
                ++stall;
            }
        }
        // The loop records a room at the top of its next pass. When the budget ends it first, the
        // last accepted room has not been recorded yet and would be lost without this.
        if (!have_best || judged.score > best.judgement.score) {
            best.room = *room;
            best.judgement = judged;
            have_best = true;
        }
    }
    best.evaluations = evaluations;
    return best;
}

// Plans that copy an existing room, avoid its forms or set their target relative to it read
// options.current_rooms, which must then be set. Indices are checked by at(), which throws when
// one is out of range.
AuthoredRoom author_table_room(const RoomPlan& plan, const AuthorOptions& options) {
    if (plan.copy_of >= 0) {
        AuthoredRoom copied;
        const RoomDefinition& source =
            options.current_rooms->at(static_cast<std::size_t>(plan.copy_of));
        copied.room = source;
        if (!plan.allowed_forms.empty()) copied.room.allowed_forms = plan.allowed_forms;
        // A copy is judged by the plan of the room it was taken from, not by the plan of its new
        // place, and its window is narrowed to the source's own target. Any change in the route's
        // length therefore shows up as a fault.
        RoomPlan check = current_room_plans().at(static_cast<std::size_t>(plan.copy_of));
        if (plan.copy_sections_only) {
            copied.room.lesson = plan.lesson;
            copied.room.target = plan.fixed_target;
        }
        check.target_min = check.target_max = check.target_preferred = source.target;
        copied.judgement = judge_room(check, copied.room);
        return copied;
    }
    RoomPlan resolved = plan;
    if (plan.other_forms) {
        resolved.avoid_required =
            options.current_rooms->at(static_cast<std::size_t>(plan.index)).required_forms;
    }
    if (plan.target_relative) {
        int base = options.current_rooms->at(static_cast<std::size_t>(plan.index)).target;
        int low = plan.sections == 2 ? 3 : 1;
        int high = plan.sections == 2 ? 17 : 15;
        // In a relative plan the three target values are offsets. With a current target of 5,
        // offsets of -1 and 2 give a window of 4 to 7. In a one-section room a target of 2 with an
        // offset of -3 is raised from -1 to 1.
        resolved.target_min = std::clamp(base + plan.target_min, low, high);
        resolved.target_max = std::clamp(base + plan.target_max, low, high);
        resolved.target_preferred = std::clamp(base + plan.target_preferred, low, high);
    }
    AuthoredRoom authored = author_room(resolved, options);
    // The table gets what the solver found rather than what the plan wished for, so the target and
    // the forced forms agree with the layout.
    authored.room.target = authored.judgement.moves;
    authored.room.required_forms = authored.judgement.required_forms;
    return authored;
}

namespace {

// Escapes quotes and backslashes so the text stays a valid C++ string literal. Other characters,
// line breaks included, pass through unchanged.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string int_list(const std::vector<int>& values) {
    std::string out = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(values[i]);
    }
    return out + "}";
}

// Also used for gate spans, whose two numbers are a start and an end rather than a column and a
// row.
std::string cell(IntVec c) {
    std::string out = "{";
    out += std::to_string(c.x);
    out += ", ";
    out += std::to_string(c.y);
    out += "}";
    return out;
}

// Serves switches and doors alike. A switch of group 1 at {3, 4} comes out as {{3, 4}, 1} within
// the outer braces, and an empty list as {}.
std::string placements(const std::vector<SwitchPlacement>& list) {
    std::string out = "{";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        out += "{";
        out += cell(list[i].cell);
        out += ", ";
        out += std::to_string(list[i].id);
        out += "}";
    }
    return out + "}";
}

}  // namespace

// Writes the room as a C++ initialiser that can stand in the room table. Apart from the sections,
// the values have no names and are matched by position, so their order must follow the members
// they initialise.
std::string format_room_entry(const RoomDefinition& room) {
    std::string out = "    {\n        {.sections = {\n";
    for (const SectionDefinition& s : room.sections) {
        out += "             {{\n";
        for (const std::string& row : s.map) out += "                  " + quote(row) + ",\n";
        out += "              },\n              {";
        for (std::size_t i = 0; i < s.gates.size(); ++i) {
            const GateDefinition& gate = s.gates[i];
            if (i) out += ", ";
            // A gate on the right edge over rows 2 to 4 that leads to section 1 is written as
            // {RIGHT, {2, 5}, 1}.
            out += std::string("{") + direction_name(gate.dir) + ", " + cell(gate.span) + ", " +
                   std::to_string(gate.to) + "}";
        }
        out += "},\n              {";
        for (std::size_t i = 0; i < s.sticky_cells.size(); ++i) {
            if (i) out += ", ";
            out += cell(s.sticky_cells[i]);
        }
        out += "},\n              " + placements(s.switches) + ",\n              " +
               placements(s.doors) + "},\n";
    }
    out += "         }},\n";
    out += "        " + quote(room.id) + ",\n";
    out += "        " + quote(room.title) + ",\n";
    out += "        " + quote(room.lesson) + ",\n";
    out += "        " + quote(room.cue) + ",\n";
    out += "        " + std::to_string(room.target) + ",\n";
    out += "        " + int_list(room.introduced_forms) + ",\n";
    out += "        " + int_list(room.allowed_forms) + ",\n";
    out += "        " + int_list(room.required_forms) + ",\n";
    // The closing brace carries a comma, so entries can be written one after another without
    // separators.
    out += std::string("        ") + (room.teaches_refusal ? "true" : "false") + ",\n    },\n";
    return out;
}

}  // namespace vellomar
