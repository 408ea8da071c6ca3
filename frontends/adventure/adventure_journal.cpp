// The playtest journal: counts of play events, the UTC dates the app started on, and frame
// timing during play.
#include "frontends/adventure/adventure_journal.h"

#include <algorithm>
#include <limits>

namespace vellomar {

using platform::Array;
using platform::Dictionary;
using platform::Variant;

namespace {

// Counters come from the save file too, where any value up to the largest integer may stand:
// one more of the largest stays the largest.
void count_one(int64_t& counter) {
    if (counter < std::numeric_limits<int64_t>::max()) ++counter;
}

}  // namespace

void PlaytestJournal::note(const std::string& event) {
    if (!counts) counts.emplace();
    count_one((*counts)[event]);
}

int64_t PlaytestJournal::count(const std::string& event) const {
    if (!counts) return 0;
    auto it = counts->find(event);
    return it == counts->end() ? 0 : it->second;
}

void PlaytestJournal::add_date(const std::string& date) {
    if (!dates) dates.emplace();
    if (std::find(dates->begin(), dates->end(), date) == dates->end()) dates->push_back(date);
    if (dates->size() > MAX_DATES) dates->erase(dates->begin(), dates->end() - MAX_DATES);
}

void PlaytestJournal::count_frame(double delta) {
    play_seconds = play_seconds.value_or(0.0) + std::min(std::max(delta, 0.0), MAX_FRAME_SECONDS);
    if (!frames) frames = 0;
    count_one(*frames);
    if (!slow_frames) slow_frames = 0;
    if (delta > SLOW_FRAME_SECONDS) count_one(*slow_frames);
}

Variant PlaytestJournal::to_variant() const {
    Dictionary d;
    if (counts) {
        Dictionary c;
        for (const auto& [k, v] : *counts) c.set(k, v);
        d.set("counts", c);
    }
    if (dates) {
        Array a;
        for (const auto& s : *dates) a.push_back(s);
        d.set("dates", a);
    }
    if (frames) d.set("frames", *frames);
    if (slow_frames) d.set("slow_frames", *slow_frames);
    if (play_seconds) d.set("play_seconds", *play_seconds);
    return d;
}

}  // namespace vellomar
