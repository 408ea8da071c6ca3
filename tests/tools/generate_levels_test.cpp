// The level generator: options, drawing, judging against the engine's own services, and output.
#include "tools/generate_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>

#include "tools/level_graph.h"
#include "tools/repair_blind_doors.h"

namespace vellomar {
namespace {

// What `generate_levels --slots=1-2 --seed=1` and `generate_levels --slots=26 --seed=1` write,
// compiled back in: one-section slots with no spikes, and two sections with a spike.
const LevelDefinition FIXTURE_SLOTS_1_2[] = {
#include "fixtures/generated_slots_1_2.inc"
};
// The included text is a bare run of initialisers, so the braces stand here, and the array takes
// its length from the entries. The whole-run test walks that length, so the slot count isn't
// written down a second time.
const LevelDefinition FIXTURE_SLOT_26[] = {
#include "fixtures/generated_slot_26.inc"
};
// Attempts the fixtures' slots need at seed 1, with room to spare.
constexpr int FIXTURE_ATTEMPT_CAP = 3000;

// Gives each test a folder of its own under the build tree, named after the running test alone. It
// must be called from inside a test, since there is no current test info elsewhere. The folder
// isn't emptied first, so files from an earlier run can still be there.
std::filesystem::path scratch_dir() {
    const auto dir = std::filesystem::path(VELLOMAR_BINARY_DIR) / "tools_test_scratch" /
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    return dir;
}

// Reads in binary mode so that comparisons see the exact bytes, with no line-end translation. A
// file that can't be opened gives an empty string, the same result as an empty file.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What one run leaves behind: the exit code and the text of both streams. The tests below tell
// three codes apart: 0 for success, 1 when a slot found no candidate, 2 for refused options.
struct RunOutput {
    int code = 0;
    std::string out;
    std::string err;
};

// Calls the generator in-process with string streams in place of the console. The cap bounds the
// attempts, so a search that can't succeed still ends.
RunOutput run(const std::vector<std::string>& args, int cap) {
    std::ostringstream out;
    std::ostringstream err;
    RunOutput result;
    result.code = run_generator(args, out, err, cap);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Options

TEST(GeneratorOptions, ReadsEachOptionAndKeepsTheLastOfAKind) {
    // One argument list and the complete set of options expected from it, so a row also proves
    // that the options it doesn't name keep their defaults.
    struct Case {
        std::vector<std::string> args;
        int from, to;
        std::int64_t seed;
        std::string out;
        int floor, par;
    };
    // The first row fixes the defaults: slots 1 to 10, seed 1, no output path, floor and par 0. A
    // repeated option replaces the earlier one instead of merging with it, so 1-3 followed by 9
    // gives 9 to 9. Arguments of an unknown form, such as "--verbose" or "slots=4", are passed
    // over without an error.
    const Case cases[] = {
        {{}, 1, 10, 1, "", 0, 0},
        {{"--slots=5"}, 5, 5, 1, "", 0, 0},
        {{"--slots=3-7"}, 3, 7, 1, "", 0, 0},
        {{"--slots=180"}, 180, 180, 1, "", 0, 0},
        {{"--slots=1-3", "--slots=9"}, 9, 9, 1, "", 0, 0},
        {{"--seed=7", "--out=a.inc", "--floor=12", "--par=14"}, 1, 10, 7, "a.inc", 12, 14},
        {{"--seed=-3", "--par=0"}, 1, 10, -3, "", 0, 0},
        {{"--verbose", "slots=4", "--seed=2"}, 1, 10, 2, "", 0, 0},
        // First above last is a well-formed, empty range: nothing to build.
        {{"--slots=7-3"}, 7, 3, 1, "", 0, 0},
    };
    for (const Case& c : cases) {
        const GeneratorOptionsResult parsed = parse_generator_options(c.args);
        // Stops the test here on a refusal, because the lines below dereference the optional.
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->slot_from, c.from);
        EXPECT_EQ(parsed.options->slot_to, c.to);
        EXPECT_EQ(parsed.options->seed, c.seed);
        EXPECT_EQ(parsed.options->out_path, c.out);
        EXPECT_EQ(parsed.options->floor_par, c.floor);
        EXPECT_EQ(parsed.options->pinned_par, c.par);
    }
}

TEST(GeneratorOptions, RefusesSlotsOutsideTheTableAndValuesWithoutANumber) {
    // 0 and 181 lie one step outside the valid slots on either side. "12x" and "1e3" start with a
    // number but have characters left over, which must not be dropped quietly. The last seed is
    // about 1e20, beyond the 64-bit maximum of about 9.2e18.
    const std::vector<std::string> refused = {
        "--slots=0",
        "--slots=181",
        "--slots=",
        "--slots=-",
        "--slots=3-",
        "--slots=-5",
        "--slots=3-7-9",
        "--slots=a",
        "--slots=3-x",
        "--slots=2.5",
        "--slots= 4",
        "--seed=",
        "--seed=x",
        "--seed=12x",
        "--floor=",
        "--floor=high",
        "--par=fourteen",
        "--par=1e3",
        "--seed=99999999999999999999",
    };
    for (const std::string& arg : refused) {
        const GeneratorOptionsResult parsed = parse_generator_options({arg});
        EXPECT_FALSE(parsed.options) << arg;
        // The message must name the option at fault. For "--seed=12x" the equals sign is at
        // position 6, so the first 7 characters, "--seed=", are looked for.
        EXPECT_NE(parsed.error.find(arg.substr(0, arg.find('=') + 1)), std::string::npos) << arg;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << arg;
    }
}

TEST(GeneratorRun, RefusedOptionsTouchNoFile) {
    // The file is filled beforehand so that even opening it for writing would show as lost
    // content. The inner block on the next line closes the stream, which puts the text on disk
    // before the runs start.
    const auto out = scratch_dir() / "table.inc";
    { std::ofstream(out) << "kept"; }
    // The valid output path comes before the bad option, so the run knows where it could write and
    // must still leave the file alone.
    for (const std::string bad : {"--slots=200", "--seed=abc", "--slots=4-"}) {
        const RunOutput result = run({"--out=" + out.string(), bad}, 10);
        EXPECT_EQ(result.code, 2) << bad;
        EXPECT_TRUE(result.out.empty()) << bad;
        EXPECT_FALSE(result.err.empty()) << bad;
    }
    EXPECT_EQ(read_file(out), "kept");
}

// Slot numbers stop at 180, so the factor of a thousand keeps the seeds of neighbouring runs
// apart: run 1 ends at 1180 and run 2 starts at 2001.
TEST(GeneratorRun, SlotSeedsAreTheRunSeedTimesAThousandPlusTheSlot) {
    EXPECT_EQ(slot_seed(1, 5), 1005u);
    EXPECT_EQ(slot_seed(42, 180), 42180u);
    EXPECT_EQ(slot_seed(0, 1), 1u);
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool is_open(const std::string& row, int column) {
    // Anything but a wall counts as open, so a spike or the start cell passes too.
    return row[static_cast<std::size_t>(column)] != '#';
}

TEST(GeneratorDrawing, CandidatesHaveTheShapeOfTheSlot) {
    // These are indexes into SLOTS, counted from 0, while slot numbers count from 1. Index 25 is
    // slot 26, hence the +1 in the seed.
    for (int index : {0, 15, 17, 25, 50, 95, 141, 170}) {
        const SlotSpec& slot = SLOTS[static_cast<std::size_t>(index)];
        // One random source serves all 60 attempts and is never reseeded, so each attempt
        // continues the sequence where the last one stopped.
        LevelRandom random(slot_seed(3, index + 1));
        for (int attempt = 0; attempt < 60; ++attempt) {
            const Proposal proposal = propose_candidate(slot, random);
            const auto& sections = proposal.definition.sections;
            ASSERT_EQ(static_cast<int>(sections.size()), slot.screens);
            int starts = 0;
            int spikes = 0;
            std::vector<int> spikes_by_section;
            for (std::size_t k = 0; k < sections.size(); ++k) {
                const SectionDefinition& section = sections[k];
                ASSERT_EQ(section.map.size(), 12u);
                ASSERT_EQ(section.gates.size(), 1u);
                int here = 0;
                for (std::size_t y = 0; y < 12; ++y) {
                    ASSERT_EQ(section.map[y].size(), 20u);
                    for (std::size_t x = 0; x < 20; ++x) {
                        const char c = section.map[y][x];
                        ASSERT_NE(std::string("#.S^v<>").find(c), std::string::npos);
                        if (c == 'S') {
                            ++starts;
                            // The start may only be drawn in the first section.
                            EXPECT_EQ(k, 0u);
                        }
                        if (std::string("^v<>").find(c) != std::string::npos) {
                            ++here;
                            // Spikes stay off the outer ring of the 20 by 12 map, which is where
                            // the gates are cut.
                            EXPECT_TRUE(x > 0 && x < 19 && y > 0 && y < 11);
                        }
                    }
                }
                spikes_by_section.push_back(here);
                spikes += here;
                const GateDefinition& gate = section.gates[0];
                // Gates form a chain through the sections, and -1 marks the exit. Three sections
                // give the targets 1, 2 and -1.
                EXPECT_EQ(gate.to, (k + 1 < sections.size()) ? static_cast<int>(k) + 1 : -1);
                // A gate facing left or right sits on a side edge and is measured in the 12 rows;
                // one facing up or down is measured in the 20 columns. Its span is half-open, from
                // x up to but not including y. On a side edge the start is at most 9, so a width
                // of 3 covers rows 9 to 11 and still fits.
                const int cells = gate.dir.x != 0 ? 12 : 20;
                EXPECT_GE(gate.span.x, 0);
                EXPECT_LE(gate.span.x, cells - 3);
                EXPECT_GE(gate.span.y - gate.span.x, 2);
                EXPECT_LE(gate.span.y - gate.span.x, 3);
                // The doorway is open on the gate's edge and on the target's opposite edge.
                for (int p = gate.span.x; p < gate.span.y; ++p) {
                    // Tests cell p of the edge that the direction points at. The last return
                    // serves UP, the one direction left over.
                    const auto edge_open = [&](const SectionDefinition& s, IntVec dir) {
                        if (dir == RIGHT) return is_open(s.map[static_cast<std::size_t>(p)], 19);
                        if (dir == LEFT) return is_open(s.map[static_cast<std::size_t>(p)], 0);
                        if (dir == DOWN) return is_open(s.map[11], p);
                        return is_open(s.map[0], p);
                    };
                    EXPECT_TRUE(edge_open(section, gate.dir));
                    // The exit's target of -1 must be kept away from the lookup below, where the
                    // cast would turn it into a huge index.
                    if (gate.to >= 0) {
                        EXPECT_TRUE(
                            edge_open(sections[static_cast<std::size_t>(gate.to)], -gate.dir));
                    }
                }
            }
            // A drawing may come out with no start or with too few spikes. That is allowed as long
            // as has_start and spikes_placed say so, because judging relies on both to refuse such
            // a candidate.
            EXPECT_EQ(starts, proposal.has_start ? 1 : 0);
            EXPECT_EQ(spikes, proposal.spikes_placed);
            EXPECT_LE(spikes, slot.spikes);
            // Doorways are dug after the spikes and may only turn walls into floor, so a fully
            // placed set is spread as the slot shares it: the earlier sections take the rest.
            if (spikes == slot.spikes) {
                for (int k = 0; k < slot.screens; ++k) {
                    // Integer division gives the base share and the remainder goes to the first
                    // sections. With 3 spikes on 2 screens the base is 1 and the remainder 1, so
                    // the sections get 2 and 1.
                    const int share =
                        slot.spikes / slot.screens + (k < slot.spikes % slot.screens ? 1 : 0);
                    EXPECT_EQ(spikes_by_section[static_cast<std::size_t>(k)], share);
                }
            }
        }
    }
}

TEST(GeneratorDrawing, OneSeedDrawsOneSequenceOfCandidates) {
    const SlotSpec& slot = SLOTS[60];
    LevelRandom a(slot_seed(5, 61));
    LevelRandom b(slot_seed(5, 61));
    // Both sources advance in step. A drawing that took randomness from elsewhere, or kept state
    // between calls, would make the pairs drift apart.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Proposal x = propose_candidate(slot, a);
        const Proposal y = propose_candidate(slot, b);
        for (std::size_t k = 0; k < x.definition.sections.size(); ++k) {
            EXPECT_EQ(x.definition.sections[k].map, y.definition.sections[k].map);
            EXPECT_EQ(x.definition.sections[k].gates[0].span,
                      y.definition.sections[k].gates[0].span);
        }
    }
}

TEST(GeneratorJudging, ACandidateWithoutStartOrWithMissingSpikesIsRefusedUnjudged) {
    const SlotSpec& slot = SLOTS[0];
    LevelRandom random(slot_seed(1, 1));
    VellomarPuzzle probe;
    // Find a candidate the slot accepts, then take away its start or give the slot a spike the
    // drawing never placed: both must be refused before the engine ever loads them.
    std::optional<CandidateVerdict> found;
    Proposal accepted;
    // The loop ends as soon as a verdict arrives, so the proposal still held in accepted is the
    // one that verdict belongs to.
    for (int attempt = 0; attempt < FIXTURE_ATTEMPT_CAP && !found; ++attempt) {
        accepted = propose_candidate(slot, random);
        found = evaluate_candidate(probe, accepted, slot, 0, 0);
    }
    ASSERT_TRUE(found);
    // The flag and the map are changed together, so the copy is a consistent drawing that merely
    // lacks a start.
    Proposal no_start = accepted;
    no_start.has_start = false;
    for (std::string& row : no_start.definition.sections[0].map)
        std::replace(row.begin(), row.end(), 'S', '.');
    // Loading level 3 leaves a marker in the probe. If either refusal below loaded its candidate
    // first, the index checked at the end would no longer be proved untouched.
    probe.load_level(3);
    EXPECT_FALSE(evaluate_candidate(probe, no_start, slot, 0, 0));
    SlotSpec wants_spike = slot;
    wants_spike.spikes = 1;
    EXPECT_FALSE(evaluate_candidate(probe, accepted, wants_spike, 0, 0));
    EXPECT_EQ(probe.level_index, 3);  // the probe still holds what it held
}

TEST(GeneratorJudging, AMustOnlySlotRefusesLevelsThatForceAnotherFormToo) {
    // Level 3's slot demands the tall form alone. Level 2 fits that slot in every other way (one
    // section, par 5, forgiving enough) but forces the taller form too; level 3 forces tall only.
    const SlotSpec& alone = SLOTS[3];
    // These checks pin the table entry the test is built on, so an edit to the table fails here
    // and not as a puzzling verdict further down.
    ASSERT_EQ(alone.must, std::vector<int>{FORM_TALL});
    ASSERT_TRUE(alone.must_only);
    // The copy differs in this flag alone, so when level 2 passes one slot and fails the other,
    // the flag is the cause.
    SlotSpec loose = alone;
    loose.must_only = false;
    // Wraps a built-in level as if it had just been drawn, so that a level with known properties
    // can go through the same judging as a candidate.
    const auto proposal_of = [](int level) {
        Proposal proposal;
        proposal.definition = VellomarPuzzle::LEVELS[static_cast<std::size_t>(level)];
        proposal.definition.requires_forms.clear();  // measured afresh, never read back
        proposal.has_start = true;
        return proposal;
    };
    VellomarPuzzle probe;
    const auto two_forms = evaluate_candidate(probe, proposal_of(2), loose, 0, 0);
    ASSERT_TRUE(two_forms);
    // The order matters in this comparison: the taller form is listed before the tall one.
    EXPECT_EQ(two_forms->forced, (std::vector<int>{FORM_TALLER, FORM_TALL}));
    EXPECT_FALSE(evaluate_candidate(probe, proposal_of(2), alone, 0, 0));
    const auto one_form = evaluate_candidate(probe, proposal_of(3), alone, 0, 0);
    ASSERT_TRUE(one_form);
    EXPECT_EQ(one_form->forced, std::vector<int>{FORM_TALL});
}

// ---------------------------------------------------------------------------------------------
// Judging: the one-exploration graph against the engine's own services

TEST(GeneratorJudging, GraphMeasuresEqualTheEngineServices) {
    // Counts what was really compared, since the loop skips candidates that don't load. Without
    // the minimums at the end, the test could pass having checked almost nothing. The loops make
    // 11 times 40, or 440 attempts, of which more than 300 must count.
    int compared = 0;
    int solved = 0;
    for (int index : {2, 12, 17, 22, 27, 45, 66, 93, 118, 147, 171}) {
        const SlotSpec& slot = SLOTS[static_cast<std::size_t>(index)];
        LevelRandom random(slot_seed(11, index + 1));
        VellomarPuzzle probe;
        for (int attempt = 0; attempt < 40; ++attempt) {
            const Proposal proposal = propose_candidate(slot, random);
            // The start flag is tested first, so a candidate without a start never reaches the
            // probe.
            if (!proposal.has_start || !probe.load_definition(proposal.definition)) continue;
            SCOPED_TRACE(testing::Message() << "slot " << index + 1 << " attempt " << attempt);
            const LevelGraph graph = LevelGraph::explore(probe);
            // The totals below can only match the engine's if the graph covers the whole state
            // space.
            ASSERT_TRUE(graph.complete());
            const SolveResult solution = probe.solve();
            // Compared before asking whether the level was solved, so the two must agree on
            // unsolvable candidates as well.
            EXPECT_EQ(graph.shortest_par(), solution.moves);
            EXPECT_EQ(graph.solution_path(), solution.path);
            EXPECT_EQ(graph.forced_forms(), forced_shapes(probe));
            const ReachabilityReport report = probe.reachability_report();
            EXPECT_EQ(graph.reachable_states(), report.reachable);
            EXPECT_EQ(graph.dead_states(), report.dead);
            EXPECT_DOUBLE_EQ(graph.route_forgiveness(), probe.route_forgiveness());
            EXPECT_EQ(graph.has_lethal_swipe(), probe.has_reachable_lethal_swipe());
            EXPECT_EQ(graph.blind_deaths(), blind_deaths(probe));
            if (solution.solved) {
                ++solved;
                // Replaying the solution with swipe visits exactly the sections the graph names.
                probe.reset();
                // The list opens with the section the level starts in, so it is one longer than
                // the path: 2 swipes give 3 entries.
                std::vector<int> sections{probe.section};
                for (IntVec direction : solution.path) {
                    probe.swipe(direction);
                    sections.push_back(probe.section);
                }
                EXPECT_TRUE(probe.complete);
                EXPECT_EQ(graph.solution_sections(), sections);
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(solved, 20);
}

TEST(GeneratorJudging, EarlyStopAgreesWithTheFullExploration) {
    const SlotSpec& slot = SLOTS[40];
    LevelRandom random(slot_seed(2, 41));
    VellomarPuzzle probe;
    for (int attempt = 0; attempt < 60; ++attempt) {
        const Proposal proposal = propose_candidate(slot, random);
        if (!proposal.has_start || !probe.load_definition(proposal.definition)) continue;
        const int par = LevelGraph::explore(probe).shortest_par();
        for (int limit : {3, 8, 14}) {
            // The callback agrees to whatever it is given, which leaves the limit as the thing
            // under test.
            const LevelGraph bounded = LevelGraph::explore(probe, limit, [](int) { return true; });
            // A par equal to the limit still counts as found: with par 8, limit 3 gives -1 while 8
            // and 14 both give 8. The test for par above 0 is needed because an unsolvable level
            // has par -1, which is below each limit.
            if (par > 0 && par <= limit) {
                EXPECT_EQ(bounded.shortest_par(), par);
                EXPECT_TRUE(bounded.complete());
            } else {
                EXPECT_EQ(bounded.shortest_par(), -1);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Whole runs

TEST(GeneratorRun, TheSameSeedWritesTheSameBytes) {
    const auto dir = scratch_dir();
    const RunOutput first =
        run({"--slots=1-2", "--seed=1", "--out=" + (dir / "a.inc").string()}, FIXTURE_ATTEMPT_CAP);
    const RunOutput second =
        run({"--slots=1-2", "--seed=1", "--out=" + (dir / "b.inc").string()}, FIXTURE_ATTEMPT_CAP);
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_EQ(second.code, 0);
    // Two files that were never written would both read as empty and compare equal, so this check
    // gives the next one its meaning.
    EXPECT_FALSE(read_file(dir / "a.inc").empty());
    EXPECT_EQ(read_file(dir / "a.inc"), read_file(dir / "b.inc"));
    // The same lines, but for the file name.
    EXPECT_EQ(first.out.substr(0, first.out.find("wrote")),
              second.out.substr(0, second.out.find("wrote")));
    EXPECT_NE(first.out.find("\nwrote " + (dir / "a.inc").string() + "\n"), std::string::npos);
}

TEST(GeneratorRun, TheFixturesAreWhatTheGeneratorWritesAndCompileBack) {
    // Pairs the text of a fixture with the same file compiled into this test, so the bytes and the
    // levels they stand for are checked together.
    struct Fixture {
        std::string slots;
        std::string file;
        int first_slot;
        std::span<const LevelDefinition> entries;
    };
    const Fixture fixtures[] = {
        {"1-2", "generated_slots_1_2.inc", 1, FIXTURE_SLOTS_1_2},
        {"26", "generated_slot_26.inc", 26, FIXTURE_SLOT_26},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.file);
        const auto out = scratch_dir() / f.file;
        const RunOutput result =
            run({"--slots=" + f.slots, "--seed=1", "--out=" + out.string()}, FIXTURE_ATTEMPT_CAP);
        ASSERT_EQ(result.code, 0) << result.out;
        // The expected text comes from the source tree and the fresh output from the build tree. A
        // change to drawing, judging or formatting that alters the bytes fails here, and the
        // fixtures then have to be written again with the commands given at the top.
        const std::string fixture = read_file(std::filesystem::path(VELLOMAR_SOURCE_DIR) / "tests" /
                                              "tools" / "fixtures" / f.file);
        EXPECT_EQ(read_file(out), fixture);
        EXPECT_NE(fixture.back(), '\n');  // entries are joined, with no break after the last

        // Summary lines are read one per entry, which also requires them to come in slot order.
        std::istringstream lines(result.out);
        for (std::size_t i = 0; i < f.entries.size(); ++i) {
            const int slot_number = f.first_slot + static_cast<int>(i);
            const SlotSpec& slot = SLOTS[static_cast<std::size_t>(slot_number - 1)];
            const LevelDefinition& level = f.entries[i];
            SCOPED_TRACE(slot_number);
            VellomarPuzzle probe;
            ASSERT_TRUE(probe.load_definition(level)) << probe.load_error();
            EXPECT_EQ(probe.section_count(), slot.screens);
            const SolveResult solution = probe.solve();
            ASSERT_TRUE(solution.solved);
            // The slot's par range includes both ends.
            EXPECT_GE(solution.moves, slot.par[0]);
            EXPECT_LE(solution.moves, slot.par[1]);
            EXPECT_EQ(level.requires_forms, forced_shapes(probe));
            // Solving with a form ruled out must fail for each form the slot demands; otherwise
            // the player could do without it.
            for (int form : slot.must) EXPECT_FALSE(probe.solve({form}).solved);
            const ReachabilityReport report = probe.reachability_report();
            EXPECT_EQ(report.dead, 0);
            EXPECT_GE(report.reachable, MIN_REACHABLE_PER_SCREEN * slot.screens);
            EXPECT_GE(probe.route_forgiveness(), slot.ease);
            // Works in both directions: a slot with spikes needs one the player can really run
            // into, and a slot without spikes must have no deadly swipe.
            EXPECT_EQ(probe.has_reachable_lethal_swipe(), slot.spikes > 0);
            // A blind death happens beyond a gate, in a section other than the one the move began
            // in, so one section alone can't have any.
            if (slot.screens > 1) {
                EXPECT_EQ(blind_deaths(probe), 0);
            }
            // Counts the spikes again from the compiled maps, independently of the number the
            // generator kept while drawing.
            int spikes = 0;
            for (const SectionDefinition& s : level.sections) {
                for (const std::string& row : s.map) {
                    spikes += static_cast<int>(std::count_if(row.begin(), row.end(), [](char c) {
                        return c == '^' || c == 'v' || c == '<' || c == '>';
                    }));
                }
            }
            EXPECT_EQ(spikes, slot.spikes);
            // The comment line and the summary line name the slot, chapter and par.
            EXPECT_NE(fixture.find("\t// slot " + std::to_string(slot_number) + "  chapter " +
                                   std::to_string(slot.chapter) + "  par " +
                                   std::to_string(solution.moves) + "  ease "),
                      std::string::npos);
            std::string line;
            std::getline(lines, line);
            char head[80];
            std::snprintf(head, sizeof head,
                          "slot %2d  chapter %d  par %2d  screens %d  spikes %d  walls ",
                          slot_number, slot.chapter, solution.moves, slot.screens, slot.spikes);
            // Searching backwards from position 0 can only match at the start of the line, which
            // makes this a prefix test.
            EXPECT_EQ(line.rfind(head, 0), 0u) << line;
            EXPECT_NE(line.find("  attempts "), std::string::npos) << line;
        }
    }
}

TEST(GeneratorRun, AFloorAboveTheSlotsRangeFindsNothing) {
    const auto out = scratch_dir() / "none.inc";
    const RunOutput result =
        run({"--slots=1", "--floor=4", "--out=" + out.string()}, FIXTURE_ATTEMPT_CAP);
    EXPECT_EQ(result.code, 1);
    // Slot 1 accepts par 3 only, so a floor of 4 rules out each candidate. With no summary lines
    // the output opens with the blank line before "wrote", and the failed slot is named after it.
    EXPECT_EQ(result.out, "\nwrote " + out.string() + "\nslot 1: NO CANDIDATE SURVIVED\n");
    // Needed beside the next check, because a missing file would also read as empty.
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(read_file(out), "");
}

TEST(GeneratorRun, APinnedParOutsideTheRangeFindsNothing) {
    // Slot 1 accepts par 3 only.
    const RunOutput result = run({"--slots=1", "--par=4"}, 200);
    EXPECT_EQ(result.code, 1);
    // With no output path there is neither a "wrote" line nor the blank line in front of it.
    EXPECT_EQ(result.out, "slot 1: NO CANDIDATE SURVIVED\n");
}

TEST(GeneratorRun, AnEmptyRangeWritesAnEmptyFileAndSucceeds) {
    const auto out = scratch_dir() / "empty.inc";
    const RunOutput result = run({"--slots=9-4", "--out=" + out.string()}, 10);
    // No slot was asked for, so none failed. That separates this run from one that searched and
    // found nothing, which returns 1.
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "\nwrote " + out.string() + "\n");
    EXPECT_EQ(read_file(out), "");
}

TEST(GeneratorRun, AFailedWriteKeepsTheOldFileAndDoesNotSayWrote) {
    const auto dir = scratch_dir();
    // A directory in place of the file: the rename over it fails, the old content stays.
    const auto blocked = dir / "blocked.inc";
    // The folder inside makes the blocking directory non-empty, and it is checked afterwards to
    // show that nothing was cleared away for the new file.
    std::filesystem::create_directories(blocked / "inside");
    const RunOutput into_dir = run({"--slots=9-4", "--out=" + blocked.string()}, 10);
    EXPECT_NE(into_dir.code, 0);
    EXPECT_EQ(into_dir.out.find("wrote"), std::string::npos);
    EXPECT_FALSE(into_dir.err.empty());
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    // The temporary file beside the target must be gone after a failed rename, not left for the
    // user to find.
    EXPECT_FALSE(std::filesystem::exists(dir / "blocked.inc.tmp"));
    // A folder that does not exist.
    const RunOutput missing =
        run({"--slots=9-4", "--out=" + (dir / "no" / "such.inc").string()}, 10);
    EXPECT_NE(missing.code, 0);
    EXPECT_EQ(missing.out.find("wrote"), std::string::npos);
}

TEST(GeneratorOutput, DirectionsAndEntriesUseTheTableConstants) {
    EXPECT_EQ(direction_name(UP), "UP");
    EXPECT_EQ(direction_name(RIGHT), "RIGHT");
    EXPECT_EQ(direction_name(DOWN), "DOWN");
    EXPECT_EQ(direction_name(LEFT), "LEFT");
    // A vector that matches none of the four directions falls back to RIGHT, even one of the wrong
    // length such as {2, 0}.
    EXPECT_EQ(direction_name({0, 0}), "RIGHT");
    EXPECT_EQ(direction_name({2, 0}), "RIGHT");

    // A verdict made by hand, with maps that were never judged: formatting copies what it is given
    // and needs no playable level. The ease has six decimals to show the rounding to four,
    // 1.123456 to 1.1235.
    CandidateVerdict verdict;
    verdict.par = 12;
    verdict.ease = 1.123456;
    verdict.forced = {FORM_TALLER, FORM_TALL};
    SectionDefinition section;
    section.map.assign(12, std::string(20, '.'));
    section.map[0][0] = 'S';
    section.gates = {{UP, {4, 7}, 1}};
    // Copied from the first section, then stripped of its start and given the exit gate, so both
    // kinds of gate target are printed.
    SectionDefinition last = section;
    last.map[0][0] = '.';
    last.gates = {{LEFT, {0, 2}, -1}};
    verdict.definition.sections = {section, last};
    const std::string text = format_level(26, SLOTS[25], verdict);
    std::string expected =
        "\t// slot 26  chapter 3  par 12  ease 1.1235\n\t{\n"
        "\t\t.requires_forms = {FORM_TALLER, FORM_TALL},\n\t\t.sections = {\n";
    // Walks pointers instead of copies because the address tells the two sections apart when the
    // gate line is chosen.
    for (const SectionDefinition* s : {&section, &last}) {
        expected += "\t\t\t{\n\t\t\t\t.map = {\n";
        for (const std::string& row : s->map) expected += "\t\t\t\t\t\"" + row + "\",\n";
        expected += "\t\t\t\t},\n";
        expected += s == &section ? "\t\t\t\t.gates = {{.dir = UP, .span = {4, 7}, .to = 1}},\n"
                                  : "\t\t\t\t.gates = {{.dir = LEFT, .span = {0, 2}, .to = -1}},\n";
        expected += "\t\t\t},\n";
    }
    // The entry ends with its comma and no line break; whoever joins the entries supplies the
    // break between them.
    expected += "\t\t},\n\t},";
    EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace vellomar
