// The whole classic level table against its invariants, its slots, its pars and the analyses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/campaign_spec.h"
#include "tools/repair_blind_doors.h"

namespace vellomar {
namespace {

// The level whose par the catalogue sets below its slot's range.
constexpr int OFF_RANGE_LEVEL = 68;

bool is_spike(char c) {
    return c == '^' || c == 'v' || c == '<' || c == '>';
}

int edge_length(IntVec dir) {
    return dir.x != 0 ? 12 : 20;
}

// The map cell on a section's edge at position p along the edge that `dir` faces.
char edge_cell(const SectionDefinition& section, IntVec dir, int p) {
    const auto row = [&](int y) -> const std::string& {
        return section.map[static_cast<std::size_t>(y)];
    };
    if (dir == RIGHT) return row(p)[19];
    if (dir == LEFT) return row(p)[0];
    if (dir == DOWN) return row(11)[static_cast<std::size_t>(p)];
    return row(0)[static_cast<std::size_t>(p)];
}

TEST(ClassicTable, HasOneEntryPerCatalogueRow) {
    EXPECT_EQ(VellomarPuzzle::LEVELS.size(), 180u);
    EXPECT_EQ(VellomarPuzzle::LEVELS.size(), VellomarPuzzle::LEVEL_METADATA.size());
}

TEST(ClassicTable, EveryEntryKeepsTheLayoutInvariants) {
    std::set<std::string> maps;
    for (std::size_t i = 0; i < VellomarPuzzle::LEVELS.size(); ++i) {
        const LevelDefinition& level = VellomarPuzzle::LEVELS[i];
        const SlotSpec& slot = SLOTS[i];
        SCOPED_TRACE(testing::Message() << "level " << i);
        // Sections only: no single-map form of the entry.
        EXPECT_TRUE(level.map.empty());
        EXPECT_EQ(level.exit_dir, IntVec{});
        EXPECT_EQ(level.exit_cells, IntVec{});
        // As many sections as the slot asks for.
        ASSERT_EQ(static_cast<int>(level.sections.size()), slot.screens);
        int starts = 0;
        int spikes = 0;
        int open = 0;
        for (std::size_t k = 0; k < level.sections.size(); ++k) {
            const SectionDefinition& section = level.sections[k];
            SCOPED_TRACE(testing::Message() << "section " << k);
            // No sticky cells, switches or doors.
            EXPECT_TRUE(section.sticky_cells.empty());
            EXPECT_TRUE(section.switches.empty());
            EXPECT_TRUE(section.doors.empty());
            // 12 rows of 20 of the seven map symbols, the one start in section 0, no border spike.
            ASSERT_EQ(section.map.size(), 12u);
            for (std::size_t y = 0; y < 12; ++y) {
                ASSERT_EQ(section.map[y].size(), 20u);
                for (std::size_t x = 0; x < 20; ++x) {
                    const char c = section.map[y][x];
                    ASSERT_NE(std::string("#.S^>v<").find(c), std::string::npos);
                    if (c != '#') ++open;
                    if (c == 'S') {
                        ++starts;
                        EXPECT_EQ(k, 0u);
                    }
                    if (is_spike(c)) {
                        ++spikes;
                        EXPECT_TRUE(x > 0 && x < 19 && y > 0 && y < 11) << x << "," << y;
                    }
                }
            }
            // No map used twice in the table.
            EXPECT_TRUE(maps.insert([&] {
                                std::string all;
                                for (const std::string& row : section.map) all += row;
                                return all;
                            }())
                            .second);
            // One gate per section, to the next section; the last section's is the exit.
            ASSERT_EQ(section.gates.size(), 1u);
            const GateDefinition& gate = section.gates[0];
            EXPECT_EQ(gate.to, k + 1 < level.sections.size() ? static_cast<int>(k) + 1 : -1);
            EXPECT_TRUE(is_direction(gate.dir));
            // Spans within the edge, 1 to 3 cells, wide ones not starting past length - 3.
            const int length = edge_length(gate.dir);
            const int width = gate.span.y - gate.span.x;
            EXPECT_GE(gate.span.x, 0);
            EXPECT_LE(gate.span.y, length);
            EXPECT_GE(width, 1);
            EXPECT_LE(width, 3);
            if (width >= 2) {
                EXPECT_LE(gate.span.x, length - 3);
            }
            // The span is open on the gate's edge and on the target's opposite edge.
            for (int p = gate.span.x; p < gate.span.y; ++p) {
                EXPECT_NE(edge_cell(section, gate.dir, p), '#') << "gate cell " << p;
                if (gate.to >= 0) {
                    EXPECT_NE(
                        edge_cell(level.sections[static_cast<std::size_t>(gate.to)], -gate.dir, p),
                        '#')
                        << "entry cell " << p;
                }
            }
        }
        EXPECT_EQ(starts, 1);
        // Open cells within the floor bounds for the level's section count.
        EXPECT_GE(open, MIN_FLOOR_PER_SCREEN * slot.screens);
        EXPECT_LE(open, MAX_FLOOR_PER_SCREEN * slot.screens);
        // The slot's chapter (also the catalogue's) and its spike count.
        EXPECT_EQ(slot.chapter, static_cast<int>(i) / 10 + 1);
        EXPECT_EQ(slot.chapter, VellomarPuzzle::level_metadata(static_cast<int>(i)).chapter);
        EXPECT_EQ(spikes, slot.spikes);
        // Required forms in scale order, none of them SQUARE, the slot's demands among them.
        const std::vector<int>& forms = level.requires_forms;
        for (std::size_t f = 0; f < forms.size(); ++f) {
            EXPECT_TRUE(forms[f] == FORM_TALLER || forms[f] == FORM_TALL || forms[f] == FORM_FLAT ||
                        forms[f] == FORM_FLATTER);
            if (f > 0) {
                EXPECT_LT(forms[f - 1], forms[f]);
            }
        }
        for (int must : slot.must) {
            EXPECT_NE(std::find(forms.begin(), forms.end(), must), forms.end()) << "must " << must;
        }
    }
}

TEST(ClassicTable, TheFrontEndsCuesFallOnTheirLevels) {
    const auto spikes_in = [](const LevelDefinition& level) {
        int count = 0;
        for (const SectionDefinition& s : level.sections) {
            for (const std::string& row : s.map)
                count += static_cast<int>(std::count_if(row.begin(), row.end(), is_spike));
        }
        return count;
    };
    int first_spiked = -1;
    int first_sectioned = -1;
    for (int i = 0; i < 180; ++i) {
        const LevelDefinition& level = VellomarPuzzle::LEVELS[static_cast<std::size_t>(i)];
        if (first_spiked < 0 && spikes_in(level) > 0) first_spiked = i;
        if (first_sectioned < 0 && level.sections.size() >= 2) first_sectioned = i;
    }
    EXPECT_EQ(first_spiked, 15);
    EXPECT_EQ(first_sectioned, 25);
    // The attract demo plays these.
    for (int i : {0, 3, 4, 5, 7}) {
        VellomarPuzzle puzzle(i);
        const SolveResult solution = puzzle.solve();
        ASSERT_TRUE(solution.solved) << i;
        for (IntVec direction : solution.path) puzzle.swipe(direction);
        EXPECT_TRUE(puzzle.complete) << i;
    }
}

// The forms a teaching text names, by its words: "tall", "flat" and their comparatives.
std::set<int> forms_named_by(std::string_view text) {
    static const std::map<std::string, int> WORD_FORMS = {
        {"tall", FORM_TALL},       {"taller", FORM_TALLER}, {"tallest", FORM_TALLER},
        {"flat", FORM_FLAT},       {"flatten", FORM_FLAT},  {"flatter", FORM_FLATTER},
        {"flattest", FORM_FLATTER}};
    std::set<int> named;
    std::string word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        if (const auto found = WORD_FORMS.find(word); found != WORD_FORMS.end())
            named.insert(found->second);
        word.clear();
    }
    return named;
}

bool lists(const LevelDefinition& level, int form) {
    return std::find(level.requires_forms.begin(), level.requires_forms.end(), form) !=
           level.requires_forms.end();
}

TEST(ClassicTable, TextsAndReshapeCuesNameOnlyFormsTheLevelForces) {
    struct Named {
        std::string_view text;
        std::set<int> forms;
    };
    for (const Named& c : {Named{"Only a tall Glomby fits.", {FORM_TALL}},
                           Named{"Hit a wall while tall to go taller.", {FORM_TALL, FORM_TALLER}},
                           Named{"Flatten it, then the flattest.", {FORM_FLAT, FORM_FLATTER}},
                           Named{"Flat out: lie down.", {FORM_FLAT}},
                           Named{"A tallish stall is not a shape.", {}}}) {
        EXPECT_EQ(forms_named_by(c.text), c.forms) << c.text;
    }

    int naming = 0;
    for (int i = 0; i < 180; ++i) {
        const LevelDefinition& level = VellomarPuzzle::LEVELS[static_cast<std::size_t>(i)];
        const std::string_view text = VellomarPuzzle::level_metadata(i).teaching_text;
        const std::set<int> named = forms_named_by(text);
        if (!named.empty()) ++naming;
        for (int form : named) {
            EXPECT_TRUE(lists(level, form))
                << "level " << i << " \"" << text << "\" names " << FORM_NAMES[form];
        }
    }
    // The shape lessons of chapter 1 and 2, the single-form rows and the journeys at least.
    EXPECT_GE(naming, 20);

    // The play screen's first-time reshape cues, each on its level.
    struct Cue {
        int level;
        int form;
    };
    for (const Cue c :
         {Cue{2, FORM_TALL}, Cue{4, FORM_FLAT}, Cue{10, FORM_TALLER}, Cue{12, FORM_FLATTER}}) {
        EXPECT_TRUE(lists(VellomarPuzzle::LEVELS[static_cast<std::size_t>(c.level)], c.form))
            << "level " << c.level << " cue " << FORM_NAMES[c.form];
    }
}

TEST(ClassicTable, SingleFormRowsForceTheirFormAlone) {
    // The rows that carry the tall-gap, low-gap and before-a-crossing texts force one form.
    struct Row {
        int level;
        int form;
    };
    for (const Row r : {Row{3, FORM_TALL}, Row{5, FORM_FLAT}, Row{112, FORM_TALL},
                        Row{113, FORM_FLAT}, Row{145, FORM_FLAT}, Row{152, FORM_TALL},
                        Row{157, FORM_FLAT}, Row{160, FORM_TALL}, Row{172, FORM_TALL}}) {
        EXPECT_EQ(VellomarPuzzle::LEVELS[static_cast<std::size_t>(r.level)].requires_forms,
                  std::vector<int>{r.form})
            << r.level;
    }
    for (int i = 0; i < 180; ++i) {
        const SlotSpec& slot = SLOTS[static_cast<std::size_t>(i)];
        if (slot.must_only) {
            EXPECT_EQ(VellomarPuzzle::LEVELS[static_cast<std::size_t>(i)].requires_forms, slot.must)
                << i;
        }
    }
}

// Every acceptance test of the generator, with the engine's own services, chapter by chapter
// (one test each, so they run side by side).
class ClassicChapter : public testing::TestWithParam<int> {};

TEST_P(ClassicChapter, LevelsPassTheGeneratorsAcceptance) {
    const int chapter = GetParam();
    for (int i = (chapter - 1) * 10; i < chapter * 10; ++i) {
        SCOPED_TRACE(testing::Message() << "level " << i);
        const SlotSpec& slot = SLOTS[static_cast<std::size_t>(i)];
        VellomarPuzzle puzzle(i);
        ASSERT_EQ(puzzle.level_index, i);
        ASSERT_TRUE(puzzle.load_definition(VellomarPuzzle::LEVELS[static_cast<std::size_t>(i)], i))
            << puzzle.load_error();
        EXPECT_EQ(puzzle.section_count(), slot.screens);

        const SolveResult solution = puzzle.solve();
        ASSERT_TRUE(solution.solved);
        EXPECT_EQ(solution.moves, VellomarPuzzle::level_par(i));
        if (i != OFF_RANGE_LEVEL) {
            EXPECT_GE(solution.moves, slot.par[0]);
            EXPECT_LE(solution.moves, slot.par[1]);
        }
        // "requires_forms" is exactly the forced forms measured now.
        EXPECT_EQ(VellomarPuzzle::LEVELS[static_cast<std::size_t>(i)].requires_forms,
                  forced_shapes(puzzle));

        const ReachabilityReport report = puzzle.reachability_report();
        EXPECT_EQ(report.dead, 0);
        EXPECT_GE(report.reachable, MIN_REACHABLE_PER_SCREEN * slot.screens);
        const double ease = puzzle.route_forgiveness();
        EXPECT_GE(ease, slot.ease);
        if (slot.ease_max) {
            EXPECT_LE(ease, *slot.ease_max);
        }
        EXPECT_EQ(puzzle.has_reachable_lethal_swipe(), slot.spikes > 0);
        if (slot.screens > 1) {
            EXPECT_EQ(blind_deaths(puzzle), 0);
            // The solution rests in every section on its way.
            std::set<int> visited{puzzle.section};
            for (IntVec direction : solution.path) {
                puzzle.swipe(direction);
                visited.insert(puzzle.section);
            }
            EXPECT_TRUE(puzzle.complete);
            EXPECT_EQ(static_cast<int>(visited.size()), slot.screens);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllChapters, ClassicChapter, testing::Range(1, 19));

TEST(ClassicTable, TheRepairToolFindsNothingToRepair) {
    std::ostringstream out;
    EXPECT_EQ(run_repair(out), 0);
    EXPECT_EQ(out.str(),
              "\nrepaired 0 levels\ncould not repair by narrowing: none\n"
              "blind deaths left in those: 0\n");
}

}  // namespace
}  // namespace vellomar
