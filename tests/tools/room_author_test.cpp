// The room-authoring search: deterministic for a seed, and the committed rooms are what it
// writes for their plans.
#include "tools/room_author.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vellomar {
namespace {

// The entries of a committed table file, each as the program wrote it.
std::vector<std::string> committed_entries(const std::string& relative_path) {
    std::ifstream in(std::string(VELLOMAR_SOURCE_DIR) + "/" + relative_path);
    std::vector<std::string> entries;
    std::string line, entry;
    while (std::getline(in, line)) {
        if (line == "    {") entry.clear();
        entry += line + "\n";
        if (line == "    },") entries.push_back(entry);
    }
    return entries;
}

TEST(RoomAuthor, RecreatesTheFirstWorldOfTheCommittedTable) {
    std::vector<std::string> committed = committed_entries("campaign/adventure_campaign_rooms.inc");
    ASSERT_EQ(committed.size(), 200u);
    // The table was authored with seed 1 and a budget of 60000; none of these rooms needed more
    // than a few thousand evaluations, and the budget only caps the search, so a smaller one
    // gives the same rooms.
    AuthorOptions options;
    options.seed = 1;
    options.budget = 5000;
    for (int index = 0; index < 12; ++index) {
        SCOPED_TRACE("room " + std::to_string(index));
        const RoomPlan& plan = current_room_plans().at(static_cast<std::size_t>(index));
        AuthoredRoom authored = author_table_room(plan, options);
        EXPECT_TRUE(authored.judgement.faults.empty());
        EXPECT_LT(authored.evaluations, options.budget);
        EXPECT_EQ(format_room_entry(authored.room), committed[static_cast<std::size_t>(index)]);
    }
}

TEST(RoomAuthor, SameSeedSameRoomOtherSeedOtherRoom) {
    const RoomPlan& plan = current_room_plans().at(6);
    AuthorOptions options;
    options.budget = 300;  // a cap reached is as deterministic as a room accepted
    options.seed = 7;
    AuthoredRoom first = author_table_room(plan, options);
    AuthoredRoom again = author_table_room(plan, options);
    EXPECT_EQ(format_room_entry(first.room), format_room_entry(again.room));
    EXPECT_EQ(first.evaluations, again.evaluations);
    options.seed = 8;
    AuthoredRoom other = author_table_room(plan, options);
    EXPECT_NE(format_room_entry(first.room), format_room_entry(other.room));
}

TEST(RoomAuthor, AuthoredRoomKeepsItsPlan) {
    // A two-section room with a passage back and sticky walls.
    const RoomPlan& plan = current_room_plans().at(23);
    ASSERT_EQ(plan.sections, 2);
    AuthorOptions options;
    AuthoredRoom authored = author_table_room(plan, options);
    const RoomDefinition& room = authored.room;
    EXPECT_TRUE(authored.judgement.faults.empty());
    EXPECT_EQ(room.id, plan.id);
    EXPECT_EQ(room.title, plan.title);
    EXPECT_EQ(room.target, authored.judgement.moves);
    EXPECT_GE(room.target, plan.target_min);
    EXPECT_LE(room.target, plan.target_max);
    ASSERT_EQ(room.sections.size(), 2u);
    ASSERT_EQ(room.sections[0].gates.size(), 1u);
    EXPECT_EQ(room.sections[0].gates[0].dir, plan.inner_dir);
    EXPECT_EQ(room.sections[0].gates[0].span.y - room.sections[0].gates[0].span.x,
              plan.inner_width);
    int sticky = 0;
    for (const SectionDefinition& s : room.sections)
        sticky += static_cast<int>(s.sticky_cells.size());
    EXPECT_EQ(sticky, plan.sticky_cells);
}

TEST(RoomAuthor, JudgementNamesWhatARoomLacks) {
    const RoomPlan& plan = current_room_plans().at(24);  // the first switch room
    AuthorOptions options;
    AuthoredRoom authored = author_table_room(plan, options);
    ASSERT_TRUE(judge_room(plan, authored.room).faults.empty());
    // Without its switch the barrier never opens.
    RoomDefinition broken = authored.room;
    for (SectionDefinition& s : broken.sections) s.switches.clear();
    RoomJudgement judged = judge_room(plan, broken);
    ASSERT_FALSE(judged.faults.empty());
    EXPECT_EQ(judged.faults.front(), "no solution");
    // A route shorter than the plan asks for is out of its window.
    RoomPlan tighter = plan;
    tighter.target_min = tighter.target_max = authored.room.target + 3;
    EXPECT_FALSE(judge_room(tighter, authored.room).faults.empty());
}

bool has_fault(const RoomJudgement& judged, const std::string& fault) {
    return std::find(judged.faults.begin(), judged.faults.end(), fault) != judged.faults.end();
}

// The asks a plan may add on top of its make-up, each judged on a committed room that misses it.
TEST(RoomAuthor, JudgementHoldsThePlansExtraAsks) {
    const std::vector<RoomDefinition>& rooms = AdventureCampaign::ROOMS;
    const std::vector<RoomPlan>& plans = current_room_plans();
    for (int index : {0, 1, 2}) {
        EXPECT_TRUE(judge_room(plans[static_cast<std::size_t>(index)],
                               rooms[static_cast<std::size_t>(index)])
                        .faults.empty())
            << index;
    }
    struct Case {
        const char* name;
        int plan;
        int room;
        void (*change)(RoomPlan&);
        const char* fault;
    };
    const Case cases[] = {
        // Room 3's route flattens, which would teach the flat lesson in room 2.
        {"lesson early", 2, 3, [](RoomPlan&) {}, "teaches flat before its room"},
        // Room 2's route never bumps vertically, so as room 3 it would never offer that lesson.
        {"lesson missing", 3, 2, [](RoomPlan& p) { p.lessons_in_order = true; },
         "never shows flat"},
        {"exact forms", 1, 1,
         [](RoomPlan& p) {
             p.wanted_required = {FORM_TALLER, FORM_TALL};
         },
         "forced forms other than planned"},
        {"lesson form", 62, 62, [](RoomPlan& p) { p.lesson_forms = {FORM_FLAT}; },
         "lesson names a form not forced"},
        {"same forms", 62, 62,
         [](RoomPlan& p) {
             p.avoid_required = std::vector<int>{FORM_TALLER, FORM_TALL};
         },
         "forced forms as in the current row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomPlan plan = plans[static_cast<std::size_t>(c.plan)];
        c.change(plan);
        RoomJudgement judged = judge_room(plan, rooms[static_cast<std::size_t>(c.room)]);
        EXPECT_TRUE(has_fault(judged, c.fault));
    }
}

TEST(RoomAuthor, RandomSourceIsOurOwn) {
    AuthorRandom a(42), b(42);
    for (int n = 0; n < 100; ++n) EXPECT_EQ(a.next(), b.next());
    AuthorRandom c(1);
    // Known values of the generator, so a change of algorithm shows.
    EXPECT_EQ(c.next(), 0x910a2dec89025cc1ULL);
    for (int n = 0; n < 1000; ++n) {
        int v = c.between(3, 5);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 5);
    }
}

}  // namespace
}  // namespace vellomar
