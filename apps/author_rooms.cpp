// The room-authoring program: authors the adventure rooms it is asked for and writes them as
// table entries.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/adventure_campaign.h"
#include "tools/room_author.h"

namespace {

// substr cuts the prefix length to what text holds, so an argument shorter than the prefix
// compares unequal instead of throwing.
bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void usage() {
    std::fprintf(stderr,
                 "usage: author_rooms [--table=current|legacy] [--rooms=FIRST[-LAST]] [--seed=N]\n"
                 "                    [--budget=N] [--out=FILE]\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vellomar;
    std::string table = "current", out_path;
    // A negative last stands for the end of the table. It can only be resolved after the loop,
    // because --table may follow --rooms.
    int first = 0, last = -1;
    AuthorOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        try {
            if (starts_with(arg, "--table=")) {
                table = std::string(arg.substr(8));
            } else if (starts_with(arg, "--rooms=")) {
                std::string range(arg.substr(8));
                std::size_t dash = range.find('-');
                first = std::stoi(range.substr(0, dash));
                // "--rooms=5" gives 5 to 5 and "--rooms=3-7" gives 3 to 7. In "--rooms=3-" the
                // second number is an empty string, so stoi throws and the catch below prints the
                // usage.
                last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
            } else if (starts_with(arg, "--seed=")) {
                options.seed = std::stoull(std::string(arg.substr(7)));
            } else if (starts_with(arg, "--budget=")) {
                options.budget = std::stoi(std::string(arg.substr(9)));
            } else if (starts_with(arg, "--out=")) {
                out_path = std::string(arg.substr(6));
            } else {
                usage();
                return 2;
            }
        } catch (const std::exception&) {
            usage();
            return 2;
        }
    }
    if (table != "current" && table != "legacy") {
        usage();
        return 2;
    }
    const std::vector<RoomPlan>& plans =
        table == "current" ? current_room_plans() : legacy_room_plans();
    if (last < 0) last = static_cast<int>(plans.size()) - 1;
    // An empty table ends here too: last becomes -1, which is below first.
    if (first < 0 || last >= static_cast<int>(plans.size()) || first > last) {
        std::fprintf(stderr, "rooms %d-%d are outside the table of %zu\n", first, last,
                     plans.size());
        return 2;
    }
    // Set for both tables, so legacy rooms are also authored with the current campaign's rooms at
    // hand.
    options.current_rooms = &AdventureCampaign::ROOMS;

    std::string entries;
    int failed = 0;
    for (int index = first; index <= last; ++index) {
        AuthoredRoom authored = author_table_room(plans[static_cast<std::size_t>(index)], options);
        const RoomJudgement& j = authored.judgement;
        std::string faults;
        for (const std::string& fault : j.faults) faults += (faults.empty() ? "" : "; ") + fault;
        std::string required;
        for (int form : authored.room.required_forms) required += std::to_string(form) + " ";
        std::printf(
            "ROOM %s %d %s target=%d moves=%d reachable=%d dead=%d ease=%.4f required=[%s] "
            "evaluations=%d%s%s\n",
            table.c_str(), index, authored.room.id.c_str(), authored.room.target, j.moves,
            j.reachable, j.dead, j.forgiveness, required.c_str(), authored.evaluations,
            faults.empty() ? "" : " FAULTS: ", faults.c_str());
        // Pushes each report out as its room is done, even when stdout is a pipe or a file.
        std::fflush(stdout);
        failed += !faults.empty();
        // A room with faults still gets its entry; only the report and the exit code tell it
        // apart.
        entries += format_room_entry(authored.room);
    }
    if (!out_path.empty()) {
        // Binary mode keeps line ends as formatted on every platform.
        std::ofstream out(out_path, std::ios::binary);
        out << entries;
        // A file that could not be opened leaves the stream in a failed state, so that case is
        // caught here as well.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", out_path.c_str());
            return 2;
        }
    }
    // Exit codes: 0 when no room has faults, 1 when some room has, 2 for bad arguments or a failed
    // write.
    return failed > 0 ? 1 : 0;
}
